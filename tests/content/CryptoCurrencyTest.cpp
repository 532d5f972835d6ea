/*
 * Pins down the payment text, the undo behaviour and the stored form of a CryptoCurrency item. The
 * text consists of the scheme name, the receiver as typed and a query with the percent-encoded
 * amount and message, each left out when empty. Values enter through the setters and are checked
 * in the text, in an attached document, on standard output and in the encoded record. The scheme
 * number is kept as given even where no name belongs to it, so the text alone does not tell which
 * number is stored.
 */
#include "content/CryptoCurrency.h"
#include "support/TestSupport.h"
#include "ContentTestSupport.h"
#include "ReaderParsing.h"
#include "StoredFormSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

// The item gets no document, so these setter calls leave no undo steps behind.
std::unique_ptr<CryptoCurrency> makeCrypto(const QString& receiver, const QString& amount, const QString& message,
                                           qint64 scheme)
{
    auto item = std::make_unique<CryptoCurrency>();
    item->setReceiver(receiver);
    item->setAmount(amount);
    item->setMessage(message);
    item->setSchemeType(scheme);
    return item;
}

TEST(CryptoCurrency, NewItem)
{
    CryptoCurrency item;
    EXPECT_EQ(item.qrString(), u"bitcoin:"_s);
    EXPECT_EQ(item.schemeType(), 0);
}

TEST(CryptoCurrency, SchemeNames)
{
    // The position in this list is the scheme number, so its order matters: 4 has to give ethereum
    // and 7 litecoin.
    const char16_t* names[] = {u"bitcoin", u"bitcoincash", u"bitcoin-cash", u"bitcoin-sv", u"ethereum", u"monero",
                               u"ripple",  u"litecoin",    u"dash",         u"zcash",      u"dogecoin"};
    for (qint64 i = 0; i < qint64(std::size(names)); ++i)
        EXPECT_EQ(makeCrypto(u"a"_s, {}, {}, i)->qrString(), QString::fromUtf16(names[i]) + u":a"_s);
    // 11 is the first number past the eleven names. Numbers outside 0 to 10 are written as
    // bitcoin, but the item still returns the number it was given.
    for (const qint64 outside : {qint64(11), qint64(-1), std::numeric_limits<qint64>::min()}) {
        auto item = makeCrypto(u"a"_s, {}, {}, outside);
        EXPECT_EQ(item->qrString(), u"bitcoin:a"_s);
        EXPECT_EQ(item->schemeType(), outside);
    }
}

