/*
 * Takes a document through its life with a temporary folder and fake windows: reading good and
 * damaged files, saving, autosaving, reverting, closing, exporting and committing edits in
 * progress. The fixture points autosave into the folder and hands over a window factory, whose
 * windows give prepared answers and record what they were asked. Tests change the model, usually
 * end the event loop turn to close the undo step, and then look at the file bytes, the edited
 * state or the records of the window. Many reads and writes run under a capture of standard
 * output, because they print lines that some tests compare.
 */
#include "document/Document.h"

#include "FakeDocumentWindows.h"
#include "document/Customization.h"
#include "document/ExportSettings.h"
#include "document/Shadow.h"
#include "platform/UndoManager.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace wux {
namespace {

using test::fileBytes;

// A failed open ends only this helper, not the calling test. The file is closed on return, so its
// bytes are on disk for the next read.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One undoable edit, closed as its own step.
void edit(Document& document, const QString& address)
{
    document.model()->cryptoCurrency()->setReceiver(address);
    // Without the end of the turn, edits made one after another could share a step, and a single
    // undo would take back more than the test expects.
    test::endEventLoopTurn();
}

// The members are destroyed in reverse order, so the document goes first, while the window factory
// and the folder it was given still exist.
class DocumentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        document.setAutosaveFolder(dir.filePath(u"Autosave"_s));
        document.setWindowFactory(&factory);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Gives the window made last, or null before there is one. When a test lets a second document
    // make its window, this gives that window and no longer the first.
    test::FakeWindow* window() const
    {
        return factory.mainWindows.empty() ? nullptr : factory.mainWindows.back().data();
    }

    QTemporaryDir dir;
    test::FakeWindowFactory factory;
    Document document;
};

TEST_F(DocumentTest, ANewDocumentIsLinkedToItsModel)
{
    EXPECT_TRUE(Document::autosavesInPlace());
    EXPECT_EQ(document.model()->document(), &document);
    // The link must reach the parts of the model too, not just the model itself.
    EXPECT_EQ(document.model()->web()->document(), &document);
    EXPECT_TRUE(document.isUntitled());
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_EQ(document.displayName(), u"Untitled"_s);
    // The number shows up in the name only once it is set; before that the name is the bare word.
    document.setUntitledNumber(3);
    EXPECT_EQ(document.displayName(), u"Untitled 3"_s);

    document.model()->plain()->setText(u"hello"_s);
    EXPECT_EQ(document.model()->displayedContent()->text(), u"hello"_s);
}

TEST_F(DocumentTest, BadFilesFailWithCodeMinusFourAndLeaveTheModel)
{
    const char* const fixtures[] = {
        "empty.wux",       "text.wux",        "truncated.wux",       "wrong-types.wux",
        "missing-dpi.wux", "huge-values.wux", "top-level-array.wux", "member-not-record.wux"};
    document.model()->plain()->setText(u"kept"_s);
    // Comparing the pointer as well as the text shows that a failed read does not even swap in an
    // equal model.
    Model* before = document.model();
    for (const char* name : fixtures) {
        DocumentError error;
        // Set to a different code first, so that the check below proves the read itself wrote the
        // code.
        error.code = DocumentErrorCode::CannotWrite;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(document.read(test::readFixture(u"documents/"_s + QLatin1String(name)), &error)) << name;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(error.code, DocumentErrorCode::CannotRead) << name;
        // Pins the number behind the name, so that renumbering the enum is noticed.
        EXPECT_EQ(static_cast<int>(error.code), -4);
        EXPECT_EQ(document.model(), before) << name;
        EXPECT_EQ(document.model()->plain()->text(), u"kept"_s);
        // The reason is written, never the content.
        EXPECT_EQ(out.rfind("Decoding error: ", 0), 0u) << name << ": " << out;
        EXPECT_EQ(out.find("4711"), std::string::npos) << name << ": " << out;
    }
}

TEST_F(DocumentTest, TheDecodingLineNamesTheFailingKey)
{
    // The whole output is compared, so the order of the two messages counts as well as the path to
    // the failing key, whose parts are joined by dots.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(document.read(test::readFixture(u"documents/wrong-types.wux"_s)));
    // The JSON error comes first; the older-project import then says why the bytes are no archive.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Decoding error: wifi.encryptionType: expected an integer\n\"not a property list\"\n");
}

