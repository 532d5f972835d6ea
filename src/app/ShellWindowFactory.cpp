/*
 * Builds a document's windows and wires them to it through signals and callbacks, so the windows
 * follow the document without owning it. Callbacks hold the document in a QPointer and check it,
 * because a window or menu may outlast it. When the model is replaced, a "follow" lambda binds the
 * new content and subscribes to the new model, while a "rebind" lambda just reads the current
 * state again. Window geometry, split and tab state pass through one shared map that is written to
 * the settings store under the document's path.
 */
#include "ShellWindowFactory.h"

#include "ContentTabViewController.h"
#include "MainSplitViewController.h"
#include "MainWindow.h"
#include "MainWindowController.h"
#include "ViewableContentViewController.h"
#include "ViewableContentWindowController.h"
#include "WindowStateStore.h"
#include "document/Document.h"
#include "document/Model.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <memory>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// A command that runs on the document while it lives.
MenuCommands::Command onDocument(Document* document, void (Document::*command)())
{
    // Once the document is gone, the command does nothing, so a menu may keep it longer than the
    // document lives.
    QPointer<Document> guarded(document);
    return [guarded, command] {
        if (guarded)
            (guarded.data()->*command)();
    };
}

void bindContent(MainWindowController* controller, Document* document)
{
    Model* model = document->model();
    // A document without a model clears the content, so the controller does not keep objects of
    // the previous model.
    if (!model) {
        controller->setContent({});
        return;
    }
    controller->setContent({model, model->displayedContent(), model->customization(), model->exportSettings()});
}

// The file a window's state is kept for: the document's own, or its autosave file while untitled.
QString restorationPath(const Document* document)
{
    return document->isUntitled() ? document->autosavePath() : document->filePath();
}

void bindTitle(MainWindow* window, Document* document)
{
    // Qt replaces "[*]" by an asterisk while the window is marked modified and drops it otherwise.
    // The title is set first because setWindowModified() expects the placeholder to be in it.
    window->setWindowTitle(document->displayName() + u"[*]"_s);
    window->setWindowModified(document->isDocumentEdited());
}

} // namespace

ShellWindowFactory::ShellWindowFactory(ApplicationCommands commands, SettingsStore* settings)
    : m_commands(std::move(commands))
    , m_settings(settings)
{
}

SettingsStore& ShellWindowFactory::settings() const
{
    return m_settings ? *m_settings : SettingsStore::standard();
}

namespace {

// Both keys go into the same map as the state the tabs encode, so they must differ from the keys
// used there.
const QString geometryKey = u"windowGeometry"_s;
const QString splitKey = u"splitViewState"_s;

QVariantMap windowState(MainWindow* window, MainSplitViewController* split, ContentTabViewController* tabs)
{
    QVariantMap state = tabs->encodeRestorableState();
    // Geometry and split state are binary; Base64 turns them into plain ASCII that can be stored
    // as a string.
    state.insert(geometryKey, QString::fromLatin1(window->saveGeometry().toBase64()));
    state.insert(splitKey, QString::fromLatin1(split->saveState().toBase64()));
    return state;
}

void restoreWindowState(MainWindow* window, MainSplitViewController* split, ContentTabViewController* tabs,
                        const QVariantMap& state)
{
    tabs->restoreState(state);
    // A missing key reads as an empty string, and the window then keeps the size and position it
    // has; the split below works the same way.
    if (const QString geometry = state.value(geometryKey).toString(); !geometry.isEmpty())
        window->restoreGeometry(QByteArray::fromBase64(geometry.toLatin1()));
    if (const QString splitState = state.value(splitKey).toString(); !splitState.isEmpty())
        split->restoreState(QByteArray::fromBase64(splitState.toLatin1()));
}

} // namespace

