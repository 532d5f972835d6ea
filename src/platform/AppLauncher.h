#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace wux {

// What a desktop entry starts: its program, arguments and working folder.
struct DesktopCommand
{
    QString program;
    QStringList arguments;
    QString workingDirectory;

    bool operator==(const DesktopCommand&) const = default;
};

// The command of an application entry (a .desktop file's "[Desktop Entry]" group) that can be
// started here: Type=Application, not Hidden, its TryExec program and its Exec program found.
// The Exec value is split as the desktop-entry rules say (no shell is involved) and its field codes
// are dropped, as nothing is handed to the program. Nothing for any other file.
std::optional<DesktopCommand> desktopEntryCommand(const QByteArray& entry);

// The arguments of an Exec value, quotes and escapes removed, field codes still in; nothing for a
// value with an unclosed quote or a final lone backslash.
std::optional<QStringList> desktopExecArguments(const QString& exec);

// Starts one desktop application: the first of a list of desktop entries that is installed in the
// application folders, started detached. Entries are looked up at every launch.
class AppLauncher
{
public:
    // Desktop entry ids ("org.gnome.seahorse.Application.desktop") in order of preference, looked
    // up in `applicationFolders` (the XDG application folders, the user's first, when empty).
    explicit AppLauncher(QStringList desktopEntryIds, QStringList applicationFolders = {});
    virtual ~AppLauncher();
    AppLauncher(const AppLauncher&) = delete;
    AppLauncher& operator=(const AppLauncher&) = delete;

    // The password managers of the common desktops.
    static QStringList passwordManagerEntries();

    QStringList desktopEntryIds() const { return m_desktopEntryIds; }

    // The command of the first installed entry.
    std::optional<DesktopCommand> installedCommand() const;

    // Starts the first installed entry; false when none is installed or it did not start.
    bool launch();

protected:
    // Starts the command detached from this process.
    virtual bool start(const DesktopCommand& command);

private:
    QStringList m_desktopEntryIds;
    QStringList m_applicationFolders;
};

} // namespace wux
