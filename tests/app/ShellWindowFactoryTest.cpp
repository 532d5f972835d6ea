/*
 * Tests a document's window as the factory builds it, with the model, preview, menus, export panel
 * and text window wired together. Menu actions are found by name and triggered; the command passes
 * through the document to the preview, and the test looks at the clipboard, the written file or an
 * alert. Exports of pixel images end on another thread, so their tests wait for the document's
 * signal or for an alert before they look at the file.
 */
#include "app/ExportPanel.h"
#include "app/ImageViewController.h"
#include "app/MainSplitViewController.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "app/SaveAccessoryView.h"
#include "app/ShellWindowFactory.h"
#include "app/ViewableContentViewController.h"
#include "app/ViewableContentWindowController.h"
#include "document/DisplayedContent.h"
#include "document/Document.h"
#include "document/ExportSettings.h"
#include "document/Customization.h"
#include "document/Model.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QCheckBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

class ShellFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document = new Document;
        document->setAutosaveFolder(autosave.path());
        // The factory has to be set before makeWindowControllers(), which builds the window
        // through it.
        document->setWindowFactory(&factory);
        document->makeWindowControllers();
        controller = qobject_cast<MainWindowController*>(document->documentWindowController());
        ASSERT_NE(controller, nullptr);
        window = controller->window();
    }

    void TearDown() override
    {
        // The window goes before the document whose model it shows. Both are QPointers, so a test
        // in which closing has already deleted one leaves null here, and deleting null does
        // nothing.
        delete window;
        delete document;
    }

    ImageViewController* preview() const { return controller->splitViewController()->imageViewController(); }
    QAction* action(const QString& name) const { return MenuBuilder::findAction(window->menuBar(), name); }

    QTemporaryDir autosave;
    ShellWindowFactory factory;
    QPointer<Document> document;
    MainWindowController* controller = nullptr;
    QPointer<MainWindow> window;
};

TEST_F(ShellFixture, WindowShowsTheDocumentsModel)
{
    Model* model = document->model();
    // Compares addresses: the preview has to work on the model's own objects, since a copy would
    // miss later changes.
    EXPECT_EQ(preview()->displayedContent(), model->displayedContent());
    EXPECT_EQ(preview()->customization(), model->customization());
    EXPECT_EQ(preview()->exportSettings(), model->exportSettings());
    EXPECT_EQ(preview()->qrGenerator().stringToEncode(), model->displayedContent()->text());
    model->displayedContent()->setText(u"changed"_s);
    EXPECT_EQ(preview()->qrGenerator().stringToEncode(), u"changed"_s);
    // Qt replaces "[*]" in a title with the mark for unsaved changes, or with nothing while the
    // window is unmodified.
    EXPECT_EQ(window->windowTitle(), document->displayName() + u"[*]"_s);
}

TEST_F(ShellFixture, ReplacedModelOrMemberIsFollowed)
{
    auto replacement = std::make_unique<Model>();
    replacement->displayedContent()->setText(u"from the new model"_s);
    // Taken before the move, which leaves the unique_ptr empty.
    Model* fresh = replacement.get();
    document->setModel(std::move(replacement));
    EXPECT_EQ(preview()->displayedContent(), fresh->displayedContent());
    EXPECT_EQ(preview()->qrGenerator().stringToEncode(), u"from the new model"_s);

    auto settings = std::make_unique<ExportSettings>();
    ExportSettings* newSettings = settings.get();
    // Here the model stays and only one of its members is exchanged, so the preview has to watch
    // the members as well as the model.
    fresh->setExportSettings(std::move(settings));
    EXPECT_EQ(preview()->exportSettings(), newSettings);
}

TEST_F(ShellFixture, CopyMenuRoutesThroughTheDocumentToThePreview)
{
    // Puts text on the clipboard first, so an image left there by an earlier test cannot pass for
    // the copy.
    QGuiApplication::clipboard()->setText(u"before"_s);
    action(u"copyAsImage"_s)->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), preview()->imageView()->image().size());
}

// Accepts the open export panel with the name typed; waits until the export has ended.
void acceptExportPanel(QWidget* window, const QString& typed, Document* document)
{
    // An ASSERT in a helper only leaves the helper, so the calling test goes on even if no panel
    // is open.
    auto* panel = window->findChild<ExportPanel*>(u"exportPanel"_s);
    ASSERT_NE(panel, nullptr);
    // Set up before the panel is accepted, because an export that ends inside accept() would emit
    // the signal too early for a later spy. An alert also ends the wait, so a failed export does
    // not use up the whole 20 seconds.
    QSignalSpy written(document, &Document::lastUsedURLChanged);
    panel->selectFile(typed);
    QMetaObject::invokeMethod(panel, "accept");
    // Raster exports end on the export thread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return written.count() > 0 || window->findChild<QMessageBox*>(u"errorAlert"_s); },
                                20000));
}

