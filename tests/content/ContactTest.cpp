/*
 * Exercises the whole contact, which joins its own texts with the name, phone, social and address
 * parts into one MECARD or vCard text. The format code decides which of the two the QR text uses.
 * A change in a part travels to the contact through the content parent link, and the contact then
 * refreshes its document with the complete card. Undo steps for a part need the document link too,
 * which reaches the parts through propagateDocument and not through setDocument. The last tests
 * cover the stored form, its defaults and its failures.
 */
#include "content/Contact.h"
#include "platform/DefaultsSettings.h"
#include "platform/JsonRecord.h"
#include "platform/SettingsStore.h"
#include "support/TestSupport.h"
#include "ContentTestSupport.h"
#include "StoredFormSupport.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

// A standard settings store of the test's own, so the preferred format is under its control.
class ContactTest : public ::testing::Test
{
protected:
    // The body runs after the members are built, so the store exists when it becomes the standard
    // one. The destructor body runs before the members go, so the standard pointer is cleared
    // while the store is still alive.
    ContactTest() { SettingsStore::setStandard(&m_store); }
    ~ContactTest() override { SettingsStore::setStandard(nullptr); }

    // Has to be called before the Contact under test is created, as the preference is read during
    // construction.
    void preferFormat(const QVariant& value) { m_store.setValue(u"contactPreferredFormat"_s, value); }

    // Must stay ahead of m_store: the store's path is taken from this directory, and members are
    // destroyed in reverse, so the directory is removed last.
    QTemporaryDir m_dir;
    SettingsStore m_store {m_dir.filePath(u"settings.json"_s)};
};

// These two lines end in a bare line feed, while the lines after them end in CR LF. The expected
// cards depend on that difference.
const QString kHeader = u"BEGIN:VCARD\nVERSION:3.0\n"_s;

// The contact of the worked example: no social profile, a street and a city only.
void fillExample(Contact& contact)
{
    contact.nameComponents()->setFamilyName(u"Smith"_s);
    contact.nameComponents()->setGivenName(u"John"_s);
    contact.nameComponents()->setNamePrefix(u"Dr."_s);
    contact.setJobTitle(u"Engineer"_s);
    // The comma here is part of the name and gets escaped in vCard, whereas the comma in the
    // e-mail text below separates two addresses.
    contact.setCompany(u"Acme, Inc."_s);
    contact.phoneNumbers()->setPhone1(u"111"_s);
    contact.phoneNumbers()->setLabel1Type(2);
    contact.phoneNumbers()->setPhone3(u"333"_s);
    contact.setEmail(u"E1,E2"_s);
    contact.setWebsite(u"W"_s);
    contact.address()->setStreet(u"S"_s);
    contact.address()->setCity(u"C"_s);
    contact.setNote(u"T"_s);
}

TEST_F(ContactTest, ExampleCardInBothForms)
{
    Contact contact;
    fillExample(contact);
    // Prefix, job title and company have no place in MECARD. The address has seven positions, with
    // the street third and the city fourth, and empty ones keep their commas. The last semicolon
    // closes the card, after the one that ends NOTE.
    EXPECT_EQ(contact.makeMECARD().toUtf8(),
              QByteArray("MECARD:N:Smith,John;TEL:111;TEL:333;EMAIL:E1;EMAIL:E2;URL:W;ADR:,,S,C,,,;NOTE:T;;"));
    EXPECT_EQ(contact.makeVCard().toUtf8(),
              QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:Smith;John;;Dr.;\r\nFN:Dr. John Smith\r\nTITLE:Engineer\r\n"
                         "ORG:Acme\\, Inc.\r\nTEL;TYPE=CELL:111\r\nTEL:333\r\nEMAIL:E1\r\nEMAIL:E2\r\nURL:W\r\n"
                         "ADR:;;S;C;;;\r\nNOTE:T\r\nEND:VCARD\r\n"));
}

TEST_F(ContactTest, EmptyCardInBothForms)
{
    const Contact contact;
    // Empty fields are left out altogether. In MECARD just the closing semicolon remains; in vCard
    // the N and FN lines stay because version 3.0 requires them.
    EXPECT_EQ(contact.makeMECARD(), u"MECARD:;"_s);
    EXPECT_EQ(contact.makeVCard(), kHeader + u"N:;;;;\r\nFN:\r\nEND:VCARD\r\n"_s);
}

