/*
 * Builds menu bars from sets of command functions on plain widgets and triggers their actions
 * directly, without a main window. A command that was given makes its menu item enabled, and one
 * left out keeps it disabled. State that can change, such as the recent documents, is read through
 * a query function. The tests refresh it in two ways: through a watch that reports changes, and
 * through a menu's aboutToShow signal, emitted by hand so that no popup has to open. Actions and
 * menus are found by their object names, which the tests therefore depend on.
 */
#include "app/MenuBuilder.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// Compares the object names in the order the actions were created, so a different order fails the
// test as much as a missing item.
TEST(MenuBuilderTest, SameMenusForEveryWindow)
{
    QWidget first;
    QWidget second;
    QMenuBar* a = MenuBuilder::build(&first, {});
    QMenuBar* b = MenuBuilder::build(&second, {});
    QStringList namesA;
    QStringList namesB;
    for (QAction* action : a->findChildren<QAction*>())
        namesA << action->objectName();
    for (QAction* action : b->findChildren<QAction*>())
        namesB << action->objectName();
    EXPECT_EQ(namesA, namesB);
    QStringList titles;
    for (QAction* menu : a->actions())
        titles << menu->text();
    // The ampersands mark the mnemonic letters and are part of the text that the action returns.
    EXPECT_EQ(titles, (QStringList {u"&File"_s, u"&Edit"_s, u"&View"_s, u"&Window"_s, u"&Help"_s}));
}

