/*
 * Exercises the phone part of a contact, which holds four number texts and two label codes and
 * writes them as TEL fields for MECARD and vCard. One text may hold several numbers separated by
 * commas, and all of them share that text's label. Further tests cover the mapping of imported
 * labels to codes, the cut of an imported list to four numbers, undo with reports to the owner,
 * and the stored form. The tests of written text use a part without document or owner; the undo
 * test uses an attached one.
 */
#include "content/ContactPhoneNumbers.h"
#include "platform/JsonRecord.h"
#include "support/TestSupport.h"
#include "ContactPartTestSupport.h"
#include "ContentTestSupport.h"
#include "StoredFormSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

// One row of input in the order of the part's values. The third and fourth numbers have no label
// beside them.
struct Numbers
{
    // Each argument has a default, so a row can stop after the last value it needs. The
    // constructor must stay implicit, because the nested braces in the case table convert through
    // it.
    Numbers(QString p1 = {}, qint64 l1 = 0, QString p2 = {}, qint64 l2 = 0, QString p3 = {}, QString p4 = {})
        : phone1(std::move(p1))
        , label1(l1)
        , phone2(std::move(p2))
        , label2(l2)
        , phone3(std::move(p3))
        , phone4(std::move(p4))
    {
    }
    QString phone1;
    qint64 label1 = 0;
    QString phone2;
    qint64 label2 = 0;
    QString phone3;
    QString phone4;
};

void fill(ContactPhoneNumbers& part, const Numbers& n)
{
    part.setPhone1(n.phone1);
    part.setLabel1Type(n.label1);
    part.setPhone2(n.phone2);
    part.setLabel2Type(n.label2);
    part.setPhone3(n.phone3);
    part.setPhone4(n.phone4);
}

TEST(ContactPhoneNumbers, CardFragments)
{
    // The text is split at commas, empty pieces are dropped, and what is left is cleaned:
    // ",111,,222," with code 3 leaves 111 and 222, both as HOME. As the empty check comes before
    // the cleaning, a piece of three blanks passes it and ends up as an empty value. MECARD
    // escapes both the semicolon and the colon, vCard just the semicolon.
    const struct
    {
        Numbers numbers;
        QString mecard;
        QString vcard;
    } cases[] = {
        {{}, u""_s, u""_s},
        {{u"111"_s, 2}, u"TEL:111;"_s, u"TEL;TYPE=CELL:111\r\n"_s},
        {{u"111,222"_s, 1}, u"TEL:111;TEL:222;"_s, u"TEL;TYPE=WORK:111\r\nTEL;TYPE=WORK:222\r\n"_s},
        {{u""_s, 0, u"333"_s, 0}, u"TEL:333;"_s, u"TEL:333\r\n"_s},
        {{u""_s, 0, u""_s, 0, u"444"_s}, u"TEL:444;"_s, u"TEL:444\r\n"_s},
        {{u"111,222"_s, 0, u"333"_s, 0, u"444"_s},
         u"TEL:111;TEL:222;TEL:333;TEL:444;"_s,
         u"TEL:111\r\nTEL:222\r\nTEL:333\r\nTEL:444\r\n"_s},
        // Empty pieces vanish; pieces are cleaned after the split.
        {{u",111,,222,"_s, 3}, u"TEL:111;TEL:222;"_s, u"TEL;TYPE=HOME:111\r\nTEL;TYPE=HOME:222\r\n"_s},
        {{u" +49 30 1 , 2"_s, 5}, u"TEL:+49 30 1;TEL:2;"_s, u"TEL;TYPE=OTHER:+49 30 1\r\nTEL;TYPE=OTHER:2\r\n"_s},
        // A piece of blanks only still gives a field with an empty value.
        {{u"   "_s, 4}, u"TEL:;"_s, u"TEL;TYPE=FAX:\r\n"_s},
        // Codes outside 1 to 5 have no type; the second label applies to the second number only.
        {{u"1"_s, 7, u"2"_s, 4}, u"TEL:1;TEL:2;"_s, u"TEL:1\r\nTEL;TYPE=FAX:2\r\n"_s},
        {{u"1"_s, -1, u"2"_s, 6}, u"TEL:1;TEL:2;"_s, u"TEL:1\r\nTEL:2\r\n"_s},
        // The third and fourth numbers never carry a type.
        {{u""_s, 1, u""_s, 2, u"3"_s, u"4,5"_s}, u"TEL:3;TEL:4;TEL:5;"_s, u"TEL:3\r\nTEL:4\r\nTEL:5\r\n"_s},
        // Escapes per form; a line break inside a number is dropped.
        {{u"1;2:3\n4"_s, 1}, u"TEL:1\\;2\\:34;"_s, u"TEL;TYPE=WORK:1\\;2:34\r\n"_s},
    };
    for (const auto& c : cases) {
        ContactPhoneNumbers part;
        fill(part, c.numbers);
        EXPECT_EQ(part.mecardPhones(), c.mecard) << c.mecard.toStdString();
        EXPECT_EQ(part.vCardPhones(), c.vcard) << c.vcard.toStdString();
    }
}

