/*
 * Builds the preferences dialog and both of its panes in the constructor, so that showing it later
 * only has to bring a finished window to the front. The dialog has no Qt parent, which leaves its
 * deletion to the destructor; the tab widget is its child and goes with it.
 */
#include "PreferencesWindowController.h"

#include "PreferencesTabViewController.h"
#include "PreferencesViewController.h"
#include "PreserencesSafariViewController.h"

#include <QDialog>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

PreferencesWindowController::PreferencesWindowController(SettingsStore& settings, BrowserExtensionStatus& extension,
                                                         QObject* parent)
    : QObject(parent)
{
    m_window = new QDialog;
    m_window->setObjectName(u"PreferencesWindow"_s);
    m_window->setWindowTitle(tr("Preferences"));
    m_window->setModal(false);
    m_tabs = new PreferencesTabViewController({{new PreferencesViewController(settings), tr("General")},
                                               {new PreserencesSafariViewController(extension), tr("Safari")}},
                                              m_window);
    auto* layout = new QVBoxLayout(m_window);
    layout->addWidget(m_tabs);
    m_window->setMinimumWidth(520);
}

PreferencesWindowController::~PreferencesWindowController()
{
    delete m_window;
}

void PreferencesWindowController::showWindow()
{
    // show() changes nothing on a window that is already visible, so the next two calls bring it
    // forward when it lies behind others.
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace wux
