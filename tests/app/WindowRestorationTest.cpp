/*
 * Checks that a window comes back as it was left: its selected tab, size and split, and the folder
 * where a file dialog starts. The state store and the folder memory are first tried on their own.
 * The fixture then runs whole documents through one factory: a first document gets a file and a
 * window, the window is changed and goes, and a second document on the same file is compared with
 * it. A settings store in a temporary folder carries the state between them. State is kept under
 * the file's path, so a document needs a file on disk before anything is kept.
 */
#include "app/ContentTabViewController.h"
#include "app/DialogFolders.h"
#include "app/MainSplitViewController.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "app/ShellWindowFactory.h"
#include "app/WindowStateStore.h"
#include "content/CryptoCurrency.h"
#include "document/Document.h"
#include "document/Model.h"
#include "platform/SettingsStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QTest>
#include <QTemporaryDir>

#include <memory>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// Spelled out here instead of taken from the code under test, so a changed key in the stored
// settings makes these tests fail.
const QString selectionKey = u"tabViewSelectionKey"_s;

// A file that exists, for the states that are kept only for files that are there.
QString touch(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // Opening for writing creates the file with no content, and the QFile closes it on leaving the
    // function. Existence is what the store looks at, so an empty file is enough.
    file.open(QIODevice::WriteOnly);
    return path;
}

TEST(WindowStateStoreTest, KeepsOneStatePerExistingFileAndDropsGoneOnes)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    WindowStateStore store(settings);
    const QString first = touch(dir, u"first.wux"_s);
    const QString second = touch(dir, u"second.wux"_s);

    store.setState(first, {{selectionKey, 3}});
    store.setState(second, {{selectionKey, 7}});
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(store.state(first), (QVariantMap {{selectionKey, 3}}));
    EXPECT_EQ(store.state(second), (QVariantMap {{selectionKey, 7}}));
    store.setState(first, {{selectionKey, 5}});
    EXPECT_EQ(store.state(first).value(selectionKey).toInt(), 5);

    // No file, no state: neither an empty path nor a file that is not there is kept.
    store.setState(QString(), {{selectionKey, 1}});
    store.setState(dir.filePath(u"never.wux"_s), {{selectionKey, 1}});
    EXPECT_TRUE(store.state(QString()).isEmpty());
    EXPECT_TRUE(store.state(dir.filePath(u"never.wux"_s)).isEmpty());

    // A deleted file's state goes with the next save.
    ASSERT_TRUE(QFile::remove(second));
    store.setState(first, {{selectionKey, 2}});
    // Reads the raw map instead of asking the store, because an empty answer from state() would
    // not show whether the entry had really left the settings.
    const QVariantMap all = settings.value(WindowStateStore::settingsKey).toMap();
    EXPECT_EQ(all.keys(), QStringList {first});
}

// Windows made by a factory that keeps their state in a settings file of the test's own.
class WindowRestorationFixture : public ::testing::Test
{
protected:
    // Gives each document an autosave folder inside the temporary directory, so closing an edited
    // one writes nothing outside it. The factory is passed by pointer and belongs to the fixture,
    // so it outlives documents that are local to a test.
    std::unique_ptr<Document> makeDocument()
    {
        auto document = std::make_unique<Document>();
        document->setAutosaveFolder(dir.filePath(u"autosave"_s));
        document->setWindowFactory(&factory);
        return document;
    }

    // Gives null when the document has no window controller or one of another type. A test that
    // uses the result unchecked needs makeWindowControllers() to have run first.
    static ContentTabViewController* tabsOf(Document& document)
    {
        auto* controller = qobject_cast<MainWindowController*>(document.documentWindowController());
        return controller ? controller->splitViewController()->contentTabViewController() : nullptr;
    }

    // Deletes the window outright instead of asking it to close, so what should be kept has to be
    // stored before or during its destruction. The document object itself stays alive.
    static void closeWindow(Document& document)
    {
        if (auto* controller = qobject_cast<MainWindowController*>(document.documentWindowController()))
            delete controller->window();
    }

    // The order of these three matters: the settings path is built from dir and the factory holds
    // a pointer to settings. Members are built from top to bottom and destroyed in reverse, so
    // each outlives its user.
    QTemporaryDir dir;
    SettingsStore settings {dir.filePath(u"settings.json"_s)};
    ShellWindowFactory factory {{}, &settings};
};

