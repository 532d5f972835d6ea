/*
 * Drives the batch window through its controls and checks the alerts, the progress display and the
 * files on disk. The fixture's tests fill the grid, set a folder and call executeAction; a run
 * that is turned down leaves an alert to read at once, while a started one is awaited in the event
 * loop. Written codes are decoded back to text, so a test fails on an unreadable image as well as
 * on a wrong name. The last test goes through the shared window instead, where a modal loop blocks
 * the caller and the checks run from a timer queued beforehand.
 */
#include "BatchTestSupport.h"
#include "batch/BatchGridController.h"
#include "batch/BatchGridView.h"
#include "batch/BatchMapFile.h"
#include "batch/BatchProcessing.h"
#include "batch/BatchProcessingWindowController.h"
#include "batch/WWWBatchProcessingViewController.h"
#include "document/Customization.h"
#include "document/Model.h"
#include "editors/EditorTestSupport.h"
#include "platform/DefaultsSettings.h"
#include "platform/UrlOpener.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// Picks an item of a pop-up as a user does: the selection, then the activation.
void choose(QComboBox* box, int index)
{
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal
    // is sent by hand.
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

QStringList buttonTitles(const QMessageBox* box)
{
    QStringList titles;
    for (const QAbstractButton* button : box->buttons())
        titles.append(button->text());
    return titles;
}

QString informativeText(const QMessageBox* box)
{
    return box->informativeText();
}

class BatchWindowFixture : public ::testing::Test
{
protected:
    // Each test starts with a visible window that has already been configured once with default
    // settings. Tests that change documentSettings must call configure again to bring the new
    // values in.
    void SetUp() override
    {
        controller.setExportWorkerCount(2);
        controller.showWindow();
        controller.configure(documentSettings, &design);
    }

    // An alert without a parent has no owner in Qt to destroy it, so it is deleted here. One with
    // a parent goes away with that parent.
    void TearDown() override
    {
        if (QMessageBox* box = controller.alert(); box && !box->parent())
            delete box;
    }

    // Fills rows from the first one: (text, name).
    void fill(const std::vector<std::pair<QString, QString>>& rows)
    {
        for (int row = 0; row < int(rows.size()); ++row) {
            // The name goes in before the text, so a row with an empty name can still get a
            // default one, as the second row does with qr_0002.png in the test of a finished
            // export. An empty name written last could wipe that default.
            controller.gridController()->setValue(1, row, rows[std::size_t(row)].second);
            controller.gridController()->setValue(0, row, rows[std::size_t(row)].first);
        }
    }

    // The export controller is null until a run starts, so it is tested before it is asked. Events
    // keep being handled during the wait, and the result is false if no run has finished within 60
    // seconds.
    bool waitForExport()
    {
        return QTest::qWaitFor(
            [this] { return controller.exportController() && controller.exportController()->isFinished(); }, 60000);
    }

    QString output(const QString& name) const { return out.filePath(name); }

    // Declared before the controller, which is given a pointer to this store: members are
    // destroyed in reverse order, so the store outlives it.
    test::TemporarySettings settings;
    BatchProcessingWindowController controller {settings.store.get()};
    ExportSettings documentSettings;
    Customization design;
    // The folder and whatever an export wrote to it are removed when the fixture is destroyed.
    QTemporaryDir out;
};

// The settings are copied into an object that belongs to the window, while the design is passed on
// as the same pointer. Edits made in the window must therefore never show up in documentSettings.
TEST_F(BatchWindowFixture, EachOpeningCopiesTheDocumentsSettingsAndNeverChangesThem)
{
    // The type and resolution differ from the defaults of 0 and 500 that the end of this test
    // relies on, so a copy that did not happen cannot pass unnoticed.
    documentSettings.setFileTypeTagType(4);
    documentSettings.setDpi(300);
    documentSettings.setResolution(800);
    documentSettings.setTransparentBackground(true);
    controller.configure(documentSettings, &design);
    ExportSettings* own = controller.batchExportSettings();
    EXPECT_NE(own, &documentSettings);
    EXPECT_EQ(own->fileTypeTagType(), 4);
    EXPECT_EQ(own->dpi(), 300);
    EXPECT_EQ(own->resolution(), 800);
    EXPECT_TRUE(own->transparentBackground());
    EXPECT_EQ(controller.customization(), &design);
    EXPECT_EQ(controller.formatPopUpButton()->currentIndex(), 4);
    EXPECT_EQ(controller.resolutionField()->value(), 800);
    EXPECT_EQ(controller.dpiField()->value(), 300);
    EXPECT_TRUE(controller.transparentCheckbox()->isChecked());

    // Edits in the window change the window's settings only.
    controller.resolutionField()->setValue(123);
    controller.transparentCheckbox()->click();
    choose(controller.formatPopUpButton(), 6);
    EXPECT_EQ(own->resolution(), 123);
    EXPECT_FALSE(own->transparentBackground());
    EXPECT_EQ(own->fileTypeTagType(), 6);
    EXPECT_EQ(documentSettings.resolution(), 800);
    EXPECT_TRUE(documentSettings.transparentBackground());
    EXPECT_EQ(documentSettings.fileTypeTagType(), 4);

    // The next opening copies again, into the same object, and the controls follow its format.
    ExportSettings other;
    Customization otherDesign;
    controller.configure(other, &otherDesign);
    EXPECT_EQ(controller.batchExportSettings(), own);
    // The edited resolution of 123 and type 6 give way to the defaults of a fresh ExportSettings.
    // Type 6 also switches the resolution field off, so the checks below show that configure
    // applies the rules of the new format and not just its values.
    EXPECT_EQ(own->resolution(), 500);
    EXPECT_EQ(own->fileTypeTagType(), 0);
    EXPECT_EQ(controller.formatPopUpButton()->currentIndex(), 0);
    EXPECT_FALSE(controller.isIndependentResolution());
    EXPECT_TRUE(controller.resolutionField()->isEnabled());
    EXPECT_EQ(controller.customization(), &otherDesign);
}

// The types fall into three groups: 1, 2 and 3 cannot be transparent, 6 and 7 have no pixel size,
// and 0, 4 and 5 have both a pixel size and optional transparency. Choosing a type updates the
// settings and enables or disables the matching controls.
TEST_F(BatchWindowFixture, FormatRules)
{
    controller.transparentCheckbox()->setChecked(true);
    ASSERT_TRUE(controller.batchExportSettings()->transparentBackground());
    for (int type : {1, 2, 3}) {
        // The type chosen in the previous turn cleared this, so it is set again; otherwise types 2
        // and 3 would pass without clearing anything.
        controller.batchExportSettings()->setTransparentBackground(true);
        choose(controller.formatPopUpButton(), type);
        EXPECT_FALSE(controller.supportsTransparentBackground()) << type;
        EXPECT_FALSE(controller.batchExportSettings()->transparentBackground()) << type;
        EXPECT_FALSE(controller.transparentCheckbox()->isEnabled()) << type;
        EXPECT_FALSE(controller.isIndependentResolution()) << type;
    }
    // Choosing PNG afterwards leaves the transparency off.
    choose(controller.formatPopUpButton(), 0);
    EXPECT_TRUE(controller.supportsTransparentBackground());
    EXPECT_TRUE(controller.transparentCheckbox()->isEnabled());
    EXPECT_FALSE(controller.batchExportSettings()->transparentBackground());
    for (int type : {6, 7}) {
        choose(controller.formatPopUpButton(), type);
        EXPECT_TRUE(controller.isIndependentResolution()) << type;
        EXPECT_FALSE(controller.resolutionField()->isEnabled()) << type;
        EXPECT_FALSE(controller.dpiField()->isEnabled()) << type;
    }
    // The pop-up comes from type 7 here, so the first turn also shows that going back to a pixel
    // format ends the independence from resolution.
    for (int type : {0, 4, 5}) {
        choose(controller.formatPopUpButton(), type);
        EXPECT_FALSE(controller.isIndependentResolution()) << type;
        EXPECT_TRUE(controller.supportsTransparentBackground()) << type;
    }
}

// The prefix is added when a value is set in the text column, so it affects later entries only:
// "123" becomes "tel:123", while "before" keeps its form through both changes of prefix.
TEST_F(BatchWindowFixture, ThePrefixFollowsTheCheckBoxAndThePopUp)
{
    controller.gridController()->setValue(0, 0, u"before"_s);
    QTest::mouseClick(controller.appendCheckbox(), Qt::LeftButton);
    EXPECT_TRUE(controller.hasEnabledPrefix());
    EXPECT_EQ(controller.prefixString(), controller.appendPopupButton()->itemText(0));
    EXPECT_EQ(controller.gridController()->prefix(), u"https://"_s);
    const int tel = controller.appendPopupButton()->findText(u"tel:"_s);
    // findText gives -1 for an item that is absent, so the test stops here instead of choosing no
    // item.
    ASSERT_GE(tel, 0);
    choose(controller.appendPopupButton(), tel);
    EXPECT_EQ(controller.gridController()->prefix(), u"tel:"_s);
    controller.gridController()->setValue(0, 1, u"123"_s);
    EXPECT_EQ(controller.gridController()->value(0, 1), u"tel:123"_s);
    // Values already in the grid stay.
    EXPECT_EQ(controller.gridController()->value(0, 0), u"before"_s);

    QTest::mouseClick(controller.appendCheckbox(), Qt::LeftButton);
    EXPECT_FALSE(controller.hasEnabledPrefix());
    // Switching the prefix off leaves no value at all in the window and in the grid, which is not
    // the same as an empty string.
    EXPECT_FALSE(controller.prefixString());
    EXPECT_FALSE(controller.gridController()->prefix());
    EXPECT_FALSE(controller.appendPopupButton()->isEnabled());
}

// Without a destination, executeAction opens the folder panel instead of exporting. Rejecting it
// leaves no destination and no run; accepting it sets the destination and goes straight on to the
// export, with no second executeAction.
TEST_F(BatchWindowFixture, ExportWithoutAFolderAsksForOneFirst)
{
    fill({{u"https://one.example"_s, u"one"_s}});
    controller.executeAction();
    QFileDialog* panel = controller.openPanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->labelText(QFileDialog::Accept), u"Choose Folder…"_s);
    panel->reject();
    EXPECT_FALSE(controller.destination());
    EXPECT_EQ(controller.exportController(), nullptr);

    controller.executeAction();
    ASSERT_TRUE(panel->isVisible());
    panel->setDirectory(out.path());
    panel->selectFile(out.path());
    // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the cast
    // still runs the file dialog's own version.
    static_cast<QDialog*>(panel)->accept();
    ASSERT_TRUE(controller.destination());
    // Compared as directories, because the same folder can be spelled differently, for instance
    // with a trailing slash.
    EXPECT_EQ(QDir(*controller.destination()), QDir(out.path()));
    EXPECT_EQ(controller.pathControl()->text(), QDir::toNativeSeparators(*controller.destination()));
    ASSERT_TRUE(waitForExport());
    EXPECT_EQ(test::readCodeFile(output(u"one.png"_s)).text, "https://one.example");
}

