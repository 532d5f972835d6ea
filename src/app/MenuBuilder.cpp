/*
 * Turns a set of command functions into a menu bar of named actions. The build step makes the
 * menus in order, then lets registered extensions add theirs. Commands and guarded pointers are
 * copied into the signal handlers, so the command set passed in need not outlive the call. Undo
 * and Redo, the validated commands and the recent list each have a refresh function that runs once
 * while building, again when their source reports a change, and again as their menu opens. Object
 * names are how an action is found later and how the tab items identify themselves to their
 * handler.
 */
#include "MenuBuilder.h"

#include "ContentTabViewController.h"
#include "InterfaceResources.h"
#include "QuickBarCustomizationDialog.h"
#include "SettingBinding.h"
#include "platform/DefaultsSettings.h"
#include "platform/SettingsStore.h"
#include "platform/UndoManager.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <algorithm>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// The class is not a QObject and has no tr() of its own, so its methods reach this one. The
// context string is part of the lookup key: changing it would lose the existing translations.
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
    // A disabled action does not answer its shortcut either. Nothing is connected for an empty
    // command, since calling an empty std::function throws.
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
    // Captures the QPointer, not the raw pointer: once the manager is gone, the next refresh
    // disables both items and puts the plain titles back.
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
        // The manager is the connection's context, so the handler goes away with it. The state is
        // asked again here because the enabled flag is only as recent as the last refresh.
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

// Keeps the item's enabled state current: now, on every reported change and when its menu opens.
void validate(QMenu* menu, QAction* action, bool hasCommand, const MenuCommands::Validation& validation)
{
    // A missing isEnabled counts as yes, a missing command as no. With a command whose isEnabled
    // returns false, the result is true && (false || false), so the item is disabled.
    const auto refresh = [action, hasCommand, isEnabled = validation.isEnabled] {
        action->setEnabled(hasCommand && (!isEnabled || isEnabled()));
    };
    refresh();
    // The action is the watch's context, so reports end when the action is deleted and refresh
    // does not touch a dead item.
    if (validation.watch)
        validation.watch(action, refresh);
    QObject::connect(menu, &QMenu::aboutToShow, action, refresh);
}

struct Extension
{
    QPointer<QObject> owner;
    std::function<void(QMenuBar*)> extend;
};

// A function-local static is made on first use, so extensions can be registered at any point of
// startup, whatever the order of static initialisation.
std::vector<Extension>& extensions()
{
    static std::vector<Extension> all;
    return all;
}

} // namespace

void MenuBuilder::addExtension(QObject* owner, std::function<void(QMenuBar* bar)> extend)
{
    extensions().push_back({owner, std::move(extend)});
}

QMenuBar* MenuBuilder::build(QWidget* window, const MenuCommands& commands)
{
    auto* bar = new QMenuBar(window);
    bar->setObjectName(menuBarObjectName);
    addFileMenu(bar, commands);
    addEditMenu(bar, commands);
    addViewMenu(bar, commands);
    addWindowMenu(bar, window);
    addHelpMenu(bar, commands);
    // Entries whose owner has died are dropped before the loop, because their functions may refer
    // to that owner. An extension must not register another one while it runs: growing the vector
    // could invalidate the loop.
    std::erase_if(extensions(), [](const Extension& extension) { return !extension.owner; });
    for (const Extension& extension : extensions())
        extension.extend(bar);
    return bar;
}

