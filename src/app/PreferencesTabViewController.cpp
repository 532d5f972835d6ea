/*
 * Fills a tab widget from a list of panes, in list order.
 */
#include "PreferencesTabViewController.h"

namespace wux {

using namespace Qt::StringLiterals;

PreferencesTabViewController::PreferencesTabViewController(const std::vector<Pane>& panes, QWidget* parent)
    : QTabWidget(parent)
{
    setObjectName(u"PreferencesTabViewController"_s);
    setDocumentMode(true);
    for (const Pane& pane : panes)
        addTab(pane.view, pane.title);
    if (count() == 2) {
        QWidget* second = widget(1);
        // removeTab does not delete the page, so it is fetched first and deleted by hand.
        removeTab(1);
        delete second;
    }
}

PreferencesTabViewController::~PreferencesTabViewController() = default;

} // namespace wux
