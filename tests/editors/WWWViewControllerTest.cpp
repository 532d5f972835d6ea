/*
 * Drives the web link editor with simulated clicks and key presses, then compares the Web item of
 * the document, the editor's own fields and the text the window displays. Input goes from the text
 * view to the item and on to the displayed code, while a value set on the item goes back into the
 * view. The tests keep the two directions apart, because input clears the shortening error and a
 * value from the document does not. One test builds its window by hand, to look at the editor
 * before it has an item.
 */
#include "EditorTestSupport.h"
#include "content/Web.h"
#include "editors/WWWViewController.h"
#include "editors/WebAddressTextView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

class WebLinkEditor : public testing::Test
{
protected:
    // Looked up on every call, since the model's item can be replaced during a test and a stored
    // pointer would then be stale.
    Web* web() const { return window.document.model()->web(); }
    WWWViewController* editor() const { return window.pane; }
    QPushButton* button(const QString& name) const { return editor()->findChild<QPushButton*>(name); }
    // Takes the focus first, because an earlier click may have left it on a button. After a
    // template the new characters land at the end of the text.
    void type(const QString& text)
    {
        editor()->urlTextView()->setFocus();
        test::typeSlowly(editor()->urlTextView(), text);
    }

    test::PaneWindow<WWWViewController> window;
};

TEST_F(WebLinkEditor, EachTemplateButtonFillsInItsLinkAndHint)
{
    struct Case
    {
        QString button;
        QString link;
        QString warning;
    };
    // The trailing space joins this sentence to an extra one, as in the WhatsApp row. Rows without
    // an extra sentence expect the space as well, so the hint has to match to the last character.
    const QString replace = u"Replace text between brackets. "_s;
    const std::vector<Case> cases {
        {u"googlePlayStoreButton"_s, u"market://details?id=<PACKAGE_NAME>"_s, replace},
        {u"appleAppStoreButton"_s, u"https://apps.apple.com/us/app/id<APPLICATION_NUMBER>"_s, replace},
        {u"youtubeButton"_s, u"https://www.youtube.com/watch?v=<VIDEO_ID>"_s, replace},
        {u"twitterButton"_s, u"twitter://post?message=<MESSAGE>"_s, replace},
        {u"whatsappButton"_s, u"https://wa.me/<PHONE_NUMBER>?text=<MESSAGE>"_s,
         replace + u"<PHONE_NUMBER> - use international format without leading zeroes"_s},
        {u"paypalButton"_s, u"https://paypal.me/<USER_NAME>/<AMOUNT><CURRENCY>"_s,
         replace + u"<AMOUNT><CURRENCY> - parameters are optional."_s},
        {u"cashMeButton"_s, u"https://cash.app/$<USERNAME>?qr=1"_s, replace},
        {u"onlyfansButton"_s, u"https://onlyfans.com/<USER_NAME>"_s, replace},
        {u"telegramButton"_s, u"https://t.me/<USER_NAME>"_s, replace},
        {u"zoomButton"_s, u"https://zoom.us/j/<ROOM_NUMBER>?pwd=<PASSWORD>"_s,
         replace + u"?pwd=<PASSWORD> - parameters are optional."_s},
    };
    for (const Case& c : cases) {
        // Planted anew in each round, so that the empty error checked below proves that this click
        // cleared it.
        editor()->setShorteningError(u"an earlier failure"_s);
        QPushButton* templateButton = button(c.button);
        // Stops the test on a misspelt object name, as the click needs a widget.
        ASSERT_NE(templateButton, nullptr) << c.button.toStdString();
        QTest::mouseClick(templateButton, Qt::LeftButton);
        EXPECT_EQ(web()->address(), c.link);
        EXPECT_EQ(editor()->urlTextView()->toPlainText(), c.link);
        EXPECT_EQ(editor()->warningMessage(), c.warning) << c.button.toStdString();
        EXPECT_EQ(editor()->warningTextField()->text(), c.warning);
        EXPECT_TRUE(editor()->shorteningError().isEmpty()) << "a template is input";
        // Compared with the item's code text and not with the link, because the two can differ:
        // the WhatsApp message is encoded.
        EXPECT_EQ(window.displayed(), web()->qrString());
    }
    // The last row is still in place. Its brackets reach the code unencoded, unlike those of the
    // chat message below.
    EXPECT_EQ(window.displayed(), u"https://zoom.us/j/<ROOM_NUMBER>?pwd=<PASSWORD>"_s);
    // The chat link's message is encoded in the code, not in the field.
    QTest::mouseClick(button(u"whatsappButton"_s), Qt::LeftButton);
    EXPECT_EQ(window.displayed(), u"https://wa.me/<PHONE_NUMBER>?text=%3CMESSAGE%3E"_s);

    // Typing one character clears the hint; the short link stays.
    web()->setShortenedAddress(u"https://is.gd/kept"_s);
    // Neither this template nor the character typed after it may drop the short link.
    QTest::mouseClick(button(u"paypalButton"_s), Qt::LeftButton);
    type(u"x"_s);
    EXPECT_TRUE(editor()->warningMessage().isEmpty());
    EXPECT_EQ(web()->address(), u"https://paypal.me/<USER_NAME>/<AMOUNT><CURRENCY>x"_s);
    EXPECT_EQ(web()->shortenedAddress(), u"https://is.gd/kept"_s);
}

