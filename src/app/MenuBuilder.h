#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenuBar;
class QWidget;

namespace wux {

class UndoManager;

// What the menus of a window do. A command without a function is shown disabled.
struct MenuCommands
{
    using Command = std::function<void()>;

    // Application commands.
    Command newDocument;
    Command openDocument;
    Command quit;
    // Document commands.
    Command closeWindow;
    Command save;
    Command saveAs;
    Command revert;
    Command exportImage;
    Command exportAgain;
    Command copyImage;
    Command print;
    Command showContent;
    // Whether export again has a file to write to; asked each time the menu opens.
    std::function<bool()> canExportAgain;
    // The tab commands: the action is the sender, its objectName "<identifier>_menu".
    std::function<void(QObject* sender)> selectTab;
    // The Edit menu's Undo and Redo; none disables them.
    QPointer<UndoManager> undoManager;
};

// Makes the same menu bar for every window: File, Edit, View (one item per content tab) and Window.
class MenuBuilder
{
public:
    MenuBuilder() = delete;

    // A new menu bar owned by `window`, its actions wired to the commands.
    static QMenuBar* build(QWidget* window, const MenuCommands& commands);

    // The action of that objectName in the bar; null when there is none.
    static QAction* findAction(QMenuBar* bar, const QString& objectName);
};

} // namespace wux
