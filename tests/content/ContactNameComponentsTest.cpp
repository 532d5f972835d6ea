/*
 * Exercises the name part of a contact, which keeps six texts and writes them as one MECARD field
 * and two vCard lines. A part built from an imported card keeps its blanks and line breaks, so
 * cleaning belongs to the writing and not to the storing. Most tests use a free part; the undo
 * test needs AttachedPart, which ties the part to a document and to an owner that counts reports.
 * There each edit is followed by the end of an event loop turn, and one undo step per turn is
 * expected.
 */
#include "content/ContactNameComponents.h"
#include "platform/JsonRecord.h"
#include "platform/VCardContact.h"
#include "support/TestSupport.h"
#include "ContactPartTestSupport.h"
#include "ContentTestSupport.h"
#include "StoredFormSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

// Returns the address of the caller's part so that a getter or another setter can be chained; the
// part must outlive that pointer. Prefix, suffix and nickname are left alone.
ContactNameComponents* named(ContactNameComponents& part, const QString& family, const QString& given,
                             const QString& middle)
{
    part.setFamilyName(family);
    part.setGivenName(given);
    part.setMiddleName(middle);
    return &part;
}

TEST(ContactNameComponents, NewPartWritesNoMecardFieldAndEmptyVCardLines)
{
    const ContactNameComponents part;
    // Qt compares a null and an empty QString as equal, so either passes here. vCard 3.0 requires
    // N and FN, so those two lines stay even without a name.
    EXPECT_EQ(part.mecardName(), QString());
    EXPECT_EQ(part.vCardName(), u"N:;;;;\r\nFN:\r\n"_s);
    EXPECT_EQ(part.contentParent(), nullptr);
}

TEST(ContactNameComponents, MecardNameField)
{
    // The comma follows the family name whenever a given or middle name comes after it, and the
    // middle name brings its own leading space even without a given name: F, nothing and M give
    // "F" + "," + " M", so "N:F, M;". With all three empty after cleaning, the whole field is left
    // out.
    const struct
    {
        QString family, given, middle, field;
    } cases[] = {
        {u"F"_s, u"G"_s, u""_s, u"N:F,G;"_s},
        {u"F"_s, u"G"_s, u"M"_s, u"N:F,G M;"_s},
        {u"F"_s, u""_s, u""_s, u"N:F;"_s},
        {u""_s, u"G"_s, u""_s, u"N:G;"_s},
        {u""_s, u"G"_s, u"M"_s, u"N:G M;"_s},
        {u"F"_s, u""_s, u"M"_s, u"N:F, M;"_s},
        {u""_s, u""_s, u"M"_s, u"N: M;"_s},
        {u""_s, u""_s, u""_s, u""_s},
        {u"  \t"_s, u"\n"_s, u" "_s, u""_s}, // nothing left after cleaning
        // A family name ending in a colon keeps its comma, so it does not run into the given name.
        {u"Foo:"_s, u"Bar"_s, u""_s, u"N:Foo\\:,Bar;"_s},
        {u"Foo:"_s, u""_s, u"M"_s, u"N:Foo\\:, M;"_s},
        {u"Foo:"_s, u""_s, u""_s, u"N:Foo\\:;"_s},
        {u":"_s, u"Bar"_s, u""_s, u"N:\\:,Bar;"_s},
        {u"Smith, Jr"_s, u"John"_s, u""_s, u"N:Smith, Jr,John;"_s}, // commas stay in MECARD
        {u" O;Neil "_s, u"Ann\nMarie"_s, u""_s, u"N:O\\;Neil,AnnMarie;"_s},
    };
    for (const auto& c : cases) {
        ContactNameComponents part;
        EXPECT_EQ(named(part, c.family, c.given, c.middle)->mecardName(), c.field) << c.field.toStdString();
    }
}

