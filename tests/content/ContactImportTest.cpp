/*
 * Checks how vCard data becomes a contact and how that contact is written out again as MECARD or
 * vCard text. Data goes through the parser into the contact's own fields and its four parts: name,
 * phone numbers, social profile and address. There are two ways in: creating a new contact, which
 * yields an empty one for unreadable data, and importing into an existing one, which then reports
 * failure and changes nothing. The preferred format comes from a settings store that the fixture
 * installs for the whole process during each test.
 */
#include "content/Contact.h"
#include "platform/SettingsStore.h"
#include "platform/VCardContact.h"
#include "support/TestSupport.h"
#include "ContentTestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

class ContactImportTest : public ::testing::Test
{
protected:
    // The store is a member, so it already exists when the constructor body installs it. The
    // destructor body takes it out before the members are destroyed, so the standard store does
    // not point to a dead object.
    ContactImportTest() { SettingsStore::setStandard(&m_store); }
    ~ContactImportTest() override { SettingsStore::setStandard(nullptr); }

    // Format 1 writes vCard text and format 0 MECARD. A test that does not call this gets 0.
    void preferFormat(qint64 format) { m_store.setValue(u"contactPreferredFormat"_s, format); }

    static QByteArray card(const char* name) { return test::readFixture(u"vcards/"_s + QString::fromLatin1(name)); }

    // Must stay declared before the store, whose initialiser takes its file path from this
    // directory. Members are destroyed in reverse order, so the directory also outlives the store.
    QTemporaryDir m_dir;
    SettingsStore m_store {m_dir.filePath(u"settings.json"_s)};
};

// Each part must lead to the contact as its content parent, while no document is set anywhere yet;
// the contact gets one later from its user.
void expectLinkedWithoutDocument(const Contact& contact)
{
    // The list type is spelled out because the four pointers have different types, from which no
    // common element type can be deduced.
    for (const ContentItem* part : std::initializer_list<const ContentItem*> {
             contact.nameComponents(), contact.phoneNumbers(), contact.social(), contact.address()}) {
        EXPECT_EQ(part->contentParent(), &contact);
        EXPECT_EQ(part->document(), nullptr);
    }
    EXPECT_EQ(contact.document(), nullptr);
}

TEST_F(ContactImportTest, Version21QuotedPrintableCard)
{
    preferFormat(1);
    const auto contact = Contact::fromVCardData(card("contact-v21.vcf"));
    EXPECT_EQ(contact->formatType(), 1);
    EXPECT_EQ(contact->nameComponents()->values(),
              (ContactNameComponents::Values {u"Jürgen"_s, u"Müller"_s, u"Karl"_s, u"Dr."_s, u"MBA"_s, u"Jogi"_s}));
    EXPECT_EQ(contact->jobTitle(), u"Chef"_s);
    EXPECT_EQ(contact->company(), u"Bäckerei, Müller & Co."_s);
    // Six numbers give four; the labels of the first two are kept.
    EXPECT_EQ(contact->phoneNumbers()->values(),
              (ContactPhoneNumbers::Values {u"+49 30 1"_s, 1, u"+49 170 2"_s, 2, u"+49 30 3"_s, u"+49 30 4"_s}));
    // All addresses share one text field, separated by commas. Both card texts split it again into
    // one EMAIL entry for each address.
    EXPECT_EQ(contact->email(), u"a@example.com,b@example.com,c@example.com"_s);
    EXPECT_EQ(contact->website(), u"https://example.com/a"_s);
    EXPECT_EQ(contact->address()->city(), u"Berlin"_s); // the first of two addresses
    expectLinkedWithoutDocument(*contact);

    // Phone code 1 is written as TYPE=WORK and 2 as TYPE=CELL; a number without a code gets a bare
    // TEL. The nickname is kept in the contact but does not appear in the text.
    EXPECT_EQ(contact->qrString().toStdString(),
              "BEGIN:VCARD\nVERSION:3.0\nN:Müller;Jürgen;Karl;Dr.;MBA\r\nFN:Dr. Jürgen Karl Müller MBA\r\n"
              "TITLE:Chef\r\nORG:Bäckerei\\, Müller & Co.\r\nTEL;TYPE=WORK:+49 30 1\r\nTEL;TYPE=CELL:+49 170 2\r\n"
              "TEL:+49 30 3\r\nTEL:+49 30 4\r\nEMAIL:a@example.com\r\nEMAIL:b@example.com\r\nEMAIL:c@example.com\r\n"
              "URL:https://example.com/a\r\nADR:;;Hauptstraße 1\\nHinterhaus;Berlin;;10115;Deutschland\r\n"
              "NOTE:Erste Zeile\\nzweite\\; Zeile\r\nEND:VCARD\r\n");
    // MECARD carries less: prefix, suffix, job title, company and phone types are left out, and
    // the middle name joins the given name. Line breaks in the street and note are dropped without
    // a space, which gives "Hauptstraße 1Hinterhaus".
    EXPECT_EQ(contact->makeMECARD().toStdString(),
              "MECARD:N:Müller,Jürgen Karl;TEL:+49 30 1;TEL:+49 170 2;TEL:+49 30 3;TEL:+49 30 4;"
              "EMAIL:a@example.com;EMAIL:b@example.com;EMAIL:c@example.com;URL:https\\://example.com/a;"
              "ADR:,,Hauptstraße 1Hinterhaus,Berlin,,10115,Deutschland;NOTE:Erste Zeilezweite\\; Zeile;;");
}