TEST_F(ContactTest, FormatTypeSelectsTheForm)
{
    Contact contact;
    contact.nameComponents()->setGivenName(u"G"_s);
    // Code 1 selects vCard; the other codes tried, negative and too large ones included, give
    // MECARD.
    const std::pair<qint64, bool> cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto& [format, vCard] : cases) {
        contact.setFormatType(format);
        EXPECT_EQ(contact.qrString(), vCard ? contact.makeVCard() : contact.makeMECARD()) << format;
        // The check above compares the contact with its own output, so this one looks at the text
        // itself to make sure that the two forms really differ.
        EXPECT_EQ(contact.qrString().startsWith(u"BEGIN:VCARD\nVERSION:3.0\nN:"_s), vCard) << format;
    }
}

TEST_F(ContactTest, FieldsOfEachForm)
{
    // Each row fills an otherwise empty contact, so the expected texts hold just the fields under
    // test. E-mail splits like the phone numbers: ",a@x,,b@y," leaves two addresses, and a blank
    // piece gives an empty field. In the note, a CR LF becomes a single escaped \n for vCard and
    // vanishes in MECARD. The colon of a web address is escaped in MECARD but not in vCard.
    const struct
    {
        const char* name;
        std::function<void(Contact&)> fill;
        QString mecardFields; // between "MECARD:" and the final ";"
        QString vCardLines;   // between the FN line and END
    } cases[] = {
        {"colon in web address", [](Contact& c) { c.setWebsite(u"https://example.com/a"_s); },
         u"URL:https\\://example.com/a;"_s, u"URL:https://example.com/a\r\n"_s},
        {"doubled and trailing commas", [](Contact& c) { c.setEmail(u",a@x,,b@y,"_s); }, u"EMAIL:a@x;EMAIL:b@y;"_s,
         u"EMAIL:a@x\r\nEMAIL:b@y\r\n"_s},
        {"blank e-mail piece", [](Contact& c) { c.setEmail(u"a@x,  "_s); }, u"EMAIL:a@x;EMAIL:;"_s,
         u"EMAIL:a@x\r\nEMAIL:\r\n"_s},
        {"note with line breaks", [](Contact& c) { c.setNote(u"one\r\ntwo; three, four"_s); },
         u"NOTE:onetwo\\; three, four;"_s, u"NOTE:one\\ntwo\\; three\\, four\r\n"_s},
        {"company with a comma", [](Contact& c) { c.setCompany(u"Acme, Inc.; Labs"_s); }, u""_s,
         u"ORG:Acme\\, Inc.\\; Labs\r\n"_s},
        {"title", [](Contact& c) { c.setJobTitle(u" Boss "_s); }, u""_s, u"TITLE:Boss\r\n"_s},
        {"blank title and website",
         [](Contact& c) {
             // Title and website are cleaned before the check for emptiness, so blanks or a tab
             // leave no line at all, unlike a blank e-mail piece.
             c.setJobTitle(u"  "_s);
             c.setWebsite(u"\t"_s);
             c.setNote(u"\n"_s); // a lone line break is a value of the multi-line note in vCard
         },
         u""_s, u"NOTE:\\n\r\n"_s},
        {"line breaks in one-line values",
         [](Contact& c) {
             // No space replaces the dropped break, hence "Head ofSales" in the expected title.
             c.setJobTitle(u"Head of\nSales"_s);
             c.setEmail(u"a@\nx"_s);
             c.setWebsite(u"w\r\nw"_s);
         },
         u"EMAIL:a@x;URL:ww;"_s, u"TITLE:Head ofSales\r\nEMAIL:a@x\r\nURL:ww\r\n"_s},
        {"social profile",
         [](Contact& c) {
             c.social()->setUserName(u"jqa"_s);
             c.social()->setServiceType(4);
         },
         u""_s, u"item1.URL:twitter.com/@jqa\r\nitem1.X-ABLabel:Twitter\r\n"_s},
        {"nickname only", [](Contact& c) { c.nameComponents()->setNickname(u"Jo"_s); }, u""_s, u""_s},
    };
    for (const auto& c : cases) {
        Contact contact;
        c.fill(contact);
        // Both sides are converted to std::string so that a failure prints readable text.
        EXPECT_EQ(contact.makeMECARD().toStdString(), (u"MECARD:"_s + c.mecardFields + u';').toStdString()) << c.name;
        EXPECT_EQ(contact.makeVCard().toStdString(),
                  (kHeader + u"N:;;;;\r\nFN:\r\n"_s + c.vCardLines + u"END:VCARD\r\n"_s).toStdString())
            << c.name;
    }
}