TEST(MenuBuilderTest, CommandsWithoutFunctionAreDisabledAndOthersRun)
{
    QWidget window;
    int exports = 0;
    MenuCommands commands;
    commands.exportImage = [&exports] { ++exports; };
    QMenuBar* bar = MenuBuilder::build(&window, commands);
    QAction* exportAction = MenuBuilder::findAction(bar, u"exportAsImage"_s);
    ASSERT_NE(exportAction, nullptr);
    EXPECT_TRUE(exportAction->isEnabled());
    exportAction->trigger();
    EXPECT_EQ(exports, 1);
    // None of these four commands was given a function, so their items must exist but stay
    // disabled.
    for (const QString& name : {u"saveDocument"_s, u"printDocument"_s, u"copyAsImage"_s, u"exportAgainAsImage"_s}) {
        QAction* action = MenuBuilder::findAction(bar, name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        EXPECT_FALSE(action->isEnabled()) << name.toStdString();
    }
}

// A change of the answer is reported through this object's name.
MenuCommands::Watch watchName(QObject& notifier)
{
    // The context object bounds the connection: when it is destroyed, the callback is no longer
    // called. The notifier is held by reference and must still exist when the menu sets up its
    // watch.
    return [&notifier](QObject* context, std::function<void()> changed) {
        // The signal is sent only when the name really changes, so a test has to set a name
        // different from the present one to report anything.
        QObject::connect(&notifier, &QObject::objectNameChanged, context, std::move(changed));
    };
}

TEST(MenuBuilderTest, ExportAgainFollowsItsStateWithoutTheMenuBeingOpened)
{
    QWidget window;
    window.show();
    bool hasEarlier = false;
    int exports = 0;
    QObject notifier;
    MenuCommands commands;
    commands.exportAgain = [&exports] { ++exports; };
    // Pairs the question with the way to learn that its answer may have changed. The function runs
    // again on each refresh, so it sees the current value of the flag.
    commands.canExportAgain = {[&hasEarlier] { return hasEarlier; }, watchName(notifier)};
    QMenuBar* bar = MenuBuilder::build(&window, commands);
    QAction* again = MenuBuilder::findAction(bar, u"exportAgainAsImage"_s);
    // A plain widget has to be given the bar's menu actions itself. This ties the shortcuts inside
    // those menus to the window, so that the key press below reaches them.
    window.addActions(bar->actions());
    EXPECT_FALSE(again->isEnabled());
    // The flag changes before the report, because the menu asks for the state while the signal is
    // being handled.
    hasEarlier = true;
    notifier.setObjectName(u"exported"_s);
    EXPECT_TRUE(again->isEnabled());
    // The shortcut works at once, the File menu never opened.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keySequence(&window, QKeySequence(u"Ctrl+Shift+E"_s));
    EXPECT_EQ(exports, 1);
    // This time no change is reported, so the item can only be updated by the menu asking again as
    // it is about to show.
    hasEarlier = false;
    Q_EMIT bar->findChild<QMenu*>(u"fileMenu"_s)->aboutToShow();
    EXPECT_FALSE(again->isEnabled());
}

TEST(MenuBuilderTest, EveryContentTabHasItsOwnShortcut)
{
    QWidget window;
    MenuCommands commands;
    commands.selectTab = [](QObject*) {};
    QMenuBar* bar = MenuBuilder::build(&window, commands);
    QList<QKeySequence> tabs;
    QList<QKeySequence> others;
    // Sorts the shortcuts into those of the tab items, known by the name ending "_menu", and the
    // rest. Actions without a shortcut are left out, as their empty sequences would count as
    // duplicates.
    for (QAction* action : bar->findChildren<QAction*>()) {
        if (action->shortcut().isEmpty())
            continue;
        (action->objectName().endsWith(u"_menu"_s) ? tabs : others) << action->shortcut();
    }
    EXPECT_EQ(tabs.size(), 13);
    for (const QKeySequence& shortcut : std::as_const(tabs)) {
        // A count of 1 rules out two tabs with the same keys, and the next check rules out a clash
        // with another command.
        EXPECT_EQ(tabs.count(shortcut), 1) << shortcut.toString().toStdString();
        EXPECT_FALSE(others.contains(shortcut)) << shortcut.toString().toStdString();
    }
    // Index 0 is Ctrl+1, and index 9, the tenth tab, is Ctrl+0. After these ten the digits start
    // again with Alt added, so index 12 becomes 12 - 10 + 1 = 3, or Ctrl+Alt+3.
    EXPECT_EQ(MenuBuilder::contentTabShortcut(0), QKeySequence(u"Ctrl+1"_s));
    EXPECT_EQ(MenuBuilder::contentTabShortcut(9), QKeySequence(u"Ctrl+0"_s));
    EXPECT_EQ(MenuBuilder::contentTabShortcut(12), QKeySequence(u"Ctrl+Alt+3"_s));
}

TEST(MenuBuilderTest, OpenRecentListsTheStoredDocumentsAndClearsThem)
{
    QWidget window;
    QStringList stored {u"/home/a/Shop.wux"_s, u"/home/a/Menu.wux"_s, u"/home/b/Menu.wux"_s};
    QStringList opened;
    QObject notifier;
    MenuCommands commands;
    // Returns the list as it stands at the moment of the call, so later changes to it show up at
    // the next refresh.
    commands.recentDocuments.paths = [&stored] { return stored; };
    commands.recentDocuments.open = [&opened](const QString& path) { opened << path; };
    // The list is emptied before the report, since the menu reads the paths again in response to
    // it.
    commands.recentDocuments.clear = [&stored, &notifier] {
        stored.clear();
        notifier.setObjectName(u"cleared"_s);
    };
    commands.recentDocuments.watch = watchName(notifier);
    QMenuBar* bar = MenuBuilder::build(&window, commands);
    auto* menu = bar->findChild<QMenu*>(u"openRecentMenu"_s);
    ASSERT_NE(menu, nullptr);
    // Collects only the document items, because the menu also holds the item that clears the list.
    const auto titles = [menu] {
        QStringList list;
        for (QAction* action : menu->actions())
            if (action->objectName() == u"openRecentDocument"_s)
                list << action->text();
        return list;
    };
    // Two documents of one name are told apart by their folders.
    EXPECT_EQ(titles(), (QStringList {u"Shop.wux"_s, u"Menu.wux — /home/a"_s, u"Menu.wux — /home/b"_s}));
    // The documents come first in the menu, so index 1 is the second stored path. The command must
    // receive that full path and not the title with the folder added.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(opened, (QStringList {u"/home/a/Menu.wux"_s}));
    QAction* clear = MenuBuilder::findAction(bar, u"clearRecentDocuments"_s);
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->isEnabled());
    clear->trigger();
    EXPECT_TRUE(titles().isEmpty());
    // Looks the item up again and does not reuse the earlier pointer, as a refresh may replace the
    // actions in the menu.
    EXPECT_FALSE(MenuBuilder::findAction(bar, u"clearRecentDocuments"_s)->isEnabled());

    // Added without a report, so the new document appears only once the menu is about to show.
    stored << u"/tmp/New.wux"_s;
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(titles(), (QStringList {u"New.wux"_s}));
}

