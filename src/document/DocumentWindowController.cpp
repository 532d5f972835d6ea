/*
 * Ties a document window to its document and to the process-wide window factory, which stays null
 * until `setShared` runs.
 */
#include "DocumentWindowController.h"

#include "Document.h"

namespace wux {

namespace {
DocumentWindowFactory* sharedFactory = nullptr;
}

PreviewCommands::~PreviewCommands() = default;
DocumentWindowController::~DocumentWindowController() = default;
DocumentWindowFactory::~DocumentWindowFactory() = default;

Document* DocumentWindowController::document() const
{
    // The cast relies on `setDocument` being the only writer of `m_document`; the weak pointer
    // yields null once the document is gone.
    return static_cast<Document*>(m_document.data());
}

void DocumentWindowController::setDocument(Document* document)
{
    m_document = document;
}

DocumentWindowController* DocumentWindowController::forWindow(const QObject* window)
{
    if (!window)
        return nullptr;
    return window->findChild<DocumentWindowController*>(QString(), Qt::FindDirectChildrenOnly);
}

DocumentWindowFactory* DocumentWindowFactory::shared()
{
    return sharedFactory;
}

void DocumentWindowFactory::setShared(DocumentWindowFactory* factory)
{
    sharedFactory = factory;
}

} // namespace wux