TEST_F(ContactTest, EveryPartInItsPlace)
{
    Contact contact;
    fillExample(contact);
    contact.phoneNumbers()->setPhone2(u"222"_s);
    contact.phoneNumbers()->setLabel2Type(1);
    contact.phoneNumbers()->setPhone4(u"444"_s);
    contact.nameComponents()->setMiddleName(u"Q"_s);
    contact.nameComponents()->setNameSuffix(u"Jr"_s);
    contact.social()->setUserName(u"js"_s);
    contact.social()->setServiceType(3);
    // Zip is set before region here, but the card puts region before zip: S, C, R, Z, K.
    contact.address()->setZip(u"Z"_s);
    contact.address()->setRegion(u"R"_s);
    contact.address()->setCountry(u"K"_s);
    EXPECT_EQ(contact.makeMECARD(),
              u"MECARD:N:Smith,John Q;TEL:111;TEL:222;TEL:333;TEL:444;EMAIL:E1;EMAIL:E2;"
              u"URL:W;ADR:,,S,C,R,Z,K;NOTE:T;;"_s);
    // The profile line stands between URL and ADR. The MECARD text above has nothing for it, nor
    // for the suffix.
    EXPECT_EQ(contact.makeVCard(),
              kHeader +
                  u"N:Smith;John;Q;Dr.;Jr\r\nFN:Dr. John Q Smith Jr\r\nTITLE:Engineer\r\nORG:Acme\\, Inc.\r\n"
                  u"TEL;TYPE=CELL:111\r\nTEL;TYPE=WORK:222\r\nTEL:333\r\nTEL:444\r\nEMAIL:E1\r\nEMAIL:E2\r\n"
                  u"URL:W\r\nX-SKYPE:js\r\nADR:;;S;C;R;Z;K\r\nNOTE:T\r\nEND:VCARD\r\n"_s);
}

TEST_F(ContactTest, NewContactTakesThePreferredFormat)
{
    EXPECT_EQ(Contact().formatType(), 0); // unset
    preferFormat(u"1"_s);                 // a text is no integer
    EXPECT_EQ(Contact().formatType(), 0);
    preferFormat(1);
    const Contact contact;
    EXPECT_EQ(contact.formatType(), 1);
    EXPECT_TRUE(contact.qrString().startsWith(u"BEGIN:VCARD"_s));
    // The preference is not limited to known codes: 7 is taken as it is.
    preferFormat(7);
    EXPECT_EQ(Contact().formatType(), 7);
}

TEST_F(ContactTest, NewContactLinksItsPartsAndRegistersNothing)
{
    // The parts are linked to their contact from the start, so they can report changes at once.
    // The document link is separate and still missing on both levels.
    const Contact contact;
    EXPECT_EQ(contact.nameComponents()->contentParent(), &contact);
    EXPECT_EQ(contact.phoneNumbers()->contentParent(), &contact);
    EXPECT_EQ(contact.social()->contentParent(), &contact);
    EXPECT_EQ(contact.address()->contentParent(), &contact);
    EXPECT_EQ(contact.document(), nullptr);
    EXPECT_EQ(contact.nameComponents()->document(), nullptr);
}

