/*
 * Checks the credit-transfer text that a SEPA item produces, along with undo, numeric input by
 * key, printed output and the stored form. Many cases fill an item through makeSepa and compare
 * qrString() with a text built on head, the four fixed opening lines. After these come the BIC,
 * receiver, IBAN, amount, purpose code, an empty line and the reference, which is not the order of
 * the members in SepaFields.
 */
#include "content/SEPA.h"
#include "support/TestSupport.h"
#include "ContentTestSupport.h"
#include "ReaderParsing.h"
#include "StoredFormSupport.h"

#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QSignalSpy>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

// Ends in a line feed, so what is appended starts on the BIC line. An expected text that goes on
// with another line feed therefore has an empty BIC.
const QString head = u"BCD\n002\n1\nSCT\n"_s;

// The cases fill this by position, so reordering the members would silently move values to other
// fields. Members left out stay empty.
struct SepaFields
{
    QString receiver {};
    QString iban {};
    QString amount {};
    QString reference {};
    QString bic {};
    QString purposeCode {};
};

std::unique_ptr<SEPA> makeSepa(const SepaFields& f)
{
    auto sepa = std::make_unique<SEPA>();
    sepa->setReceiver(f.receiver);
    sepa->setIban(f.iban);
    sepa->setAmount(f.amount);
    sepa->setReference(f.reference);
    sepa->setBic(f.bic);
    sepa->setPurposeCode(f.purposeCode);
    return sepa;
}

TEST(SEPA, NewItemGivesSevenLines)
{
    // An unset receiver and IBAN each give a single blank, and the empty lines after the IBAN are
    // left off.
    EXPECT_EQ(SEPA().qrString(), u"BCD\n002\n1\nSCT\n\n \n "_s);
}

