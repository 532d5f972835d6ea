/*
 * Checks how a Paypal content builds its payment URL from receiver, amount, message and currency,
 * and how those fields are described, undone and stored. The currency is held as a raw integer and
 * is mapped to a code when the URL is built, so an unknown number survives in the field while the
 * URL falls back to EUR. Most tests start from the C locale, which has no currency, to get the
 * same initial value of 1 on every machine. Text fields keep their spaces as entered; trimming of
 * the receiver happens in the URL.
 */
#include "content/Paypal.h"
#include "support/TestSupport.h"
#include "ContentTestSupport.h"
#include "StoredFormSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

const QString base = u"https://www.paypal.com/cgi-bin/webscr?cmd=_xclick&business="_s;

// Returns a pointer because a QObject can be neither copied nor moved. The setters run without a
// document, and the last one replaces the currency that the constructor took from the locale.
std::unique_ptr<Paypal> makePaypal(const QString& receiver, const QString& amount, const QString& message,
                                   qint64 currency)
{
    auto paypal = std::make_unique<Paypal>(QLocale::c());
    paypal->setReceiver(receiver);
    paypal->setAmount(amount);
    paypal->setMessage(message);
    paypal->setCurrencyType(currency);
    return paypal;
}

TEST(PaypalCurrency, CodesAndRawValues)
{
    // The position in this list is the raw value that gets stored, so reordering or inserting a
    // code would change the meaning of saved records. CHF, for example, must stay at 5 and TWD at
    // 24.
    const char16_t* codes[] = {u"USD", u"EUR", u"AUD", u"BRL", u"CAD", u"CHF", u"CZK", u"DKK", u"GBP",
                               u"HKD", u"HUF", u"ILS", u"JPY", u"MXN", u"MYR", u"NOK", u"NZD", u"PHP",
                               u"PLN", u"RUB", u"SEK", u"SGD", u"THB", u"TRY", u"TWD"};
    // Stops the test on a size mismatch, since the loop indexes both lists with the same counter.
    ASSERT_EQ(allPaypalCurrencies.size(), std::size(codes));
    for (std::size_t i = 0; i < std::size(codes); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(allPaypalCurrencies[i]), i);
        EXPECT_EQ(paypalCurrencyCode(allPaypalCurrencies[i]), QString::fromUtf16(codes[i]));
        EXPECT_EQ(paypalCurrencyFromRaw(qint64(i)), allPaypalCurrencies[i]);
    }
    EXPECT_EQ(paypalCurrencyFromRaw(-1), std::nullopt);
    EXPECT_EQ(paypalCurrencyFromRaw(25), std::nullopt);
    EXPECT_EQ(paypalCurrencyFromRaw(std::numeric_limits<qint64>::max()), std::nullopt);
}

TEST(Paypal, InitialCurrencyFollowsTheLocale)
{
    // The expected numbers are raw currency values: 5 is CHF, 0 is USD, 12 is JPY and 1 is EUR,
    // the fallback.
    const struct
    {
        QLocale locale;
        qint64 expected;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Switzerland), 5},
        {QLocale(QLocale::English, QLocale::UnitedStates), 0},
        {QLocale(QLocale::Japanese, QLocale::Japan), 12},
        {QLocale(QLocale::German, QLocale::Germany), 1},
        {QLocale(QLocale::Hindi, QLocale::India), 1}, // rupees: not offered
        {QLocale::c(), 1},                            // no currency
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Paypal(c.locale).currencyType(), c.expected) << c.locale.name().toStdString();
        EXPECT_EQ(Paypal::currencyTypeForLocale(c.locale), c.expected);
    }
}

