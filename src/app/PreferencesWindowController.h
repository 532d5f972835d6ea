#pragma once

#include "PreferencesTabViewController.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

namespace wux {

class BrowserExtensionStatus;
class SettingsStore;

// The preferences window: its panes as tabs (the general pane and the browser-extension pane, of
// which the tab rule keeps the first).
class PreferencesWindowController : public QObject
{
    Q_OBJECT

public:
    PreferencesWindowController(SettingsStore& settings, BrowserExtensionStatus& extension, QObject* parent = nullptr);
    ~PreferencesWindowController() override;

    // objectName "PreferencesWindow"; not modal.
    QDialog* window() const { return m_window; }
    PreferencesTabViewController* tabViewController() const { return m_tabs; }

    void showWindow();

private:
    QPointer<QDialog> m_window;
    QPointer<PreferencesTabViewController> m_tabs;
};

} // namespace wux