TEST_F(DocumentTest, AnOlderProjectOpensAsAnEditedUntitledDocumentAndItsFileIsNeverWritten)
{
    const QString old = path(u"old.qrproject"_s);
    const QByteArray original("bplist00 not json at all");
    writeBytes(old, original);
    QByteArray handed;
    // The importer gets the bytes of the file as they are and returns a model that is not linked
    // to a document. It keeps a reference to the local variable, which must live until the read is
    // done.
    document.setOldProjectImporter([&handed](const QByteArray& data) {
        handed = data;
        auto model = std::make_unique<Model>();
        model->plain()->setText(u"imported"_s);
        return model;
    });

    testing::internal::CaptureStdout();
    ASSERT_TRUE(document.readFromFile(old));
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Decoding error: the data is not valid JSON", 0), 0u);
    EXPECT_EQ(handed, original);
    EXPECT_TRUE(document.wasImported());
    // The import has no file in the current format yet. Being untitled keeps a later save away
    // from the old file, and being edited keeps the imported content from being dropped as
    // unchanged.
    EXPECT_TRUE(document.isUntitled());
    EXPECT_TRUE(document.isDocumentEdited());
    EXPECT_EQ(document.model()->plain()->text(), u"imported"_s);
    // The importer did not link its model, so the document has to do so when it takes the model
    // over.
    EXPECT_EQ(document.model()->plain()->document(), &document);

    ASSERT_TRUE(document.autosave());
    // The autosave went to the autosave folder: the old file still holds its first bytes, although
    // it was the file opened.
    EXPECT_EQ(fileBytes(old), original);
    EXPECT_TRUE(document.autosavePath().startsWith(path(u"Autosave/"_s)));
    EXPECT_TRUE(QFile::exists(document.autosavePath()));
}

TEST_F(DocumentTest, TheOlderProjectFixtureOpensThroughTheRealImport)
{
    testing::internal::CaptureStdout();
    // No importer is set here, so the one the document comes with does the work.
    ASSERT_TRUE(document.readFromFile(test::fixturePath(u"oldprojects/full.bplist"_s)));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(document.wasImported());
    EXPECT_EQ(document.model()->phone()->callingId(), u"+49 30 1234567"_s);
    EXPECT_EQ(document.model()->phone()->document(), &document);
    EXPECT_EQ(document.model()->customization()->document(), &document);
    // Items the older format does not hold keep their initial state.
    EXPECT_EQ(document.model()->displayedContent()->text(), DisplayedContent::initialText());

    DocumentError error;
    testing::internal::CaptureStdout();
    // A second, failing import into the same document must leave the first one in place, which the
    // calling number below shows.
    EXPECT_FALSE(document.read(test::readFixture(u"oldprojects/no_version.bplist"_s), &error));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(error.code, DocumentErrorCode::CannotRead);
    EXPECT_EQ(document.model()->phone()->callingId(), u"+49 30 1234567"_s);
}

TEST_F(DocumentTest, AColourArchiveWithANulKeyFailsTheReadWithoutStoppingTheProgram)
{
    document.model()->plain()->setText(u"kept"_s);
    Model* before = document.model();
    DocumentError error;
    error.code = DocumentErrorCode::CannotWrite;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(document.read(test::readFixture(u"damaged/document-colour-nul-key.wux"_s), &error));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(error.code, DocumentErrorCode::CannotRead);
    EXPECT_EQ(document.model(), before);
    EXPECT_EQ(document.model()->plain()->text(), u"kept"_s);
    // A result of 0 means that the output starts with this text; lines that follow it are allowed.
    EXPECT_EQ(out.rfind("Decoding error: customization.pixelFill.color1AsData: the colour cannot be unarchived", 0), 0u)
        << out;
}