// The rows show these limits: 11 characters for the BIC, 70 for the receiver, 34 for the IBAN, 12
// for the amount after "EUR", 4 for the purpose code and 140 for the reference. A BIC loses
// everything but letters and digits and is filled up with "X" to 8, so "abcdef" gives "ABCDEFXX",
// while 9 or 10 characters stay as they are.
TEST(SEPA, QRStringFromFields)
{
    // Repeated 71 times and cut to 70, this shows that the receiver limit counts visible
    // characters. Counting QString units would keep just 35 of them.
    const QString e = u"é"_s.normalized(QString::NormalizationForm_D); // two code points, one character
    const struct
    {
        // Outer blanks go before the cut and the result is not trimmed again: the purpose code "
        // gdd s " becomes "gdd s", is cut to four characters and gives "GDD " with a blank at its
        // end.
        SepaFields fields;
        // The text stops at the last line with content, but empty lines before it stay to hold
        // their places. An empty receiver or IBAN gives one blank, whereas one made up of blanks
        // or line breaks is trimmed to an empty line.
        QString expected;
    } cases[] = {
        {{u"   "_s}, head + u"\n\n "_s},
        {{u" Anna Muster\n"_s, u"de89 3704 0044 0532 0130 00"_s}, head + u"\nAnna Muster\nDE89370400440532013000"_s},
        {{u"N"_s, u"DE12-3456/78"_s, {}, {}, u" abcd-ef 12 "_s}, head + u"ABCDEF12\nN\nDE12345678"_s},
        {{u"N"_s, u"I"_s, {}, {}, u"abcdef"_s}, head + u"ABCDEFXX\nN\nI"_s},
        {{u"N"_s, u"I"_s, {}, {}, u"ABCDEFGHIJKLMN"_s}, head + u"ABCDEFGHIJK\nN\nI"_s},
        {{u"N"_s, u"I"_s, {}, {}, u"ABCDEFGHI"_s}, head + u"ABCDEFGHI\nN\nI"_s},
        {{u"N"_s, u"I"_s, {}, {}, u"ABCDEFGHIJ"_s}, head + u"ABCDEFGHIJ\nN\nI"_s},
        // A BIC with nothing usable in it gives no BIC at all.
        {{u"N"_s, u"I"_s, {}, {}, u"  "_s}, head + u"\nN\nI"_s},
        {{u"N"_s, u"I"_s, {}, {}, u"-/."_s}, head + u"\nN\nI"_s},
        {{u"N"_s, u"I"_s, u"12,50"_s}, head + u"\nN\nI\nEUR12.50"_s},
        {{u"N"_s, u"I"_s, u" 1 234,56 "_s}, head + u"\nN\nI\nEUR1234.56"_s},
        {{u"N"_s, u"I"_s, u"1.234,56"_s}, head + u"\nN\nI\nEUR1.234.56"_s},
        {{u"N"_s, u"I"_s, u"1234567890.12345"_s}, head + u"\nN\nI\nEUR1234567890.1"_s},
        {{u"N"_s, u"I"_s, u"1\u00A0000e"_s}, head + u"\nN\nI\nEUR1\u00A0000E"_s},
        {{u"N"_s, u"I"_s, u"5"_s, {}, {}, u" gdd s "_s}, head + u"\nN\nI\nEUR5\nGDD "_s},
        {{u"N"_s, u"I"_s, {}, {}, {}, u"abcde"_s}, head + u"\nN\nI\n\nABCD"_s},
        {{u"N"_s, u"I"_s, {}, u" Invoice 4711 "_s}, head + u"\nN\nI\n\n\n\nINVOICE 4711"_s},
        {{u"N"_s, u"I"_s, {}, QString(150, u'r')}, head + u"\nN\nI\n\n\n\n"_s + QString(140, u'R')},
        {{QString(75, u'n')}, head + u"\n"_s + QString(70, u'n') + u"\n "_s},
        {{e.repeated(71)}, head + u"\n"_s + e.repeated(70) + u"\n "_s},
        {{u"N"_s, u"de"_s + QString(40, u'1')}, head + u"\nN\nDE"_s + QString(32, u'1')},
        {{{}, {}, {}, {}, u"bicx5678"_s}, head + u"BICX5678\n \n "_s},
        {{u"Straße"_s, u"I"_s, {}, u"straße"_s}, head + u"\nStraße\nI\n\n\n\nSTRASSE"_s},
        {{u"N"_s, u"I"_s, u"1"_s, u"r"_s, u"b"_s, u"p"_s}, head + u"BXXXXXXX\nN\nI\nEUR1\nP\n\nR"_s},
        // A line break inside a value would start the next field: it is dropped.
        {{u"Max \nMuster"_s, u"DE89\n3704"_s}, head + u"\nMax Muster\nDE893704"_s},
        {{u"A\r\nB\rC\u2028D\u0085E\vF\fG\u2029H"_s, u"I"_s}, head + u"\nABCDEFGH\nI"_s},
        {{u"N"_s, u"I"_s, u"12,\n50"_s, u"Rechnung\r\n4711"_s, u"COBA\nDEFF"_s, u"GD\nDF"_s},
         head + u"COBADEFF\nN\nI\nEUR12.50\nGDDF\n\nRECHNUNG4711"_s},
        {{u"\n"_s, u"I"_s, {}, u"\r\n"_s}, head + u"\n\nI"_s},
        // Upper case comes before the cut: "ß" is "SS".
        {{u"N"_s, u"I"_s, {}, u"ß"_s.repeated(140)}, head + u"\nN\nI\n\n\n\n"_s + QString(140, u'S')},
        {{u"N"_s, u"I"_s, {}, {}, {}, u"ßßßß"_s}, head + u"\nN\nI\n\nSSSS"_s},
        {{u"N"_s, u"I"_s, u"ß"_s.repeated(10)}, head + u"\nN\nI\nEUR"_s + QString(12, u'S')},
        {{u"N"_s, u"ß"_s.repeated(20)}, head + u"\nN\n"_s + QString(34, u'S')},
        {{u"N"_s, u"I"_s, {}, {}, u"ßßß"_s}, head + u"SSSSSSXX\nN\nI"_s},
        {{u"N"_s, u"I"_s, {}, {}, u"ßßßßßß"_s}, head + u"SSSSSSSSSSS\nN\nI"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(makeSepa(c.fields)->qrString(), c.expected) << c.expected.toStdString();
}

TEST(SEPA, LineByLineReadersFindEveryFieldOnItsLine)
{
    // Each field carries at least one line break, of differing kinds, so a break let through in
    // any of them would add a line and shift the fields after it.
    const SepaFields typed {u"Max \nMuster\r\nGmbH"_s,
                            u"DE89 3704\n0044 0532 0130 00"_s,
                            u"1\n234,5"_s,
                            u"Invoice\u2028 4711\r"_s,
                            u"coba\r\ndeff"_s,
                            u"gd\vdf"_s};
    const QStringList lines = test::readEpcLines(makeSepa(typed)->qrString());
    // Asserted rather than expected, because the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(lines.size(), 11) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines.mid(0, 4), (QStringList {u"BCD"_s, u"002"_s, u"1"_s, u"SCT"_s}));
    EXPECT_EQ(lines[4], u"COBADEFF"_s);
    EXPECT_EQ(lines[5], u"Max MusterGmbH"_s);
    EXPECT_EQ(lines[6], u"DE89370400440532013000"_s);
    EXPECT_EQ(lines[7], u"EUR1234.5"_s);
    EXPECT_EQ(lines[8], u"GDDF"_s);
    // This line has no field of its own here, yet it must be present to keep the reference on the
    // eleventh line.
    EXPECT_EQ(lines[9], QString());
    EXPECT_EQ(lines[10], u"INVOICE 4711"_s);
}

TEST(SEPA, EverySetterIsUndoableAndRefreshes)
{
    test::ContentTestDocument doc;
    SEPA sepa;
    sepa.setDocument(&doc);
    const QMetaObject* meta = sepa.metaObject();
    // Starting at propertyOffset() skips inherited properties, so the loop covers those that SEPA
    // itself declares.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        QSignalSpy spy(&sepa, property.notifySignal());
        ASSERT_TRUE(property.write(&sepa, u"one"_s));
        test::endEventLoopTurn();
        // Writing the same value in a new turn makes a second undo step, which is why the first
        // undo below still reads "one" and the second one reads empty.
        ASSERT_TRUE(property.write(&sepa, u"one"_s));
        test::endEventLoopTurn();
        const int refreshes = doc.refreshCount;
        doc.undo()->undo();
        EXPECT_EQ(property.read(&sepa).toString(), u"one"_s) << property.name();
        doc.undo()->undo();
        EXPECT_EQ(property.read(&sepa).toString(), QString()) << property.name();
        EXPECT_EQ(doc.refreshCount, refreshes + 2);
        EXPECT_EQ(doc.displayedText, sepa.qrString());
        doc.undo()->redo();
        EXPECT_EQ(property.read(&sepa).toString(), u"one"_s) << property.name();
        // Two writes, two undos and one redo each notify once.
        EXPECT_EQ(spy.count(), 5);
    }
    // Without this count the test would also pass if the loop found no property at all.
    EXPECT_EQ(meta->propertyCount() - meta->propertyOffset(), 6);
}

TEST(SEPA, AmountByKeyTakesNumbersOnly)
{
    test::ContentTestDocument doc;
    SEPA sepa;
    sepa.setDocument(&doc);
    sepa.setAmount(u"7"_s);
    test::endEventLoopTurn();

    // Numbers become their shortest text: 0.1f gives "0.1", not the longer digits of its value as
    // a double, and 100.0 loses its fraction. The largest quint64 keeps all 20 digits, which a
    // detour through double would lose.
    const struct
    {
        QVariant value;
        QString expected;
    } numbers[] = {
        {QVariant(12.5), u"12.5"_s},
        {QVariant(0.1), u"0.1"_s},
        {QVariant(0.1f), u"0.1"_s},
        {QVariant(100.0), u"100"_s},
        {QVariant(12), u"12"_s},
        {QVariant(qint64(-3)), u"-3"_s},
        {QVariant(std::numeric_limits<quint64>::max()), u"18446744073709551615"_s},
    };
    for (const auto& c : numbers) {
        EXPECT_TRUE(sepa.setValue(c.value, u"amount"_s));
        EXPECT_EQ(sepa.amount(), c.expected);
    }
    test::endEventLoopTurn();

    // Set in a turn of its own, so that the undo further down leads back to the last number of the
    // table.
    sepa.setValue(QVariant(12.5), u"amount"_s);
    test::endEventLoopTurn();
    const int undoSteps = doc.undo()->undoCount();
    // A text is refused here although setAmount takes one. Refused values return false, leave the
    // amount alone and add no undo step.
    for (const QVariant& ignored :
         {QVariant(), QVariant(u"9"_s), QVariant(true), QVariant(std::numeric_limits<double>::quiet_NaN()),
          QVariant(std::numeric_limits<double>::infinity())}) {
        EXPECT_FALSE(sepa.setValue(ignored, u"amount"_s));
        EXPECT_EQ(sepa.amount(), u"12.5"_s);
    }
    EXPECT_EQ(doc.undo()->undoCount(), undoSteps);

    doc.undo()->undo();
    EXPECT_EQ(sepa.amount(), u"18446744073709551615"_s);

    // The limit to numbers belongs to the amount: the IBAN accepts a text by key.
    EXPECT_TRUE(sepa.setValue(u"DE00"_s, u"iban"_s));
    EXPECT_EQ(sepa.iban(), u"DE00"_s);
    EXPECT_FALSE(sepa.setValue(u"x"_s, u"noSuchKey"_s));
}

TEST(SEPA, PostChangeWritesTheQuotedDescriptionThenThePlainText)
{
    SEPA sepa;
    const std::string out = test::capturedStdout([&] { sepa.setReceiver(u"A \"B\""_s); });
    // The quotes are escaped in the description but not in the QR text. The blank before the final
    // line feed is the unset IBAN.
    EXPECT_EQ(out,
              "\"Receiver: A \\\"B\\\", Iban: , Amount: , Reference: , Bic: , Purpose: \"\n"
              "BCD\n002\n1\nSCT\n\nA \"B\"\n \n");
}

TEST(SEPA, Description)
{
    auto sepa = makeSepa({u"r"_s, u"i"_s, u"a"_s, u"f"_s, u"b"_s, u"p"_s});
    EXPECT_EQ(sepa->description(), u"Receiver: r, Iban: i, Amount: a, Reference: f, Bic: b, Purpose: p"_s);
}

TEST(SEPA, EncodesInKeyOrderAndRoundTrips)
{
    // The QR text would trim, upper-case or rewrite several of these values; the stored form keeps
    // them as typed.
    auto sepa = makeSepa({u" r "_s, u"de 1"_s, u"1,5"_s, u"ref"_s, u"bic"_s, u"gdds"_s});
    EXPECT_EQ(test::writtenRecord(sepa->encode()),
              QByteArray("{\n"
                         "  \"receiver\": \" r \",\n"
                         "  \"iban\": \"de 1\",\n"
                         "  \"amount\": \"1,5\",\n"
                         "  \"reference\": \"ref\",\n"
                         "  \"bic\": \"bic\",\n"
                         "  \"purposeCode\": \"gdds\"\n"
                         "}\n"));
    // QJsonObject sorts its keys, so the equal second encoding shows that the order comes from
    // encode() and not from the record that was read.
    auto back = test::decoded<SEPA>(test::writtenObject(sepa->encode()));
    ASSERT_TRUE(back);
    EXPECT_EQ(test::writtenRecord(back->encode()), test::writtenRecord(sepa->encode()));
    EXPECT_EQ(back->qrString(), sepa->qrString());
}

TEST(SEPA, DecodingRequiresEveryKey)
{
    auto valid = test::writtenObject(SEPA().encode());
    // The number 12.5 is refused for a stored amount, although setValue accepts it for the same
    // key.
    test::expectStrictKeys<SEPA>(valid,
                                 {{u"receiver"_s, 1},
                                  {u"iban"_s, true},
                                  {u"amount"_s, 12.5},
                                  {u"reference"_s, QJsonObject()},
                                  {u"bic"_s, QJsonArray()},
                                  {u"purposeCode"_s, 0}});
}

} // namespace
} // namespace wux
