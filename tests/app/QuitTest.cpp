/*
 * Tests how a quit goes on or ends when a changed document has to be saved first, with real
 * windows and a real save panel. requestQuit() closes the windows in turn; a document answered
 * with Save puts off its close until the panel is accepted or rejected, and that outcome resumes
 * or ends the quit. The tests therefore request the quit first, then look up the panel, then let
 * the event loop run.
 */
#include "app/DocumentController.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "app/ShellWindowFactory.h"
#include "content/CryptoCurrency.h"
#include "document/Document.h"
#include "document/Model.h"
#include "platform/SettingsStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// Real windows of a controller whose quit closes only its own windows.
class QuitFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        controller.setAutosaveFolder(dir.filePath(u"Autosave"_s));
        // Stops at the first window that refuses to close, so the windows after it stay open while
        // a save panel is still undecided.
        controller.setCloseAllWindows([this] {
            for (Document* document : controller.documents()) {
                auto* window = qobject_cast<MainWindowController*>(document->documentWindowController());
                if (window && !window->window()->close())
                    return;
            }
        });
    }

    // A new document with a change, whose close question is answered with Save.
    Document* editedNewDocument()
    {
        Document* document = controller.newDocument();
        document->model()->cryptoCurrency()->setReceiver(u"keep me"_s);
        // Lets the document note the change before it is closed. An unedited new document would
        // close without asking, and no panel would appear.
        test::endEventLoopTurn();
        windowOf(document)->setKeepChoiceAnswer(
            [](const QString&) { return DocumentWindowController::KeepChoice::Save; });
        return document;
    }

    static MainWindowController* windowOf(Document* document)
    {
        return qobject_cast<MainWindowController*>(document->documentWindowController());
    }

    static QFileDialog* savePanel(Document* document)
    {
        return windowOf(document)->window()->findChild<QFileDialog*>(u"savePanel"_s);
    }

    // Declared in order of use: the factory points to the settings and the controller is given
    // both, so it comes last and is destroyed first.
    QTemporaryDir dir;
    SettingsStore settings {dir.filePath(u"settings.json"_s)};
    ShellWindowFactory factory {{}, &settings};
    WUXDocumentController controller {settings, &factory};
};

TEST_F(QuitFixture, SavingInTheQuitQuestionGoesOnWithTheQuit)
{
    Document* untitled = editedNewDocument();
    const QString titled = dir.filePath(u"titled.wux"_s);
    // Already saved, so this window has nothing to ask and closes as soon as the quit reaches it.
    ASSERT_TRUE(controller.newDocument()->saveToFile(titled));
    ASSERT_EQ(controller.documents().size(), 2);

    controller.requestQuit();
    EXPECT_TRUE(controller.isQuitting());
    QFileDialog* panel = savePanel(untitled);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(untitled->isCloseDeferred());
    panel->selectFile(dir.filePath(u"kept.wux"_s));
    // QFileDialog::accept() is protected, so it is invoked by name.
    QMetaObject::invokeMethod(panel, "accept");

    // Saved, closed, and the other window closed after it without being asked again.
    EXPECT_TRUE(QTest::qWaitFor([this] { return controller.documents().isEmpty(); }, 5000));
    EXPECT_TRUE(QFile::exists(dir.filePath(u"kept.wux"_s)));
}

TEST_F(QuitFixture, CancellingTheSavePanelEndsTheQuit)
{
    Document* untitled = editedNewDocument();
    controller.requestQuit();
    QFileDialog* panel = savePanel(untitled);
    ASSERT_NE(panel, nullptr);
    panel->reject();
    test::endEventLoopTurn();
    EXPECT_FALSE(controller.isQuitting());
    EXPECT_EQ(controller.documents(), QList<Document*> {untitled});
    // The deferral has to end with the quit, so that the document can be closed again below.
    EXPECT_FALSE(untitled->isCloseDeferred());

    // Cancel in the question itself ends it at once.
    windowOf(untitled)->setKeepChoiceAnswer(
        [](const QString&) { return DocumentWindowController::KeepChoice::Cancel; });
    controller.requestQuit();
    EXPECT_FALSE(controller.isQuitting());
    EXPECT_EQ(controller.documents(), QList<Document*> {untitled});
    // Both quits were called off, so the document is still open here.
    untitled->close();
}

} // namespace
} // namespace wux
