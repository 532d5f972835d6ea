#pragma once

#include <QString>
#include <QVariantMap>

namespace wux {

class SettingsStore;

// Keeps the restorable state of each document window in the settings, by the path of the
// document's file (its autosave file while it is untitled), so a window opened again for that
// file gets back the state it was left in.
class WindowStateStore
{
public:
    // One settings key: a map from file path to the state of that file's window.
    static inline const QString settingsKey = QStringLiteral("windowRestorationStates");

    explicit WindowStateStore(SettingsStore& settings);

    // The saved state; empty for an empty path or a file without one.
    QVariantMap state(const QString& documentPath) const;
    // Saves the state under the path and drops the states of files that are gone. An empty path,
    // or one whose file is not there, saves nothing.
    void setState(const QString& documentPath, const QVariantMap& state);

private:
    SettingsStore& m_settings;
};

} // namespace wux