TEST_F(ContactImportTest, Version30CardWithGroups)
{
    const auto contact = Contact::fromVCardData(card("contact-v30-groups.vcf"));
    EXPECT_EQ(contact->formatType(), 0);
    // A custom label gives code 0; the address book's mobile label gives CELL.
    EXPECT_EQ(contact->phoneNumbers()->values(),
              (ContactPhoneNumbers::Values {u"+1 555 0100"_s, 0, u"+1 555 0101"_s, 2, u"+1 555 0102"_s, {}}));
    // The user name of the profile, on service 0 whatever its own service.
    EXPECT_EQ(contact->social()->values(), (ContactSocialProfile::Values {u"jqa"_s, 0}));
    EXPECT_EQ(contact->address()->values(),
              (ContactAddress::Values {u"1 Main Street\nBuilding 2"_s, u"Cupertino"_s, u"95014"_s, u"CA"_s,
                                       u"United States"_s}));
    expectLinkedWithoutDocument(*contact);

    // The same contact is written in both formats, so the differences below come from the format
    // alone. Service 0 gives the LinkedIn pair of lines in vCard, and MECARD has no entry for the
    // profile.
    contact->setFormatType(1);
    EXPECT_EQ(contact->qrString().toStdString(),
              "BEGIN:VCARD\nVERSION:3.0\nN:Appleseed;Johnny;;Mr.;\r\nFN:Mr. Johnny Appleseed\r\nTITLE:Head of R&D\r\n"
              "ORG:Acme\\, Inc.\r\nTEL:+1 555 0100\r\nTEL;TYPE=CELL:+1 555 0101\r\nTEL:+1 555 0102\r\n"
              "EMAIL:johnny@example.com\r\nURL:https://example.com/johnny\r\nitem1.URL:www.linkedin.com/in/jqa\r\n"
              "item1.X-ABLabel:LinkedIn\r\nADR:;;1 Main Street\\nBuilding 2;Cupertino;CA;95014;United States\r\n"
              "NOTE:Met at the fair\\, 2019\\; likes apples.\\nSecond line\r\nEND:VCARD\r\n");
    contact->setFormatType(0);
    EXPECT_EQ(contact->qrString().toStdString(),
              "MECARD:N:Appleseed,Johnny;TEL:+1 555 0100;TEL:+1 555 0101;TEL:+1 555 0102;EMAIL:johnny@example.com;"
              "URL:https\\://example.com/johnny;ADR:,,1 Main StreetBuilding 2,Cupertino,CA,95014,United States;"
              "NOTE:Met at the fair, 2019\\; likes apples.Second line;;");
}