TEST_F(ShellFixture, ExportAgainIsEnabledOnceAFileIsWrittenWithoutOpeningTheMenu)
{
    QTemporaryDir dir;
    controller->showWindow();
    // Qt delivers a window's shortcuts only while that window is active, and the last part of the
    // test depends on one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QAction* again = action(u"exportAgainAsImage"_s);
    EXPECT_FALSE(again->isEnabled());

    action(u"exportAsImage"_s)->trigger();
    acceptExportPanel(window, dir.filePath(u"code"_s), document);
    const QString written = dir.filePath(u"code.png"_s);
    // The typed name "code" has no extension, so the chosen format's is appended and "code.png" is
    // remembered for the next export.
    EXPECT_EQ(document->lastUsedURL(), written);
    EXPECT_EQ(QImageReader(written).format(), "png");
    EXPECT_TRUE(again->isEnabled());

    // The shortcut works although the File menu was never opened.
    ASSERT_TRUE(QFile::remove(written));
    // The closed panel hands the focus back to the window.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keySequence(window, QKeySequence(u"Ctrl+Shift+E"_s));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(written); }, 20000));
}

TEST_F(ShellFixture, ATypedKnownExtensionPicksTheFormatAndAnyOtherGetsTheChosenOne)
{
    QTemporaryDir dir;
    controller->showWindow();
    ExportSettings* settings = document->model()->exportSettings();
    settings->setFileTypeTagType(1);

    action(u"exportAsImage"_s)->trigger();
    acceptExportPanel(window, dir.filePath(u"typed.png"_s), document);
    EXPECT_EQ(QImageReader(dir.filePath(u"typed.png"_s)).format(), "png");
    // The typed png wins over the chosen jpg, and the setting follows it from 1 to 0.
    EXPECT_EQ(settings->fileTypeTagType(), 0);

    // Has to be set again, because the export above has just changed it.
    settings->setFileTypeTagType(1);
    action(u"exportAsImage"_s)->trigger();
    acceptExportPanel(window, dir.filePath(u"photo.JPEG"_s), document);
    EXPECT_EQ(QImageReader(dir.filePath(u"photo.JPEG"_s)).format(), "jpeg");
    EXPECT_EQ(settings->fileTypeTagType(), 1);

    action(u"exportAsImage"_s)->trigger();
    acceptExportPanel(window, dir.filePath(u"code.v2"_s), document);
    // ".v2" is no known format, so the name is kept whole and ".jpg" is added to it, from the 1
    // still in the settings.
    EXPECT_EQ(document->lastUsedURL(), dir.filePath(u"code.v2.jpg"_s));
    EXPECT_EQ(QImageReader(dir.filePath(u"code.v2.jpg"_s)).format(), "jpeg");
    EXPECT_FALSE(QFile::exists(dir.filePath(u"code.v2"_s)));
}

TEST_F(ShellFixture, TheExportPanelHasOneFormatSelectorAndKeepsItsLayout)
{
    controller->showWindow();
    action(u"exportAsImage"_s)->trigger();
    auto* panel = window->findChild<ExportPanel*>(u"exportPanel"_s);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    // "fileTypeCombo" is the name Qt's own file dialog gives its format box. It has to be out of
    // sight, as the accessory's pop-up does its job.
    auto* ownTypes = panel->findChild<QComboBox*>(u"fileTypeCombo"_s);
    ASSERT_NE(ownTypes, nullptr);
    EXPECT_FALSE(ownTypes->isVisible());
    SaveAccessoryView* accessory = panel->accessory();
    EXPECT_TRUE(accessory->formatPopUpButton()->isVisible());
    // Lets pending layout work finish, so that the geometry noted here is the settled one.
    QCoreApplication::processEvents();
    const QRect format = accessory->formatPopUpButton()->geometry();
    const QSize size = accessory->size();
    // JPEG hides the check box; nothing else moves.
    accessory->formatPopUpButton()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(accessory->transparentBackgroundButton()->isHidden());
    EXPECT_EQ(accessory->formatPopUpButton()->geometry(), format);
    EXPECT_EQ(accessory->size(), size);
    panel->reject();
}

