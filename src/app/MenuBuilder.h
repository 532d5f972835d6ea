#pragma once

#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QObject;
class QWidget;

namespace wux {

class SettingsStore;
class UndoManager;

// What the menus of a window do. A command without a function is shown disabled.
struct MenuCommands
{
    using Command = std::function<void()>;
    // Calls `changed` whenever what a menu item shows may have changed, for as long as `context`
    // lives.
    using Watch = std::function<void(QObject* context, std::function<void()> changed)>;

    // Whether a command can run now. The answer is asked when the item is made, whenever the watch
    // reports a change (so a shortcut works before the menu was ever opened) and when the menu opens.
    struct Validation
    {
        std::function<bool()> isEnabled;
        Watch watch;
    };

    // The stored list of recent documents.
    struct RecentDocuments
    {
        // Newest first.
        std::function<QStringList()> paths;
        std::function<void(const QString& path)> open;
        Command clear;
        Watch watch;
    };

    // Application commands.
    Command newDocument;
    Command openDocument;
    RecentDocuments recentDocuments;
    Command quit;
    Command about;
    // Edit ▸ Preferences…
    Command showPreferences;
    // The Help menu's feedback commands; rating needs a store page.
    Command rate;
    Validation canRate;
    Command emailSupport;
    Command reportProblem;
    // Document commands.
    Command closeWindow;
    Command save;
    Command saveAs;
    Command revert;
    Validation canRevert;
    Command exportImage;
    Command exportAgain;
    // Export again has a file to write to.
    Validation canExportAgain;
    Command copyImage;
    Command print;
    Command showContent;
    // The tab commands: the action is the sender, its objectName "<identifier>_menu".
    std::function<void(QObject* sender)> selectTab;
    // The Edit menu's Undo and Redo; none disables them.
    QPointer<UndoManager> undoManager;
    // The View menu's quick-bar switch and its arrangement; none disables both.
    QPointer<SettingsStore> settings;
};

// Makes the same menu bar for every window: File (with Open Recent), Edit (with Preferences), View
// (one item per content tab), Window and Help (with the feedback commands). Each menu is built by a function of its
// own, so a menu or an item is added in one place.
class MenuBuilder
{
public:
    MenuBuilder() = delete;

    // A new menu bar owned by `window`, its actions wired to the commands, with every extension
    // added at its end.
    static QMenuBar* build(QWidget* window, const MenuCommands& commands);
    // The objectName of the bars it builds.
    static inline const QString menuBarObjectName = QStringLiteral("documentMenuBar");
    // Adds menus to every bar built from now on, while `owner` lives.
    static void addExtension(QObject* owner, std::function<void(QMenuBar* bar)> extend);

    // The action of that objectName in the bar; null when there is none.
    static QAction* findAction(QMenuBar* bar, const QString& objectName);

    // The shortcut of the content tab at that index: Ctrl+1 to Ctrl+9 and Ctrl+0 for the first ten,
    // Ctrl+Alt+1 and on for the rest.
    static QKeySequence contentTabShortcut(int index);

private:
    static void addFileMenu(QMenuBar* bar, const MenuCommands& commands);
    static void addRecentDocumentsMenu(QMenu* file, const MenuCommands::RecentDocuments& recent);
    static void addEditMenu(QMenuBar* bar, const MenuCommands& commands);
    static void addViewMenu(QMenuBar* bar, const MenuCommands& commands);
    static void addQuickBarCommands(QMenu* view, const QPointer<SettingsStore>& settings, QWidget* window);
    static void addWindowMenu(QMenuBar* bar, QWidget* window);
    static void addHelpMenu(QMenuBar* bar, const MenuCommands& commands);
};

} // namespace wux
