/*
 * Drives a real main window through its controller, then a separate text viewer and the window
 * around it. The main window tests act through controller calls or through child widgets found by
 * object name, and read the outcome from the child controllers, from signals or from callbacks.
 * They share a fixture that builds a new window for each test and relies on the window to take its
 * controller with it. The viewer tests make their own content object, change its text and watch
 * the view follow. They also use the system clipboard, so they clear it before copying to keep an
 * earlier value from passing the check.
 */
#include "app/ContentTabViewController.h"
#include "app/ImageViewController.h"
#include "app/MainSplitViewController.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "app/SaveAccessoryView.h"
#include "app/TabSelection.h"
#include "app/ViewableContentViewController.h"
#include "app/ViewableContentWindowController.h"
#include "document/Customization.h"
#include "document/DisplayedContent.h"
#include "document/ExportSettings.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// The window owns the controller, so deleting the window is the whole teardown. The raw controller
// pointer dangles once the window is gone and must not be used after that.
class WindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        controller = new MainWindowController;
        window = controller->window();
    }
    // Some tests destroy the window themselves. The QPointer is null by then, and deleting null
    // does nothing.
    void TearDown() override { delete window; }

    ContentTabViewController* tabs() const { return controller->splitViewController()->contentTabViewController(); }

    MainWindowController* controller = nullptr;
    QPointer<MainWindow> window;
};

TEST_F(WindowFixture, ControllerGoesWithItsWindow)
{
    QPointer<MainWindowController> watched(controller);
    EXPECT_EQ(controller->parent(), window);
    delete window;
    EXPECT_TRUE(watched.isNull());
}

// The identifier is looked for in different places: a toolbar action carries it as a property,
// while a menu action and a button carry it in the object name. For the menu action the part from
// the underscore on is dropped, so "Wifi_12" selects "Wifi".
TEST_F(WindowFixture, ToolbarMenuAndButtonSelectTheSameTab)
{
    QAction toolbarItem;
    toolbarItem.setProperty(toolbarItemIdentifierProperty, u"Contact"_s);
    QAction menuItem;
    menuItem.setObjectName(u"Wifi_12"_s);
    QPushButton button;
    button.setObjectName(u"Text"_s);

    controller->toolbarSelectTabAction(&toolbarItem);
    EXPECT_EQ(controller->selectedTabIdentifier(), u"Contact"_s);
    controller->toolbarSelectTabAction(&menuItem);
    EXPECT_EQ(controller->selectedTabIdentifier(), u"Wifi"_s);
    controller->toolbarSelectTabAction(&button);
    EXPECT_EQ(controller->selectedTabIdentifier(), u"Text"_s);
}

TEST_F(WindowFixture, UnknownOrMissingIdentifierChangesNothing)
{
    // Starts away from the first tab, so a fallback to index 0 would be noticed as well as a wrong
    // match.
    tabs()->setSelectedTabViewItemIndex(2);
    QAction unknown;
    unknown.setObjectName(u"Nothing"_s);
    QAction none;
    // This name belongs to a real tab, but the sender is neither an action nor a button, so it has
    // to be ignored.
    QObject plain;
    plain.setObjectName(u"Phone"_s);
    for (QObject* sender : std::initializer_list<QObject*> {&unknown, &none, &plain, nullptr})
        controller->toolbarSelectTabAction(sender);
    EXPECT_EQ(tabs()->selectedTabViewItemIndex(), 2);
}

TEST_F(WindowFixture, SelectedTabIsReportedOnEveryChange)
{
    QSignalSpy reported(controller, &MainWindowController::selectedTabChanged);
    // Index 12 is the Customize tab and index 0 the Phone tab. Each switch must give exactly one
    // signal, carrying the identifier and not the index.
    tabs()->setSelectedTabViewItemIndex(12);
    tabs()->setSelectedTabViewItemIndex(0);
    ASSERT_EQ(reported.count(), 2);
    EXPECT_EQ(reported[0][0].toString(), u"Customize"_s);
    EXPECT_EQ(reported[1][0].toString(), u"Phone"_s);
}

