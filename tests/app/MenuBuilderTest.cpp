#include "app/MenuBuilder.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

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
    EXPECT_EQ(titles, (QStringList {u"&File"_s, u"&Edit"_s, u"&View"_s, u"&Window"_s}));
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
    for (const QString& name : {u"saveDocument"_s, u"printDocument"_s, u"copyAsImage"_s, u"exportAgainAsImage"_s}) {
        QAction* action = MenuBuilder::findAction(bar, name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        EXPECT_FALSE(action->isEnabled()) << name.toStdString();
    }
}

TEST(MenuBuilderTest, ExportAgainIsEnabledOnlyWithAnEarlierExport)
{
    QWidget window;
    bool hasEarlier = false;
    MenuCommands commands;
    commands.exportAgain = [] {};
    commands.canExportAgain = [&hasEarlier] { return hasEarlier; };
    QMenuBar* bar = MenuBuilder::build(&window, commands);
    QAction* again = MenuBuilder::findAction(bar, u"exportAgainAsImage"_s);
    EXPECT_FALSE(again->isEnabled());
    hasEarlier = true;
    Q_EMIT bar->findChild<QMenu*>(u"fileMenu"_s)->aboutToShow();
    EXPECT_TRUE(again->isEnabled());
}

TEST(MenuBuilderTest, TabItemsCarryTheTabIdentifierAndTheirSender)
{
    QWidget window;
    QStringList selected;
    MenuCommands commands;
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
    undo.setGroupsByEvent(false);
    MenuCommands commands;
    commands.undoManager = &undo;
    QMenuBar* bar = MenuBuilder::build(&window, commands);
    QAction* undoAction = MenuBuilder::findAction(bar, u"undo"_s);
    QAction* redoAction = MenuBuilder::findAction(bar, u"redo"_s);
    EXPECT_FALSE(undoAction->isEnabled());

    int value = 0;
    std::function<void(int)> set = [&](int next) {
        const int previous = value;
        undo.registerUndo(&window, [&set, previous] { set(previous); });
        value = next;
    };
    undo.beginUndoGrouping();
    set(1);
    undo.setActionName(u"Change Pixel Style"_s);
    undo.endUndoGrouping();
    Q_EMIT bar->findChild<QMenu*>(u"editMenu"_s)->aboutToShow();
    EXPECT_TRUE(undoAction->isEnabled());
    EXPECT_EQ(undoAction->text(), undo.undoMenuItemTitle());
    EXPECT_TRUE(undoAction->text().contains(u"Change Pixel Style"_s));
    undoAction->trigger();
    EXPECT_EQ(value, 0);
    Q_EMIT bar->findChild<QMenu*>(u"editMenu"_s)->aboutToShow();
    EXPECT_FALSE(undoAction->isEnabled());
    EXPECT_TRUE(redoAction->isEnabled());
}

} // namespace
} // namespace wux