TEST_F(DocumentTest, InAShadowTheDamagedArchiveReadsAsBlackAndIsWrittenBackUnchanged)
{
    // The same file with the damaged archive moved from the fill into the inner shadow, which
    // reads its colour leniently.
    QJsonObject root = QJsonDocument::fromJson(test::readFixture(u"damaged/document-colour-nul-key.wux"_s)).object();
    // These objects are copies, so changing one does not change its parent. The inner ones are put
    // back into the customization first and that into the root last; in the other order the
    // changes would be lost.
    QJsonObject design = root.value(u"customization"_s).toObject();
    QJsonObject fill = design.value(u"pixelFill"_s).toObject();
    QJsonObject shadow = design.value(u"innerShadow"_s).toObject();
    const QString damaged = fill.value(u"color1AsData"_s).toString();
    // The fill reads its colour strictly, so it gets the intact archive of the second colour.
    // Otherwise the read would fail before the shadow could be tested.
    fill.insert(u"color1AsData"_s, fill.value(u"color2AsData"_s));
    shadow.insert(u"colorAsData"_s, damaged);
    shadow.insert(u"colorAsHex"_s, u"#336699ff"_s);
    design.insert(u"pixelFill"_s, fill);
    design.insert(u"innerShadow"_s, shadow);
    root.insert(u"customization"_s, design);

    ASSERT_TRUE(document.read(QJsonDocument(root).toJson()));
    const Customization* read = document.model()->customization();
    const QByteArray bytes = QByteArray::fromBase64(damaged.toLatin1());
    // The colour is black to the eye but still carries the damaged bytes and the hex text from the
    // file. That is what lets the write below give both back unchanged.
    EXPECT_EQ(read->innerShadow()->color(), Color::black().withArchivedData(bytes).withKeptHexText(u"#336699ff"_s));
    EXPECT_EQ(read->outerShadow()->length(), 2.5f);
    EXPECT_EQ(document.model()->displayedContent()->text(), u"https://wux.vantrelo.com"_s);

    const std::optional<QByteArray> written = document.write();
    ASSERT_TRUE(written);
    const QJsonObject again = QJsonDocument::fromJson(*written).object();
    EXPECT_EQ(again[u"customization"_s][u"innerShadow"_s][u"colorAsData"_s].toString(), damaged);
    EXPECT_EQ(again[u"customization"_s][u"innerShadow"_s][u"colorAsHex"_s].toString(), u"#336699ff"_s);
}

TEST_F(DocumentTest, WithoutAnImporterAnOlderProjectFailsToOpen)
{
    DocumentError error;
    testing::internal::CaptureStdout();
    // The length is given because the data contains a nul byte: 8 characters and 2 bytes make 10.
    // Without it the array would end after the eighth.
    EXPECT_FALSE(document.read(QByteArray("bplist00\x00\x01", 10), &error));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(error.code, DocumentErrorCode::CannotRead);
}

TEST_F(DocumentTest, SavingWritesIndentedJsonThatReadsBackTheSame)
{
    document.model()->wifi()->setSsid(u"Home"_s);
    document.model()->customization()->setPixelSize(16);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(document.saveToFile(path(u"code.wux"_s)));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\"Encoding model\"\n");

    const QByteArray saved = fileBytes(path(u"code.wux"_s));
    // Fixes the order of the keys as well as the indent of two spaces, which a comparison of
    // parsed JSON would not notice.
    EXPECT_TRUE(saved.startsWith("{\n  \"phone\": {\n    \"callingId\": \"\",\n"));
    EXPECT_TRUE(saved.endsWith("}\n"));
    EXPECT_EQ(document.filePath(), QFileInfo(path(u"code.wux"_s)).absoluteFilePath());
    // The name comes from the file, without its folder and extension.
    EXPECT_EQ(document.displayName(), u"code"_s);

    Document other;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(other.readFromFile(path(u"code.wux"_s)));
    EXPECT_EQ(other.model()->wifi()->ssid(), u"Home"_s);
    // Reading and writing again gives the same bytes, so opening and saving an unchanged file
    // makes no difference to it.
    EXPECT_EQ(other.write(), saved);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(other.wasImported());
    EXPECT_FALSE(other.isDocumentEdited());
}

TEST_F(DocumentTest, AFailedWriteIsReportedAndChangesNothing)
{
    // The edit comes first, so that the failed save has an edited state it could wrongly clear.
    edit(document, u"a.example"_s);
    DocumentError error;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(document.saveToFile(path(u"missing-folder/code.wux"_s), &error));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(error.code, DocumentErrorCode::CannotWrite);
    EXPECT_FALSE(error.details.isEmpty());
    EXPECT_TRUE(document.isUntitled());
    EXPECT_TRUE(document.isDocumentEdited());
    EXPECT_FALSE(QFile::exists(path(u"missing-folder/code.wux"_s)));
}