// A template has to replace the text through the view's own editing, or undo could not restore it.
// The emoji test the length of the replaced range: the old text has 8 code points but 11 UTF-16
// units, so a range counted in code points would leave the last 3 units behind.
TEST_F(WebLinkEditor, ATemplateReplacesTheWholeTextAndIsOneEdit)
{
    // Pasted: key events carry no characters beyond the basic plane.
    editor()->urlTextView()->setFocus();
    editor()->urlTextView()->insertPlainText(u"😀 old 👍🏽"_s);
    ASSERT_EQ(web()->address(), u"😀 old 👍🏽"_s);
    QTest::mouseClick(button(u"telegramButton"_s), Qt::LeftButton);
    EXPECT_EQ(web()->address(), u"https://t.me/<USER_NAME>"_s);
    EXPECT_EQ(editor()->urlTextView()->toPlainText(), u"https://t.me/<USER_NAME>"_s);
    // The view's own undo brings the old text back in one step.
    editor()->urlTextView()->undo();
    // The item is checked and not just the view, so undo has to travel to the document like typed
    // input.
    EXPECT_EQ(web()->address(), u"😀 old 👍🏽"_s);
}

TEST_F(WebLinkEditor, AValueFromTheDocumentLeavesTheHintAndTheErrorAlone)
{
    // The click comes first because it would clear the error. Hint and error are then both set
    // when the item changes.
    QTest::mouseClick(button(u"youtubeButton"_s), Qt::LeftButton);
    editor()->setShorteningError(u"failed"_s);
    web()->setAddress(u"example.org"_s);
    EXPECT_EQ(editor()->urlTextView()->toPlainText(), u"example.org"_s);
    EXPECT_EQ(editor()->warningMessage(), u"Replace text between brackets. "_s);
    EXPECT_EQ(editor()->shorteningError(), u"failed"_s);
    // The code gets a scheme in front of the bare host, while the field keeps the address as it
    // was set.
    EXPECT_EQ(window.displayed(), u"https://example.org"_s);
}