TEST(CryptoCurrency, QRStringFromFields)
{
    // A typed %41 becomes %2541, so that decoding once gives %41 back and not the letter A. The
    // question mark appears only when a parameter follows, and the receiver keeps even its leading
    // spaces.
    const struct
    {
        QString receiver;
        QString amount;
        QString message;
        qint64 scheme;
        QString expected;
    } cases[] = {
        {u"1BoatSLRHtKNngkdXEeobR76b53LETtpyT"_s, {}, {}, 0, u"bitcoin:1BoatSLRHtKNngkdXEeobR76b53LETtpyT"_s},
        {u"addr"_s, {}, u"thanks"_s, 0, u"bitcoin:addr?message=thanks"_s},
        {u"addr"_s, u"0.5"_s, {}, 4, u"ethereum:addr?amount=0.5"_s},
        {u"addr"_s, u" 0.5 "_s, u"Tea & cake"_s, 7, u"litecoin:addr?amount=%200.5%20&message=Tea%20%26%20cake"_s},
        {u"  addr"_s, {}, u"a=b?c#d+e Grüße"_s, 0, u"bitcoin:  addr?message=a%3Db%3Fc%23d%2Be%20Gr%C3%BC%C3%9Fe"_s},
        // Escapes typed reach the reader as typed.
        {u"addr"_s, {}, u"%41"_s, 0, u"bitcoin:addr?message=%2541"_s},
        {u"addr"_s, u"5%"_s, u"100% sure"_s, 0, u"bitcoin:addr?amount=5%25&message=100%25%20sure"_s},
        {u"addr"_s, u"1.5e-3"_s, u"line\nbreak~"_s, 0, u"bitcoin:addr?amount=1.5e-3&message=line%0Abreak~"_s},
        {{}, {}, u"m"_s, 1, u"bitcoincash:?message=m"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(makeCrypto(c.receiver, c.amount, c.message, c.scheme)->qrString(), c.expected)
            << c.expected.toStdString();
}

TEST(CryptoCurrency, PaymentAppsThatDecodeTheQueryGetTheTypedValues)
{
    const struct
    {
        QString amount;
        QString message;
    } cases[] = {
        {u"0.001"_s, u"Tea & cake = 5€ + tip, 100% thanks?"_s},
        {u"1,5"_s, u"%41%"_s},
        {{}, u"#1 a=b&c"_s},
        {u"2+2"_s, {}},
    };
    for (const auto& c : cases) {
        const QString text = makeCrypto(u"addr"_s, c.amount, c.message, 0)->qrString();
        const test::ReadQuery read = test::readQuery(text);
        EXPECT_TRUE(read.decoded) << text.toStdString();
        EXPECT_EQ(read.head, u"bitcoin:addr"_s);
        QStringList names;
        if (!c.amount.isEmpty())
            names << u"amount"_s;
        if (!c.message.isEmpty())
            names << u"message"_s;
        // Comparing the whole list also catches extra names: an unencoded ampersand in "#1 a=b&c"
        // would cut the message short and start another parameter.
        EXPECT_EQ(read.names, names) << text.toStdString();
        // Compared for empty fields too, so a name that is absent has to read as an empty string.
        EXPECT_EQ(read.value(u"amount"_s), c.amount) << text.toStdString();
        EXPECT_EQ(read.value(u"message"_s), c.message) << text.toStdString();
    }
}

TEST(CryptoCurrency, TextSettersAreUndoableTheSchemeIsNot)
{
    test::ContentTestDocument doc;
    CryptoCurrency item;
    item.setDocument(&doc);
    QSignalSpy spy(&item, &CryptoCurrency::messageChanged);

    item.setReceiver(u"addr"_s);
    test::endEventLoopTurn();
    item.setMessage(u"first"_s);
    test::endEventLoopTurn();
    item.setMessage(u"second"_s);
    test::endEventLoopTurn();
    item.setAmount(u"1"_s);
    test::endEventLoopTurn();
    item.setSchemeType(8);
    test::endEventLoopTurn();
    // The receiver, two messages and the amount make four steps. Setting the scheme adds the fifth
    // refresh but no step.
    EXPECT_EQ(doc.undo()->undoCount(), 4);
    EXPECT_EQ(doc.refreshCount, 5);
    EXPECT_EQ(doc.displayedText, u"dash:addr?amount=1&message=second"_s);

    // These take back the amount and then the second message. The scheme was set after both and
    // stays at 8, so the text still begins with dash.
    doc.undo()->undo();
    doc.undo()->undo();
    EXPECT_EQ(item.amount(), QString());
    EXPECT_EQ(item.message(), u"first"_s);
    EXPECT_EQ(item.schemeType(), 8);
    EXPECT_EQ(doc.displayedText, u"dash:addr?message=first"_s);
    EXPECT_EQ(doc.refreshCount, 7);
    doc.undo()->redo();
    EXPECT_EQ(item.message(), u"second"_s);
    EXPECT_EQ(doc.displayedText, u"dash:addr?message=second"_s);
    // Two setter calls, one undo and one redo changed the message; undoing the amount does not
    // emit this signal.
    EXPECT_EQ(spy.count(), 4);
}

TEST(CryptoCurrency, PostChangeWritesTheQuotedText)
{
    CryptoCurrency item;
    const std::string out = test::capturedStdout([&] {
        item.setReceiver(u"a\"b\n"_s);
        item.setMessage(u"say \"hi\"\n"_s);
    });
    // Each setter writes one line, even without a document. The line break in the receiver is
    // escaped and so cannot split the line, while the one in the message is already %0A.
    EXPECT_EQ(out, "\"bitcoin:a\\\"b\\n\"\n\"bitcoin:a\\\"b\\n?message=say%20%22hi%22%0A\"\n");
}

TEST(CryptoCurrency, Description)
{
    auto item = makeCrypto(u"r"_s, u"1"_s, u"m"_s, 2);
    EXPECT_EQ(item->description(), u"Receiver: r, Amount: 1, Message: m, Scheme: bitcoin-cash"_s);
    // The description uses the same fallback name as the payment text for a number outside the
    // list.
    item->setSchemeType(42);
    EXPECT_EQ(item->description(), u"Receiver: r, Amount: 1, Message: m, Scheme: bitcoin"_s);
}

TEST(CryptoCurrency, EncodesInKeyOrderAndRoundTrips)
{
    // The leading space and the scheme -4 show that values are stored as they are, neither trimmed
    // nor brought into range.
    auto item = makeCrypto(u" r"_s, u"1"_s, u"m&n"_s, -4);
    EXPECT_EQ(test::writtenRecord(item->encode()),
              QByteArray("{\n"
                         "  \"receiver\": \" r\",\n"
                         "  \"amount\": \"1\",\n"
                         "  \"message\": \"m&n\",\n"
                         "  \"schemeType\": -4\n"
                         "}\n"));
    auto back = test::decoded<CryptoCurrency>(test::writtenObject(item->encode()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->receiver(), u" r"_s);
    EXPECT_EQ(back->amount(), u"1"_s);
    EXPECT_EQ(back->message(), u"m&n"_s);
    EXPECT_EQ(back->schemeType(), -4);
}

TEST(CryptoCurrency, DecodingRequiresEveryKey)
{
    // A new item's record has every key and serves as the valid starting point. The pairs below
    // give a key a value of another JSON type; the text "0" and true must not pass as a scheme
    // number.
    auto valid = test::writtenObject(CryptoCurrency().encode());
    test::expectStrictKeys<CryptoCurrency>(valid,
                                           {{u"receiver"_s, 1},
                                            {u"amount"_s, 0.5},
                                            {u"message"_s, false},
                                            {u"schemeType"_s, u"0"_s},
                                            {u"schemeType"_s, true}});
}

} // namespace
} // namespace wux
