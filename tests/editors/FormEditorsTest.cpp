/*
 * Tests the form panes for e-mail, plain text, PayPal, SEPA and crypto currencies as a user works
 * with them. A test places a pane in a document window, or alone where no window is needed, and
 * sends it key presses and clicks. What is typed goes from the control to the content item, and
 * from there to the text the document displays; the tests compare these stages. They also cover
 * tab order, folding, edit registration, the capacity warning and the links that the panes open.
 * Focus matters throughout, so the window has to be active before keys are sent.
 */
#include "EditorTestSupport.h"
#include "content/CryptoCurrency.h"
#include "content/Email.h"
#include "content/Paypal.h"
#include "content/Plain.h"
#include "content/SEPA.h"
#include "editors/AquaPopUpButton.h"
#include "editors/CryptoCurrencyViewController.h"
#include "editors/EmailViewController.h"
#include "editors/FoldGroup.h"
#include "editors/FramedTextField.h"
#include "editors/PaypalCurrencyPopupButton.h"
#include "editors/PaypalViewController.h"
#include "editors/SEPAViewController.h"
#include "editors/TextViewController.h"
#include "platform/DefaultsSettings.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// A control of a form, the item property it edits and what a user types into it.
struct Typing
{
    QWidget* control;
    const char* property;
    // The typed and the stored text can differ: a SEPA amount typed as "12.50" is stored as
    // "12.5".
    QString typed;
    QString stored;
};

// Types into each control in turn: the item's property and the displayed text follow each one.
void expectTypingReachesTheItem(const std::vector<Typing>& typings, QObject* item,
                                const std::function<QString()>& displayed, const std::function<QString()>& encoded)
{
    for (const Typing& typing : typings) {
        SCOPED_TRACE(typing.property);
        typing.control->setFocus();
        QTest::keyClicks(typing.control, typing.typed);
        // The property is looked up by name at run time. A name the item does not have yields an
        // empty string here, not a compile error.
        EXPECT_EQ(item->property(typing.property).toString(), typing.stored);
        // Compared right after the keys, without an event-loop turn, so the displayed text has to
        // be updated synchronously.
        EXPECT_EQ(displayed(), encoded());
    }
}

template <typename Pane> QString encodedText(const test::PaneWindow<Pane>& window)
{
    // An item that cannot be turned into code text gives an empty string, which then fails against
    // any displayed text that is not empty.
    const auto* item = dynamic_cast<const QRStringConvertible*>(window.pane->contentItem());
    return item ? item->qrString() : QString();
}