TEST_F(BatchWindowFixture, AFinishedExportShowsItsProgressAndTheAlert)
{
    fill({{u"https://one.example"_s, u"x"_s}, {u"two"_s, QString()}, {u"https://three.example"_s, u"y.PNG"_s}});
    controller.setDestination(out.path());
    controller.executeAction();
    ASSERT_TRUE(waitForExport());
    // The counts cover code images only. The map is written to the same folder as a further file,
    // yet the total stays at 3.
    EXPECT_EQ(controller.totalNumberOfImages(), 3);
    EXPECT_EQ(controller.exportedNumberOfImages(), 3);
    EXPECT_EQ(controller.progressTextField()->text(), u"3 of 3."_s);
    EXPECT_EQ(controller.progressIndicator()->value(), 3);
    EXPECT_FALSE(controller.progressWindow()->isVisible());

    // The second row got its default name.
    EXPECT_EQ(test::readCodeFile(output(u"x.png"_s)).text, "https://one.example");
    EXPECT_EQ(test::readCodeFile(output(u"qr_0002.png"_s)).text, "two");
    EXPECT_EQ(test::readCodeFile(output(u"y.PNG"_s)).text, "https://three.example");

    // The wait ends as soon as the job reports that it is finished, and the alert has to be there
    // by then, without further turns of the event loop.
    QMessageBox* alert = controller.alert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->text(), u"URL batch processing completed"_s);
    EXPECT_EQ(informativeText(alert),
              u"Files written: 3 of 3.\nList of URLs/text and filenames saved to qr_batch_processing_map.txt"_s);
    EXPECT_EQ(buttonTitles(alert), QStringList {u"Dismiss"_s});
    // Dismissing the alert must not take the batch window with it.
    alert->buttons().constFirst()->click();
    EXPECT_TRUE(controller.window()->isVisible());
}