TEST_F(DocumentTest, UnreadableAndOversizedFilesFailBeforeDecoding)
{
    DocumentError error;
    // A file that is not there is said to be missing, not damaged.
    EXPECT_FALSE(document.readFromFile(path(u"nothing-here.wux"_s), &error));
    EXPECT_EQ(error.code, DocumentErrorCode::NoSuchFile);
    EXPECT_TRUE(Document::errorMessage(error.code, u"nothing-here"_s).contains(u"there is no such file"_s));
    // A folder is reported in the same way as a path that does not exist.
    EXPECT_FALSE(document.readFromFile(dir.path(), &error));
    EXPECT_EQ(error.code, DocumentErrorCode::NoSuchFile);
    if (geteuid() != 0) {
        // Root reads every file.
        const QString locked = path(u"locked.wux"_s);
        writeBytes(locked, "{}");
        // Leaves the owner the right to write but not to read, so the file exists and yet cannot
        // be opened for reading.
        QFile::setPermissions(locked, QFileDevice::WriteOwner);
        EXPECT_FALSE(document.readFromFile(locked, &error));
        EXPECT_EQ(error.code, DocumentErrorCode::NoPermission);
    }

    QFile big(path(u"big.wux"_s));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Sets the length to one byte over the limit without writing the content, which keeps the test
    // quick and hits the exact border.
    ASSERT_TRUE(big.resize(Document::maximumFileSize + 1));
    big.close();
    EXPECT_FALSE(document.readFromFile(path(u"big.wux"_s), &error));
    EXPECT_EQ(error.details, u"The file is too large."_s);
    // A failed read must not give the document the path it was asked to open, or a later save
    // would go there.
    EXPECT_TRUE(document.isUntitled());
}

TEST_F(DocumentTest, TheEditedStateFollowsTheUndoSteps)
{
    QSignalSpy spy(&document, &Document::documentEditedChanged);
    edit(document, u"a.example"_s);
    EXPECT_TRUE(document.isDocumentEdited());
    document.undoManager()->undo();
    EXPECT_FALSE(document.isDocumentEdited());
    document.undoManager()->redo();
    EXPECT_TRUE(document.isDocumentEdited());
    // The edit, the undo and the redo each change the state, which makes three signals; more are
    // allowed, so this is a lower bound.
    EXPECT_GE(spy.count(), 3);

    testing::internal::CaptureStdout();
    ASSERT_TRUE(document.saveToFile(path(u"code.wux"_s)));
    testing::internal::GetCapturedStdout();
    // The save moves the clean point to the present step, not to the empty start, so the undo that
    // follows leads away from the saved state.
    EXPECT_FALSE(document.isDocumentEdited());
    // Undoing past the save is a change again.
    document.undoManager()->undo();
    EXPECT_TRUE(document.isDocumentEdited());
}

TEST_F(DocumentTest, AutosaveInPlaceIsDebouncedAndWritesTheFileOnce)
{
    testing::internal::CaptureStdout();
    // The document needs a file before autosave can write in place. The capture stays open because
    // the later write happens inside the event loop and prints too.
    ASSERT_TRUE(document.saveToFile(path(u"code.wux"_s)));
    document.setAutosaveDelay(20);
    // Made after the first save, so that the save is not counted.
    QSignalSpy saved(&document, &Document::saved);

    edit(document, u"first.example"_s);
    EXPECT_TRUE(document.isAutosaveScheduled());
    // The second edit comes while the write for the first is still waiting, so both must end up in
    // one write.
    edit(document, u"second.example"_s);
    // Runs the event loop until the first signal, for at most two seconds. The count further down
    // would show a second write that had come with it.
    ASSERT_TRUE(saved.wait(2000));
    test::endEventLoopTurn();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(saved.count(), 1);
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_FALSE(document.isAutosaveScheduled());
    EXPECT_TRUE(fileBytes(path(u"code.wux"_s)).contains("second.example"));
}

