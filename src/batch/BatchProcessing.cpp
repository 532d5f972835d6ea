/*
 * Holds the one shared BatchProcessing of the application and opens its window. shared() makes the
 * object on first use and registers its deletion with Qt; the window controller inside is likewise
 * made once and reused, so a later show() meets the state left before.
 */
#include "BatchProcessing.h"

#include "BatchProcessingWindowController.h"

#include <QCoreApplication>

namespace wux {

namespace {

BatchProcessing* sharedInstance = nullptr;

void deleteSharedInstance()
{
    // Runs while the application object still lives, so the window goes before the platform does.
    delete sharedInstance;
    sharedInstance = nullptr;
}

} // namespace

BatchProcessing::BatchProcessing() = default;
BatchProcessing::~BatchProcessing() = default;

BatchProcessing& BatchProcessing::shared()
{
    if (!sharedInstance) {
        sharedInstance = new BatchProcessing;
        qAddPostRoutine(deleteSharedInstance);
    }
    return *sharedInstance;
}

BatchProcessingWindowController& BatchProcessing::makeWindowController()
{
    if (!m_windowController)
        m_windowController = std::make_unique<BatchProcessingWindowController>();
    return *m_windowController;
}

void BatchProcessing::show(Customization* customization, ExportSettings* exportSettings)
{
    BatchProcessingWindowController& controller = makeWindowController();
    // Without export settings the design is not handed over either; the controller keeps what a
    // previous call gave it.
    if (exportSettings)
        controller.configure(*exportSettings, customization);
    controller.showWindow();
    controller.runModal();
}

bool BatchProcessing::isRunningBatchExport() const
{
    return m_windowController && m_windowController->isRunningBatchExport();
}

} // namespace wux