TEST_F(WindowRestorationFixture, ReopenedFileReselectsTheSavedTab)
{
    const QString path = dir.filePath(u"code.wux"_s);
    int contactIndex = -1;
    {
        std::unique_ptr<Document> document = makeDocument();
        // Saving comes before the window is made, so the document already has a path to keep the
        // tab under.
        ASSERT_TRUE(document->saveToFile(path));
        document->makeWindowControllers();
        ContentTabViewController* tabs = tabsOf(*document);
        ASSERT_NE(tabs, nullptr);
        contactIndex = tabs->indexOfTabViewItem(u"Contact"_s).value();
        // A fresh window opens on tab 0, so a saved 0 could not be told from no saved state at
        // all.
        ASSERT_NE(contactIndex, 0);
        tabs->setSelectedTabViewItemIndex(contactIndex);
        // Read through a second store on the same settings while the window is still open: the
        // selection is stored when it changes, not first on closing.
        EXPECT_EQ(WindowStateStore(settings).state(path).value(selectionKey), contactIndex);
        closeWindow(*document);
    }
    std::unique_ptr<Document> reopened = makeDocument();
    ASSERT_TRUE(reopened->readFromFile(path));
    reopened->makeWindowControllers();
    ASSERT_NE(tabsOf(*reopened), nullptr);
    EXPECT_EQ(tabsOf(*reopened)->selectedTabViewItemIndex(), contactIndex);
    closeWindow(*reopened);

    // A file without a saved state opens on the first tab.
    const QString other = dir.filePath(u"other.wux"_s);
    std::unique_ptr<Document> fresh = makeDocument();
    ASSERT_TRUE(fresh->saveToFile(other));
    fresh->makeWindowControllers();
    EXPECT_EQ(tabsOf(*fresh)->selectedTabViewItemIndex(), 0);
    closeWindow(*fresh);
}

TEST_F(WindowRestorationFixture, AWindowDeletedWithUnsavedChangesKeepsItsLastState)
{
    const QString path = dir.filePath(u"edited.wux"_s);
    std::unique_ptr<Document> document = makeDocument();
    ASSERT_TRUE(document->saveToFile(path));
    document->makeWindowControllers();
    tabsOf(*document)->setSelectedTabViewItemIndex(1);
    const int textIndex = tabsOf(*document)->indexOfTabViewItem(u"Text"_s).value();
    tabsOf(*document)->setSelectedTabViewItemIndex(textIndex);
    document->model()->cryptoCurrency()->setReceiver(u"unsaved"_s);
    // Lets queued work from the model change run before the edited flag is read.
    test::endEventLoopTurn();
    ASSERT_TRUE(document->isDocumentEdited());

    // Closing the document while the window's parts are going writes its file and the state taken
    // before they went.
    closeWindow(*document);
    // The stored tab has to be the later of the two selections, even though the window's parts
    // were being destroyed while the document was closed.
    EXPECT_EQ(WindowStateStore(settings).state(path).value(selectionKey), textIndex);
}