TEST_F(DocumentTest, RevertReadsTheFileAgainAndDropsTheUndoSteps)
{
    testing::internal::CaptureStdout();
    // The file is written before the edit, so it holds an empty receiver, and that is what the
    // revert must bring back.
    ASSERT_TRUE(document.saveToFile(path(u"code.wux"_s)));
    edit(document, u"changed.example"_s);
    ASSERT_TRUE(document.revertToSaved());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(document.model()->cryptoCurrency()->receiver(), QString());
    EXPECT_EQ(document.model()->web()->document(), &document);
    EXPECT_FALSE(document.isDocumentEdited());
    // The old steps belong to content that is gone; undoing one would put values from before the
    // revert into the new state.
    EXPECT_FALSE(document.undoManager()->canUndo());

    Document untitled;
    DocumentError error;
    // Without a file there is nothing to read, and the call reports failure.
    EXPECT_FALSE(untitled.revertToSaved(&error));
}

TEST_F(DocumentTest, AnUntitledDocumentAutosavesIntoTheAutosaveFolder)
{
    edit(document, u"draft.example"_s);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(document.autosave());
    testing::internal::GetCapturedStdout();
    const QString autosaved = document.autosavePath();
    EXPECT_TRUE(fileBytes(autosaved).contains("draft.example"));
    EXPECT_TRUE(document.isUntitled());
    // An autosave of an untitled document is a copy kept in reserve, not a save by the user, so
    // the document stays untitled and edited.
    EXPECT_TRUE(document.isDocumentEdited());

    // Saving it as a file takes the place of the autosave file.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(document.saveToFile(path(u"kept.wux"_s)));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(QFile::exists(autosaved));
    // The path is forgotten together with the file, so nothing later looks for a copy that is
    // gone.
    EXPECT_TRUE(document.autosavePath().isEmpty());
}

TEST_F(DocumentTest, ClosingANewDocumentAsksAndKeepsOrDeletesItsChanges)
{
    // The question about the changes is put through the window, so there has to be one before
    // closing.
    document.makeWindowControllers();
    edit(document, u"draft.example"_s);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(document.autosave());
    const QString autosaved = document.autosavePath();

    window()->keepChoice = DocumentWindowController::KeepChoice::Cancel;
    EXPECT_FALSE(document.shouldClose());
    EXPECT_EQ(window()->keepQuestions, QStringList {u"Untitled"_s});

    window()->keepChoice = DocumentWindowController::KeepChoice::Save;
    window()->panelAnswers = {path(u"saved.wux"_s)};
    QSignalSpy closed(&document, &Document::closed);
    // False although the user chose to save: the document has already closed itself after the
    // save, as the single signal shows, so the caller has nothing left to close.
    EXPECT_FALSE(document.shouldClose());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(fileBytes(path(u"saved.wux"_s)).contains("draft.example"));
    EXPECT_FALSE(QFile::exists(autosaved));
}

TEST_F(DocumentTest, DeletingANewDocumentRemovesItsAutosaveFile)
{
    document.makeWindowControllers();
    edit(document, u"draft.example"_s);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(document.autosave());
    testing::internal::GetCapturedStdout();
    const QString autosaved = document.autosavePath();
    window()->keepChoice = DocumentWindowController::KeepChoice::Delete;
    // In contrast to the choice to save, this returns true and leaves the closing to the caller,
    // which the next line does.
    EXPECT_TRUE(document.shouldClose());
    document.close();
    EXPECT_FALSE(QFile::exists(autosaved));
}

TEST_F(DocumentTest, AWindowThatGoesAwayClosesTheDocumentAfterALastAutosave)
{
    document.makeWindowControllers();
    edit(document, u"unsaved.example"_s);
    QSignalSpy closed(&document, &Document::closed);
    testing::internal::CaptureStdout();
    // Destroys the window without asking shouldClose first, as can happen when the program ends.
    // The document must notice this by itself, write its changes and report once that it is
    // closed.
    delete window();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(document.isClosed());
    // Quitting is not deleting: the changes wait for the next launch.
    EXPECT_TRUE(fileBytes(document.autosavePath()).contains("unsaved.example"));
}

