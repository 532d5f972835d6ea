/*
 * Shows one button and, on a click, passes the design and export settings of the pane's document
 * to the shared BatchProcessing object. The document is looked up at each click and not stored, so
 * the pane can be built before it has one.
 */
#include "WWWBatchProcessingViewController.h"

#include "BatchProcessing.h"
#include "document/Document.h"
#include "document/DocumentWindowController.h"
#include "document/Model.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace wux {

using namespace Qt::StringLiterals;

WWWBatchProcessingViewController::WWWBatchProcessingViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_button(new QPushButton(tr("Batch Processing…"), this))
{
    setObjectName(u"WWWBatchProcessingViewController"_s);
    m_button->setObjectName(u"batchProcessingButton"_s);
    m_button->setToolTip(tr("Makes one code file for each link or text of a list, in this document's design."));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    // The stretch takes the spare width, so the button keeps its natural size at the leading edge.
    layout->addStretch(1);
    connect(m_button, &QPushButton::clicked, this, &WWWBatchProcessingViewController::showBatchProcessingAction);
}

WWWBatchProcessingViewController::~WWWBatchProcessingViewController() = default;

void WWWBatchProcessingViewController::showBatchProcessingAction()
{
    openBatchProcessing();
}

void WWWBatchProcessingViewController::openBatchProcessing()
{
    Document* document = this->document();
    // A document without a model is treated like no document: the click does nothing.
    Model* model = document ? document->model() : nullptr;
    if (!model)
        return;
    BatchProcessing::shared().show(model->customization(), model->exportSettings());
}

} // namespace wux