TEST(FormEditorsTest, TypingInEachFormChangesItsItemAndTheDisplayedText)
{
    {
        // Each form has its own scope, so its window is destroyed before the next one opens and
        // asks for the focus.
        test::PaneWindow<EmailViewController> w;
        // The Cc and Bcc fields start folded away and have to be shown before they can take the
        // focus.
        QTest::mouseClick(w.pane->toggleEmailButton(), Qt::LeftButton);
        expectTypingReachesTheItem(
            {{w.pane->toTextField(), "recepient", u"ada@example.com"_s, u"ada@example.com"_s},
             {w.pane->ccTextField(), "cc", u"bob@example.com"_s, u"bob@example.com"_s},
             {w.pane->bccTextField(), "bcc", u"eve@example.com"_s, u"eve@example.com"_s},
             {w.pane->subjectTextField(), "subject", u"Hi & bye"_s, u"Hi & bye"_s},
             {w.pane->bodyTextView(), "body", u"Line"_s, u"Line"_s}},
            w.pane->email(), [&w] { return w.displayed(); }, [&w] { return encodedText(w); });
        // The recipient keeps its plain "@", while the query values are percent-encoded: "Hi &
        // bye" becomes "Hi%20%26%20bye", so its "&" cannot be read as a separator.
        EXPECT_EQ(
            w.displayed(),
            u"mailto:ada@example.com?cc=bob%40example.com&bcc=eve%40example.com&subject=Hi%20%26%20bye&body=Line"_s);
    }
    {
        test::PaneWindow<TextViewController> w;
        expectTypingReachesTheItem(
            {{w.pane->textView(), "text", u"Hello, world"_s, u"Hello, world"_s}}, w.pane->plain(),
            [&w] { return w.displayed(); }, [&w] { return encodedText(w); });
        EXPECT_EQ(w.displayed(), u"Hello, world"_s);
    }
    {
        test::PaneWindow<PaypalViewController> w;
        expectTypingReachesTheItem(
            {{w.pane->receiverTextField(), "receiver", u"shop@example.com"_s, u"shop@example.com"_s},
             {w.pane->amountTextField(), "amount", u"9.99"_s, u"9.99"_s},
             {w.pane->messageTextField(), "message", u"Tea"_s, u"Tea"_s}},
            w.pane->paypal(), [&w] { return w.displayed(); }, [&w] { return encodedText(w); });
    }
    {
        test::PaneWindow<SEPAViewController> w;
        expectTypingReachesTheItem(
            {{w.pane->receiverTextField(), "receiver", u"Red Cross"_s, u"Red Cross"_s},
             {w.pane->ibanTextField(), "iban", u"DE89370400440532013000"_s, u"DE89370400440532013000"_s},
             {w.pane->bicTextField(), "bic", u"COBADEFFXXX"_s, u"COBADEFFXXX"_s},
             {w.pane->amountTextField(), "amount", u"12.50"_s, u"12.5"_s},
             {w.pane->referenceTextField(), "reference", u"Gift"_s, u"Gift"_s},
             {w.pane->purposeCodeTextField(), "purposeCode", u"CHAR"_s, u"CHAR"_s}},
            w.pane->sepa(), [&w] { return w.displayed(); }, [&w] { return encodedText(w); });
        // The reference is written in capitals here, although the item keeps "Gift" as typed. The
        // blank line before it is an element without a value, which must stay so that the later
        // lines keep their positions.
        EXPECT_EQ(w.displayed(),
                  u"BCD\n002\n1\nSCT\nCOBADEFFXXX\nRed Cross\nDE89370400440532013000\nEUR12.5\nCHAR\n\nGIFT"_s);
    }
    {
        test::PaneWindow<CryptoCurrencyViewController> w;
        // Index 4 selects the scheme that gives the "ethereum:" prefix below. The receiver keeps
        // its mixed case in the result.
        w.pane->schemePopupButton()->setCurrentIndex(4);
        EXPECT_EQ(w.pane->cryptoCurrency()->schemeType(), 4);
        expectTypingReachesTheItem(
            {{w.pane->receiverTextField(), "receiver", u"0xAbC"_s, u"0xAbC"_s},
             {w.pane->amountTextField(), "amount", u"0.5"_s, u"0.5"_s},
             {w.pane->messageTextField(), "message", u"Thanks"_s, u"Thanks"_s}},
            w.pane->cryptoCurrency(), [&w] { return w.displayed(); }, [&w] { return encodedText(w); });
        EXPECT_EQ(w.displayed(), u"ethereum:0xAbC?amount=0.5&message=Thanks"_s);
    }
}

TEST(FormEditorsTest, TabFollowsTheVisualOrderAndSkipsFoldedFields)
{
    test::PaneWindow<EmailViewController> w;
    EmailViewController* pane = w.pane;
    // Returns the starting control and the one focused after each Tab, so three steps give four
    // entries. Tab goes to whatever has the focus at that moment, which follows the real chain
    // instead of assuming it.
    const auto chainFrom = [](QWidget* first, int steps) {
        std::vector<QWidget*> chain {first};
        first->setFocus();
        for (int i = 0; i < steps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            chain.push_back(QApplication::focusWidget());
        }
        return chain;
    };
    // While the group is folded, Tab goes from the toggle button straight to the subject. The body
    // comes last, so no Tab is sent to the text editor itself.
    EXPECT_EQ(chainFrom(pane->toTextField(), 3),
              (std::vector<QWidget*> {pane->toTextField(), pane->toggleEmailButton(), pane->subjectTextField(),
                                      pane->bodyTextView()}));
    QTest::mouseClick(pane->toggleEmailButton(), Qt::LeftButton);
    // Two more steps than before, for the Cc and Bcc fields that are now shown.
    EXPECT_EQ(chainFrom(pane->toTextField(), 5),
              (std::vector<QWidget*> {pane->toTextField(), pane->toggleEmailButton(), pane->ccTextField(),
                                      pane->bccTextField(), pane->subjectTextField(), pane->bodyTextView()}));

    test::PaneWindow<SEPAViewController> sepa;
    EXPECT_EQ(
        chainFrom(sepa.pane->receiverTextField(), 6),
        (std::vector<QWidget*> {sepa.pane->receiverTextField(), sepa.pane->ibanTextField(), sepa.pane->bicTextField(),
                                sepa.pane->amountTextField(), sepa.pane->referenceTextField(),
                                sepa.pane->purposeCodeTextField(), sepa.pane->purposeCodeListButton()}));
}

