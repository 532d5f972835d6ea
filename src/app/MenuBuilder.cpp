#include "MenuBuilder.h"

#include "ContentTabViewController.h"
#include "InterfaceResources.h"
#include "platform/UndoManager.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("MenuBuilder", text);
}

QAction* addCommand(QMenu* menu, const QString& name, const QString& title, const MenuCommands::Command& command,
                    const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(title);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setEnabled(static_cast<bool>(command));
    if (command)
        QObject::connect(action, &QAction::triggered, action, [command] { command(); });
    return action;
}

void addUndoCommands(QMenu* menu, const QPointer<UndoManager>& undoManager)
{
    QAction* undo = menu->addAction(tr("Undo"));
    undo->setObjectName(u"undo"_s);
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = menu->addAction(tr("Redo"));
    redo->setObjectName(u"redo"_s);
    redo->setShortcut(QKeySequence::Redo);
    const auto refresh = [undo, redo, undoManager] {
        UndoManager* manager = undoManager.data();
        undo->setEnabled(manager && manager->canUndo());
        redo->setEnabled(manager && manager->canRedo());
        undo->setText(manager ? manager->undoMenuItemTitle() : tr("Undo"));
        redo->setText(manager ? manager->redoMenuItemTitle() : tr("Redo"));
    };
    refresh();
    if (UndoManager* manager = undoManager.data()) {
        QObject::connect(manager, &UndoManager::stateChanged, undo, refresh);
        QObject::connect(undo, &QAction::triggered, manager, [undoManager] {
            if (undoManager && undoManager->canUndo())
                undoManager->undo();
        });
        QObject::connect(redo, &QAction::triggered, manager, [undoManager] {
            if (undoManager && undoManager->canRedo())
                undoManager->redo();
        });
    }
    QObject::connect(menu, &QMenu::aboutToShow, undo, refresh);
}

} // namespace

QMenuBar* MenuBuilder::build(QWidget* window, const MenuCommands& commands)
{
    auto* bar = new QMenuBar(window);

    QMenu* file = bar->addMenu(tr("&File"));
    file->setObjectName(u"fileMenu"_s);
    addCommand(file, u"newDocument"_s, tr("New"), commands.newDocument, QKeySequence::New);
    addCommand(file, u"openDocument"_s, tr("Open…"), commands.openDocument, QKeySequence::Open);
    file->addSeparator();
    addCommand(file, u"closeWindow"_s, tr("Close"), commands.closeWindow, QKeySequence::Close);
    addCommand(file, u"saveDocument"_s, tr("Save"), commands.save, QKeySequence::Save);
    addCommand(file, u"saveDocumentAs"_s, tr("Save As…"), commands.saveAs, QKeySequence::SaveAs);
    addCommand(file, u"revertDocument"_s, tr("Revert to Saved"), commands.revert);
    file->addSeparator();
    addCommand(file, u"exportAsImage"_s, tr("Export…"), commands.exportImage, QKeySequence(u"Ctrl+E"_s));
    QAction* again = addCommand(file, u"exportAgainAsImage"_s, tr("Export Again"), commands.exportAgain,
                                QKeySequence(u"Ctrl+Shift+E"_s));
    const auto refreshAgain = [again, commands] {
        again->setEnabled(commands.exportAgain && (!commands.canExportAgain || commands.canExportAgain()));
    };
    refreshAgain();
    QObject::connect(file, &QMenu::aboutToShow, again, refreshAgain);
    file->addSeparator();
    addCommand(file, u"printDocument"_s, tr("Print…"), commands.print, QKeySequence::Print);
    file->addSeparator();
    addCommand(file, u"quit"_s, tr("Quit"), commands.quit, QKeySequence::Quit);

    QMenu* edit = bar->addMenu(tr("&Edit"));
    edit->setObjectName(u"editMenu"_s);
    addUndoCommands(edit, commands.undoManager);
    edit->addSeparator();
    addCommand(edit, u"copyAsImage"_s, tr("Copy as Image"), commands.copyImage, QKeySequence(u"Ctrl+Shift+C"_s));

    QMenu* view = bar->addMenu(tr("&View"));
    view->setObjectName(u"viewMenu"_s);
    int number = 1;
    for (const ContentTabKind& kind : contentTabKinds()) {
        QAction* tab =
            view->addAction(resources::image(kind.imageName), QCoreApplication::translate("ContentTab", kind.title));
        tab->setObjectName(kind.identifier + u"_menu"_s);
        if (number <= 9)
            tab->setShortcut(QKeySequence(u"Ctrl+%1"_s.arg(number)));
        ++number;
        tab->setEnabled(static_cast<bool>(commands.selectTab));
        if (commands.selectTab) {
            const auto select = commands.selectTab;
            QObject::connect(tab, &QAction::triggered, tab, [select, tab] { select(tab); });
        }
    }
    view->addSeparator();
    addCommand(view, u"showContent"_s, tr("Show Encoded Text"), commands.showContent);

    QMenu* windowMenu = bar->addMenu(tr("&Window"));
    windowMenu->setObjectName(u"windowMenu"_s);
    QPointer<QWidget> owner(window);
    addCommand(
        windowMenu, u"minimize"_s, tr("Minimize"),
        [owner] {
            if (owner)
                owner->showMinimized();
        },
        QKeySequence(u"Ctrl+M"_s));
    return bar;
}

QAction* MenuBuilder::findAction(QMenuBar* bar, const QString& objectName)
{
    return bar ? bar->findChild<QAction*>(objectName) : nullptr;
}

} // namespace wux