// A name without a text is skipped, not refused, so there is no row to report and the alert
// differs from the one for refused rows. No run is created, and the folder stays empty, without
// even a map.
TEST_F(BatchWindowFixture, AnEmptyRunWritesNothingAndSaysSo)
{
    fill({{QString(), u"only a name"_s}});
    controller.setDestination(out.path());
    controller.executeAction();
    ASSERT_NE(controller.alert(), nullptr);
    EXPECT_EQ(controller.alert()->text(), u"There is nothing to export"_s);
    EXPECT_EQ(controller.exportController(), nullptr);
    EXPECT_TRUE(QDir(out.path()).isEmpty());
}

// The question covers the run as a whole. Cancelling it also holds back z.png, which would have
// replaced nothing, and the next executeAction asks again.
TEST_F(BatchWindowFixture, ExistingFilesAreReplacedOnlyAfterOneConfirmation)
{
    fill({{u"replaced"_s, u"x"_s}, {u"new"_s, u"z"_s}});
    {
        // The inner scope closes the file, so its bytes are on disk before the export looks at the
        // folder.
        QFile old(output(u"x.png"_s));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    controller.setDestination(out.path());
    controller.executeAction();
    QMessageBox* question = controller.alert();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->objectName(), u"replaceAlert"_s);
    // Only x.png is there at this point; z.png and the map are still to be written, hence the
    // count of 1.
    EXPECT_TRUE(question->text().contains(u"1 of the files"_s)) << question->text().toStdString();
    question->button(QMessageBox::Cancel)->click();
    test::endEventLoopTurn();
    EXPECT_EQ(controller.exportController(), nullptr);
    EXPECT_EQ(test::fileBytes(output(u"x.png"_s)), QByteArray("old"));
    EXPECT_FALSE(QFileInfo::exists(output(u"z.png"_s)));

    controller.executeAction();
    question = controller.alert();
    ASSERT_NE(question, nullptr);
    question->findChild<QPushButton*>(u"replaceButton"_s)->click();
    ASSERT_TRUE(waitForExport());
    EXPECT_EQ(test::readCodeFile(output(u"x.png"_s)).text, "replaced");
    EXPECT_EQ(test::readCodeFile(output(u"z.png"_s)).text, "new");

    // The map of the earlier run counts as an existing file too.
    controller.executeAction();
    // x.png, z.png and the map are now all present, which makes three.
    ASSERT_NE(controller.alert(), nullptr);
    EXPECT_TRUE(controller.alert()->text().contains(u"3 of the files"_s)) << controller.alert()->text().toStdString();
}