TEST(EmailPaneTest, TheCcBccGroupStartsFoldedAndToggles)
{
    test::PaneWindow<EmailViewController> w;
    QWidget* group = w.pane->extendedEmailStackView();
    QPushButton* toggle = w.pane->toggleEmailButton();
    // isHidden() tells whether the group itself was hidden, whatever the state of its window.
    EXPECT_TRUE(group->isHidden());
    EXPECT_EQ(toggle->text(), u"Add Cc, Bcc…"_s);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(group->isHidden());
    EXPECT_EQ(toggle->text(), u"Hide"_s);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(group->isHidden());
    EXPECT_EQ(toggle->text(), u"Add Cc, Bcc…"_s);
}

TEST(EmailPaneTest, EditingTheBodyRegistersThePaneWithTheDocumentUntilTheFocusLeaves)
{
    test::PaneWindow<EmailViewController> w;
    QPlainTextEdit* body = w.pane->bodyTextView();
    body->setFocus();
    // Having the focus is not yet an edit; the first typed text makes it one.
    EXPECT_FALSE(w.document.isEditing(w.pane));
    test::typeSlowly(body, u"Dear"_s);
    EXPECT_TRUE(w.document.isEditing(w.pane));

    // Saving in the middle of the edit writes what was typed; the edit goes on.
    QTemporaryDir dir;
    // The saved file has to contain the text even though the edit has not been ended by a change
    // of focus.
    ASSERT_TRUE(w.document.saveToFile(dir.filePath(u"mail.wux"_s)));
    EXPECT_TRUE(test::fileBytes(dir.filePath(u"mail.wux"_s)).contains("Dear"));
    EXPECT_TRUE(w.document.isEditing(w.pane));

    // Moving to another field of the same pane is enough to end the edit.
    w.pane->subjectTextField()->setFocus();
    EXPECT_FALSE(w.document.isEditing(w.pane));
}

TEST(EmailPaneTest, EditingOutsideADocumentWindowRegistersNothing)
{
    // Declared before the pane, so the model outlives the pane that shows it.
    Document document;
    EmailViewController pane;
    pane.setRepresentedObject(document.model());
    pane.show();
    pane.bodyTextView()->setFocus();
    QTest::keyClicks(pane.bodyTextView(), u"Body"_s);
    // The item is still changed; what is absent without a document window is the registration of
    // the edit.
    EXPECT_EQ(document.model()->email()->body(), u"Body"_s);
    EXPECT_FALSE(document.isEditing(&pane));
}

TEST(TextPaneTest, TheCapacityWarningFollowsEveryChangeAndEveryShow)
{
    test::PaneWindow<TextViewController> w;
    TextViewController* pane = w.pane;
    QPlainTextEdit* text = pane->textView();
    EXPECT_FALSE(pane->shouldShowMaximumCharactersWarning());
    EXPECT_TRUE(pane->warningView()->isHidden());

    // A QR code holds at most 7089 digits, so this text fits exactly and the one typed below is
    // the first too many.
    text->setPlainText(u"1"_s.repeated(7089));
    EXPECT_FALSE(pane->shouldShowMaximumCharactersWarning());
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, u"1"_s);
    EXPECT_TRUE(pane->shouldShowMaximumCharactersWarning());
    EXPECT_FALSE(pane->warningView()->isHidden());
    EXPECT_EQ(pane->maximumNumberOfCharactersTextField()->text(), u"7089"_s);

    // Back under the limit: the warning goes, the number stays for the next time.
    QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_FALSE(pane->shouldShowMaximumCharactersWarning());
    EXPECT_TRUE(pane->warningView()->isHidden());
    EXPECT_EQ(pane->maximumNumberOfCharactersTextField()->text(), u"7089"_s);

    // A text the document brings is checked when the pane shows.
    pane->hide();
    // Small letters need the byte mode of a QR code, which holds at most 2953 bytes, so 2954 is
    // one over. The pane is hidden during the change, and the number still showing 7089 has to be
    // replaced.
    w.document.model()->plain()->setText(u"q"_s.repeated(2954));
    pane->show();
    EXPECT_TRUE(pane->shouldShowMaximumCharactersWarning());
    EXPECT_EQ(pane->maximumNumberOfCharactersTextField()->text(), u"2953"_s);
}

