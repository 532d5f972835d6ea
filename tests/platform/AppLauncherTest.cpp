/*
 * Tests the way from a desktop entry's text to a started program. An Exec value is split into
 * arguments, the entry is turned into a command with a resolved program, and a launcher picks one
 * entry from a list of ids and folders. The launcher tests write entries into temporary folders
 * and record the chosen command instead of running it. Programs that must resolve are named sh, so
 * the tests need a shell on the search path.
 */
#include "platform/AppLauncher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

TEST(DesktopExecArguments, SplitsAsTheDesktopEntryRulesSay)
{
    // No value and an empty list differ: an unclosed quote or a trailing backslash gives no value,
    // empty text gives a list without arguments, and a pair of quotes gives one empty argument.
    const struct
    {
        QString exec;
        std::optional<QStringList> arguments;
    } cases[] = {
        {u"seahorse"_s, QStringList {u"seahorse"_s}},
        {u"  keepassxc   %f  "_s, QStringList {u"keepassxc"_s, u"%f"_s}},
        {u"\"/opt/My Vault/vault\" --lock"_s, QStringList {u"/opt/My Vault/vault"_s, u"--lock"_s}},
        // Inside quotes a backslash escapes the next character.
        {uR"(sh -c "echo \"a b\" \$HOME \\")"_s, QStringList {u"sh"_s, u"-c"_s, uR"(echo "a b" $HOME \)"_s}},
        {uR"(run a"b c"d)"_s, QStringList {u"run"_s, u"ab cd"_s}},
        {u"\"\""_s, QStringList {QString()}},
        {QString(), QStringList {}},
        {u"run \"open"_s, std::nullopt},
        {u"run \\"_s, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktopExecArguments(c.exec), c.arguments) << c.exec.toStdString();
}

TEST(DesktopEntryCommand, StartsTheProgramWithoutFieldCodes)
{
    const QString shell = QStandardPaths::findExecutable(u"sh"_s);
    ASSERT_FALSE(shell.isEmpty());
    // The plain Exec of the main group must win over the localized one and the one of the action
    // group. %U and %i vanish as whole arguments, --file=%f keeps its text before the code, and
    // 100%% becomes 100%.
    const std::optional<DesktopCommand> command = desktopEntryCommand(R"([Desktop Entry]
# a comment
Name=Passwords
Name[de]=Passw\xc3\xb6rter
Type=Application
Exec[de]=other
Exec=sh --flag %U --file=%f 100%% %i
Path=/tmp
TryExec=sh

[Desktop Action Lock]
Exec=sh --lock
)");
    ASSERT_TRUE(command);
    EXPECT_EQ(command->program, shell);
    EXPECT_EQ(command->arguments, (QStringList {u"--flag"_s, u"--file="_s, u"100%"_s}));
    EXPECT_EQ(command->workingDirectory, u"/tmp"_s);

    // The string escapes come before the quoting: "\\\\" in the file is one escaped backslash.
    const std::optional<DesktopCommand> escaped =
        desktopEntryCommand("[Desktop Entry]\nType=Application\nExec=sh \"a\\\\\\\\b\" c\\sd\n");
    // The file has four backslashes between a and b: the string escapes leave two, the quoting
    // one. \s becomes a space before the splitting, so c\sd ends as two arguments.
    ASSERT_TRUE(escaped);
    EXPECT_EQ(escaped->arguments, (QStringList {u"a\\b"_s, u"c"_s, u"d"_s}));
}

TEST(DesktopEntryCommand, RefusesEntriesThatCannotBeStarted)
{
    for (const char* entry : {
             "[Desktop Entry]\nType=Link\nURL=https://example.com\nExec=sh\n",
             "[Desktop Entry]\nType=Application\nHidden=true\nExec=sh\n",
             "[Desktop Entry]\nType=Application\nTryExec=wux-no-such-program\nExec=sh\n",
             "[Desktop Entry]\nType=Application\nExec=wux-no-such-program --x\n",
             "[Desktop Entry]\nType=Application\nExec=/nonexistent/sh\n",
             "[Desktop Entry]\nType=Application\nExec=bin/sh\n",
             "[Desktop Entry]\nType=Application\nExec=\"sh\n",
             "[Desktop Entry]\nType=Application\n",
             "[Other Group]\nType=Application\nExec=sh\n",
             "",
             "\xff\xfe garbage \x00",
         })
        EXPECT_EQ(desktopEntryCommand(entry), std::nullopt) << entry;
}

// Records what would be started.
class RecordingLauncher : public AppLauncher
{
public:
    using AppLauncher::AppLauncher;
    std::vector<DesktopCommand> started;

protected:
    // Reports success without running anything, so launch() takes the entry as started.
    bool start(const DesktopCommand& command) override
    {
        started.push_back(command);
        return true;
    }
};

// Returns void because ASSERT_TRUE needs that. The file is flushed and closed when it goes out of
// scope, before a launcher reads it.
void writeEntry(const QString& folder, const QString& id, const QByteArray& text)
{
    QFile file(QDir(folder).filePath(id));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(AppLauncher, StartsTheFirstInstalledEntry)
{
    QTemporaryDir user;
    QTemporaryDir system;
    writeEntry(system.path(), u"second.desktop"_s, "[Desktop Entry]\nType=Application\nExec=sh --second\n");
    writeEntry(system.path(), u"third.desktop"_s, "[Desktop Entry]\nType=Application\nExec=sh --third\n");

    // No folder has first.desktop, so the launcher must pass over it. The user's folder stands
    // before the system's.
    RecordingLauncher launcher({u"first.desktop"_s, u"second.desktop"_s, u"third.desktop"_s},
                               {user.path(), system.path()});
    EXPECT_TRUE(launcher.launch());
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].arguments, QStringList {u"--second"_s});

    // The user's hidden copy of an entry hides the system's.
    writeEntry(user.path(), u"second.desktop"_s, "[Desktop Entry]\nType=Application\nHidden=true\nExec=sh\n");
    // The same launcher is used again, so it must see the file written since its first launch. The
    // hidden entry leads on to the next id, not to the system's copy of the same id.
    EXPECT_TRUE(launcher.launch());
    ASSERT_EQ(launcher.started.size(), 2u);
    EXPECT_EQ(launcher.started[1].arguments, QStringList {u"--third"_s});
}

TEST(AppLauncher, NothingInstalledStartsNothing)
{
    QTemporaryDir empty;
    // The real id list is searched in an empty folder only, so programs installed on the machine
    // cannot change the result.
    RecordingLauncher launcher(AppLauncher::passwordManagerEntries(), {empty.path()});
    EXPECT_EQ(launcher.installedCommand(), std::nullopt);
    EXPECT_FALSE(launcher.launch());
    EXPECT_TRUE(launcher.started.empty());
}

} // namespace
} // namespace wux