TEST_F(ContactTest, TextSettersAreUndoableAndRefreshWithoutDebugOutput)
{
    using Setter = void (Contact::*)(const QString&);
    using Getter = QString (Contact::*)() const;
    const struct
    {
        const char* name;
        Setter set;
        Getter get;
    } fields[] = {
        {"jobTitle", &Contact::setJobTitle, &Contact::jobTitle},
        {"company", &Contact::setCompany, &Contact::company},
        {"email", &Contact::setEmail, &Contact::email},
        {"website", &Contact::setWebsite, &Contact::website},
        {"note", &Contact::setNote, &Contact::note},
    };
    for (const auto& f : fields) {
        test::ContentTestDocument doc;
        Contact contact;
        // Set before the document is attached, so it adds no undo step and the count below stays
        // at 2. vCard is chosen because job title and company do not appear in MECARD, where their
        // edits would leave the text unchanged.
        contact.setFormatType(1);
        contact.setDocument(&doc);
        const QByteArray signal = QByteArray("2") + f.name + "Changed()";
        QSignalSpy spy(&contact, signal.constData());
        ASSERT_TRUE(spy.isValid());

        // Collects what both edits write to standard output, which has to be nothing.
        const std::string output = test::capturedStdout([&] {
            (contact.*f.set)(u"v1"_s);
            test::endEventLoopTurn();
            (contact.*f.set)(u"v1"_s);
            test::endEventLoopTurn();
        });
        EXPECT_EQ(output, "") << f.name;
        // Setting the same value again still refreshes and registers. The two undos bring the
        // refreshes to 4, and the signal count ends at 2 sets + 2 undos + 1 redo = 5.
        EXPECT_EQ(doc.refreshCount, 2) << f.name;
        EXPECT_EQ(doc.displayedText, contact.makeVCard()) << f.name;
        EXPECT_EQ(doc.undo()->undoCount(), 2) << f.name;

        doc.undo()->undo();
        doc.undo()->undo();
        EXPECT_EQ((contact.*f.get)(), QString()) << f.name;
        EXPECT_EQ(doc.displayedText, contact.makeVCard()) << f.name;
        EXPECT_EQ(doc.refreshCount, 4) << f.name;
        doc.undo()->redo();
        EXPECT_EQ((contact.*f.get)(), u"v1"_s) << f.name;
        EXPECT_EQ(spy.count(), 5) << f.name;
    }
}

TEST_F(ContactTest, FieldsAreReachableByPropertyName)
{
    test::ContentTestDocument doc;
    Contact contact;
    contact.setDocument(&doc);
    contact.propagateDocument();
    QSignalSpy spy(&contact, &Contact::formatTypeChanged);

    // QObject::setProperty returns true for a declared property that accepts the value. For an
    // unknown name it would add a dynamic property and return false, so the result shows that the
    // name is declared.
    EXPECT_TRUE(contact.setProperty("formatType", QVariant::fromValue(qint64(1))));
    EXPECT_EQ(contact.formatType(), 1);
    EXPECT_EQ(spy.count(), 1);
    auto* name = contact.property("nameComponents").value<ContactNameComponents*>();
    // Stops the test on a mismatch, because the pointer is used right after.
    ASSERT_EQ(name, contact.nameComponents());
    EXPECT_TRUE(name->setProperty("familyName", u"F"_s));
    EXPECT_EQ(contact.property("phoneNumbers").value<ContactPhoneNumbers*>(), contact.phoneNumbers());
    EXPECT_EQ(contact.property("social").value<ContactSocialProfile*>(), contact.social());
    EXPECT_EQ(contact.property("address").value<ContactAddress*>(), contact.address());
    EXPECT_TRUE(contact.setProperty("note", u"N"_s));
    // No event loop turn has ended since the edits, so the refresh must run inside the setters.
    // The family name was set on the part and still reached the document through the contact.
    EXPECT_EQ(doc.displayedText, kHeader + u"N:F;;;;\r\nFN:F\r\nNOTE:N\r\nEND:VCARD\r\n"_s);
}

TEST_F(ContactTest, FormatTypeIsUndoable)
{
    test::ContentTestDocument doc;
    Contact contact;
    contact.setDocument(&doc);
    contact.setFormatType(1);
    test::endEventLoopTurn();
    EXPECT_TRUE(doc.displayedText.startsWith(u"BEGIN:VCARD"_s));
    // The store holds no preference in this test, so the contact started with code 0 and the undo
    // leads back there. Undoing refreshes as well, which turns the shown text into the empty
    // MECARD.
    doc.undo()->undo();
    EXPECT_EQ(contact.formatType(), 0);
    EXPECT_EQ(doc.displayedText, u"MECARD:;"_s);
}

TEST_F(ContactTest, WithoutDocumentSettersOnlyStore)
{
    Contact contact;
    contact.setJobTitle(u"T"_s);
    // A null text is stored as an empty, non-null one.
    contact.setNote(QString());
    EXPECT_EQ(contact.jobTitle(), u"T"_s);
    EXPECT_FALSE(contact.note().isNull());
}

