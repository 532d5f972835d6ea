/*
 * Drives a WUXDocumentController through fake windows and real files in a temporary folder. The
 * tests open, save, close and quit, then read the outcome from the controller's document list,
 * recent paths and signals, and from the errors and windows the fake factory recorded. A relaunch
 * or a second process is played by another controller in the same process, built on the same
 * settings object, so the two share stored state but hold separate document lists.
 */
#include "app/DocumentController.h"

#include "document/Document.h"
#include "document/FakeDocumentWindows.h"
#include "platform/SettingsStore.h"
#include "platform/UndoManager.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wux {
namespace {

class DocumentControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Drafts go into the temporary folder, so a test sees only its own. The relaunch test
        // points its second controller at this same path.
        controller.setAutosaveFolder(dir.filePath(u"Autosave"_s));
        // Output printed during a test is held back and dropped in TearDown. GoogleTest allows one
        // stdout capture at a time, so a test body can't start its own.
        testing::internal::CaptureStdout();
    }
    void TearDown() override { testing::internal::GetCapturedStdout(); }

    QString path(const QString& name) const { return dir.filePath(name); }
    QString copyFixture(const QString& fixture, const QString& name) const
    {
        // QFile::copy returns false rather than overwrite a file, and the result isn't checked
        // here, so each name must be new within the test.
        QFile::copy(test::fixturePath(u"documents/"_s + fixture), path(name));
        return path(name);
    }
    // Writes a file through a Document the controller never sees, so preparing a file leaves the
    // document list and recent paths untouched. The receiver text is the mark by which a test
    // recognizes the content after loading.
    QString savedDocument(const QString& name, const QString& receiver)
    {
        Document document;
        document.model()->cryptoCurrency()->setReceiver(receiver);
        EXPECT_TRUE(document.saveToFile(path(name)));
        return path(name);
    }

    // Declaration order matters: settings takes its path from dir, and the controller takes both
    // settings and the factory's address. Destruction runs in reverse, so the controller goes
    // before what it refers to and the folder is removed last.
    QTemporaryDir dir;
    SettingsStore settings {dir.filePath(u"settings.json"_s)};
    test::FakeWindowFactory factory;
    WUXDocumentController controller {settings, &factory};
};

TEST_F(DocumentControllerTest, TheFirstControllerIsTheSharedOneAndOffersNoShareMenu)
{
    EXPECT_EQ(WUXDocumentController::shared(), &controller);
    WUXDocumentController second(settings, &factory);
    EXPECT_EQ(WUXDocumentController::shared(), &controller);
    EXPECT_FALSE(controller.allowsAutomaticShareMenu());
}

TEST_F(DocumentControllerTest, AFileThatCannotBeReadOpensNothingAndIsShown)
{
    // An untitled document is already open, so the checks after the loop show that failed opens
    // neither add a document or window nor disturb the existing one.
    Document* open = controller.newDocument();
    for (const QString& name : {u"empty.wux"_s, u"text.wux"_s, u"truncated.wux"_s, u"wrong-types.wux"_s}) {
        // Cleared on each pass, so the count of one below belongs to this file alone.
        factory.errors.clear();
        EXPECT_EQ(controller.openDocument(copyFixture(name, name)), nullptr) << name.toStdString();
        ASSERT_EQ(factory.errors.size(), 1);
        EXPECT_TRUE(factory.errors.first().startsWith(u"The document “"_s + QFileInfo(name).completeBaseName()));
    }
    EXPECT_EQ(controller.documents(), QList<Document*> {open});
    EXPECT_EQ(factory.mainWindows.size(), 1u);
    EXPECT_TRUE(controller.recentDocumentPaths().isEmpty());
}

TEST_F(DocumentControllerTest, OpeningAnOpenFileShowsItsDocumentAgain)
{
    const QString file = savedDocument(u"code.wux"_s, u"abc"_s);
    Document* first = controller.openDocument(file);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->model()->cryptoCurrency()->receiver(), u"abc"_s);
    // The "/./" makes the path differ as text while naming the same file, so comparing raw strings
    // would open a second document.
    EXPECT_EQ(controller.openDocument(dir.path() + u"/./code.wux"_s), first);
    ASSERT_EQ(factory.mainWindows.size(), 1u);
    // One window shown twice: once by the first open and once by the repeated one.
    EXPECT_EQ(factory.mainWindows.front()->shown, 2);
}

TEST_F(DocumentControllerTest, RecentFilesAreNewestFirstWithoutRepeats)
{
    QSignalSpy spy(&controller, &WUXDocumentController::recentDocumentPathsChanged);
    const QString a = savedDocument(u"a.wux"_s, u"a"_s);
    const QString b = savedDocument(u"b.wux"_s, u"b"_s);
    controller.openDocument(a);
    controller.openDocument(b);
    // Noting a again moves it to the front: the list goes from a, to b a, to a b. Those are the
    // three changes the spy counts.
    controller.noteNewRecentDocument(a);
    EXPECT_EQ(controller.recentDocumentPaths(), (QStringList {a, b}));
    EXPECT_EQ(settings.value(WUXDocumentController::recentDocumentsKey()).toStringList(), (QStringList {a, b}));
    EXPECT_EQ(spy.count(), 3);

    // Twelve new paths on top of a and b make 14 distinct ones, more than the list keeps. The last
    // one noted, n11, has to come first.
    for (int i = 0; i < 12; ++i)
        controller.noteNewRecentDocument(path(u"n%1.wux"_s.arg(i)));
    EXPECT_EQ(controller.recentDocumentPaths().size(), WUXDocumentController::maximumRecentDocuments);
    EXPECT_EQ(controller.recentDocumentPaths().first(), path(u"n11.wux"_s));

    controller.clearRecentDocuments();
    EXPECT_TRUE(controller.recentDocumentPaths().isEmpty());
}

