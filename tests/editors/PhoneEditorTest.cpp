/*
 * Checks phone number entry from the region logic up to whole panes: the flag title, the formatter
 * that recognises a region, the text field that shows it, and the phone and SMS panes built on
 * that field. A recognised region becomes the default for reading the next number, so the order of
 * the inputs matters throughout. The pane tests click and type as a user would, then compare the
 * field, the document's item and the displayed text. Tests that depend on the locale set it before
 * they make a field.
 */
#include "EditorTestSupport.h"
#include "content/Phone.h"
#include "editors/AquaPopUpButton.h"
#include "editors/FoldGroup.h"
#include "editors/PhoneButton.h"
#include "editors/PhoneNumberFormatter.h"
#include "editors/PhoneNumberTextField.h"
#include "editors/PhoneViewController.h"
#include "editors/SMSViewController.h"
#include "platform/NamedColors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// Builds the expected title with the field's own function, so the other tests compare regions and
// leave the exact characters to the test below.
QString flag(const char* region)
{
    return PhoneNumberTextField::flagTitle(QString::fromLatin1(region));
}

TEST(PhoneNumberTextFieldTest, FlagTitlesAreRegionalIndicatorsAndASpace)
{
    // Each letter maps to the indicator at its place in the alphabet: G is six after A, so it
    // gives U+1F1E6 plus 6, or U+1F1EC. The lower-case "us" below shows that case does not matter.
    EXPECT_EQ(flag("GB"), QString::fromUtf8("\xF0\x9F\x87\xAC\xF0\x9F\x87\xA7 "));
    EXPECT_EQ(flag("us"), QString::fromUtf8("\xF0\x9F\x87\xBA\xF0\x9F\x87\xB8 "));
    EXPECT_EQ(flag(""), u" "_s);
    // A character past the last scalar is dropped.
    EXPECT_EQ(PhoneNumberTextField::flagTitle(QString::fromUtf8("\xF4\x8F\xBF\xBF")), u" "_s);
}

TEST(PhoneNumberFormatterTest, TheRegionFollowsTheNumberAndKeepsWhatCannotBeRead)
{
    EXPECT_EQ(PhoneNumberFormatter::defaultRegionForLocale(QLocale(u"de_DE"_s)), u"DE"_s);
    // The C locale names no country, so the formatter falls back to US.
    EXPECT_EQ(PhoneNumberFormatter::defaultRegionForLocale(QLocale::c()), u"US"_s);

    PhoneNumberFormatter formatter(QLocale(u"de_DE"_s));
    EXPECT_EQ(formatter.currentRegion(), u"DE"_s);
    struct Step
    {
        const char* number;
        const char* region;
    };
    // Each recognised region becomes the default that reads the next number, as the field does.
    const Step steps[] = {
        {"030 1234567", "DE"},
        {"+44 20 7946", "GB"},
        {"020 7946 0018", "GB"},
        {"+4", "GB"},
        {"", "GB"},
        {"call me", "GB"},
        {"+1 416 555 0123", "CA"},
        // Too short to tell Canada from the other regions of +1: the default keeps it.
        {"+1 416 555", "CA"},
        {"+1 212", "CA"},
        {"+39 06 1234", "IT"},
        {"+7 7172 123456", "KZ"},
    };
    for (const Step& step : steps) {
        // Names the number in a failure message, which would otherwise point at the same line for
        // every step.
        SCOPED_TRACE(step.number);
        EXPECT_EQ(formatter.recognizeRegion(QString::fromUtf8(step.number)), QString::fromLatin1(step.region));
        // Without this the default would stay DE, and the numbers without a country code would be
        // read as German.
        formatter.setDefaultRegion(formatter.currentRegion());
    }
}