TEST_F(WindowFixture, MenuTabItemsRouteThroughTheController)
{
    controller->setMenuCommands({});
    // A second set replaces the bar.
    controller->setMenuCommands({});
    // The search covers the whole object tree, so the first bar has to be out of the window by the
    // time the second call returns.
    EXPECT_EQ(window->findChildren<QMenuBar*>().size(), 1);
    QAction* calendar = MenuBuilder::findAction(window->menuBar(), u"Calendar_menu"_s);
    ASSERT_NE(calendar, nullptr);
    // The commands passed in were empty, so the tab selection can only come from the controller
    // itself.
    calendar->trigger();
    EXPECT_EQ(controller->selectedTabIdentifier(), u"Calendar"_s);
}

TEST_F(WindowFixture, ContentReachesBothPanesAndThePreviewServesTheCommands)
{
    // These locals are destroyed when the test body ends, before TearDown deletes the window, so
    // the controller outlives the content it was given.
    DisplayedContent content;
    content.setText(u"Window text"_s);
    Customization design;
    ExportSettings settings;
    QObject model;
    // The text was set beforehand, so the preview has to read the present value on hand-over and
    // cannot wait for a change signal.
    controller->setContent({&model, &content, &design, &settings});
    EXPECT_EQ(tabs()->model(), &model);
    ImageViewController* preview = controller->splitViewController()->imageViewController();
    EXPECT_EQ(preview->qrGenerator().stringToEncode(), u"Window text"_s);
    EXPECT_EQ(preview->qrDraw().customization(), &design);
    EXPECT_EQ(controller->previewCommands(), static_cast<PreviewCommands*>(preview));
}

// A close by the user asks the guard, and a refusal keeps the window open. A close ordered through
// the controller skips the question: the count stays at 1 and the window goes although the guard
// would still refuse.
TEST_F(WindowFixture, CloseGuardIsAskedByTheUserCloseOnly)
{
    int asked = 0;
    bool allow = false;
    controller->setCloseGuard([&] {
        ++asked;
        return allow;
    });
    controller->showWindow();
    window->close();
    EXPECT_EQ(asked, 1);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    controller->closeWindow();
    EXPECT_EQ(asked, 1);
    // The window is destroyed later, from the event loop, so the test has to keep events running
    // until the guarded pointer turns null.
    EXPECT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }, 1000));
}

TEST_F(WindowFixture, ExportPanelHasTheAccessoryAndReportsThePath)
{
    // A fresh directory exists but holds no Code.png, so accepting the panel raises no question
    // about overwriting.
    QTemporaryDir dir;
    ExportSettings settings;
    // Type 6 must give the suffix "svg" when the panel opens. Choosing index 0 below changes the
    // type to 0 and the suffix to "png", which turns the path "Code" into "Code.png".
    settings.setFileTypeTagType(6);
    QStringList results;
    controller->showWindow();
    controller->runExportPanel(dir.filePath(u"Code"_s), &settings,
                               [&results](const QString& path) { results << path; });
    // The call returns while the panel is still open, so the test can find it by name and operate
    // it. The result arrives later through the callback.
    auto* panel = window->findChild<QFileDialog*>(u"exportPanel"_s);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    auto* accessory = panel->findChild<SaveAccessoryView*>();
    ASSERT_NE(accessory, nullptr);
    EXPECT_EQ(accessory->settings(), &settings);
    EXPECT_EQ(panel->defaultSuffix(), u"svg"_s);
    accessory->formatPopUpButton()->setCurrentIndex(0);
    EXPECT_EQ(settings.fileTypeTagType(), 0);
    // QFileDialog keeps accept() protected, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(panel, "accept");
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0], dir.filePath(u"Code.png"_s));
}

TEST_F(WindowFixture, CancelledExportPanelReportsAnEmptyPath)
{
    ExportSettings settings;
    QStringList results;
    controller->runExportPanel(u"Code"_s, &settings, [&results](const QString& path) { results << path; });
    auto* panel = window->findChild<QFileDialog*>(u"exportPanel"_s);
    ASSERT_NE(panel, nullptr);
    panel->reject();
    // Cancelling still calls back, exactly once, with an empty path. A list with one empty string
    // differs from an empty list, which would mean that no call came.
    EXPECT_EQ(results, QStringList {QString()});
}