TEST_F(DocumentControllerTest, ARecentFileThatIsGoneLeavesTheList)
{
    const QString gone = path(u"gone.wux"_s);
    // The path enters the list although no such file exists. Opening it then fails, which removes
    // the entry and reports one error.
    controller.noteNewRecentDocument(gone);
    EXPECT_EQ(controller.openRecentDocument(gone), nullptr);
    EXPECT_TRUE(controller.recentDocumentPaths().isEmpty());
    EXPECT_EQ(factory.errors.size(), 1);
}

TEST_F(DocumentControllerTest, SavingAnUntitledDocumentAddsItToTheRecentFiles)
{
    Document* document = controller.newDocument();
    ASSERT_TRUE(document->saveToFile(path(u"new.wux"_s)));
    EXPECT_EQ(controller.recentDocumentPaths(), QStringList {QFileInfo(path(u"new.wux"_s)).absoluteFilePath()});
}

TEST_F(DocumentControllerTest, UntitledDocumentsTakeTheSmallestFreeNumber)
{
    Document* first = controller.newDocument();
    Document* second = controller.newDocument();
    EXPECT_EQ(first->displayName(), u"Untitled"_s);
    EXPECT_EQ(second->displayName(), u"Untitled 2"_s);
    QSignalSpy closed(&controller, &WUXDocumentController::documentClosed);
    // Closing the first document frees the plain name, so the next new one is "Untitled" again and
    // not "Untitled 3", even with "Untitled 2" still open.
    first->close();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(controller.documents(), QList<Document*> {second});
    EXPECT_EQ(controller.newDocument()->displayName(), u"Untitled"_s);
}

TEST_F(DocumentControllerTest, UntitledDocumentsLeftAtQuitAreOfferedAtTheNextLaunch)
{
    Document* draft = controller.newDocument();
    draft->model()->cryptoCurrency()->setReceiver(u"draft"_s);
    test::endEventLoopTurn();
    controller.newDocument(); // unchanged: nothing to keep
    ASSERT_TRUE(controller.prepareToQuit());

    // QFile doesn't create missing folders, so this relies on the quit above having made the
    // autosave folder.
    QFile broken(path(u"Autosave/broken.wux"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The closing brace is left out, so this isn't valid JSON. The file must not count as a
    // restored document, and it must stay on disk.
    broken.write("{\"wifi\": 1");
    broken.close();

    // The first controller stays alive beside the next one, so the draft's autosave path can still
    // be compared with the restored document's.
    test::FakeWindowFactory nextFactory;
    WUXDocumentController next(settings, &nextFactory);
    next.setAutosaveFolder(path(u"Autosave"_s));
    EXPECT_EQ(next.reopenAutosavedDocuments(), 1);
    ASSERT_EQ(next.documents().size(), 1);
    Document* restored = next.documents().first();
    EXPECT_EQ(restored->model()->cryptoCurrency()->receiver(), u"draft"_s);
    EXPECT_TRUE(restored->isUntitled());
    EXPECT_TRUE(restored->isDocumentEdited());
    EXPECT_EQ(restored->autosavePath(), draft->autosavePath());
    EXPECT_TRUE(QFile::exists(path(u"Autosave/broken.wux"_s)));
    // Taken already: a second pass opens nothing more.
    EXPECT_EQ(next.reopenAutosavedDocuments(), 0);
}

TEST_F(DocumentControllerTest, PrepareToQuitWritesTitledChanges)
{
    // The document has a file, so quitting must write the change there: "before" on disk becomes
    // "after" and the edited mark is cleared.
    Document* document = controller.openDocument(savedDocument(u"code.wux"_s, u"before"_s));
    ASSERT_TRUE(document);
    document->model()->cryptoCurrency()->setReceiver(u"after"_s);
    test::endEventLoopTurn();
    ASSERT_TRUE(controller.prepareToQuit());
    QFile file(path(u"code.wux"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("after"));
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(DocumentControllerTest, ALaterStartHandsItsFilesToTheRunningInstance)
{
    // A fresh UUID keeps the name from clashing with another test run on the same machine.
    const QString server = u"wux-test-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_EQ(controller.startSingleInstance(server, {}), WUXDocumentController::InstanceRole::Primary);

    const QString file = savedDocument(u"forwarded.wux"_s, u"sent"_s);
    test::FakeWindowFactory otherFactory;
    WUXDocumentController other(settings, &otherFactory);
    QSignalSpy opened(&controller, &WUXDocumentController::documentOpened);
    EXPECT_EQ(other.startSingleInstance(server, {file}), WUXDocumentController::InstanceRole::Secondary);
    // wait() counts only signals emitted while it runs, so the primary has to open the file from
    // the event loop, after the other's call has returned.
    ASSERT_TRUE(opened.wait(5000));
    ASSERT_EQ(controller.documents().size(), 1);
    EXPECT_EQ(controller.documents().first()->model()->cryptoCurrency()->receiver(), u"sent"_s);
    EXPECT_TRUE(other.documents().isEmpty());
}

TEST_F(DocumentControllerTest, ANameLeftByAnEndedProcessIsTakenOver)
{
    const QString server = u"wux-test-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        // The inner block destroys this controller before the fixture's one asks for the same
        // name.
        WUXDocumentController ended(settings, &factory);
        ASSERT_EQ(ended.startSingleInstance(server, {}), WUXDocumentController::InstanceRole::Primary);
    }
    EXPECT_EQ(controller.startSingleInstance(server, {}), WUXDocumentController::InstanceRole::Primary);
}

} // namespace
} // namespace wux