void ShellWindowFactory::keepWindowState(MainWindowController* controller, Document* document) const
{
    MainWindow* window = controller->window();
    MainSplitViewController* split = controller->splitViewController();
    ContentTabViewController* tabs = split->contentTabViewController();
    SettingsStore* store = &settings();
    // Restoring comes before the first snapshot and before the connections below, so the snapshot
    // starts from the restored state and restoring does not trigger a write.
    restoreWindowState(window, split, tabs, WindowStateStore(*store).state(restorationPath(document)));

    // The latest state is taken whenever the tab changes, the document is saved or the window
    // closes, and written whenever the document's file is written or the document closes, since an
    // untitled document gets its file only then.
    auto latest = std::make_shared<QVariantMap>(windowState(window, split, tabs));
    // This lambda state is shared: copies of take and save hold the same map through the shared
    // pointer, so what one take stores is what the next save writes.
    QPointer<Document> guarded(document);
    // The window's parts may already be gone while it is deleted: the state taken last stays then.
    const QPointer<MainWindow> guardedWindow(window);
    const QPointer<MainSplitViewController> guardedSplit(split);
    const QPointer<ContentTabViewController> guardedTabs(tabs);
    const auto take = [guardedWindow, guardedSplit, guardedTabs, latest] {
        if (guardedWindow && guardedSplit && guardedTabs)
            *latest = windowState(guardedWindow, guardedSplit, guardedTabs);
    };
    // The path is worked out at the time of writing, so an untitled document that has just been
    // given a file is stored under that file and no longer under its autosave path. The store is
    // held as a plain pointer and must outlive the document.
    const auto save = [store, guarded, latest] {
        if (guarded)
            WindowStateStore(*store).setState(restorationPath(guarded), *latest);
    };
    // A tab change may be the last event before the application ends, so the state is taken and
    // written at once.
    QObject::connect(tabs, &ContentTabViewController::restorableStateInvalidated, tabs, [take, save] {
        take();
        save();
    });
    // Closing just takes the state while the window's parts exist; the document's closed signal
    // writes it later, when they may be gone.
    QObject::connect(window, &MainWindow::closing, window, take);
    // Must be connected before the save below: Qt calls slots in the order they were connected, so
    // the state is fresh when it is written.
    QObject::connect(document, &Document::saved, window, take);
    QObject::connect(document, &Document::saved, document, save);
    // The document is the context here, not the window, so the write still happens after the
    // window has been deleted.
    QObject::connect(document, &Document::closed, document, save);
}

ShellWindowFactory::~ShellWindowFactory() = default;

// Application-wide commands are copied through, and document commands are wrapped by onDocument().
// closeWindow stays unset, since it needs a window; makeMainWindowController() adds it. The
// document must not be null, as its undo manager is read directly.
MenuCommands ShellWindowFactory::menuCommands(Document* document) const
{
    MenuCommands commands;
    commands.newDocument = m_commands.newDocument;
    commands.openDocument = m_commands.openDocument;
    commands.quit = m_commands.quit;
    commands.save = onDocument(document, &Document::save);
    commands.saveAs = onDocument(document, &Document::saveAs);
    commands.revert = onDocument(document, &Document::revert);
    commands.exportImage = onDocument(document, &Document::exportAsImage);
    commands.exportAgain = onDocument(document, &Document::exportAgainAsImage);
    commands.copyImage = onDocument(document, &Document::copyAsImage);
    commands.print = onDocument(document, &Document::printDocument);
    commands.showContent = onDocument(document, &Document::showContentAction);
    commands.recentDocuments = m_commands.recentDocuments;
    commands.about = m_commands.about;
    commands.showPreferences = m_commands.showPreferences;
    commands.rate = m_commands.rate;
    commands.canRate = m_commands.canRate;
    commands.emailSupport = m_commands.emailSupport;
    commands.reportProblem = m_commands.reportProblem;
    QPointer<Document> guarded(document);
    // A validation is a pair: the first function answers whether the command is available, the
    // second subscribes a callback that asks for a new answer. Without a document the answer is
    // false and nothing is subscribed.
    commands.canExportAgain = {[guarded] { return guarded && guarded->validateExportAgain(); },
                               [guarded](QObject* context, std::function<void()> changed) {
                                   if (guarded)
                                       QObject::connect(guarded, &Document::lastUsedURLChanged, context, changed);
                               }};
    commands.canRevert = {[guarded] { return guarded && guarded->validateRevert(); },
                          [guarded](QObject* context, const std::function<void()>& changed) {
                              if (!guarded)
                                  return;
                              // Two signals lead to a new answer, the file path and the edited
                              // state, so the menu item follows both saving and editing.
                              QObject::connect(guarded, &Document::filePathChanged, context, changed);
                              QObject::connect(guarded, &Document::documentEditedChanged, context, changed);
                          }};
    commands.undoManager = document->undoManager();
    commands.settings = &settings();
    return commands;
}