void MenuBuilder::addFileMenu(QMenuBar* bar, const MenuCommands& commands)
{
    QMenu* file = bar->addMenu(tr("&File"));
    file->setObjectName(u"fileMenu"_s);
    addCommand(file, u"newDocument"_s, tr("New"), commands.newDocument, QKeySequence::New);
    addCommand(file, u"openDocument"_s, tr("Open…"), commands.openDocument, QKeySequence::Open);
    addRecentDocumentsMenu(file, commands.recentDocuments);
    file->addSeparator();
    addCommand(file, u"closeWindow"_s, tr("Close"), commands.closeWindow, QKeySequence::Close);
    addCommand(file, u"saveDocument"_s, tr("Save"), commands.save, QKeySequence::Save);
    addCommand(file, u"saveDocumentAs"_s, tr("Save As…"), commands.saveAs, QKeySequence::SaveAs);
    QAction* revert = addCommand(file, u"revertDocument"_s, tr("Revert to Saved"), commands.revert);
    // Comes after addCommand, which enables the item whenever a command exists; the validation
    // then has the last word.
    validate(file, revert, static_cast<bool>(commands.revert), commands.canRevert);
    file->addSeparator();
    addCommand(file, u"exportAsImage"_s, tr("Export…"), commands.exportImage, QKeySequence(u"Ctrl+E"_s));
    QAction* again = addCommand(file, u"exportAgainAsImage"_s, tr("Export Again"), commands.exportAgain,
                                QKeySequence(u"Ctrl+Shift+E"_s));
    validate(file, again, static_cast<bool>(commands.exportAgain), commands.canExportAgain);
    file->addSeparator();
    addCommand(file, u"printDocument"_s, tr("Print…"), commands.print, QKeySequence::Print);
    file->addSeparator();
    addCommand(file, u"quit"_s, tr("Quit"), commands.quit, QKeySequence::Quit);
}

void MenuBuilder::addRecentDocumentsMenu(QMenu* file, const MenuCommands::RecentDocuments& recent)
{
    QMenu* menu = file->addMenu(tr("Open Recent"));
    menu->setObjectName(u"openRecentMenu"_s);
    // The submenu's action gets a name of its own, because findAction looks for actions and would
    // not return the QMenu.
    menu->menuAction()->setObjectName(u"openRecent"_s);
    // Makes the whole list anew each time. clear() deletes the old items, so no pointer to one may
    // be kept across a rebuild.
    const auto rebuild = [menu, recent] {
        menu->clear();
        const QStringList paths = recent.paths ? recent.paths() : QStringList();
        QFileInfoList files;
        for (const QString& path : paths)
            files << QFileInfo(path);
        for (const QFileInfo& info : files) {
            // Two files of one name are told apart by their folders.
            const bool shared = std::count_if(files.cbegin(), files.cend(), [&info](const QFileInfo& other) {
                                    return other.fileName() == info.fileName();
                                }) > 1;
            const QString title = shared ? tr("%1 — %2").arg(info.fileName(), info.absolutePath()) : info.fileName();
            QAction* item = menu->addAction(title);
            item->setObjectName(u"openRecentDocument"_s);
            item->setData(info.filePath());
            item->setToolTip(info.filePath());
            if (recent.open)
                QObject::connect(item, &QAction::triggered, menu,
                                 [open = recent.open, path = info.filePath()] { open(path); });
        }
        menu->addSeparator();
        QAction* clear = addCommand(menu, u"clearRecentDocuments"_s, tr("Clear Menu"), recent.clear);
        // Narrows what addCommand set: with an empty list there is nothing to clear, even if the
        // command exists.
        clear->setEnabled(recent.clear && !paths.isEmpty());
        // Depends on the list function and not on its result, so an empty list still opens, with
        // Clear Menu disabled.
        menu->menuAction()->setEnabled(static_cast<bool>(recent.paths));
    };
    rebuild();
    if (recent.watch)
        recent.watch(menu, rebuild);
    QObject::connect(menu, &QMenu::aboutToShow, menu, rebuild);
}

void MenuBuilder::addEditMenu(QMenuBar* bar, const MenuCommands& commands)
{
    QMenu* edit = bar->addMenu(tr("&Edit"));
    edit->setObjectName(u"editMenu"_s);
    addUndoCommands(edit, commands.undoManager);
    edit->addSeparator();
    addCommand(edit, u"copyAsImage"_s, tr("Copy as Image"), commands.copyImage, QKeySequence(u"Ctrl+Shift+C"_s));
    edit->addSeparator();
    QAction* preferences =
        addCommand(edit, u"showPreferences"_s, tr("Preferences…"), commands.showPreferences, QKeySequence::Preferences);
    // On macOS, Qt moves an action with this role to the application menu, whatever its title;
    // About gets its role for the same reason.
    preferences->setMenuRole(QAction::PreferencesRole);
}

QKeySequence MenuBuilder::contentTabShortcut(int index)
{
    if (index < 0)
        return {};
    // Index 0 gives Ctrl+1 and index 9 gives (9 + 1) % 10 = 0, so Ctrl+0.
    if (index < 10)
        return QKeySequence(u"Ctrl+%1"_s.arg((index + 1) % 10));
    // Index 10 gives Ctrl+Alt+1 and index 18 Ctrl+Alt+9; from 19 on no single digit is left and
    // the tab has no shortcut.
    if (index < 19)
        return QKeySequence(u"Ctrl+Alt+%1"_s.arg(index - 9));
    return {};
}