TEST_F(ContactTest, PartChangesRefreshWithTheWholeCardThroughTheDocumentLink)
{
    test::ContentTestDocument doc;
    Contact contact;
    contact.setDocument(&doc);

    // Before the link reaches the parts they refresh through the contact but register nothing.
    contact.nameComponents()->setGivenName(u"G"_s);
    // The contact already has the document and the part already has the contact, which is enough
    // for a refresh. The part's own document link is what an undo step needs.
    test::endEventLoopTurn();
    EXPECT_EQ(doc.displayedText, u"MECARD:N:G;;"_s);
    EXPECT_EQ(doc.undo()->undoCount(), 0);

    contact.propagateDocument();
    EXPECT_EQ(contact.nameComponents()->document(), &doc);
    EXPECT_EQ(contact.phoneNumbers()->document(), &doc);
    EXPECT_EQ(contact.social()->document(), &doc);
    EXPECT_EQ(contact.address()->document(), &doc);

    contact.phoneNumbers()->setPhone1(u"1"_s);
    test::endEventLoopTurn();
    contact.address()->setCity(u"C"_s);
    test::endEventLoopTurn();
    contact.social()->setUserName(u"u"_s); // in no MECARD, still a refresh
    test::endEventLoopTurn();
    // One refresh came from the given name and three from the edits after the link, while the undo
    // stack holds just those three.
    EXPECT_EQ(doc.refreshCount, 4);
    EXPECT_EQ(doc.displayedText, u"MECARD:N:G;TEL:1;ADR:,,,C,,,;;"_s);
    EXPECT_EQ(doc.undo()->undoCount(), 3);
    // Takes back the user name and then the city. The given name was never registered, so no undo
    // can remove it and it stays in the text.
    doc.undo()->undo();
    doc.undo()->undo();
    EXPECT_EQ(doc.displayedText, u"MECARD:N:G;TEL:1;;"_s);

    // Clearing takes the same two calls as linking: propagateDocument hands on whatever document
    // the contact has at that moment, here none.
    contact.setDocument(nullptr);
    contact.propagateDocument();
    EXPECT_EQ(contact.address()->document(), nullptr);
}

TEST_F(ContactTest, ReplacingAPartRefreshesWithoutLinkingOrUndo)
{
    test::ContentTestDocument doc;
    Contact contact;
    contact.setDocument(&doc);
    QSignalSpy spy(&contact, &Contact::addressChanged);
    // A QPointer turns null when its object is deleted, which makes the end of the replaced part
    // visible.
    QPointer<ContactAddress> previous = contact.address();

    auto* replacement = new ContactAddress;
    replacement->setCity(u"C"_s);
    // The contact becomes the QObject parent and so owns the replacement, but the content parent
    // stays unset. Whoever replaces a part has to link it if its later edits are to reach the
    // contact. The refresh is immediate, and the exchange can't be undone.
    contact.setAddress(replacement);
    EXPECT_EQ(contact.address(), replacement);
    EXPECT_EQ(replacement->parent(), &contact);
    EXPECT_EQ(replacement->contentParent(), nullptr);
    EXPECT_EQ(doc.displayedText, u"MECARD:ADR:,,,C,,,;;"_s);
    EXPECT_EQ(doc.undo()->undoCount(), 0);
    EXPECT_EQ(spy.count(), 1);

    contact.setAddress(nullptr); // a contact never goes without its parts
    EXPECT_EQ(contact.address(), replacement);
    EXPECT_EQ(spy.count(), 1);

    // The replaced part is deleted later, not inside the setter. No event loop runs here, so the
    // pending deletion has to be carried out by hand before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(previous.isNull());
}