TEST(ContactNameComponents, VCardNameLines)
{
    ContactNameComponents part;
    // The N line has the order family, given, middle, prefix, suffix, while FN reads prefix,
    // given, middle, family, suffix. The comma is escaped for vCard but not for MECARD, and the
    // nickname appears in neither form.
    part.setFamilyName(u"Smith, Jr"_s);
    part.setGivenName(u" John "_s);
    part.setMiddleName(u"Q."_s);
    part.setNamePrefix(u"Dr."_s);
    part.setNameSuffix(u"PhD"_s);
    part.setNickname(u"Johnny"_s);
    EXPECT_EQ(part.vCardName(), u"N:Smith\\, Jr;John;Q.;Dr.;PhD\r\nFN:Dr. John Q. Smith\\, Jr PhD\r\n"_s);
    EXPECT_EQ(part.mecardName(), u"N:Smith, Jr,John Q.;"_s);
}

TEST(ContactNameComponents, HanKanaAndHangulFullNamesAreFamilyThenGivenWithoutSpace)
{
    // With both names in these scripts, FN joins family, middle and given without spaces: 王, 大 and
    // 小明 become 王大小明. A prefix is still set off by a space.
    const struct
    {
        QString family, given, middle, prefix, full;
    } cases[] = {
        {u"王"_s, u"小明"_s, {}, {}, u"王小明"_s},
        {u"山田"_s, u"太郎"_s, {}, {}, u"山田太郎"_s},
        {u"すずき"_s, u"ハナコ"_s, {}, {}, u"すずきハナコ"_s},
        {u"김"_s, u"민준"_s, {}, {}, u"김민준"_s},
        {u"王"_s, u"小明"_s, u"大"_s, {}, u"王大小明"_s},
        {u"王"_s, u"小明"_s, {}, u"Dr."_s, u"Dr. 王小明"_s},
        // Latin and mixed names stay in the Western order.
        {u"Yamada"_s, u"Taro"_s, {}, {}, u"Taro Yamada"_s},
        {u"Wang"_s, u"小明"_s, {}, {}, u"小明 Wang"_s},
    };
    for (const auto& c : cases) {
        ContactNameComponents part;
        named(part, c.family, c.given, c.middle)->setNamePrefix(c.prefix);
        // The expected N line is glued together from the raw inputs, which works as long as no row
        // holds text that would be trimmed or escaped.
        EXPECT_EQ(part.vCardName(),
                  u"N:"_s + c.family + u';' + c.given + u';' + c.middle + u';' + c.prefix + u";\r\nFN:"_s + c.full +
                      u"\r\n"_s)
            << c.full.toStdString();
    }
}

TEST(ContactNameComponents, NicknameAloneWritesNoName)
{
    ContactNameComponents part;
    part.setNickname(u"Jo"_s);
    EXPECT_EQ(part.mecardName(), QString());
    EXPECT_EQ(part.vCardName(), u"N:;;;;\r\nFN:\r\n"_s);
}

TEST(ContactNameComponents, LineBreaksAreDroppedFromTheOneLineNameValues)
{
    ContactNameComponents part;
    // The break goes away without leaving a space, and the CR LF pair goes as a whole. Kept, it
    // would end the content line in the middle of the name.
    part.setFamilyName(u"Mül\r\nler"_s);
    part.setGivenName(u"Jür\ngen"_s);
    EXPECT_EQ(part.vCardName(), u"N:Müller;Jürgen;;;\r\nFN:Jürgen Müller\r\n"_s);
}