TEST_F(DocumentTest, ClosingATitledDocumentWritesItsChanges)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(document.saveToFile(path(u"code.wux"_s)));
    document.makeWindowControllers();
    edit(document, u"late.example"_s);
    // A document with a file writes its changes and agrees to close. It needs no answer from the
    // user, so the window has recorded no question.
    EXPECT_TRUE(document.shouldClose());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(fileBytes(path(u"code.wux"_s)).contains("late.example"));
    EXPECT_TRUE(window()->keepQuestions.isEmpty());
}

TEST_F(DocumentTest, ExportRemembersTheConfirmedFileForExportAgain)
{
    document.makeWindowControllers();
    EXPECT_FALSE(document.validateExportAgain());

    // An empty answer means that the user cancelled the panel: nothing is exported and nothing is
    // remembered.
    window()->panelAnswers = {QString()};
    document.exportAsImage();
    EXPECT_FALSE(document.validateExportAgain());
    EXPECT_TRUE(window()->preview.exports.isEmpty());
    EXPECT_EQ(window()->exportSettings, document.model()->exportSettings());

    window()->panelAnswers = {path(u"code.png"_s)};
    document.exportAsImage();
    EXPECT_TRUE(document.validateExportAgain());
    EXPECT_EQ(document.lastUsedURL(), path(u"code.png"_s));

    window()->panelAnswers = {QString()};
    document.exportAsImage();
    // Three panels were shown. The first two had no earlier export to suggest; the third gets the
    // file name alone, without its folder. Cancelling it leaves the remembered file as it was.
    EXPECT_EQ(window()->exportSuggestions, (QStringList {QString(), QString(), u"code.png"_s}));
    EXPECT_EQ(document.lastUsedURL(), path(u"code.png"_s));

    document.model()->exportSettings()->setResolution(900);
    document.exportAgainAsImage();
    // One export came from the confirmed panel and one from the repeat; the two cancelled panels
    // added none.
    EXPECT_EQ(window()->preview.exports, (QStringList {path(u"code.png"_s), path(u"code.png"_s)}));
    // The repeat uses the settings as they are now, 900, and not the 500 that the first export
    // had. Only the path is remembered.
    EXPECT_EQ(window()->preview.exportedResolutions, (std::vector<qint64> {500, 900}));
}

TEST_F(DocumentTest, AFailedExportIsShownAndLeavesExportAgainAsItWas)
{
    document.makeWindowControllers();
    QSignalSpy lastUsed(&document, &Document::lastUsedURLChanged);
    // Makes the preview report a failure with this text, so that the path of the error to the
    // window can be followed.
    window()->preview.failWith = u"The folder is read-only."_s;
    window()->panelAnswers = {path(u"code.png"_s)};
    document.exportAsImage();
    ASSERT_EQ(window()->errors.size(), 1);
    // Checks the end of the entry only: the reason from the preview must come through unchanged.
    EXPECT_TRUE(window()->errors.first().endsWith(u"| The folder is read-only."_s));
    // Nothing was written, so there is nothing to export again to.
    EXPECT_FALSE(document.validateExportAgain());
    EXPECT_EQ(lastUsed.count(), 0);

    window()->preview.failWith.clear();
    window()->panelAnswers = {path(u"written.png"_s)};
    document.exportAsImage();
    EXPECT_EQ(document.lastUsedURL(), path(u"written.png"_s));
    // One signal for the two exports so far, since the failed one changed nothing.
    EXPECT_EQ(lastUsed.count(), 1);
    // A later failed export keeps the file that was written.
    window()->preview.failWith = u"Disk full."_s;
    window()->panelAnswers = {path(u"other.png"_s)};
    document.exportAsImage();
    EXPECT_EQ(document.lastUsedURL(), path(u"written.png"_s));
}

// Showing another tab changes the drawn size and with it the resolution; an opened document must not
// count that as the user's change and rewrite its file.
TEST_F(DocumentTest, TheResolutionFollowingTheDrawingIsNoEdit)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(document.saveToFile(path(u"code.wux"_s)));
    testing::internal::GetCapturedStdout();
    ExportSettings* settings = document.model()->exportSettings();
    // The value changes like any other, but neither the edited state nor the autosave may react to
    // it.
    settings->followDrawnSize(410);
    EXPECT_EQ(settings->resolution(), 410);
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_FALSE(document.isAutosaveScheduled());
    settings->setResolution(800);
    EXPECT_TRUE(document.isDocumentEdited()) << "a resolution the user sets is a change";
}