TEST_F(ContactTest, StoredFormRoundTrips)
{
    Contact contact;
    fillExample(contact);
    contact.setFormatType(1);
    contact.nameComponents()->setNickname(u"Jo"_s);
    contact.social()->setUserName(u"u"_s);
    contact.social()->setServiceType(5);
    // The line break has to survive storing, as cleaning belongs to the writing of the card.
    contact.address()->setStreet(u"S\nS2"_s);

    const QByteArray written = test::writtenRecord(contact.encode());
    // A QJsonObject sorts its keys, so it serves to count them, while their order is checked on
    // the raw bytes.
    const QJsonObject object = QJsonDocument::fromJson(written).object();
    EXPECT_EQ(object.keys().size(), 10);
    EXPECT_TRUE(written.startsWith("{\n  \"formatType\": 1,\n  \"nameComponents\": {\n    \"givenName\": \"John\","));
    // Keys in the order of the properties.
    qsizetype last = -1;
    for (const char* key : {"\"formatType\"", "\"nameComponents\"", "\"jobTitle\"", "\"company\"", "\"phoneNumbers\"",
                            "\"email\"", "\"website\"", "\"social\"", "\"address\"", "\"note\""}) {
        // Top-level keys are indented by two spaces and nested ones by four, so this pattern can't
        // match a key inside a part. A missing key gives -1, which is not greater than last and
        // fails too.
        const qsizetype at = written.indexOf(QByteArray("\n  ") + key);
        EXPECT_GT(at, last) << key;
        last = at;
    }

    JsonRecord record = test::recordFrom(written);
    const auto decoded = Contact::decode(record);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->values(), contact.values());
    EXPECT_EQ(decoded->makeVCard(), contact.makeVCard());
    // Encoding the decoded contact again must give the same bytes, so a load followed by a save
    // leaves the record unchanged.
    EXPECT_EQ(test::writtenRecord(decoded->encode()), written);
    // The parts must point to the decoded contact, or their later changes would not reach it.
    EXPECT_EQ(decoded->nameComponents()->contentParent(), decoded.get());
    EXPECT_EQ(decoded->social()->contentParent(), decoded.get());
}

TEST_F(ContactTest, StoredFormReadsLeniently)
{
    // With 1 as the preference, a decoder that fell back on it would return 1 and not the expected
    // 0.
    preferFormat(1);
    JsonRecord empty = test::recordFrom("{}");
    const auto fromEmpty = Contact::decode(empty);
    ASSERT_TRUE(fromEmpty);
    EXPECT_EQ(fromEmpty->formatType(), 0); // not the preferred format
    EXPECT_EQ(fromEmpty->values(), Contact::Values {});
    // The four pointers have different types, so the list needs its common base type spelled out.
    for (ContentItem* part : std::initializer_list<ContentItem*> {
             fromEmpty->nameComponents(), fromEmpty->phoneNumbers(), fromEmpty->social(), fromEmpty->address()})
        EXPECT_EQ(part->contentParent(), fromEmpty.get());

    // A null text, a null part and an empty part all read as defaults, and the parts still exist
    // afterwards. With no format code the contact writes MECARD, so just the city and the note
    // appear.
    JsonRecord partial = test::recordFrom(
        R"({"note": "N", "jobTitle": null, "address": {"city": "C"}, "social": null, "phoneNumbers": {}})");
    const auto fromPartial = Contact::decode(partial);
    ASSERT_TRUE(fromPartial);
    EXPECT_EQ(fromPartial->note(), u"N"_s);
    EXPECT_EQ(fromPartial->address()->city(), u"C"_s);
    EXPECT_EQ(fromPartial->address()->contentParent(), fromPartial.get());
    EXPECT_EQ(fromPartial->qrString(), u"MECARD:ADR:,,,C,,,;NOTE:N;;"_s);
}

TEST_F(ContactTest, StoredFormFailsOnAWrongType)
{
    // Each row has one value of the wrong type, some at the top level and some inside a part. A
    // failure within a part fails the whole contact; it is not replaced by a default part.
    const char* broken[] = {
        R"({"formatType": "1"})",
        R"({"email": 3})",
        R"({"nameComponents": "Smith"})",
        R"({"nameComponents": {"givenName": 1}})",
        R"({"phoneNumbers": {"label1Type": true}})",
        R"({"social": {"userName": []}})",
        R"({"address": {"zip": 12345}})",
        R"({"note": {}})",
    };
    for (const char* text : broken) {
        JsonRecord record = test::recordFrom(text);
        EXPECT_FALSE(Contact::decode(record)) << text;
        EXPECT_TRUE(record.failed()) << text;
    }
    JsonRecord nested = test::recordFrom(R"({"address": {"zip": 12345}})");
    Contact::decode(nested);
    // The text before the first colon of the message is the path of the bad value, with the part's
    // key ahead of the field's.
    EXPECT_EQ(nested.error().section(u':', 0, 0), u"address.zip"_s);
}

} // namespace
} // namespace wux
