/*
 * Adds a debug menu with one checkable item to the menu bars of the application's windows,
 * provided a setting read in the constructor is on. The extension registered with the menu builder
 * serves bars built later, while a pass over the top-level widgets serves windows already open.
 * Both routes end in addTo().
 */
#include "DebugMenu.h"

#include "MenuBuilder.h"
#include "SettingBinding.h"
#include "platform/DefaultsSettings.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace wux {

using namespace Qt::StringLiterals;

DebugMenu::DebugMenu(SettingsStore& settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
{
    if (defaults::showDebugMenu.boolValue(settings))
        installMenu();
}

DebugMenu::~DebugMenu() = default;

void DebugMenu::installMenu()
{
    m_installed = true;
    MenuBuilder::addExtension(this, [this](QMenuBar* bar) { addTo(bar); });
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<QMainWindow*>(widget)) {
            if (QMenuBar* bar = window->findChild<QMenuBar*>(MenuBuilder::menuBarObjectName))
                addTo(bar);
        }
    }
}

void DebugMenu::addTo(QMenuBar* bar)
{
    // The object name given to the menu below marks a bar as done, so a bar reached twice still
    // gets one menu.
    if (!bar || bar->findChild<QMenu*>(u"debugMenu"_s))
        return;
    QMenu* menu = bar->addMenu(u"Debug"_s);
    menu->setObjectName(u"debugMenu"_s);
    QAction* item = menu->addAction(u"ShouldUseWebView"_s);
    item->setObjectName(u"toggleUseLegacySVGRenderingAction"_s);
    bindCheckable(item, defaults::svgRenderingUseLegacy, m_settings);
}

} // namespace wux