TEST_F(WindowRestorationFixture, UntitledDocumentKeepsItsTabWithItsAutosaveFile)
{
    // Both values outlive the first document, which is destroyed at the end of the block as at the
    // end of a run.
    QString autosavePath;
    int textIndex = -1;
    {
        std::unique_ptr<Document> document = makeDocument();
        document->makeWindowControllers();
        ContentTabViewController* tabs = tabsOf(*document);
        ASSERT_NE(tabs, nullptr);
        textIndex = tabs->indexOfTabViewItem(u"Text"_s).value();
        // Selected before the document has any file: nothing to keep it under yet.
        tabs->setSelectedTabViewItemIndex(textIndex);
        EXPECT_TRUE(settings.value(WindowStateStore::settingsKey).toMap().isEmpty());
        document->model()->cryptoCurrency()->setReceiver(u"kept for the next run"_s);
        test::endEventLoopTurn();
        ASSERT_TRUE(document->isDocumentEdited());
        // Closing writes the autosave file, and the state with it.
        document->close();
        // Asked after close(), since closing is what writes the file. The file also has to stay on
        // disk, because state is not kept for a path that is not there.
        autosavePath = document->autosavePath();
        ASSERT_FALSE(autosavePath.isEmpty());
        ASSERT_TRUE(QFile::exists(autosavePath));
    }
    EXPECT_EQ(WindowStateStore(settings).state(autosavePath).value(selectionKey).toInt(), textIndex);

    std::unique_ptr<Document> restored = makeDocument();
    QFile file(autosavePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(restored->read(file.readAll()));
    // read() was given bytes without a path, so this call ties the document to the autosave file.
    // It comes before the window is made, as the saved tab is found by that path.
    restored->adoptAutosaveFile(autosavePath);
    restored->makeWindowControllers();
    ASSERT_NE(tabsOf(*restored), nullptr);
    EXPECT_EQ(tabsOf(*restored)->selectedTabViewItemIndex(), textIndex);
    closeWindow(*restored);
}

TEST_F(WindowRestorationFixture, ReopenedFileGetsBackItsWindowSizeAndSplit)
{
    const QString path = dir.filePath(u"sized.wux"_s);
    QList<int> split;
    {
        std::unique_ptr<Document> document = makeDocument();
        ASSERT_TRUE(document->saveToFile(path));
        document->makeWindowControllers();
        auto* controller = qobject_cast<MainWindowController*>(document->documentWindowController());
        ASSERT_NE(controller, nullptr);
        // Turns null once the window is deleted, which the wait at the end of this block watches
        // for.
        QPointer<MainWindow> window = controller->window();
        window->resize(1010, 690);
        controller->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Set after the window is exposed, when the layout has its real width. The two parts add
        // up to 1000 and so fit into the 1010 pixels of the window.
        controller->splitViewController()->setSizes({620, 380});
        // Read back instead of assumed, since the layout may adjust the requested 620 and 380.
        split = controller->splitViewController()->sizes();
        // Closed by the user: the state is taken while the window is still there.
        window->close();
        // The window has to be gone before the block ends, so it is waited for, up to two seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 2000));
    }
    std::unique_ptr<Document> reopened = makeDocument();
    ASSERT_TRUE(reopened->readFromFile(path));
    reopened->makeWindowControllers();
    auto* controller = qobject_cast<MainWindowController*>(reopened->documentWindowController());
    ASSERT_NE(controller, nullptr);
    // The size is back before the window is shown. The split is compared only after exposure, as
    // its sizes depend on the finished layout.
    EXPECT_EQ(controller->window()->size(), QSize(1010, 690));
    controller->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    EXPECT_EQ(controller->splitViewController()->sizes(), split);
    closeWindow(*reopened);
}

TEST(DialogFoldersTest, EachKindStartsWhereItLastWent)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    DialogFolders folders(settings);
    // Nothing has been remembered yet, so this is the default folder. It differs between machines
    // and therefore serves as the value to compare with below.
    const QString documents = folders.folder(DialogFolders::Kind::Open);
    EXPECT_TRUE(QFileInfo(documents).isDir());
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"exports"_s));
    // A file path is remembered by its folder. The file need not exist: here only exports is
    // created, not code.png.
    folders.remember(DialogFolders::Kind::Export, dir.filePath(u"exports/code.png"_s));
    // A path that is itself a folder is kept as it is, not cut down to its parent.
    folders.remember(DialogFolders::Kind::Save, dir.path());
    EXPECT_EQ(folders.folder(DialogFolders::Kind::Export), dir.filePath(u"exports"_s));
    EXPECT_EQ(folders.folder(DialogFolders::Kind::Save), dir.path());
    EXPECT_EQ(folders.folder(DialogFolders::Kind::Open), documents);
    // A folder that is gone falls back.
    ASSERT_TRUE(QDir(dir.filePath(u"exports"_s)).removeRecursively());
    EXPECT_EQ(folders.folder(DialogFolders::Kind::Export), documents);
}

TEST_F(WindowRestorationFixture, TheExportPanelStartsInTheLastExportFolder)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"out"_s));
    // A short-lived object is enough, because the folder goes into the settings that the factory's
    // windows use too.
    DialogFolders(settings).remember(DialogFolders::Kind::Export, dir.filePath(u"out/last.png"_s));
    std::unique_ptr<Document> document = makeDocument();
    document->makeWindowControllers();
    auto* controller = qobject_cast<MainWindowController*>(document->documentWindowController());
    ASSERT_NE(controller, nullptr);
    QString chosen;
    controller->runExportPanel(u"code.png"_s, document->model()->exportSettings(),
                               [&chosen](const QString& path) { chosen = path; });
    // The panel is found by its object name right after the call, so runExportPanel() has to
    // return while the panel is still open.
    auto* panel = controller->window()->findChild<QFileDialog*>(u"exportPanel"_s);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(QDir(panel->directory()).absolutePath(), dir.filePath(u"out"_s));
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"elsewhere"_s));
    panel->selectFile(dir.filePath(u"elsewhere/new.png"_s));
    // accept() is protected in QFileDialog, so it is called through the meta-object. On the same
    // thread the call is direct, and the chosen path is there on the next line.
    QMetaObject::invokeMethod(panel, "accept");
    EXPECT_EQ(chosen, dir.filePath(u"elsewhere/new.png"_s));
    EXPECT_EQ(DialogFolders(settings).folder(DialogFolders::Kind::Export), dir.filePath(u"elsewhere"_s));
    closeWindow(*document);
}

} // namespace
} // namespace wux
