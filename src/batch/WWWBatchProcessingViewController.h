#pragma once

#include "editors/BaseViewController.h"

class QPushButton;

namespace wux {

// The batch pane of the web-link editor: a button that opens batch processing with the design and
// the export settings of the document of its window.
class WWWBatchProcessingViewController : public BaseViewController
{
    Q_OBJECT

public:
    explicit WWWBatchProcessingViewController(QWidget* parent = nullptr);
    ~WWWBatchProcessingViewController() override;

    QPushButton* batchProcessingButton() const { return m_button; }

    void showBatchProcessingAction();
    // Nothing happens while the pane lies in no document window.
    void openBatchProcessing();

private:
    QPushButton* m_button = nullptr;
};

} // namespace wux