TEST_F(DocumentTest, ChangedExportSettingsMarkTheDocumentEditedWithoutAnUndoStep)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(document.saveToFile(path(u"code.wux"_s)));
    testing::internal::GetCapturedStdout();
    ExportSettings* settings = document.model()->exportSettings();
    // Setting a value it already has is no change.
    settings->setDpi(settings->dpi());
    EXPECT_FALSE(document.isDocumentEdited());
    settings->setDpi(300);
    EXPECT_TRUE(document.isDocumentEdited());
    // The undo steps are thus not the only source of the edited state; a change to these settings
    // counts by itself, and undo cannot take it back.
    EXPECT_FALSE(document.undoManager()->canUndo());
    EXPECT_TRUE(document.isAutosaveScheduled());

    // The chosen values are what the file keeps and a reopened document has.
    settings->setFileTypeTagType(1);
    settings->setResolution(1600);
    settings->setTransparentBackground(true);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(document.autosave());
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(document.isDocumentEdited());
    Document reopened;
    ASSERT_TRUE(reopened.readFromFile(path(u"code.wux"_s)));
    // The values stand in the order file type, dpi, resolution, transparent background.
    EXPECT_EQ(reopened.model()->exportSettings()->values(), (ExportSettings::Values {1, 300, 1600, true}));
    EXPECT_FALSE(reopened.isDocumentEdited());

    // Replaced settings are followed too.
    auto replacement = std::make_unique<ExportSettings>();
    // Taken before the move, because the unique pointer is empty afterwards.
    ExportSettings* fresh = replacement.get();
    reopened.model()->setExportSettings(std::move(replacement));
    // Swapping the settings object is no edit in itself; the document must only start to follow
    // the new object, which the next change proves.
    EXPECT_FALSE(reopened.isDocumentEdited());
    fresh->setResolution(42);
    EXPECT_TRUE(reopened.isDocumentEdited());
}

TEST_F(DocumentTest, RevertAsksFirstAndKeepsTheChangesWhenRefused)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(document.saveToFile(path(u"code.wux"_s)));
    document.makeWindowControllers();
    edit(document, u"changed.example"_s);
    // Revert is offered because the document has both a file and a change since the last save.
    EXPECT_TRUE(document.validateRevert());
    window()->revertAnswer = false;
    document.revert();
    EXPECT_EQ(window()->revertQuestions, QStringList {u"code"_s});
    EXPECT_EQ(document.model()->cryptoCurrency()->receiver(), u"changed.example"_s);
    window()->revertAnswer = true;
    document.revert();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(document.model()->cryptoCurrency()->receiver(), QString());
    // The content equals the file again, so there is nothing left to revert.
    EXPECT_FALSE(document.validateRevert());

    // A new document has nothing to revert to and asks nothing.
    Document untitled;
    untitled.setWindowFactory(&factory);
    untitled.makeWindowControllers();
    untitled.revert();
    // Both documents share the factory, so this is the newer window, that of the untitled
    // document, and its list is its own.
    EXPECT_TRUE(window()->revertQuestions.isEmpty());
    EXPECT_FALSE(untitled.validateRevert());
}

TEST_F(DocumentTest, CommandsReachThePreviewAndDoNothingWithoutOne)
{
    // No window has been made yet, so these four calls must return without reaching for a preview.
    document.exportAgainAsImage();
    document.copyAsImage();
    document.printDocument();
    document.exportAsImage();

    // Covers the second case: a window exists but has no preview to pass the command to. The flag
    // must be set before the window is made.
    factory.withPreview = false;
    document.makeWindowControllers();
    document.copyAsImage();
    EXPECT_EQ(window()->preview.copies, 0);
}

TEST_F(DocumentTest, CopyAndPrintGoToThePreview)
{
    document.makeWindowControllers();
    document.copyAsImage();
    document.printDocument();
    document.printDocument();
    EXPECT_EQ(window()->preview.copies, 1);
    // Each call is passed on, and repeated ones are not merged.
    EXPECT_EQ(window()->preview.prints, 2);
}

