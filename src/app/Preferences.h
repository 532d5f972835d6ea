#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

namespace wux {

class BrowserExtensionStatus;
class PreferencesWindowController;
class SettingsStore;

// Opens the one preferences window of the process.
class Preferences : public QObject
{
    Q_OBJECT

public:
    Preferences(SettingsStore& settings, BrowserExtensionStatus& extension, QObject* parent = nullptr);
    ~Preferences() override;

    // The one of the process, over the standard settings and the system's browser extension, made on
    // first use.
    static Preferences& shared();

    // Edit ▸ Preferences…: makes the window on first use, then shows it; the same one every time.
    void showPreferencesAction();
    // Empty until the window was first asked for.
    PreferencesWindowController* windowController() const { return m_windowController.get(); }

    // The keys the reset keeps: the recent documents and the windows' kept states.
    static QStringList keptOnReset();
    // Removes every setting but those kept, so each reads its default from now on.
    static void resetDefaults(SettingsStore& settings);

private:
    SettingsStore& m_settings;
    BrowserExtensionStatus& m_extension;
    std::unique_ptr<PreferencesWindowController> m_windowController;
};

} // namespace wux