DocumentWindowController* ShellWindowFactory::makeMainWindowController(Document* document)
{
    auto* controller = new MainWindowController;
    // The panes are installed before keepWindowState() below restores the state of the tabs that
    // hold them.
    m_panes.install(*controller->splitViewController()->contentTabViewController());
    MainWindow* window = controller->window();
    QPointer<Document> guarded(document);

    MenuCommands commands = menuCommands(document);
    // Added before the commands are handed to the controller. QWidget::close() sends the window a
    // close event, as its title bar button does.
    commands.closeWindow = [window] { window->close(); };
    controller->setMenuCommands(commands);
    controller->setSettings(&settings());
    // With the document gone there is nothing left to ask about, so the window may close.
    controller->setCloseGuard([guarded] { return !guarded || guarded->shouldClose(); });
    keepWindowState(controller, document);

    // The document's objects, again whenever the model or one of them is replaced.
    const auto rebind = [controller, guarded] {
        if (guarded)
            bindContent(controller, guarded);
    };
    // Runs once per model. A replaced model that still lives keeps its connections, but rebind
    // reads the document's current model, so a late signal from the old one cannot bring its
    // content back.
    const auto follow = [controller, guarded, rebind] {
        rebind();
        if (Model* model = guarded ? guarded->model() : nullptr) {
            QObject::connect(model, &Model::displayedContentChanged, controller, rebind);
            QObject::connect(model, &Model::customizationChanged, controller, rebind);
            QObject::connect(model, &Model::exportSettingsChanged, controller, rebind);
        }
    };
    // Called once by hand, since modelChanged reports later replacements and not the model already
    // there.
    follow();
    QObject::connect(document, &Document::modelChanged, controller, follow);

    // The title is set once here for the same reason, then again when the name or the edited state
    // changes.
    bindTitle(window, document);
    const auto retitle = [window, guarded] {
        if (guarded)
            bindTitle(window, guarded);
    };
    QObject::connect(document, &Document::displayNameChanged, window, retitle);
    QObject::connect(document, &Document::documentEditedChanged, window, retitle);
    return controller;
}

DocumentWindowController* ShellWindowFactory::makeViewableContentWindowController(Document* document)
{
    auto* controller = new ViewableContentWindowController;
    QPointer<Document> guarded(document);
    // Covers both content and title, so displayNameChanged can use it too. Without a model the
    // view is given null, and without a document the last title stays.
    const auto rebind = [controller, guarded] {
        Model* model = guarded ? guarded->model() : nullptr;
        controller->contentViewController()->setDisplayedContent(model ? model->displayedContent() : nullptr);
        if (guarded)
            controller->setWindowTitle(
                QApplication::translate("ShellWindowFactory", "%1 – Encoded Text").arg(guarded->displayName()));
    };
    // Same pattern as in the main window, but the displayed content is the one part of the model
    // this window follows.
    const auto follow = [controller, guarded, rebind] {
        rebind();
        if (Model* model = guarded ? guarded->model() : nullptr)
            QObject::connect(model, &Model::displayedContentChanged, controller, rebind);
    };
    follow();
    QObject::connect(document, &Document::modelChanged, controller, follow);
    QObject::connect(document, &Document::displayNameChanged, controller, rebind);
    return controller;
}

void ShellWindowFactory::presentError(const QString& message, const QString& details)
{
    // The box has no parent and is deleted by Qt when it closes. open() returns at once, so the
    // caller goes on while the alert is still showing.
    auto* box = new QMessageBox(QMessageBox::Warning, message, message, QMessageBox::Ok);
    box->setObjectName(u"applicationErrorAlert"_s);
    box->setInformativeText(details);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->open();
}

} // namespace wux
