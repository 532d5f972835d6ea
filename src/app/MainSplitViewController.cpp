/*
 * Puts the content tabs and the preview side by side in a splitter and hands each the document
 * objects it shows.
 */
#include "MainSplitViewController.h"

#include "ContentTabViewController.h"
#include "ImageViewController.h"
#include "InterfaceResources.h"

namespace wux {

using namespace Qt::StringLiterals;

MainSplitViewController::MainSplitViewController(QWidget* parent)
    : QSplitter(Qt::Horizontal, parent)
    , m_contentTabs(new ContentTabViewController(this))
    , m_preview(new ImageViewController(this))
{
    setObjectName(u"MainSplitViewController"_s);
    // Without collapsing, the minimum widths below hold while the divider is dragged: neither pane
    // can be pulled shut.
    setChildrenCollapsible(false);
    addWidget(m_contentTabs);
    addWidget(m_preview);
    setStretchFactor(0, 3);
    setStretchFactor(1, 2);
    m_contentTabs->setMinimumWidth(360);
    m_preview->setMinimumWidth(280);
    // The style rule selects by the object name set above, so the two must change together.
    // Without the named colour the handle keeps its default look.
    if (const auto divider = NamedColors::color(u"split-view-divider"_s)) {
        setHandleWidth(1);
        setStyleSheet(u"QSplitter#MainSplitViewController::handle { background-color: %1; }"_s.arg(divider->name()));
    }
}

MainSplitViewController::~MainSplitViewController() = default;

void MainSplitViewController::setModelObjects(QObject* model, DisplayedContent* displayedContent,
                                              Customization* customization, ExportSettings* exportSettings)
{
    m_contentTabs->setModel(model);
    m_preview->setModelObjects(displayedContent, customization, exportSettings);
}

} // namespace wux