TEST_F(WindowFixture, ErrorIsAnAlertOnTheWindow)
{
    controller->showWindow();
    // Does not block: the alert is left open as a child of the window and is inspected there.
    controller->showError(u"The file could not be written."_s, u"Disk full"_s);
    auto* alert = window->findChild<QMessageBox*>(u"errorAlert"_s);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), u"The file could not be written."_s);
    EXPECT_EQ(alert->informativeText(), u"Disk full"_s);
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
}

TEST(ViewableContentViewControllerTest, FollowsTheTextAndCopiesAllOfIt)
{
    DisplayedContent content;
    content.setText(u"line one\nline two"_s);
    ViewableContentViewController view;
    view.setDisplayedContent(&content);
    EXPECT_EQ(view.textView()->toPlainText(), u"line one\nline two"_s);
    // No second setDisplayedContent call is made, so the view must pick up the new text from the
    // content object.
    content.setText(u"WIFI:S:home;T:WPA;P:secret;;"_s);
    EXPECT_EQ(view.textView()->toPlainText(), u"WIFI:S:home;T:WPA;P:secret;;"_s);

    // Only part selected: the copy still takes the whole text.
    QTextCursor cursor = view.textView()->textCursor();
    // Selects the two characters "FI", at positions 2 and 3, which the copy must not limit itself
    // to.
    cursor.setPosition(2);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    view.textView()->setTextCursor(cursor);
    QGuiApplication::clipboard()->clear();
    view.copyTextAction();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"WIFI:S:home;T:WPA;P:secret;;"_s);
    // The copy leaves the whole text selected, replacing the earlier partial selection.
    EXPECT_EQ(view.textView()->textCursor().selectedText(), u"WIFI:S:home;T:WPA;P:secret;;"_s);

    // Null empties the view and also ends the link to the old content, so the later change of its
    // text has no effect.
    view.setDisplayedContent(nullptr);
    EXPECT_TRUE(view.textView()->toPlainText().isEmpty());
    content.setText(u"not shown"_s);
    EXPECT_TRUE(view.textView()->toPlainText().isEmpty());
}

TEST(ViewableContentViewControllerTest, AHugeTextIsShownInPartAndCopiedWhole)
{
    DisplayedContent content;
    // A 20 MB text would take the view gigabytes to lay out.
    QString huge(20 * 1024 * 1024, u'x');
    // The two halves of a surrogate pair sit on either side of the limit. Cutting exactly at the
    // limit would keep the first half alone, so the view has to stop one unit earlier, at
    // largestShownText - 1.
    huge[ViewableContentViewController::largestShownText - 1] = QChar(0xD83D); // a cut pair stays whole
    huge[ViewableContentViewController::largestShownText] = QChar(0xDE00);
    content.setText(huge);
    ViewableContentViewController view;
    view.setDisplayedContent(&content);
    EXPECT_EQ(view.textView()->toPlainText().size(), ViewableContentViewController::largestShownText - 1);
    // The view is never shown, so isVisible() would be false in either case. isHidden() tells
    // whether the label itself was hidden.
    EXPECT_FALSE(view.truncationLabel()->isHidden());
    QGuiApplication::clipboard()->clear();
    view.copyTextAction();
    // The copy has to come from the content object, since the text view holds only the shortened
    // text.
    EXPECT_EQ(QGuiApplication::clipboard()->text().size(), huge.size());

    content.setText(u"short"_s);
    EXPECT_EQ(view.textView()->toPlainText(), u"short"_s);
    EXPECT_TRUE(view.truncationLabel()->isHidden());
}

TEST(ViewableContentWindowTest, CopyAndCloseHaveTheirShortcuts)
{
    DisplayedContent content;
    content.setText(u"BEGIN:VEVENT"_s);
    ViewableContentWindowController controller;
    controller.contentViewController()->setDisplayedContent(&content);
    controller.showWindow();
    QWidget* window = controller.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QPlainTextEdit* text = controller.contentViewController()->textView();
    text->setFocus();
    QTextCursor cursor = text->textCursor();
    // A cursor without a selection gives the text edit's own copy nothing to take. The full text
    // on the clipboard therefore shows that the window's copy command handled the key.
    cursor.setPosition(1);
    text->setTextCursor(cursor);
    QGuiApplication::clipboard()->clear();
    QTest::keySequence(text, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"BEGIN:VEVENT"_s);
    // The key goes to the focused text edit and still has to close the window around it.
    QTest::keySequence(text, QKeySequence::Close);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
} // namespace wux
