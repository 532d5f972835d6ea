#pragma once

#include <QString>

namespace wux {

class SettingsStore;

// The folder each kind of file panel starts in: the one last used for that kind, kept in the
// settings, so opening, saving and exporting each go back to where the user last went.
class DialogFolders
{
public:
    enum class Kind { Open, Save, Export };

    explicit DialogFolders(SettingsStore& settings);

    static QString settingsKey(Kind kind);

    // The folder last used for the kind; the user's documents folder at first or when that folder
    // is gone.
    QString folder(Kind kind) const;
    // Keeps the folder of a chosen file (or the chosen folder itself).
    void remember(Kind kind, const QString& chosenPath);

private:
    SettingsStore& m_settings;
};

} // namespace wux