TEST(Paypal, QRStringFromFields)
{
    const struct
    {
        QString receiver;
        QString amount;
        QString message;
        qint64 currency;
        QString expected;
    } cases[] = {
        {{}, {}, {}, 0, base + u"payee@example.com&currency_code=USD"_s},
        {u"  \n"_s, {}, {}, 1, base + u"payee@example.com&currency_code=EUR"_s},
        {u" shop@example.org\t"_s, u" 5 "_s, u" Tea "_s, 8,
         base + u"shop@example.org&amount=%205%20&item_name=%20Tea%20&currency_code=GBP"_s},
        {u"shop@example.org"_s, u"12.50"_s, u"Blue shirt"_s, 5,
         base + u"shop@example.org&amount=12.50&item_name=Blue%20shirt&currency_code=CHF"_s},
        {u"shop@example.org"_s,
         {},
         u"Grüße"_s,
         24,
         base + u"shop@example.org&item_name=Gr%C3%BC%C3%9Fe&currency_code=TWD"_s},
        // Characters that would change the query are escaped inside a value.
        {u"a+b@example.org"_s, u"1&x=2"_s, u"50% #1?/"_s, 0,
         base + u"a%2Bb@example.org&amount=1%26x%3D2&item_name=50%25%20%231?/&currency_code=USD"_s},
        {u"not an address"_s, u"abc"_s, {}, 99, base + u"not%20an%20address&amount=abc&currency_code=EUR"_s},
        {u"x@example.org"_s, {}, {}, -1, base + u"x@example.org&currency_code=EUR"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(makePaypal(c.receiver, c.amount, c.message, c.currency)->qrString(), c.expected)
            << c.expected.toStdString();
}

TEST(Paypal, TextSettersAreUndoableTheCurrencyIsNot)
{
    test::ContentTestDocument doc;
    Paypal paypal(QLocale::c());
    paypal.setDocument(&doc);
    QSignalSpy spy(&paypal, &Paypal::amountChanged);

    paypal.setAmount(u"1"_s);
    // Ending the turn after each change keeps the edits apart as separate undo steps, so that one
    // undo goes back from "2" to "1" and not straight to the empty text.
    test::endEventLoopTurn();
    paypal.setAmount(u"2"_s);
    test::endEventLoopTurn();
    paypal.setCurrencyType(0);
    test::endEventLoopTurn();
    // Three changes give three refreshes but two steps, because the currency change records none.
    EXPECT_EQ(doc.undo()->undoCount(), 2);
    EXPECT_EQ(doc.refreshCount, 3);

    doc.undo()->undo();
    EXPECT_EQ(paypal.amount(), u"1"_s);
    // The undo restores the amount alone; the later currency change stays and still shows as USD
    // in the displayed text.
    EXPECT_EQ(paypal.currencyType(), 0);
    EXPECT_EQ(doc.displayedText, base + u"payee@example.com&amount=1&currency_code=USD"_s);
    doc.undo()->undo();
    EXPECT_EQ(paypal.amount(), QString());
    EXPECT_EQ(doc.refreshCount, 5);
    // Undo goes through the same notification as a direct change: two sets and two undos make four
    // signals, and the refreshes rise from 3 to 5.
    EXPECT_EQ(spy.count(), 4);
    doc.undo()->redo();
    EXPECT_EQ(paypal.amount(), u"1"_s);

    // Setting the same text twice still records two steps for each setter.
    for (const auto setter : {&Paypal::setReceiver, &Paypal::setMessage}) {
        const int before = doc.undo()->undoCount();
        (paypal.*setter)(u"same"_s);
        test::endEventLoopTurn();
        (paypal.*setter)(u"same"_s);
        test::endEventLoopTurn();
        EXPECT_EQ(doc.undo()->undoCount(), before + 2);
    }
    // The last two steps both belong to the message. The first undo goes from "same" to "same",
    // and the second one reaches the empty text.
    doc.undo()->undo();
    doc.undo()->undo();
    EXPECT_EQ(paypal.message(), QString());
}

TEST(Paypal, PostChangeWritesTheDescriptionThenTheQuotedText)
{
    Paypal paypal(QLocale::c());
    const std::string out = test::capturedStdout([&] { paypal.setMessage(u"Tea \"green\""_s); });
    // The description prints the quotes of the message as they are and leaves the receiver empty,
    // whereas the URL escapes the quotes as %22 and fills in the placeholder.
    EXPECT_EQ(out,
              "Receiver: , Amount: , Message: Tea \"green\", Currency: 1\n"
              "\"https://www.paypal.com/cgi-bin/webscr?cmd=_xclick&business=payee@example.com"
              "&item_name=Tea%20%22green%22&currency_code=EUR\"\n");
}

TEST(Paypal, Description)
{
    auto paypal = makePaypal(u"r"_s, u"3"_s, u"m"_s, -7);
    // The description shows the raw number, not the EUR fallback that the URL would use for -7.
    EXPECT_EQ(paypal->description(), u"Receiver: r, Amount: 3, Message: m, Currency: -7"_s);
}

TEST(Paypal, EncodesInKeyOrderAndRoundTrips)
{
    auto paypal = makePaypal(u" r "_s, u"3,5"_s, u"m"_s, 99);
    // The key order is part of the stored form and differs from the order in the description.
    // Spaces around the receiver, the comma in the amount and the unknown currency 99 are written
    // unchanged.
    EXPECT_EQ(test::writtenRecord(paypal->encode()),
              QByteArray("{\n"
                         "  \"receiver\": \" r \",\n"
                         "  \"message\": \"m\",\n"
                         "  \"amount\": \"3,5\",\n"
                         "  \"currencyType\": 99\n"
                         "}\n"));
    auto back = test::decoded<Paypal>(test::writtenObject(paypal->encode()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->receiver(), u" r "_s);
    EXPECT_EQ(back->message(), u"m"_s);
    EXPECT_EQ(back->amount(), u"3,5"_s);
    EXPECT_EQ(back->currencyType(), 99);
    EXPECT_EQ(back->qrString(), paypal->qrString());
}

TEST(Paypal, DecodingKeepsTheStoredCurrency)
{
    QJsonObject object = test::writtenObject(Paypal(QLocale::c()).encode());
    // The encoded object holds 1 from the C locale, so reading back 5 proves that the stored value
    // wins over an initial one.
    object.insert(u"currencyType"_s, 5);
    auto back = test::decoded<Paypal>(object);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->currencyType(), 5);
}

TEST(Paypal, DecodingRequiresEveryKey)
{
    auto valid = test::writtenObject(Paypal(QLocale::c()).encode());
    // Each pair puts a value of the wrong kind under its key: numbers are not turned into text,
    // the text "1" is not an integer, and neither is 0.5.
    test::expectStrictKeys<Paypal>(valid,
                                   {{u"receiver"_s, 1},
                                    {u"message"_s, QJsonArray()},
                                    {u"amount"_s, 12.5},
                                    {u"currencyType"_s, u"1"_s},
                                    {u"currencyType"_s, 0.5}});
}

} // namespace
} // namespace wux