TEST(PhoneNumberTextFieldTest, TheFlagShowsTheLocaleThenTheCountryOfTheTypedNumber)
{
    // Must come before the field, which takes its first flag from the default locale.
    const test::DefaultLocale german(QLocale(u"de_DE"_s));
    PhoneNumberTextField field;
    field.resize(240, 30);
    field.show();
    EXPECT_EQ(field.flagButton()->text(), flag("DE"));
    // The left inset of 35 keeps the text clear of the flag button, which sits at x 5.
    EXPECT_EQ(field.contentInsets(), QMarginsF(35, 5, 5, 5));
    EXPECT_EQ(field.flagButton()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(field.flagButton()->x(), 5);
    // A tolerance of one pixel allows for rounding when the heights differ by an odd number.
    EXPECT_NEAR(field.flagButton()->geometry().center().y(), field.rect().center().y(), 1);

    QTest::keyClicks(&field, u"+44 20 7946"_s);
    EXPECT_EQ(field.flagButton()->text(), flag("GB"));
    EXPECT_EQ(field.text(), u"+44 20 7946"_s);
    // Deleting back to nothing the library can read keeps the flag.
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.flagButton()->text(), flag("GB"));
    QTest::keyClicks(&field, u"030 1234567"_s);
    // The same digits are a German number under the locale, but GB has become the default since,
    // and the locale does not return by itself. It takes the explicit +49 below to bring back the
    // German flag.
    EXPECT_EQ(field.flagButton()->text(), flag("GB"));
    field.selectAll();
    QTest::keyClicks(&field, u"+49 30 1234567"_s);
    EXPECT_EQ(field.flagButton()->text(), flag("DE"));
}