TEST_F(ShellFixture, FailedExportIsAnAlert)
{
    QTemporaryDir dir;
    controller->showWindow();
    // '#' is outside the alphanumeric set of QR codes and takes a byte each. The largest code
    // holds 2953 bytes, so 4000 cannot be encoded.
    document->model()->displayedContent()->setText(QString(4000, u'#'));
    action(u"exportAsImage"_s)->trigger();
    auto* panel = window->findChild<QFileDialog*>(u"exportPanel"_s);
    ASSERT_NE(panel, nullptr);
    panel->selectFile(dir.filePath(u"code.png"_s));
    QMetaObject::invokeMethod(panel, "accept");
    EXPECT_FALSE(QFile::exists(dir.filePath(u"code.png"_s)));
    // Looked up without waiting: text that cannot be encoded has to be reported within accept(),
    // and the alert has to name the file.
    auto* alert = window->findChild<QMessageBox*>(u"errorAlert"_s);
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->text().contains(u"code.png"_s)) << alert->text().toStdString();
}

TEST_F(ShellFixture, ShowContentMakesOneTextWindow)
{
    document->model()->displayedContent()->setText(u"BEGIN:VCARD"_s);
    action(u"showContent"_s)->trigger();
    auto* text = qobject_cast<ViewableContentWindowController*>(document->viewableContentWindowController());
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->window()->isVisible());
    EXPECT_EQ(text->contentViewController()->textView()->toPlainText(), u"BEGIN:VCARD"_s);
    text->window()->close();
    action(u"showContent"_s)->trigger();
    // The closed window is reused, not rebuilt: the controller is the same and its window is shown
    // again.
    EXPECT_EQ(document->viewableContentWindowController(), text);
    EXPECT_TRUE(text->window()->isVisible());
    // Closing only hid the text window, and TearDown() does not delete it, so the test does.
    delete text->window();
}

TEST_F(ShellFixture, ClosingTheWindowOfAnUneditedNewDocumentClosesIt)
{
    QSignalSpy closed(document.data(), &Document::closed);
    controller->showWindow();
    window->close();
    // Closing also deletes the window, later in the event loop, hence the wait for null.
    EXPECT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }, 1000));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(document->isClosed());
}

TEST(ShellWindowFactoryTest, ADocumentWithA20MegabyteTextOpensWithAnEmptyPreview)
{
    const QString text(20 * 1024 * 1024, u'a');
    // The text is nothing but the letter a, so it needs no JSON escaping and fits Latin-1.
    const QByteArray file = "{\"displayedContent\": {\"text\": \"" + text.toLatin1() + "\"}}";
    QTemporaryDir autosave;
    ShellWindowFactory factory;
    // No editor panes: the first tab shown would make its own item's text the displayed text.
    factory.setEditorPanes({});
    Document document;
    document.setAutosaveFolder(autosave.path());
    document.setWindowFactory(&factory);
    // Read before the window is made, so the preview and the text window meet the huge text while
    // they are being built.
    ASSERT_TRUE(document.read(file));
    document.makeWindowControllers();
    auto* controller = qobject_cast<MainWindowController*>(document.documentWindowController());
    ASSERT_NE(controller, nullptr);
    QPointer<MainWindow> window = controller->window();
    controller->showWindow();
    document.showContentAction();
    QCoreApplication::processEvents();
    ImageViewController* preview = controller->splitViewController()->imageViewController();
    // 20971520 characters are far beyond any QR code, so the preview has no image and shows the
    // invalid badge instead.
    EXPECT_TRUE(preview->imageView()->image().isNull());
    EXPECT_EQ(preview->badgeName(), u"qr-code-invalid"_s);
    auto* textWindow = qobject_cast<ViewableContentWindowController*>(document.viewableContentWindowController());
    ASSERT_NE(textWindow, nullptr);
    // The text view gets at most largestShownText characters, which keeps the whole 20 MB out of
    // the editor widget.
    EXPECT_LE(textWindow->contentViewController()->textView()->toPlainText().size(),
              ViewableContentViewController::largestShownText);
    // Both windows go before the document, which is a local here and is destroyed at the end of
    // the test.
    delete textWindow->window();
    delete window;
}

TEST_F(ShellFixture, TitleFollowsTheEditedState)
{
    EXPECT_FALSE(window->isWindowModified());
    document->model()->customization()->setPixelStyleType(2);
    // The edited state is noted after the change, not within the setter, so it has to be awaited
    // both here and after the undo.
    ASSERT_TRUE(QTest::qWaitFor([this] { return document->isDocumentEdited(); }, 1000));
    EXPECT_TRUE(window->isWindowModified());
    // Undoing the only change brings the document back to its unedited state, and the window's
    // mark has to go as well.
    document->undoManager()->undo();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !document->isDocumentEdited(); }, 1000));
    EXPECT_FALSE(window->isWindowModified());
}

} // namespace
} // namespace wux