TEST(TextPaneTest, TheHelpButtonOpensTheCapacityPageOfTheSettings)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(u"settings.json"_s));
    // A temporary store takes the place of the standard one, so the addresses set here stay out of
    // the real settings.
    SettingsStore::setStandard(&store);
    test::OpenedLinks opened;
    TextViewController pane;
    QTest::mouseClick(pane.helpButton(), Qt::LeftButton);
    defaults::capacityHelpAddress.set(u"https://help.example.com/capacity"_s);
    QTest::mouseClick(pane.helpButton(), Qt::LeftButton);
    // Only web pages open.
    defaults::capacityHelpAddress.set(u"file:///etc/passwd"_s);
    QTest::mouseClick(pane.helpButton(), Qt::LeftButton);
    // The store is a local object, so the global pointer to it has to be cleared before the test
    // returns.
    SettingsStore::setStandard(nullptr);
    // Three clicks but two links: the default address and the one set here are opened, and the
    // file address is dropped.
    EXPECT_EQ(opened.urls,
              (QStringList {defaults::capacityHelpAddress.defaultValue, u"https://help.example.com/capacity"_s}));
}

TEST(PaypalPaneTest, CurrencyTitlesNameTheCurrencyInTheUsersLanguage)
{
    const QLocale german(u"de_DE"_s);
    EXPECT_EQ(PaypalCurrencyPopupButton::currencyTitle(u"USD"_s, german), u"USD - US-Dollar"_s);
    EXPECT_EQ(PaypalCurrencyPopupButton::currencyTitle(u"TRY"_s, german), u"TRY - Türkische Lira"_s);
    EXPECT_EQ(PaypalCurrencyPopupButton::currencyTitle(u"USD"_s, QLocale(u"en_US"_s)), u"USD - US Dollar"_s);
    // ICU has no name for this code.
    EXPECT_EQ(PaypalCurrencyPopupButton::currencyTitle(u"QQQ"_s, german), u"QQQ - "_s);

    const PaypalCurrencyPopupButton button(german, nullptr);
    ASSERT_EQ(button.count(), 25);
    for (const PaypalCurrency currency : allPaypalCurrencies) {
        // The enum value doubles as the index in the pop-up, so the order of the entries must
        // match the enum.
        const int index = int(currency);
        EXPECT_EQ(button.itemText(index),
                  PaypalCurrencyPopupButton::currencyTitle(paypalCurrencyCode(currency), german));
    }
    EXPECT_EQ(button.itemText(0), u"USD - US-Dollar"_s);
    EXPECT_EQ(button.itemText(24), u"TWD - Neuer Taiwan-Dollar"_s);
    // The locale's currency is chosen, when PayPal has it.
    EXPECT_EQ(button.currentIndex(), 1);
    EXPECT_EQ(PaypalCurrencyPopupButton(QLocale(u"ja_JP"_s), nullptr).currentIndex(), 12);
    EXPECT_EQ(PaypalCurrencyPopupButton(QLocale(u"hi_IN"_s), nullptr).currentIndex(), -1);
}

TEST(PaypalPaneTest, ThePopUpShowsAndSetsTheCurrencyType)
{
    // Set before the window is made, because the pane builds its currency titles from the default
    // locale.
    const test::DefaultLocale german(QLocale(u"de_DE"_s));
    test::PaneWindow<PaypalViewController> w;
    Paypal* paypal = w.pane->paypal();
    // Checks both directions: first a change of the item moves the pop-up, then a choice in the
    // pop-up changes the item and the displayed link.
    paypal->setCurrencyType(8);
    EXPECT_EQ(w.pane->currencyPopupButton()->currentText(), u"GBP - Britisches Pfund"_s);
    w.pane->currencyPopupButton()->setCurrentIndex(12);
    EXPECT_EQ(paypal->currencyType(), 12);
    EXPECT_TRUE(w.displayed().endsWith(u"currency_code=JPY"_s));
}

