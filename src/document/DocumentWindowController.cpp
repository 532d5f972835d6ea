#include "DocumentWindowController.h"

namespace wux {

namespace {
    DocumentWindowFactory* sharedFactory = nullptr;
}

PreviewCommands::~PreviewCommands() = default;
DocumentWindowController::~DocumentWindowController() = default;
DocumentWindowFactory::~DocumentWindowFactory() = default;

DocumentWindowFactory* DocumentWindowFactory::shared()
{
    return sharedFactory;
}

void DocumentWindowFactory::setShared(DocumentWindowFactory* factory)
{
    sharedFactory = factory;
}

} // namespace wux