TEST_F(WebLinkEditor, ButtonsWithoutAKnownNameChangeNothing)
{
    type(u"example.com"_s);
    // Set after typing, which would have cleared it.
    editor()->setWarningMessage(u"hint"_s);
    QPushButton unnamed;
    QPushButton other;
    other.setObjectName(u"otherButton"_s);
    // Covers an empty object name, an unknown one and no sender at all. The casts give the list a
    // single element type.
    for (QObject* sender : {static_cast<QObject*>(&unnamed), static_cast<QObject*>(&other), (QObject*)nullptr}) {
        editor()->predefinedTextAction(sender);
        EXPECT_EQ(web()->address(), u"example.com"_s);
        EXPECT_EQ(editor()->warningMessage(), u"hint"_s);
    }
}

TEST_F(WebLinkEditor, TheErrorLineShowsOnlyWhileThereIsAnError)
{
    // Created before the first change, so that its count can be compared with the number of steps.
    QSignalSpy changed(editor(), &WWWViewController::shorteningErrorChanged);
    // Read by name through the meta-object, so the steps also show that the property is declared
    // under this name and follows the error.
    ASSERT_FALSE(editor()->property("shouldShowShorteningError").toBool());
    EXPECT_FALSE(editor()->shorteningErrorTextField()->isVisible());
    // The repeated text must notify again, a null text hides the line, and a single space counts
    // as an error. That makes four steps and four notifications.
    const std::vector<std::pair<QString, bool>> steps {
        {u"Wrong URL provided."_s, true}, {u"Wrong URL provided."_s, true}, {QString(), false}, {u" "_s, true}};
    for (const auto& [error, shown] : steps) {
        editor()->setShorteningError(error);
        EXPECT_EQ(editor()->property("shouldShowShorteningError").toBool(), shown);
        EXPECT_EQ(editor()->shorteningErrorTextField()->isVisible(), shown);
        EXPECT_EQ(editor()->shorteningErrorTextField()->text(), error);
    }
    EXPECT_EQ(changed.count(), int(steps.size())) << "every change notifies, equal or not";
    // The last step left the single space showing, so one typed character has an error to clear.
    type(u"a"_s);
    EXPECT_FALSE(editor()->shouldShowShorteningError());
}

TEST_F(WebLinkEditor, ServiceChoicesShowTheShortenHint)
{
    editor()->setShorteningError(u"failed"_s);
    // No choice is not a change: the error stays and no hint appears. A named service clears the
    // one and sets the other.
    editor()->shorteningServiceDidChange(std::nullopt);
    EXPECT_EQ(editor()->shorteningError(), u"failed"_s);
    EXPECT_TRUE(editor()->warningMessage().isEmpty());
    editor()->shorteningServiceDidChange(u"is.gd"_s);
    EXPECT_TRUE(editor()->shorteningError().isEmpty());
    EXPECT_EQ(editor()->warningMessage(), u"Please use shorten button to get the web link shortened."_s);
}

TEST_F(WebLinkEditor, TheShortLinkRowFollowsTheItem)
{
    EXPECT_FALSE(editor()->shortenedAddressStackView()->isVisible());
    editor()->shorteningDidSucceed(u"https://is.gd/new"_s);
    EXPECT_EQ(web()->shortenedAddress(), u"https://is.gd/new"_s);
    EXPECT_TRUE(editor()->shortenedAddressStackView()->isVisible());
    EXPECT_EQ(editor()->shortenedAddressTextField()->text(), u"https://is.gd/new"_s);
    // The item has no address here, so the short link alone decides what is displayed.
    EXPECT_EQ(window.displayed(), u"https://is.gd/new"_s);
    // An item replaced by the document (a revert) brings its own short link, or none.
    auto replacement = std::make_unique<Web>();
    replacement->setShortenedAddress(u"https://tinyurl.com/other"_s);
    // The model takes over the new item, and the editor has to follow it without being given the
    // model again.
    window.document.model()->setWeb(std::move(replacement));
    EXPECT_EQ(editor()->shortenedAddressTextField()->text(), u"https://tinyurl.com/other"_s);
    EXPECT_TRUE(editor()->shortenedAddressStackView()->isVisible());
    QTest::mouseClick(editor()->removeShortenedAddressButton(), Qt::LeftButton);
    EXPECT_FALSE(editor()->shortenedAddressStackView()->isVisible());
    // The button clears the value in the item as well; hiding the row alone would leave the short
    // link in the code.
    EXPECT_TRUE(web()->shortenedAddress().isEmpty());
}