void MenuBuilder::addViewMenu(QMenuBar* bar, const MenuCommands& commands)
{
    QMenu* view = bar->addMenu(tr("&View"));
    view->setObjectName(u"viewMenu"_s);
    int index = 0;
    // The position in contentTabKinds() decides the shortcut, so reordering the kinds moves the
    // shortcuts too.
    for (const ContentTabKind& kind : contentTabKinds()) {
        QAction* tab =
            view->addAction(resources::image(kind.imageName), QCoreApplication::translate("ContentTab", kind.title));
        // The handler receives this action as the sender and tells the tab by its name, so the
        // suffix must match what the handler expects.
        tab->setObjectName(kind.identifier + u"_menu"_s);
        tab->setShortcut(contentTabShortcut(index++));
        tab->setEnabled(static_cast<bool>(commands.selectTab));
        if (commands.selectTab) {
            const auto select = commands.selectTab;
            QObject::connect(tab, &QAction::triggered, tab, [select, tab] { select(tab); });
        }
    }
    view->addSeparator();
    addCommand(view, u"showContent"_s, tr("Show Encoded Text"), commands.showContent);
    view->addSeparator();
    // The bar was constructed with the window as its parent, so parentWidget() is that window
    // here.
    addQuickBarCommands(view, commands.settings, bar->parentWidget());
}

void MenuBuilder::addQuickBarCommands(QMenu* view, const QPointer<SettingsStore>& settings, QWidget* window)
{
    QAction* show = view->addAction(tr("Show Quick Bar"));
    show->setObjectName(u"showQuickBar"_s);
    show->setCheckable(true);
    QAction* customize = view->addAction(tr("Customize Quick Bar…"));
    customize->setObjectName(u"customizeQuickBar"_s);
    show->setEnabled(settings);
    customize->setEnabled(settings);
    // Without a store both items stay visible but disabled, and nothing is bound; the dereference
    // below relies on this return.
    if (!settings)
        return;
    bindCheckable(show, defaults::showQuickBar, *settings);
    QPointer<QWidget> owner(window);
    // Store and window are both held as guarded pointers, since either may be gone when the item
    // is chosen. Without a store nothing opens.
    QObject::connect(customize, &QAction::triggered, customize, [settings, owner] {
        if (settings)
            QuickBarCustomizationDialog::run(*settings, owner);
    });
}

void MenuBuilder::addWindowMenu(QMenuBar* bar, QWidget* window)
{
    QMenu* windowMenu = bar->addMenu(tr("&Window"));
    windowMenu->setObjectName(u"windowMenu"_s);
    QPointer<QWidget> owner(window);
    // This command comes from here and not from the caller, so the item is enabled in every bar.
    addCommand(
        windowMenu, u"minimize"_s, tr("Minimize"),
        [owner] {
            if (owner)
                owner->showMinimized();
        },
        QKeySequence(u"Ctrl+M"_s));
}

void MenuBuilder::addHelpMenu(QMenuBar* bar, const MenuCommands& commands)
{
    QMenu* help = bar->addMenu(tr("&Help"));
    help->setObjectName(u"helpMenu"_s);
    QAction* rate = addCommand(help, u"rateOnAppStore"_s, tr("Rate Wux…"), commands.rate);
    validate(help, rate, static_cast<bool>(commands.rate), commands.canRate);
    addCommand(help, u"emailSupport"_s, tr("Email Support…"), commands.emailSupport);
    addCommand(help, u"reportBug"_s, tr("Report a Problem…"), commands.reportProblem);
    help->addSeparator();
    QAction* about = addCommand(help, u"about"_s, tr("About Wux"), commands.about);
    about->setMenuRole(QAction::AboutRole);
}

QAction* MenuBuilder::findAction(QMenuBar* bar, const QString& objectName)
{
    // findChild searches all levels, so items of submenus are found as well. Names need not be
    // unique: the recent files share one, and a search for it returns just one of them.
    return bar ? bar->findChild<QAction*>(objectName) : nullptr;
}

} // namespace wux