TEST_F(ContactImportTest, Version40DataGivesTheFirstCardOnly)
{
    const auto contact = Contact::fromVCardData(card("contact-v40-two-cards.vcf"));
    EXPECT_EQ(contact->nameComponents()->familyName(), u"Doe"_s);
    EXPECT_EQ(contact->nameComponents()->givenName(), u"Jane"_s);
    // Two numbers fill the first two places with their codes; the other two stay empty.
    EXPECT_EQ(contact->phoneNumbers()->values(),
              (ContactPhoneNumbers::Values {u"+1-555-555-0110"_s, 1, u"+1-555-555-0111"_s, 2, {}, {}}));
    EXPECT_EQ(contact->email(), u"jane@example.com"_s);
    EXPECT_EQ(contact->social()->userName(), u"janedoe"_s);
    EXPECT_EQ(contact->address()->values(),
              (ContactAddress::Values {u"Am Markt 3"_s, u"Köln"_s, u"50667"_s, u"NRW"_s, u"Germany"_s}));
    EXPECT_EQ(contact->makeMECARD().toStdString(),
              "MECARD:N:Doe,Jane;TEL:+1-555-555-0110;TEL:+1-555-555-0111;EMAIL:jane@example.com;"
              "ADR:,,Am Markt 3,Köln,NRW,50667,Germany;;");
}

TEST_F(ContactImportTest, UnreadableDataGivesAnEmptyContactFromThePlainInitialiser)
{
    preferFormat(1);
    // Four ways to be unreadable: a fixture file, plain text, no data at all, and a complete card
    // with an unknown version. Each must still yield a contact, never a null pointer.
    for (const QByteArray& data : {card("contact-unreadable.vcf"), QByteArray("hello"), QByteArray(),
                                   QByteArray("BEGIN:VCARD\r\nVERSION:9.9\r\nEND:VCARD\r\n")}) {
        const auto contact = Contact::fromVCardData(data);
        EXPECT_EQ(contact->formatType(), 1) << data.toStdString();
        Contact::Values empty;
        // The format is the one value that does not come from the card, so it follows the
        // preference even when nothing could be read.
        empty.formatType = 1;
        EXPECT_EQ(contact->values(), empty) << data.toStdString();
        expectLinkedWithoutDocument(*contact);
    }
}

TEST_F(ContactImportTest, ImportReplacesEveryFieldAsOneUndoStep)
{
    test::ContentTestDocument doc;
    doc.undo()->setGroupsByEvent(false); // every registration outside a group is a step of its own
    Contact contact;
    contact.setDocument(&doc);
    // Hands the document on to the parts, so that their setters can register undo steps as well.
    contact.propagateDocument();
    contact.nameComponents()->setGivenName(u"Old"_s);
    // A service other than 0, so that the import's reset to 0 is a real change that undo has to
    // reverse.
    contact.social()->setServiceType(4);
    contact.setNote(u"old note"_s);
    const Contact::Values before = contact.values();
    const QString textBefore = contact.qrString();
    const int stepsBefore = doc.undo()->undoCount();
    const int refreshesBefore = doc.refreshCount;
    ContactNameComponents* const name = contact.nameComponents();
    QSignalSpy givenSpy(name, &ContactNameComponents::givenNameChanged);
    QSignalSpy noteSpy(&contact, &Contact::noteChanged);

    // Set only after the contact was created with format 0, so the format checked below must have
    // been taken over by the import itself.
    preferFormat(1);
    QString error;
    ASSERT_TRUE(contact.importVCardData(card("contact-v30-groups.vcf"), &error)) << error.toStdString();
    const Contact::Values imported = Contact::fromVCardData(card("contact-v30-groups.vcf"))->values();
    EXPECT_EQ(contact.values(), imported);
    EXPECT_EQ(contact.formatType(), 1);
    EXPECT_EQ(contact.nameComponents(), name); // the same parts, so bindings stay
    // Although the import touches fields of the contact and of its parts, it adds one step and one
    // refresh. Registering or refreshing for each field would leave half-imported states in the
    // undo history and on display.
    EXPECT_EQ(doc.undo()->undoCount(), stepsBefore + 1);
    EXPECT_EQ(doc.refreshCount, refreshesBefore + 1);
    EXPECT_EQ(doc.displayedText, contact.makeVCard());
    EXPECT_EQ(givenSpy.count(), 1);
    EXPECT_EQ(noteSpy.count(), 1);

    // Undo brings back the format too, so the displayed text changes from vCard back to the
    // earlier MECARD.
    doc.undo()->undo();
    EXPECT_EQ(contact.values(), before);
    EXPECT_EQ(doc.displayedText, textBefore);
    doc.undo()->redo();
    EXPECT_EQ(contact.values(), imported);
    EXPECT_EQ(doc.displayedText, contact.makeVCard());

    // The parts' own steps still work on top of the import.
    contact.nameComponents()->setGivenName(u"New"_s);
    doc.undo()->undo();
    EXPECT_EQ(contact.nameComponents()->givenName(), u"Johnny"_s);
}