TEST_F(DocumentTest, TheContentWindowIsMadeOnce)
{
    document.showContentAction();
    document.showContentAction();
    // The second call shows the existing window again instead of making another, so one window
    // counts two showings.
    ASSERT_EQ(factory.contentWindows.size(), 1u);
    EXPECT_EQ(factory.contentWindows.front()->shown, 2);
    EXPECT_EQ(document.viewableContentWindowController(), factory.contentWindows.front().data());
}

TEST_F(DocumentTest, ErrorMessagesNameTheDocument)
{
    // The full sentences are compared, including the curly quotes around the name.
    EXPECT_EQ(Document::errorMessage(DocumentErrorCode::CannotRead, u"Menu"_s),
              u"The document “Menu” could not be opened because it is not a Wux document or it is damaged."_s);
    EXPECT_EQ(Document::errorMessage(DocumentErrorCode::CannotWrite, u"Menu"_s),
              u"The document “Menu” could not be saved."_s);
}

// An editor that holds an edit not yet in the model until it is asked to commit it.
class PendingEditor : public QObject
{
    Q_OBJECT

public:
    PendingEditor(Document& document, QString pending)
        : m_document(document)
        , m_pending(std::move(pending))
    {
    }

    // Has to be invokable for a call by name through the meta-object, since the document takes any
    // QObject as an editor and knows no common base class with this method.
    Q_INVOKABLE void commitEditing()
    {
        ++commits;
        m_document.model()->email()->setBody(m_pending);
    }

    // Public, so that the tests can tell one commit from two; the text in the file would look the
    // same in both cases.
    int commits = 0;

private:
    // A reference, so the document must outlive the editor. The tests keep to this because the
    // document belongs to the fixture and the editors are made inside the test.
    Document& m_document;
    QString m_pending;
};

TEST_F(DocumentTest, AnEditorInProgressCommitsBeforeTheFileIsWritten)
{
    PendingEditor editor(document, u"typed but not committed"_s);
    document.objectDidBeginEditing(&editor);
    // Beginning twice without an end in between is allowed and leaves one registration: there is
    // one commit after the save, and one end is enough to remove it.
    document.objectDidBeginEditing(&editor);
    EXPECT_TRUE(document.isEditing(&editor));

    ASSERT_TRUE(document.saveToFile(path(u"mail.wux"_s)));
    EXPECT_EQ(editor.commits, 1);
    EXPECT_TRUE(test::fileBytes(path(u"mail.wux"_s)).contains("typed but not committed"));

    // Autosave in place commits too.
    document.model()->email()->setSubject(u"changed"_s);
    test::endEventLoopTurn();
    // The document has a file since the save above, so this writes to it in place, and the editor
    // is asked a second time because its edit is still open.
    ASSERT_TRUE(document.autosave());
    EXPECT_EQ(editor.commits, 2);

    // An editor whose edit ended is not asked again.
    document.objectDidEndEditing(&editor);
    EXPECT_FALSE(document.isEditing(&editor));
    ASSERT_TRUE(document.saveToFile(path(u"mail.wux"_s)));
    EXPECT_EQ(editor.commits, 2);
}

TEST_F(DocumentTest, EditorsThatGoAwayOrCannotCommitAreLeftOut)
{
    auto gone = std::make_unique<PendingEditor>(document, u"lost"_s);
    QObject plain;
    document.objectDidBeginEditing(gone.get());
    document.objectDidBeginEditing(&plain);
    // A null pointer is accepted and ignored; it is not reported as being edited further down.
    document.objectDidBeginEditing(nullptr);
    // The editor goes away without ending its edit. Its text was never committed, so it must be
    // absent from the file, and the save must still succeed.
    gone.reset();

    ASSERT_TRUE(document.saveToFile(path(u"mail.wux"_s)));
    EXPECT_FALSE(test::fileBytes(path(u"mail.wux"_s)).contains("lost"));
    // An object without a commit method does not block the save and does not lose its registration
    // either; that ends with the call below.
    EXPECT_TRUE(document.isEditing(&plain));
    EXPECT_FALSE(document.isEditing(nullptr));
    document.objectDidEndEditing(&plain);
    EXPECT_FALSE(document.isEditing(&plain));
}

} // namespace
} // namespace wux

#include "DocumentTest.moc"