TEST(ContactNameComponents, EverySetterUndoesAndTellsTheParent)
{
    using Setter = void (ContactNameComponents::*)(const QString&);
    using Getter = QString (ContactNameComponents::*)() const;
    const struct
    {
        const char* name;
        Setter set;
        Getter get;
    } fields[] = {
        {"givenName", &ContactNameComponents::setGivenName, &ContactNameComponents::givenName},
        {"familyName", &ContactNameComponents::setFamilyName, &ContactNameComponents::familyName},
        {"middleName", &ContactNameComponents::setMiddleName, &ContactNameComponents::middleName},
        {"namePrefix", &ContactNameComponents::setNamePrefix, &ContactNameComponents::namePrefix},
        {"nameSuffix", &ContactNameComponents::setNameSuffix, &ContactNameComponents::nameSuffix},
        {"nickname", &ContactNameComponents::setNickname, &ContactNameComponents::nickname},
    };
    for (const auto& f : fields) {
        test::AttachedPart<ContactNameComponents> attached;
        // The names bind to the members of attached itself, not to copies. AttachedPart declares
        // the part last, so it is destroyed first, while its document and owner still exist.
        auto& [doc, owner, part] = attached;
        // Qt's SIGNAL macro puts the digit 2 before a signature; a signal name put together at run
        // time needs the same prefix.
        const QByteArray signal = QByteArray("2") + f.name + "Changed()";
        QSignalSpy spy(&part, signal.constData());
        ASSERT_TRUE(spy.isValid()) << f.name;

        (part.*f.set)(u"a"_s);
        test::endEventLoopTurn();
        (part.*f.set)(u"a"_s); // the same value still registers and notifies
        test::endEventLoopTurn();
        EXPECT_EQ(doc.undo()->undoCount(), 2) << f.name;
        EXPECT_EQ(owner.changes, 2) << f.name;
        EXPECT_EQ(owner.lastPart, &part);
        EXPECT_EQ(spy.count(), 2) << f.name;

        // The first undo goes from "a" back to "a", the second to the empty text. Both notify the
        // owner, so its count goes from 2 to 4, and the redo makes it 5.
        doc.undo()->undo();
        doc.undo()->undo();
        EXPECT_EQ((part.*f.get)(), QString()) << f.name;
        EXPECT_EQ(owner.changes, 4) << f.name;
        doc.undo()->redo();
        EXPECT_EQ((part.*f.get)(), u"a"_s) << f.name;
        EXPECT_EQ(owner.changes, 5) << f.name;
        EXPECT_EQ(doc.refreshCount, 0); // a part never refreshes by itself
    }
}

TEST(ContactNameComponents, WithoutDocumentStoresAndNotifiesOnly)
{
    test::CountingOwner owner;
    ContactNameComponents part;
    part.setContentParent(&owner);
    part.setGivenName(QString()); // no text at all is the empty text
    EXPECT_FALSE(part.givenName().isNull());
    part.setGivenName(u"x"_s);
    EXPECT_EQ(part.givenName(), u"x"_s);
    EXPECT_EQ(owner.changes, 2);
}

TEST(ContactNameComponents, FromImportedContactCopiesUnchanged)
{
    VCardContact card;
    card.givenName = u" Given "_s;
    card.familyName = u"Fam\nily"_s;
    card.middleName = u"M"_s;
    card.namePrefix = u"P"_s;
    card.nameSuffix = u"S"_s;
    card.nickname = u"N"_s;
    card.formattedName = u"ignored"_s;
    const ContactNameComponents part(card);
    // Values lists the given name before the family name, the reverse of named(). The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(part.values(),
              (ContactNameComponents::Values {u" Given "_s, u"Fam\nily"_s, u"M"_s, u"P"_s, u"S"_s, u"N"_s}));
    EXPECT_EQ(part.contentParent(), nullptr);
    EXPECT_EQ(part.document(), nullptr);
}

TEST(ContactNameComponents, StoredFormRoundTripsAndReadsLeniently)
{
    ContactNameComponents part;
    part.setGivenName(u"G"_s);
    part.setFamilyName(u"F"_s);
    part.setMiddleName(u"M"_s);
    part.setNamePrefix(u"P"_s);
    part.setNameSuffix(u"S"_s);
    part.setNickname(u"N"_s);
    // Each field holds a different letter, so two swapped keys would show up. The comparison is
    // byte for byte and covers key order, indentation and the final newline.
    test::expectStoredFormRoundTrips(
        part,
        QByteArray("{\n  \"givenName\": \"G\",\n  \"familyName\": \"F\",\n  \"middleName\": \"M\",\n"
                   "  \"namePrefix\": \"P\",\n  \"nameSuffix\": \"S\",\n  \"nickname\": \"N\"\n}\n"));
    // A null reads like a missing key and an unknown key is skipped, but a value of the wrong type
    // fails the read.
    test::expectDecodesTo<ContactNameComponents>("{\"familyName\": null, \"unknown\": 3}", {});
    test::expectReadFailsAt<ContactNameComponents>("{\"givenName\": 5}", "givenName");
}

} // namespace
} // namespace wux