TEST(SepaPaneTest, TheAmountKeepsTheShortestNumberTextAndRefusesOtherText)
{
    struct AmountCase
    {
        QString typed;
        // No value means that the text is refused, whereas an empty string is an accepted amount
        // that has been cleared.
        std::optional<QString> stored;
    };
    // Surplus zeros go and a missing leading zero is added, while "999999999.99" shows that large
    // amounts keep their cents. A lone point, a comma, an exponent and letters are refused.
    const AmountCase cases[] {{u"12.50"_s, u"12.5"_s},  {u"12."_s, u"12"_s},
                              {u".5"_s, u"0.5"_s},      {u"0012.00"_s, u"12"_s},
                              {u""_s, u""_s},           {u"999999999.99"_s, u"999999999.99"_s},
                              {u"."_s, std::nullopt},   {u"12,5"_s, std::nullopt},
                              {u"1e3"_s, std::nullopt}, {u"ten"_s, std::nullopt}};
    for (const AmountCase& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(SEPAViewController::amountForText(c.typed), c.stored);
    }

    // A locale with a decimal comma shows that the amount takes a point whatever the user's
    // language is.
    const test::DefaultLocale german(QLocale(u"de_DE"_s));
    test::PaneWindow<SEPAViewController> w;
    FramedTextField* amount = w.pane->amountTextField();
    amount->setFocus();
    QTest::keyClicks(amount, u"12.50"_s);
    EXPECT_EQ(w.pane->sepa()->amount(), u"12.5"_s);
    // The German decimal comma, letters and a second point are refused as typed.
    QTest::keyClicks(amount, u",x."_s);
    // The field keeps "12.50" while the item holds "12.5". If the field were rewritten with the
    // stored text, "12.05" could not be typed, since "12.0" would shrink to "12" on the way.
    EXPECT_EQ(amount->text(), u"12.50"_s);
    EXPECT_EQ(w.pane->sepa()->amount(), u"12.5"_s);
    amount->selectAll();
    QTest::keyClick(amount, Qt::Key_Backspace);
    EXPECT_EQ(w.pane->sepa()->amount(), u""_s);
    // Without an amount the currency is left out too, so no bare "EUR" remains in the code text.
    EXPECT_FALSE(w.displayed().contains(u"EUR"_s));
}

TEST(SepaPaneTest, ThePurposeCodeButtonOpensTheListCopiedToTheCache)
{
    test::OpenedLinks opened;
    // A copy left by an earlier run would hide a click that copies nothing.
    QFile::remove(SEPAViewController::purposeCodeListCachePath());
    SEPAViewController pane;
    QTest::mouseClick(pane.purposeCodeListButton(), Qt::LeftButton);
    const QString cached = SEPAViewController::purposeCodeListCachePath();
    EXPECT_EQ(opened.urls, QStringList {QUrl::fromLocalFile(cached).toString()});
    QFile resource(u":/documents/sepa-purpose-codes.pdf"_s);
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const QByteArray shipped = resource.readAll();
    // Guards the comparison below, which would also pass if the resource and the copy were both
    // empty.
    EXPECT_TRUE(shipped.startsWith("%PDF-"));
    EXPECT_EQ(test::fileBytes(cached), shipped);
}

// The list the application ships is the one its script makes from our list of codes, and a PDF
// reader finds every code in it.
TEST(SepaPaneTest, TheShippedListIsMadeFromTheCodeList)
{
    // The fixtures folder lies two levels below the project root, where the script and the
    // resources are found.
    const QString root = QStringLiteral(WUX_FIXTURES_DIR) + u"/../.."_s;
    if (QStandardPaths::findExecutable(u"python3"_s).isEmpty() ||
        QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "python3 or pdftotext is not installed";
    QTemporaryDir dir;
    const QString made = dir.filePath(u"codes.pdf"_s);
    QProcess script;
    script.start(u"python3"_s, {root + u"/scripts/make-sepa-purpose-codes"_s, made});
    // The wait is limited to 30 seconds and also fails when the script cannot be started.
    ASSERT_TRUE(script.waitForFinished(30000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    const QByteArray committed = test::fileBytes(root + u"/src/resources/documents/sepa-purpose-codes.pdf"_s);
    // The comparison is byte for byte, so the script has to give the same output on each run. A
    // change to the code list or the script needs the shipped PDF to be made again.
    EXPECT_EQ(test::fileBytes(made), committed);

    QProcess reader;
    // The layout option keeps a code and its name on one line, and the dash sends the text to
    // standard output.
    reader.start(u"pdftotext"_s, {u"-layout"_s, made, u"-"_s});
    ASSERT_TRUE(reader.waitForFinished(30000));
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    const QString list =
        QString::fromUtf8(test::fileBytes(root + u"/src/resources/documents/sepa-purpose-codes.txt"_s));
    int codes = 0;
    for (const QString& line : list.split(u'\n')) {
        // Skips blank lines and those that start with "#" or "="; what remains must be a code and
        // a name separated by one tab.
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u'='))
            continue;
        const QStringList fields = line.split(u'\t');
        ASSERT_EQ(fields.size(), 2) << line.toStdString();
        EXPECT_TRUE(
            text.contains(QRegularExpression(u"\\b"_s + fields[0] + u"\\s+"_s + QRegularExpression::escape(fields[1]))))
            << line.toStdString();
        ++codes;
    }
    // Without this a list that is empty or could not be read would pass, as the loop would have
    // checked nothing.
    EXPECT_GT(codes, 50);
}

} // namespace
} // namespace wux