TEST(MenuBuilderTest, HelpShowsAbout)
{
    QWidget window;
    int shown = 0;
    MenuCommands commands;
    commands.about = [&shown] { ++shown; };
    QMenuBar* bar = MenuBuilder::build(&window, commands);
    QAction* about = MenuBuilder::findAction(bar, u"about"_s);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), u"About Wux"_s);
    about->trigger();
    EXPECT_EQ(shown, 1);
}

TEST(MenuBuilderTest, TabItemsCarryTheTabIdentifierAndTheirSender)
{
    QWidget window;
    QStringList selected;
    MenuCommands commands;
    // The command receives the triggered action itself and reads the tab from its object name,
    // including the "_menu" ending. The same kind of sender is what the window controller resolves
    // to a tab.
    commands.selectTab = [&selected](QObject* sender) { selected << sender->objectName(); };
    QMenuBar* bar = MenuBuilder::build(&window, commands);
    QAction* contact = MenuBuilder::findAction(bar, u"Contact_menu"_s);
    ASSERT_NE(contact, nullptr);
    contact->trigger();
    MenuBuilder::findAction(bar, u"Customize_menu"_s)->trigger();
    EXPECT_EQ(selected, (QStringList {u"Contact_menu"_s, u"Customize_menu"_s}));
}

TEST(MenuBuilderTest, UndoAndRedoShowTheActionNames)
{
    QWidget window;
    UndoManager undo;
    // Without automatic grouping by event, the test must open and close the undo group itself
    // around the change.
    undo.setGroupsByEvent(false);
    MenuCommands commands;
    commands.undoManager = &undo;
    QMenuBar* bar = MenuBuilder::build(&window, commands);
    QAction* undoAction = MenuBuilder::findAction(bar, u"undo"_s);
    QAction* redoAction = MenuBuilder::findAction(bar, u"redo"_s);
    EXPECT_FALSE(undoAction->isEnabled());

    int value = 0;
    // Each call registers its own reverse before it changes the value. Here set(1) registers
    // set(0), and when the undo runs set(0), that call registers set(1) as the redo. The old value
    // is captured by copy, because the variable has changed by the time the undo runs.
    std::function<void(int)> set = [&](int next) {
        const int previous = value;
        undo.registerUndo(&window, [&set, previous] { set(previous); });
        value = next;
    };
    undo.beginUndoGrouping();
    set(1);
    // Set while the group is still open, so the name belongs to this change.
    undo.setActionName(u"Change Pixel Style"_s);
    undo.endUndoGrouping();
    // The undo and redo items are brought up to date as the Edit menu is about to show, so the
    // test does this before each look at them.
    Q_EMIT bar->findChild<QMenu*>(u"editMenu"_s)->aboutToShow();
    EXPECT_TRUE(undoAction->isEnabled());
    EXPECT_EQ(undoAction->text(), undo.undoMenuItemTitle());
    EXPECT_TRUE(undoAction->text().contains(u"Change Pixel Style"_s));
    undoAction->trigger();
    EXPECT_EQ(value, 0);
    Q_EMIT bar->findChild<QMenu*>(u"editMenu"_s)->aboutToShow();
    // The only group has moved from undo to redo, so one item is disabled and the other enabled.
    EXPECT_FALSE(undoAction->isEnabled());
    EXPECT_TRUE(redoAction->isEnabled());
}

} // namespace
} // namespace wux
