#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenuBar;

namespace wux {

class SettingsStore;

// A hidden "Debug" menu at the end of every window's menu bar, made only when "ShowDebugMenu" was
// true at launch. Its one item, "ShouldUseWebView", shows and flips "SVGRenderingUseLegacy".
class DebugMenu : public QObject
{
    Q_OBJECT

public:
    // Reads "ShowDebugMenu" once; the menu is then added to every window made from now on and to
    // those already open.
    explicit DebugMenu(SettingsStore& settings, QObject* parent = nullptr);
    ~DebugMenu() override;

    bool isInstalled() const { return m_installed; }
    // Appends the menu to a menu bar.
    void addTo(QMenuBar* bar);

private:
    void installMenu();

    SettingsStore& m_settings;
    bool m_installed = false;
};

} // namespace wux