// Shows the phone pane in a window with its own document. Keys are looked up by their title, so
// the tests do not depend on positions in the keypad.
class PhonePaneTest : public ::testing::Test
{
protected:
    PhoneButton* key(const QString& title) const
    {
        for (PhoneButton* button : window.pane->keypadButtons()) {
            if (button->text() == title)
                return button;
        }
        // Null for an unknown title; callers assert on it before using the key.
        return nullptr;
    }
    PhoneNumberTextField* field() const { return window.pane->phoneNumberTextField(); }
    // Returns nothing because a failed ASSERT leaves its function with a plain return. Such a
    // failure ends this helper only, and the calling test goes on.
    void press(const QString& title) const
    {
        PhoneButton* button = key(title);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    test::PaneWindow<PhoneViewController> window;
};

// Takes one number through the three ways a key can act, depending on focus, selection and caret.
// Each step starts from the text the one before it left behind.
TEST_F(PhonePaneTest, KeysAppendReplaceTheSelectionAndTypeAtTheCaret)
{
    std::vector<QString> titles;
    for (PhoneButton* button : window.pane->keypadButtons())
        titles.push_back(button->text());
    EXPECT_EQ(titles,
              (std::vector<QString> {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"*"_s,
                                     u"0"_s, u"#"_s}));

    window.document.model()->phone()->setCallingId(u"0301"_s);
    EXPECT_EQ(field()->text(), u"0301"_s);
    // With the caret at the start, a key that merely typed at the caret would give "50301". The
    // expected "03015" shows that an unfocused field is continued at its end.
    field()->setCursorPosition(0);
    window.pane->toggleSchemeButton()->setFocus();
    ASSERT_FALSE(field()->hasFocus());

    // Not being edited: the field takes the focus and the key continues the number.
    press(u"5"_s);
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_EQ(field()->text(), u"03015"_s);
    EXPECT_EQ(field()->cursorPosition(), 5);
    // Being edited: the key replaces the selection...
    field()->setSelection(1, 2);
    press(u"7"_s);
    EXPECT_EQ(field()->text(), u"0715"_s);
    // ...or types at the caret, which stays where the user put it.
    field()->setCursorPosition(1);
    press(u"8"_s);
    EXPECT_EQ(field()->text(), u"08715"_s);
    EXPECT_EQ(field()->cursorPosition(), 2);

    EXPECT_EQ(window.document.model()->phone()->callingId(), u"08715"_s);
    EXPECT_EQ(window.displayed(), u"tel:08715"_s);
}

// Checks the fold and then the link between popup and item in both directions: index 3 in the
// popup reaches the item, and type 1 set on the item comes back to the popup. The popup's index is
// the scheme type itself.
TEST_F(PhonePaneTest, TheSchemeFoldsAndReachesTheItem)
{
    QWidget* group = window.pane->schemeStackView();
    QPushButton* toggle = window.pane->toggleSchemeButton();
    EXPECT_TRUE(group->isHidden());
    EXPECT_EQ(toggle->text(), FoldGroup::changeSchemeTitle());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(group->isHidden());
    EXPECT_EQ(toggle->text(), FoldGroup::hideTitle());

    window.document.model()->phone()->setCallingId(u"echo123"_s);
    window.pane->phoneSchemePopupButton()->setCurrentIndex(3);
    EXPECT_EQ(window.document.model()->phone()->schemeType(), 3);
    EXPECT_EQ(window.displayed(), u"skype:echo123"_s);
    window.document.model()->phone()->setSchemeType(1);
    EXPECT_EQ(window.pane->phoneSchemePopupButton()->currentIndex(), 1);

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(group->isHidden());
    EXPECT_EQ(toggle->text(), FoldGroup::changeSchemeTitle());
}

// Keys and flag take no focus, so the first Tab goes from the field straight to the toggle. The
// scheme popup joins the Tab order only once Space has unfolded its group, as hidden widgets are
// passed over.
TEST_F(PhonePaneTest, TabSkipsTheKeysTheFlagAndTheFoldedScheme)
{
    field()->setFocus();
    QTest::keyClick(field(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.pane->toggleSchemeButton());
    QTest::keyClick(window.pane->toggleSchemeButton(), Qt::Key_Space);
    ASSERT_FALSE(window.pane->schemeStackView()->isHidden());
    QTest::keyClick(window.pane->toggleSchemeButton(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.pane->phoneSchemePopupButton());
}

TEST_F(PhonePaneTest, KeysLightUpUnderThePointerUntilTheWindowDeactivates)
{
    PhoneButton* five = key(u"5"_s);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->font().pixelSize(), 22);
    EXPECT_EQ(five->font().weight(), QFont::Light);
    EXPECT_EQ(five->focusPolicy(), Qt::NoFocus);
    // An invalid size hint means the key recommends no size of its own.
    EXPECT_FALSE(five->sizeHint().isValid());

    const QColor resting = five->fillColor();
    EXPECT_EQ(resting, five->palette().color(QPalette::Base));
    // The event is sent by hand, so the result does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(30, 30), QPointF(30, 30), five->mapToGlobal(QPointF(30, 30)));
    QApplication::sendEvent(five, &enter);
    EXPECT_TRUE(five->isMouseInside());
    EXPECT_EQ(five->fillColor(), five->palette().color(QPalette::Button));
    five->setDown(true);
    // Being pressed takes precedence over the hover colour while the pointer is inside.
    EXPECT_EQ(five->fillColor(), NamedColors::color(u"phonebutton-fill-pressed"_s).value());
    five->setDown(false);

    // Activating a second window takes the activation from the pane's window. No leave event is
    // sent, so the deactivation alone has to clear the highlight.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(five->isMouseInside());
    EXPECT_EQ(five->fillColor(), resting);

    // In an inactive window the pointer lights nothing.
    QApplication::sendEvent(five, &enter);
    EXPECT_FALSE(five->isMouseInside());
}

// Covers the same number field in another pane, where the flag follows a number that is still
// incomplete and the spaces reach the item as typed.
TEST(SmsPaneTest, TheNumberFieldShowsTheFlagAndBothFieldsReachTheItem)
{
    // Set before the window is made, since the pane creates its number field along with itself.
    const test::DefaultLocale british(QLocale(u"en_GB"_s));
    test::PaneWindow<SMSViewController> window;
    PhoneNumberTextField* number = window.pane->phoneNumberTextField();
    EXPECT_EQ(number->flagButton()->text(), flag("GB"));
    number->setFocus();
    QTest::keyClicks(number, u"+33 1 23 45"_s);
    EXPECT_EQ(number->flagButton()->text(), flag("FR"));
    // Tab goes from the number to the message, passing the flag button, and is not typed into the
    // field.
    QTest::keyClick(number, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.pane->messageTextView());
    QTest::keyClicks(window.pane->messageTextView(), u"See you"_s);
    EXPECT_EQ(window.document.model()->sms()->number(), u"+33 1 23 45"_s);
    EXPECT_EQ(window.document.model()->sms()->text(), u"See you"_s);
    // The displayed text joins both fields with a colon, number first.
    EXPECT_EQ(window.displayed(), u"smsto:+33 1 23 45:See you"_s);
}

} // namespace
} // namespace wux
