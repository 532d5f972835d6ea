#pragma once

#include <memory>

namespace wux {

class BatchProcessingWindowController;
class Customization;
class ExportSettings;

// Batch processing of the process: one batch window, made on the first show and kept until the
// application ends, so its grid and options stay between openings.
class BatchProcessing
{
public:
    static BatchProcessing& shared();

    // Makes the window controller on the first call, configures it with the document's export
    // settings and design, shows the window and runs its application-modal loop; returns when the
    // window closes.
    void show(Customization* customization, ExportSettings* exportSettings);

    // The window controller; null before the first show.
    BatchProcessingWindowController* windowController() const { return m_windowController.get(); }
    // Makes the window controller without showing it.
    BatchProcessingWindowController& makeWindowController();
    bool isRunningBatchExport() const;

    BatchProcessing();
    ~BatchProcessing();
    BatchProcessing(const BatchProcessing&) = delete;
    BatchProcessing& operator=(const BatchProcessing&) = delete;

private:
    std::unique_ptr<BatchProcessingWindowController> m_windowController;
};

} // namespace wux