TEST_F(ContactImportTest, UnreadableDataLeavesTheContactUntouched)
{
    test::ContentTestDocument doc;
    Contact contact;
    contact.setDocument(&doc);
    contact.setJobTitle(u"Keep"_s);
    // Closes the step of the job title before counting, so that a step added by a failed import
    // could not hide in the same group.
    test::endEventLoopTurn();
    const Contact::Values before = contact.values();
    const int steps = doc.undo()->undoCount();
    const int refreshes = doc.refreshCount;

    for (const QByteArray& data : {card("contact-unreadable.vcf"), QByteArray("not a card"), QByteArray(" \r\n")}) {
        QString error;
        EXPECT_FALSE(contact.importVCardData(data, &error)) << data.toStdString();
        EXPECT_FALSE(error.isEmpty()) << data.toStdString();
        EXPECT_FALSE(contact.importVCardData(data)) << data.toStdString(); // no error text wanted
    }
    // Ends the turn first, so that a change the failed imports had only scheduled would show up in
    // the checks too.
    test::endEventLoopTurn();
    EXPECT_EQ(contact.values(), before);
    EXPECT_EQ(doc.undo()->undoCount(), steps);
    EXPECT_EQ(doc.refreshCount, refreshes);
}

TEST_F(ContactImportTest, EraseIsOneUndoStepToAnEmptyCard)
{
    test::ContentTestDocument doc;
    // With grouping by turn the import and the erase would share one step, and a single undo would
    // take back both.
    doc.undo()->setGroupsByEvent(false);
    Contact contact;
    contact.setDocument(&doc);
    contact.propagateDocument();
    ASSERT_TRUE(contact.importVCardData(card("contact-v21.vcf")));
    const Contact::Values filled = contact.values();
    const int steps = doc.undo()->undoCount();

    contact.erase();
    EXPECT_EQ(contact.values(), Contact::Values {});
    // Without any values, only the prefix and the closing semicolon remain.
    EXPECT_EQ(doc.displayedText, u"MECARD:;"_s);
    EXPECT_EQ(doc.undo()->undoCount(), steps + 1);
    doc.undo()->undo();
    EXPECT_EQ(contact.values(), filled);
}

TEST_F(ContactImportTest, ImportedListsAreJoinedOrCutAsTheCardNeeds)
{
    VCardContact card;
    // Joined from left to right: nothing, then "a@x" with no comma since nothing stands before it,
    // then "a@x," for the empty third address, then "a@x,,b@y".
    card.emailAddresses = {QString(), u"a@x"_s, QString(), u"b@y"_s};
    card.urlAddresses = {u"https://first"_s, u"https://second"_s};
    card.organizationName = u" Org "_s;
    card.note = u" note "_s;
    const Contact contact(card);
    // No leading comma for an empty first address; an empty address later leaves an empty piece.
    EXPECT_EQ(contact.email(), u"a@x,,b@y"_s);
    EXPECT_EQ(contact.website(), u"https://first"_s);
    EXPECT_EQ(contact.company(), u" Org "_s); // not cleaned at import
    EXPECT_EQ(contact.note(), u" note "_s);
    EXPECT_EQ(contact.address()->values(), ContactAddress::Values {});
    // The empty piece between the commas gives no EMAIL entry. The note loses its outer spaces
    // only here, when the text is written, and the company has no place in a MECARD.
    EXPECT_EQ(contact.makeMECARD(), u"MECARD:EMAIL:a@x;EMAIL:b@y;URL:https\\://first;NOTE:note;;"_s);
    expectLinkedWithoutDocument(contact);

    VCardContact three;
    three.emailAddresses = {u"1@x"_s, u"2@x"_s, u"3@x"_s};
    EXPECT_EQ(Contact(three).email(), u"1@x,2@x,3@x"_s);
}

} // namespace
} // namespace wux