// Size and folder are checked before a run is created, so each bad value leaves exportController
// null and the folder untouched. A missing folder and a path that names a plain file give the same
// alert.
TEST_F(BatchWindowFixture, BadSizesAndFoldersGiveAClearAlertAndWriteNothing)
{
    fill({{u"sized"_s, u"x"_s}});
    controller.setDestination(out.path());
    struct Case
    {
        qint64 type;
        qint64 resolution;
        qint64 dpi;
        const char* title;
    };
    // Both ends of each range are tried: 20000 is too large and 0 too small for the resolution,
    // and 9601 is too large and 0 too small for the dots per inch.
    const std::vector<Case> cases {
        {0, 20000, 72, "The resolution is out of bounds"},
        {1, 0, 72, "The resolution is out of bounds"},
        {0, 500, 0, "The dots per inch are out of bounds"},
        {4, 500, 9601, "The dots per inch are out of bounds"},
    };
    for (const Case& c : cases) {
        // The values go straight into the settings, past the fields of the window, so it is the
        // check made at export that has to catch them.
        controller.batchExportSettings()->setFileTypeTagType(c.type);
        controller.batchExportSettings()->setResolution(c.resolution);
        controller.batchExportSettings()->setDpi(c.dpi);
        controller.executeAction();
        ASSERT_NE(controller.alert(), nullptr);
        EXPECT_EQ(controller.alert()->text(), QString::fromUtf8(c.title));
        EXPECT_TRUE(informativeText(controller.alert()).contains(u"No file was written."_s));
        // Removed after each case, so that an alert left from one case cannot pass for that of the
        // next.
        delete controller.alert();
    }
    EXPECT_TRUE(QDir(out.path()).isEmpty());
    EXPECT_EQ(controller.exportController(), nullptr);

    // The sizes are valid again, which leaves the folder as the only thing that can stop the run.
    controller.batchExportSettings()->setResolution(500);
    controller.batchExportSettings()->setDpi(72);
    controller.setDestination(output(u"gone"_s));
    controller.executeAction();
    ASSERT_NE(controller.alert(), nullptr);
    EXPECT_EQ(controller.alert()->text(), u"The folder cannot be found"_s);
    delete controller.alert();
    {
        QFile file(output(u"a file"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    controller.setDestination(output(u"a file"_s));
    controller.executeAction();
    ASSERT_NE(controller.alert(), nullptr);
    EXPECT_EQ(controller.alert()->text(), u"The folder cannot be found"_s);
    EXPECT_EQ(controller.exportController(), nullptr);

    // A vector format has no pixel size to check.
    delete controller.alert();
    controller.setDestination(out.path());
    // The resolution set next, 20000, was refused for type 0 above. With type 6 the same number
    // must not stop the export.
    controller.batchExportSettings()->setFileTypeTagType(6);
    controller.batchExportSettings()->setResolution(20000);
    QFile::remove(output(u"a file"_s));
    controller.executeAction();
    ASSERT_TRUE(waitForExport());
    EXPECT_EQ(test::readCodeFile(output(u"x.svg"_s)).text, "sized");
}

// The alert counts rows from 1 while the grid counts from 0, so the rows at index 1 and 2 are
// reported as 2–3. Refused rows still belong to the total, which gives 2 of 4.
TEST_F(BatchWindowFixture, TheAlertListsRowsNotWrittenAndWhy)
{
    // A QR code holds at most 2953 bytes, so 3000 lowercase letters cannot fit even at the lowest
    // error correction. The name ".." is refused whatever its text.
    fill({{u"fine"_s, u"good"_s}, {u"refused"_s, u".."_s}, {QString(3000, u'w'), u"long"_s}, {u"also"_s, u"fine"_s}});
    controller.setDestination(out.path());
    controller.executeAction();
    ASSERT_TRUE(waitForExport());
    QMessageBox* alert = controller.alert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), u"URL batch processing completed with errors"_s);
    EXPECT_EQ(informativeText(alert),
              u"Files written: 2 of 4.\nRows not written: 2–3.\nList of URLs/text and "
              u"filenames saved to qr_batch_processing_map.txt"_s);
    EXPECT_TRUE(alert->detailedText().startsWith(u"Row 2: "_s)) << alert->detailedText().toStdString();
    EXPECT_TRUE(alert->detailedText().contains(u"\nRow 3: Too long for a QR code"_s));
    // The map lists only files that were written, in row order, so the two failed rows leave no
    // line.
    EXPECT_EQ(test::fileBytes(output(u"qr_batch_processing_map.txt"_s)),
              BatchMapFile::line(u"fine"_s, u"good.png"_s) + BatchMapFile::line(u"also"_s, u"fine.png"_s));
    // This is the name the second row would have had if ".." had simply been given the extension.
    EXPECT_FALSE(QFileInfo::exists(output(u"...png"_s)));

    // Only refused rows: nothing runs, and the alert says which.
    delete alert;
    // Clearing the other three texts leaves the row named ".." as the only one with a text. The
    // cleared rows are skipped without mention, so the alert names row 2 alone.
    controller.gridController()->clearCells({controller.gridController()->index(0, 0),
                                             controller.gridController()->index(2, 0),
                                             controller.gridController()->index(3, 0)});
    controller.executeAction();
    ASSERT_NE(controller.alert(), nullptr);
    EXPECT_EQ(controller.alert()->text(), u"No file was written"_s);
    EXPECT_EQ(informativeText(controller.alert()), u"Rows not written: 2."_s);
}

// Closing the window asks the run to stop but does not wait for it: the window hides at once, and
// the job finishes later in the event loop. A second executeAction during a run must leave the
// current job in place.
TEST_F(BatchWindowFixture, OneRunAtATimeAndClosingTheWindowCancelsIt)
{
    std::vector<std::pair<QString, QString>> rows;
    for (int i = 0; i < 300; ++i)
        rows.emplace_back(u"https://example.com/%1"_s.arg(i), QString());
    fill(rows);
    // One worker in place of the fixture's two slows the run, as the checks below need some of the
    // 300 rows to be still unwritten when the window closes.
    controller.setExportWorkerCount(1);
    controller.setDestination(out.path());
    controller.executeAction();
    BatchExportController* job = controller.exportController();
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(controller.isRunningBatchExport());
    EXPECT_TRUE(controller.progressWindow()->isVisible());
    EXPECT_FALSE(controller.executeButton()->isEnabled());
    controller.executeAction();
    EXPECT_EQ(controller.exportController(), job);

    controller.window()->close();
    EXPECT_TRUE(controller.wantsToCancel());
    EXPECT_FALSE(controller.window()->isVisible());
    ASSERT_TRUE(waitForExport());
    EXPECT_TRUE(job->report().cancelled);
    EXPECT_LT(job->report().written, 300);
    // The number of images on disk must equal the reported count, so an image left behind by a
    // cancelled row would be noticed. The filter keeps the map out of the count.
    EXPECT_EQ(QDir(out.path()).entryList({u"*.png"_s}, QDir::Files).size(), job->report().written);
    // The alert tells it on its own, as the window is closed.
    ASSERT_NE(controller.alert(), nullptr);
    EXPECT_EQ(controller.alert()->text(), u"URL batch processing cancelled"_s);
    EXPECT_TRUE(informativeText(controller.alert()).contains(u"Cancelled: "_s));
    // The button was disabled for the length of the run and has to come back after a cancelled one
    // too.
    EXPECT_TRUE(controller.executeButton()->isEnabled());
}

// The sheet's button cancels as closing the window does, and the sheet hides before the job has
// ended. The difference is that the batch window stays open.
TEST_F(BatchWindowFixture, TheProgressSheetsCancelStopsTheRun)
{
    std::vector<std::pair<QString, QString>> rows;
    for (int i = 0; i < 300; ++i)
        rows.emplace_back(u"sheet %1"_s.arg(i), QString());
    fill(rows);
    controller.setExportWorkerCount(1);
    controller.setDestination(out.path());
    controller.executeAction();
    ASSERT_TRUE(controller.progressWindow()->isVisible());
    controller.progressWindow()->findChild<QPushButton*>(u"cancelProgressButton"_s)->click();
    EXPECT_TRUE(controller.wantsToCancel());
    EXPECT_FALSE(controller.progressWindow()->isVisible());
    ASSERT_TRUE(waitForExport());
    EXPECT_TRUE(controller.exportController()->report().cancelled);
    EXPECT_TRUE(controller.window()->isVisible());
}

// A button is enabled as soon as its link is set, whatever the scheme. The scheme is checked on
// the click, so the templates button can be pressed here but opens nothing.
TEST_F(BatchWindowFixture, LinksComeFromTheSettingsAndOnlyWebLinksOpen)
{
    EXPECT_FALSE(controller.tutorialButton()->isEnabled());
    EXPECT_FALSE(controller.templatesButton()->isEnabled());
    defaults::batchProcessingTutorialLink.set(u"https://wux.example/tutorials#batch_processing1"_s, *settings.store);
    defaults::batchProcessingTemplatesLink.set(u"file:///etc/passwd"_s, *settings.store);
    // The links were stored after the fixture had configured the window, so it is configured again
    // to pick them up.
    controller.configure(documentSettings, &design);
    EXPECT_TRUE(controller.tutorialButton()->isEnabled());
    EXPECT_TRUE(controller.templatesButton()->isEnabled());

    QList<QUrl> opened;
    // The handler records addresses instead of passing them to the desktop. It refers to a local
    // list, so the previous handler has to be put back before this test returns.
    const UrlOpener::Handler previous = UrlOpener::setHandler([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    controller.tutorialButton()->click();
    controller.templatesButton()->click();
    UrlOpener::setHandler(previous);
    EXPECT_EQ(opened, QList<QUrl> {QUrl(u"https://wux.example/tutorials#batch_processing1"_s)});
}

TEST_F(BatchWindowFixture, CloseButtonAndCancelActionEndTheModalLoop)
{
    // Queued before runModal, which returns only once the window is closed. The zero timer fires
    // when the modal loop starts to handle events.
    QTimer::singleShot(0, controller.window(), [this] { controller.cancelAction(); });
    controller.runModal();
    EXPECT_FALSE(controller.window()->isVisible());

    // The cancel action has hidden the window, so it is shown again before the second way out is
    // tried.
    controller.showWindow();
    QTimer::singleShot(0, controller.window(), [this] { controller.window()->close(); });
    controller.runModal();
    EXPECT_FALSE(controller.window()->isVisible());
}

TEST(BatchProcessing, TheWebLinkPaneOpensTheSharedWindowForItsDocument)
{
    QTemporaryDir autosave;
    Document document;
    document.setAutosaveFolder(autosave.path());
    document.model()->exportSettings()->setResolution(640);
    document.model()->exportSettings()->setFileTypeTagType(1);
    auto* window = new test::TestDocumentWindow;
    auto* pane = new WWWBatchProcessingViewController;
    // Adding the pane to the layout makes the window its parent, so the pane needs no delete of
    // its own.
    window->layout->addWidget(pane);
    pane->setRepresentedObject(document.model());

    // Without a document behind the window nothing opens.
    pane->batchProcessingButton()->click();
    // The shared object lives as long as the program, and its window is created on first use. This
    // check therefore expects that no earlier test in the same program has opened it.
    EXPECT_EQ(BatchProcessing::shared().windowController(), nullptr);

    window->setDocument(&document);
    window->showWindow();
    bool seen = false;
    // The click below blocks in the modal loop, so the checks are queued first and run while the
    // window is open. Closing the window at their end is what lets the click return.
    QTimer::singleShot(0, [&] {
        BatchProcessingWindowController* controller = BatchProcessing::shared().windowController();
        ASSERT_NE(controller, nullptr);
        seen = controller->window()->isVisible() && controller->window()->isModal();
        EXPECT_EQ(controller->customization(), document.model()->customization());
        EXPECT_EQ(controller->batchExportSettings()->resolution(), 640);
        EXPECT_EQ(controller->batchExportSettings()->fileTypeTagType(), 1);
        controller->gridController()->setValue(0, 0, u"kept"_s);
        controller->window()->close();
    });
    pane->batchProcessingButton()->click();
    // Shows that the queued checks really ran with a visible modal window; a click that opened
    // nothing would otherwise go unnoticed.
    EXPECT_TRUE(seen);
    EXPECT_FALSE(BatchProcessing::shared().isRunningBatchExport());

    // The second opening shows the same rows and the settings of this opening.
    document.model()->exportSettings()->setResolution(320);
    // The rows live in the shared window and outlast its closing, while the settings are copied at
    // each opening: the resolution goes from 640 to 320, but the text in the first cell remains.
    QTimer::singleShot(0, [&] {
        BatchProcessingWindowController* controller = BatchProcessing::shared().windowController();
        EXPECT_EQ(controller->gridController()->value(0, 0), u"kept"_s);
        EXPECT_EQ(controller->batchExportSettings()->resolution(), 320);
        controller->cancelAction();
    });
    // Opens the window directly, without the pane, and blocks in the same way until the queued
    // cancelAction ends the loop.
    BatchProcessing::shared().show(document.model()->customization(), document.model()->exportSettings());
    EXPECT_EQ(document.model()->exportSettings()->resolution(), 320);
    window->destroy();
}

} // namespace
} // namespace wux