TEST(ContactPhoneNumbers, LabelCodesOfImportedLabels)
{
    // Several labels share a code, so the imported label can't be recovered from it: Main and
    // IPhone join Mobile on 2, and the three fax labels meet on 4. Pager and Custom get 0, which
    // writes a TEL line without a type.
    const std::pair<PhoneLabel, qint64> cases[] = {
        {PhoneLabel::None, 0},     {PhoneLabel::Work, 1},   {PhoneLabel::Home, 3},    {PhoneLabel::Mobile, 2},
        {PhoneLabel::Main, 2},     {PhoneLabel::IPhone, 2}, {PhoneLabel::HomeFax, 4}, {PhoneLabel::WorkFax, 4},
        {PhoneLabel::OtherFax, 4}, {PhoneLabel::Pager, 0},  {PhoneLabel::Other, 5},   {PhoneLabel::Custom, 0},
    };
    for (const auto& [label, code] : cases)
        EXPECT_EQ(ContactPhoneNumbers::labelType(label), code) << int(label);
}

TEST(ContactPhoneNumbers, FromImportedNumbersTakesFourAndTwoLabels)
{
    const std::vector<VCardPhoneNumber> numbers = {
        {u"1"_s, PhoneLabel::Custom, u"Boat"_s}, {u" 2 "_s, PhoneLabel::WorkFax, {}}, {u"3"_s, PhoneLabel::Home, {}},
        {u"4"_s, PhoneLabel::Work, {}},          {u"5"_s, PhoneLabel::Mobile, {}},    {u"6"_s, PhoneLabel::None, {}},
    };
    // The fifth and sixth numbers are left out, and so are the labels of the third and fourth.
    // Custom gives code 0 and its text "Boat" is not kept. The blanks around 2 stay, since
    // cleaning happens on writing.
    const ContactPhoneNumbers part(numbers);
    EXPECT_EQ(part.values(), (ContactPhoneNumbers::Values {u"1"_s, 0, u" 2 "_s, 4, u"3"_s, u"4"_s}));
    EXPECT_EQ(part.contentParent(), nullptr);

    // With fewer than four numbers the remaining slots keep their defaults, an empty text and code
    // 0.
    const ContactPhoneNumbers one(std::vector<VCardPhoneNumber> {{u"9"_s, PhoneLabel::IPhone, {}}});
    EXPECT_EQ(one.values(), (ContactPhoneNumbers::Values {u"9"_s, 2, {}, 0, {}, {}}));
    EXPECT_EQ(ContactPhoneNumbers(std::vector<VCardPhoneNumber> {}).values(), ContactPhoneNumbers::Values {});
}

TEST(ContactPhoneNumbers, SettersUndoAndTellTheParent)
{
    test::AttachedPart<ContactPhoneNumbers> attached;
    auto& [doc, owner, part] = attached;
    QSignalSpy labelSpy(&part, &ContactPhoneNumbers::label2TypeChanged);
    QSignalSpy phoneSpy(&part, &ContactPhoneNumbers::phone4Changed);

    // Each edit gets a turn of its own, so three edits make three undo steps, although the last
    // one sets phone4 to the text it already has.
    part.setLabel2Type(3);
    test::endEventLoopTurn();
    part.setPhone4(u"44"_s);
    test::endEventLoopTurn();
    part.setPhone4(u"44"_s);
    test::endEventLoopTurn();
    EXPECT_EQ(doc.undo()->undoCount(), 3);
    EXPECT_EQ(owner.changes, 3);

    // Steps come back newest first: "44" to "44", then "44" to empty, then the label from 3 to 0.
    doc.undo()->undo();
    doc.undo()->undo();
    EXPECT_EQ(part.phone4(), QString());
    doc.undo()->undo();
    EXPECT_EQ(part.label2Type(), 0);
    EXPECT_EQ(owner.changes, 6);
    doc.undo()->redo();
    EXPECT_EQ(part.label2Type(), 3);
    // The label changed on set, undo and redo, which makes 3; phone4 was set twice and undone
    // twice, which makes 4.
    EXPECT_EQ(labelSpy.count(), 3);
    EXPECT_EQ(phoneSpy.count(), 4);
}

TEST(ContactPhoneNumbers, StoredFormRoundTripsAndReadsLeniently)
{
    ContactPhoneNumbers part;
    // Code 9 has no type, yet it is stored and read back unchanged. Unknown codes are tolerated on
    // writing the card and not corrected in the record.
    fill(part, {u"1"_s, 2, u"2"_s, 9, u"3"_s, u"4"_s});
    test::expectStoredFormRoundTrips(
        part,
        QByteArray("{\n  \"phone1\": \"1\",\n  \"label1Type\": 2,\n  \"phone2\": \"2\",\n"
                   "  \"label2Type\": 9,\n  \"phone3\": \"3\",\n  \"phone4\": \"4\"\n}\n"));
    test::expectDecodesTo<ContactPhoneNumbers>("{\"phone1\": \"7\", \"label2Type\": null}", {u"7"_s, 0, {}, 0, {}, {}});

    // Labels must be whole numbers and phones must be texts. Neither "2" nor 1.5 is converted for
    // a label, and the number 3 is no phone text.
    for (const QByteArray& broken :
         {QByteArray("{\"label1Type\": \"2\"}"), QByteArray("{\"label2Type\": 1.5}"), QByteArray("{\"phone3\": 3}")}) {
        JsonRecord wrong = test::recordFrom(broken);
        EXPECT_FALSE(ContactPhoneNumbers::decode(wrong)) << broken.toStdString();
        EXPECT_TRUE(wrong.failed());
    }
}

} // namespace
} // namespace wux