// The order matters here: the item gets its values, the window is shown, and the editor receives
// the model last. No change signal announces the short link, so the row has to be worked out on
// arrival.
TEST(WebLinkEditorLoad, AShortLinkSetBeforeTheModelArrivesShowsTheRowAtOnce)
{
    test::TestDocumentWindow* windowController = new test::TestDocumentWindow;
    QTemporaryDir autosave;
    Document document;
    document.setAutosaveFolder(autosave.path());
    document.model()->web()->setAddress(u"example.com"_s);
    document.model()->web()->setShortenedAddress(u"https://is.gd/set"_s);
    auto* editor = new WWWViewController;
    windowController->layout->addWidget(editor);
    windowController->setDocument(&document);
    // Shown before the checks, because isVisible() is also false for a widget in a hidden window
    // and would prove nothing about the row.
    windowController->window->show();
    EXPECT_FALSE(editor->shortenedAddressStackView()->isVisible()) << "no item yet";
    editor->removeShortenedAddressAction();
    EXPECT_FALSE(editor->shortenedAddressStackView()->isVisible()) << "without an item only the row is hidden";
    editor->setRepresentedObject(document.model());
    EXPECT_TRUE(editor->shortenedAddressStackView()->isVisible());
    EXPECT_EQ(editor->urlTextView()->toPlainText(), u"example.com"_s);
    EXPECT_EQ(editor->urlTextView()->placeholderText(), u"https://"_s);
    // Ends the window while the document it was given still exists.
    windowController->destroy();
}

TEST_F(WebLinkEditor, TheAddressStaysOneLine)
{
    type(u"example.com"_s);
    QTest::keyClick(editor()->urlTextView(), Qt::Key_Return);
    QTest::keyClick(editor()->urlTextView(), Qt::Key_Enter);
    // Line breaks are dropped and not turned into spaces: "/path\r\n?q=1\n" arrives as
    // "/path?q=1". The two key presses before it must add nothing either.
    QApplication::clipboard()->setText(u"/path\r\n?q=1\n"_s);
    editor()->urlTextView()->paste();
    EXPECT_EQ(web()->address(), u"example.com/path?q=1"_s);
}

TEST_F(WebLinkEditor, TheHelpButtonShowsOurText)
{
    QTest::mouseClick(editor()->helpButton(), Qt::LeftButton);
    // The click returns while the message is open, so the box can be looked up by its object name
    // and closed by the test.
    auto* help = editor()->findChild<QMessageBox*>(u"helpMessage"_s);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->text().isEmpty());
    help->accept();
}

TEST(WWWViewController, SegueIdentifiersByTheirTexts)
{
    using Id = WWWViewController::SegueIdentifier;
    for (Id id : {Id::embedShortening, Id::embedBatchProcessing, Id::showHelp})
        EXPECT_EQ(WWWViewController::segueIdentifier(WWWViewController::rawValue(id)), id);
    EXPECT_EQ(WWWViewController::rawValue(Id::embedShortening), u"embedShortening"_s);
    EXPECT_EQ(WWWViewController::rawValue(Id::embedBatchProcessing), u"embedBatchProcessing"_s);
    EXPECT_EQ(WWWViewController::rawValue(Id::showHelp), u"showHelp"_s);
    // The lookup is exact: a null text, a different letter case and a trailing space all give no
    // identifier.
    for (const QString& text : {QString(), u"EmbedShortening"_s, u"embedShortening "_s, u"showhelp"_s})
        EXPECT_FALSE(WWWViewController::segueIdentifier(text)) << text.toStdString();
}

} // namespace
} // namespace wux
