/*
 * The tests feed vCard text to readVCards and readVCardRecords and compare the resulting contacts
 * field by field. Whole files come from the fixtures folder through readFixture, while short cases
 * wrap a few property lines with card30 and take the single result through readOne. Most checks on
 * syntax use tables, where one row holds a raw line and the value it must yield. A parse gives
 * either a list of contacts, possibly empty, or no value plus an error text, and the last tests
 * fix that contract together with the size limits.
 */
#include "platform/VCardReader.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

namespace wux {

// Readable failure messages for the value types.
void PrintTo(const VCardPhoneNumber& phone, std::ostream* out)
{
    *out << '{' << phone.number.toStdString() << ", label " << int(phone.label) << ", "
         << phone.customLabel.toStdString() << '}';
}

// GoogleTest finds these overloads by argument-dependent lookup, so they have to stay in the
// namespace of the types they print. In the unnamed namespace below they would not be found, and a
// failure would fall back to GoogleTest's generic output.
void PrintTo(const VCardSocialProfile& profile, std::ostream* out)
{
    *out << '{' << profile.service.toStdString() << ", " << profile.userName.toStdString() << ", "
         << profile.url.toStdString() << '}';
}

// The bars keep empty components in place: an address with only a street and a city prints as "{PO
// Box 7 | Springfield |  |  |  | }", which shows which field a value landed in.
void PrintTo(const VCardPostalAddress& address, std::ostream* out)
{
    *out << '{' << address.street.toStdString() << " | " << address.city.toStdString() << " | "
         << address.state.toStdString() << " | " << address.postalCode.toStdString() << " | "
         << address.country.toStdString() << " | " << address.isoCountryCode.toStdString() << '}';
}

} // namespace wux

using namespace Qt::StringLiterals;
using wux::PhoneLabel;
using wux::readVCards;
using wux::VCardContact;
using wux::VCardLimits;
using wux::VCardPhoneNumber;
using wux::VCardPostalAddress;
using wux::VCardSocialProfile;

namespace {

// A file that does not parse is recorded as a failure and comes back as an empty list, so callers
// assert the number of cards before they index into it.
std::vector<VCardContact> readFixture(const char* name)
{
    QString error;
    const auto cards =
        readVCards(wux::test::readFixture(QStringLiteral("vcards/") + QString::fromLatin1(name)), &error);
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    EXPECT_TRUE(cards.has_value()) << name << ": " << error.toStdString();
    return cards.value_or(std::vector<VCardContact> {});
}

// The one card of `data`; an empty contact (and a failure) when there is not exactly one.
VCardContact readOne(const QByteArray& data)
{
    QString error;
    const auto cards = readVCards(data, &error);
    // Two cards count as a failure just like none, so a test that uses this helper also proves
    // that its data was not split.
    if (!cards || cards->size() != 1) {
        ADD_FAILURE() << "expected one card: " << error.toStdString() << "\n" << data.toStdString();
        // The test goes on with a default contact, so callers that index into one of its lists
        // have to check the size first.
        return {};
    }
    return cards->front();
}

QByteArray card30(const QByteArray& body)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + body + "END:VCARD\r\n";
}

} // namespace

TEST(VCardReader, ReadsVersion21WithQuotedPrintableAndCharacterSets)
{
    const std::vector<VCardContact> cards = readFixture("v21_quoted_printable.vcf");
    ASSERT_EQ(cards.size(), 1u); // the agent card inside is no card of its own
    const VCardContact& card = cards[0];
    EXPECT_EQ(card.familyName, u"Müller");
    EXPECT_EQ(card.givenName, u"Jürgen");
    // A QString compares equal to QString() whether it is null or merely empty, so these checks do
    // not tell an absent component from an empty one.
    EXPECT_EQ(card.middleName, QString());
    EXPECT_EQ(card.namePrefix, u"Dr.");
    EXPECT_EQ(card.nameSuffix, QString());
    EXPECT_EQ(card.formattedName, u"Dr. Jürgen Müller");
    EXPECT_EQ(card.organizationName, u"Café Zoë");
    EXPECT_EQ(card.jobTitle, u"\u201CChef\u201D \u20AC");
    const std::vector<VCardPhoneNumber> phones = {
        {u"+49 30 1234567"_s, PhoneLabel::Work, {}},
        {u"+49 170 7654321"_s, PhoneLabel::Mobile, {}},
        {u"+49 30 999"_s, PhoneLabel::HomeFax, {}},
        {u"555"_s, PhoneLabel::Pager, {}},
    };
    EXPECT_EQ(card.phoneNumbers, phones);
    EXPECT_EQ(card.emailAddresses, QStringList {u"juergen@example.com"_s});
    // The break inside the street stays CR LF, as do those in the note below. The 3.0 card in the
    // next test expects a bare LF, so the reader does not bring line breaks to one form.
    const std::vector<VCardPostalAddress> addresses = {
        {u"Hauptstraße 1\r\nHinterhaus"_s, u"Berlin"_s, {}, u"10115"_s, u"Deutschland"_s, {}}};
    EXPECT_EQ(card.postalAddresses, addresses);
    EXPECT_EQ(card.note, u"First line\r\nsecond line with = sign and a soft break");
}

TEST(VCardReader, ReadsVersion30GroupsLabelsAndProfiles)
{
    const std::vector<VCardContact> cards = readFixture("v30_groups.vcf");
    ASSERT_EQ(cards.size(), 1u);
    const VCardContact& card = cards[0];
    EXPECT_EQ(card.familyName, u"Appleseed");
    EXPECT_EQ(card.givenName, u"Johnny");
    EXPECT_EQ(card.middleName, u"Q.");
    EXPECT_EQ(card.namePrefix, u"Mr.");
    EXPECT_EQ(card.nameSuffix, u"Jr.");
    EXPECT_EQ(card.nickname, u"Jo");
    EXPECT_EQ(card.phoneticGivenName, u"Jonny");
    EXPECT_EQ(card.phoneticMiddleName, QString());
    EXPECT_EQ(card.phoneticFamilyName, u"Appelsied");
    EXPECT_EQ(card.organizationName, u"Acme, Inc.");
    EXPECT_EQ(card.jobTitle, u"Head of R&D");
    // The order is part of the check. Only a Custom label carries text; for a label that has its
    // own enumerator customLabel stays empty.
    const std::vector<VCardPhoneNumber> phones = {
        {u"+1 555 0100"_s, PhoneLabel::Custom, u"Boat"_s}, {u"+1 555 0101"_s, PhoneLabel::IPhone, {}},
        {u"+1 555 0102"_s, PhoneLabel::WorkFax, {}},       {u"+1 555 0103"_s, PhoneLabel::Other, {}},
        {u"+1 555 0104"_s, PhoneLabel::Main, {}},          {u"+1 555 0105"_s, PhoneLabel::None, {}},
    };
    EXPECT_EQ(card.phoneNumbers, phones);
    // The extra parentheses are needed because the preprocessor splits macro arguments at commas
    // inside braces.
    EXPECT_EQ(card.emailAddresses, (QStringList {u"johnny@example.com"_s, u"jq@example.org"_s}));
    EXPECT_EQ(card.urlAddresses, (QStringList {u"https://example.com/johnny"_s, u"https://example.org"_s}));
    const std::vector<VCardSocialProfile> profiles = {
        {u"twitter"_s, u"jqa"_s, u"https://twitter.example/jqa"_s},
        {u"facebook"_s, u"johnny.q"_s, u"https://facebook.example/johnny.q"_s},
    };
    EXPECT_EQ(card.socialProfiles, profiles);
    // The country code is lower case here and upper case in the 4.0 test, so the reader does not
    // force it to one case. In the second address the absent components are plain empty strings.
    const std::vector<VCardPostalAddress> addresses = {
        {u"1 Infinite Loop\nBuilding 2\nSuite 5"_s, u"Cupertino"_s, u"CA"_s, u"95014"_s, u"United States"_s, u"us"_s},
        {u"PO Box 7"_s, u"Springfield"_s, {}, {}, {}, {}},
    };
    EXPECT_EQ(card.postalAddresses, addresses);
    EXPECT_EQ(card.note, u"Met at the fair, 2019; likes apples.\nSecond line with a backslash \\ and a colon: here.");
}

TEST(VCardReader, ReadsVersion40)
{
    const std::vector<VCardContact> cards = readFixture("v40.vcf");
    ASSERT_EQ(cards.size(), 3u);
    const VCardContact& jane = cards[0];
    EXPECT_EQ(jane.givenName, u"Jane");
    EXPECT_EQ(jane.familyName, u"Doe");
    const std::vector<VCardPhoneNumber> phones = {
        {u"+1-555-555-0110"_s, PhoneLabel::Work, {}},
        {u"+1-555-555-0111"_s, PhoneLabel::Mobile, {}},
        {u"+1-555-555-0112"_s, PhoneLabel::None, {}},
    };
    EXPECT_EQ(jane.phoneNumbers, phones);
    // The service can be a lower-case URI scheme or a name with capitals, and the last entry shows
    // that a profile with a user name needs no URL. The user name keeps the host of an xmpp
    // address but loses the leading "@" of a web path.
    const std::vector<VCardSocialProfile> profiles = {
        {u"xmpp"_s, u"jane@example.com"_s, u"xmpp:jane@example.com"_s},
        {u"Skype"_s, u"jane.doe"_s, u"skype:jane.doe"_s},
        {u"Mastodon"_s, u"jane"_s, u"https://social.example/@jane"_s},
        {u"GitHub"_s, u"janedoe"_s, {}},
    };
    EXPECT_EQ(jane.socialProfiles, profiles);
    const std::vector<VCardPostalAddress> addresses = {
        {u"Am Markt 3"_s, u"Köln"_s, u"NRW"_s, u"50667"_s, u"Germany"_s, u"DE"_s}};
    EXPECT_EQ(jane.postalAddresses, addresses);
    EXPECT_EQ(jane.note, u"Café \u2615");

    // A card named only by its formatted name keeps that name as the given name...
    EXPECT_EQ(cards[1].givenName, u"Max Mustermann");
    // The formatted name is not split at its space: "Max Mustermann" goes whole into the given
    // name and the family name stays empty.
    EXPECT_EQ(cards[1].familyName, QString());
    // ...unless that is the organisation's name.
    EXPECT_EQ(cards[2].givenName, QString());
    EXPECT_EQ(cards[2].organizationName, u"Acme Corp.");
}

TEST(VCardReader, ReadsSeveralCardsInOrder)
{
    const std::vector<VCardContact> cards = readFixture("several.vcf");
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].familyName, u"One");
    EXPECT_EQ(cards[0].phoneNumbers, (std::vector<VCardPhoneNumber> {{u"1"_s, PhoneLabel::Home, {}}}));
    EXPECT_EQ(cards[1].familyName, u"Two");
    EXPECT_EQ(cards[1].emailAddresses, QStringList {u"two@example.com"_s});
    EXPECT_EQ(cards[2].familyName, u"Three");
    EXPECT_EQ(cards[2].givenName, u"Third");
}

TEST(VCardReader, ReadsUtf16Data)
{
    const std::vector<VCardContact> cards = readFixture("utf16le.vcf");
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].familyName, u"Żółć");
    EXPECT_EQ(cards[0].givenName, u"Gęś");
}

// A record pairs a contact with the exact bytes it was read from. The test checks where the cuts
// fall, and that each piece can be read again without its neighbours.
TEST(VCardReader, RecordsKeepTheBytesOfEachCard)
{
    const QByteArray several = wux::test::readFixture(u"vcards/several.vcf"_s);
    const auto records = wux::readVCardRecords(several);
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), 3u);
    // From the BEGIN line to the line break after END; the blank line between cards belongs to none.
    EXPECT_EQ((*records)[0].data, QByteArray("begin:vcard\nversion:3.0\nn:One;First;;;\ntel;type=home:1\nend:vcard\n"));
    EXPECT_EQ((*records)[1].data,
              QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:Two;Second;;;\nEMAIL:two@example.com\nEND:VCARD\n"));
    EXPECT_EQ((*records)[2].data, QByteArray("BEGIN:VCARD\nVERSION:2.1\nN:Three;Third\nEND:VCARD\n"));
    const std::vector<VCardContact> cards = readFixture("several.vcf");
    // Three readings have to agree for each card: the contact delivered with the record, the one
    // from reading the whole file, and the one from reading the record's bytes alone.
    for (std::size_t i = 0; i < records->size(); ++i) {
        EXPECT_EQ((*records)[i].contact, cards[i]);
        EXPECT_EQ(readOne((*records)[i].data), cards[i]) << i;
    }

    // A UTF-8 mark is dropped, a last card without a final line break ends at END, CR LF stays.
    const QByteArray crlf = "\xEF\xBB\xBF BEGIN:VCARD\r\nN:A;B\r\nEND:VCARD\r\nBEGIN:VCARD\r\nN:C;D\r\nEND:VCARD";
    // The literal has a space after the mark because "\xBF" directly followed by "BE" would be
    // taken as one longer hex escape. Removing the byte at index 3 puts BEGIN right behind the
    // three bytes of the mark.
    const auto cut = wux::readVCardRecords(QByteArray(crlf).remove(3, 1));
    ASSERT_TRUE(cut.has_value());
    ASSERT_EQ(cut->size(), 2u);
    EXPECT_EQ((*cut)[0].data, QByteArray("BEGIN:VCARD\r\nN:A;B\r\nEND:VCARD\r\n"));
    EXPECT_EQ((*cut)[1].data, QByteArray("BEGIN:VCARD\r\nN:C;D\r\nEND:VCARD"));

    // UTF-16 cards keep their encoding and get a byte-order mark, so each reads alone.
    const QString text = u"BEGIN:VCARD\r\nN:Żółć;Gęś\r\nEND:VCARD\r\nBEGIN:VCARD\r\nN:Łoś;Jeż\r\nEND:VCARD\r\n"_s;
    // The size is in UTF-16 units, hence the factor 2 for bytes. The input carries no byte-order
    // mark, so the reader has to recognise the encoding from the text itself. QString stores units
    // in the byte order of the host, and the FF FE expected below is the little-endian one.
    QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const auto wide = wux::readVCardRecords(utf16);
    ASSERT_TRUE(wide.has_value());
    ASSERT_EQ(wide->size(), 2u);
    EXPECT_TRUE((*wide)[1].data.startsWith("\xFF\xFE"));
    // The search starts at 1 to pass over the first BEGIN at index 0. The first card is 13 + 12 +
    // 11 = 36 units long, so the second starts at byte 72. On the other side mid(2) drops the
    // added mark before the bytes are compared.
    EXPECT_EQ((*wide)[1].data.mid(2), utf16.mid(text.indexOf(u"BEGIN"_s, 1) * 2));
    EXPECT_EQ(readOne((*wide)[1].data).familyName, u"Łoś");

    QString error;
    EXPECT_FALSE(wux::readVCardRecords("BEGIN:VCARD\nN:A\n", &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

// One fault in the structure refuses the whole data: the result is no value at all, not the cards
// read up to that point.
TEST(VCardReader, RefusesBrokenData)
{
    for (const char* name : {"broken_no_end.vcf", "broken_version.vcf", "broken_end_first.vcf", "broken_text.vcf",
                             "broken_calendar.vcf"}) {
        // A fresh string in each round, so that a message from the previous file cannot satisfy
        // the check.
        QString error;
        // The reader is called directly because the readFixture helper above would record the
        // expected refusal as a test failure.
        const auto cards =
            readVCards(wux::test::readFixture(QStringLiteral("vcards/") + QString::fromLatin1(name)), &error);
        EXPECT_FALSE(cards.has_value()) << name;
        EXPECT_FALSE(error.isEmpty()) << name;
    }
}

// Data without a card is a success with an empty list, which callers can tell apart from the
// missing value of a refusal.
TEST(VCardReader, EmptyOrBlankDataHoldsNoCard)
{
    for (const QByteArray& data :
         {QByteArray(), QByteArray("\r\n\r\n"), QByteArray(" \n\t\n"), QByteArray("\xEF\xBB\xBF")}) {
        const auto cards = readVCards(data);
        // The data is shown in hex because blanks, line breaks and the UTF-8 mark would be
        // invisible in the message.
        ASSERT_TRUE(cards.has_value()) << data.toHex().toStdString();
        EXPECT_TRUE(cards->empty());
    }
}

TEST(VCardReader, ErrorNamesTheLine)
{
    QString error;
    EXPECT_FALSE(readVCards(card30("N:A;B;;;\r\n") + "stray text\r\n", &error));
    EXPECT_TRUE(error.contains(u"Line 5")) << error.toStdString();
}

// Folded lines are joined before the property name is parsed and before escapes are resolved.
// Otherwise a name cut in two would be lost, and a backslash at the end of a line would never meet
// the letter that follows it.
TEST(VCardReader, UnfoldsLines)
{
    struct Case
    {
        QByteArray data;
        QString note;
    };
    // The version decides what a fold leaves: 3.0 drops the break and one blank, 2.1 drops the
    // break alone. The quoted-printable row loses the "=" at both line ends, then =3D becomes "="
    // and =C3=A9 becomes "é", which gives "ab=é".
    const Case cases[] = {
        {card30("NOTE:ab\r\n cd\r\n"), u"abcd"_s},                                     // one leading space removed
        {card30("NOTE:ab\r\n\tcd\r\n"), u"abcd"_s},                                    // or one tab
        {card30("NOTE:ab\r\n  cd\r\n"), u"ab cd"_s},                                   // only one
        {"BEGIN:VCARD\nVERSION:3.0\nNOTE:ab\n cd\nEND:VCARD\n", u"abcd"_s},            // LF line ends
        {"BEGIN:VCARD\rVERSION:3.0\rNOTE:ab\r cd\rEND:VCARD\r", u"abcd"_s},            // CR line ends
        {"BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE:ab\r\n cd\r\nEND:VCARD\r\n", u"ab cd"_s}, // 2.1 keeps it
        {card30("NO\r\n TE:folded name\r\n"), u"folded name"_s},
        {card30("NOTE:ab\\\r\n n\r\n"), u"ab\n"_s}, // an escape cut by the fold
        {"BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;QUOTED-PRINTABLE:a=\r\nb=3D=\r\n=C3=A9\r\nEND:VCARD\r\n", u"ab=é"_s},
        {"BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE:a=\r\nEND:VCARD\r\n", u"a="_s}, // no soft break without the encoding
    };
    for (const Case& c : cases)
        EXPECT_EQ(readOne(c.data).note, c.note) << c.data.toStdString();
}

TEST(VCardReader, ResolvesEscapes)
{
    struct Case
    {
        QByteArray value;
        QString text;
    };
    // Escapes are resolved in one pass from left to right. The value a\\nb therefore gives one
    // backslash and a plain n; replacing \n in a pass of its own would make a line break there. An
    // unknown escape and a lone backslash at the end stay as written, and a bare semicolon does
    // not cut a title, which has no components.
    const Case cases[] = {
        {"a\\nb\\Nc", u"a\nb\nc"_s},   {"a\\,b", u"a,b"_s},   {"a\\;b", u"a;b"_s},   {"a\\\\nb", u"a\\nb"_s},
        {"http\\://x", u"http://x"_s}, {"a\\qb", u"a\\qb"_s}, {"end\\", u"end\\"_s}, {"a,b;c", u"a,b;c"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readOne(card30("TITLE:" + c.value + "\r\n")).jobTitle, c.text) << c.value.toStdString();
}

TEST(VCardReader, SplitsStructuredValuesOnUnescapedSemicolons)
{
    // Splitting has to come before unescaping: the other way round, O\;Brien would fall apart into
    // the family name "O" and the given name "Brien". The street is the third component of ADR,
    // hence the two leading semicolons. A bare comma does not separate components, so "c,d" stays
    // one city.
    const VCardContact card =
        readOne(card30("N:O\\;Brien;Pat\\, Jr.;;;\r\nORG:Unit\\;One;Two;Three\r\nADR:;;a\\;b;c,d;;;\r\n"));
    EXPECT_EQ(card.familyName, u"O;Brien");
    EXPECT_EQ(card.givenName, u"Pat, Jr.");
    EXPECT_EQ(card.organizationName, u"Unit;One");
    ASSERT_EQ(card.postalAddresses.size(), 1u);
    EXPECT_EQ(card.postalAddresses[0].street, u"a;b");
    EXPECT_EQ(card.postalAddresses[0].city, u"c,d");

    // Missing components are empty, extra ones ignored.
    const VCardContact shortName = readOne(card30("N:Solo\r\nADR:;;Street;City;Region;Zip;Country;Extra\r\n"));
    EXPECT_EQ(shortName.familyName, u"Solo");
    EXPECT_EQ(shortName.givenName, QString());
    // Country is the seventh component, and the eighth is dropped without spilling into it.
    EXPECT_EQ(shortName.postalAddresses[0].country, u"Country");
}

TEST(VCardReader, MapsPhoneTypesToLabels)
{
    struct Case
    {
        // Inserted as it stands between TEL and the colon, so it brings its own leading semicolon.
        QByteArray parameters;
        PhoneLabel label;
    };
    // The order of types on a line does not decide; some types outrank others. Cell beats work,
    // and fax combines with home or work into a label of its own, becoming OtherFax when it stands
    // alone. Voice and preference marks add nothing. A quoted list is still split at its comma, so
    // "work,voice" gives Work.
    const Case cases[] = {
        {"", PhoneLabel::None},
        {";TYPE=VOICE", PhoneLabel::None},
        {";TYPE=pref", PhoneLabel::None},
        {";PREF=1", PhoneLabel::None},
        {";type=work", PhoneLabel::Work},
        {";TYPE=home,voice", PhoneLabel::Home},
        {";TYPE=CELL", PhoneLabel::Mobile},
        {";TYPE=mobile", PhoneLabel::Mobile},
        {";TYPE=cell;TYPE=work", PhoneLabel::Mobile},
        {";TYPE=MAIN", PhoneLabel::Main},
        {";TYPE=iPhone", PhoneLabel::IPhone},
        {";TYPE=fax;TYPE=home", PhoneLabel::HomeFax},
        {";TYPE=FAX,WORK", PhoneLabel::WorkFax},
        {";TYPE=fax", PhoneLabel::OtherFax},
        {";TYPE=pager", PhoneLabel::Pager},
        {";TYPE=other", PhoneLabel::Other},
        {";WORK;VOICE", PhoneLabel::Work}, // bare vCard 2.1 types
        {";TYPE=\"work,voice\"", PhoneLabel::Work},
    };
    for (const Case& c : cases) {
        const VCardContact card = readOne(card30("TEL" + c.parameters + ":12\r\n"));
        ASSERT_EQ(card.phoneNumbers.size(), 1u) << c.parameters.toStdString();
        EXPECT_EQ(card.phoneNumbers[0].label, c.label) << c.parameters.toStdString();
        EXPECT_EQ(card.phoneNumbers[0].number, u"12");
    }
}

TEST(VCardReader, GroupLabelsOverrideTypes)
{
    struct Case
    {
        QByteArray label;
        PhoneLabel meaning;
        QString custom;
    };
    // A name inside the _$!<...>!$_ wrapper is matched against the built-in labels. One without a
    // counterpart, like Assistant, becomes a custom label with the wrapper removed. Plain text is
    // custom and has its escapes resolved.
    const Case cases[] = {
        {"Boat", PhoneLabel::Custom, u"Boat"_s},
        {"_$!<Mobile>!$_", PhoneLabel::Mobile, {}},
        {"_$!<HomeFAX>!$_", PhoneLabel::HomeFax, {}},
        {"_$!<Pager>!$_", PhoneLabel::Pager, {}},
        {"_$!<Assistant>!$_", PhoneLabel::Custom, u"Assistant"_s},
        {"Caf\\, Bar", PhoneLabel::Custom, u"Caf, Bar"_s},
    };
    for (const Case& c : cases) {
        // The label line follows the number it names, so the reader cannot settle a label when it
        // meets TEL. Group names match without regard to case, and both numbers say HOME, so the
        // first one differs only through its label.
        const VCardContact card =
            readOne(card30("item7.TEL;TYPE=HOME:1\r\nITEM7.X-ABLABEL:" + c.label + "\r\nitem8.TEL;TYPE=HOME:2\r\n"));
        ASSERT_EQ(card.phoneNumbers.size(), 2u);
        EXPECT_EQ(card.phoneNumbers[0].label, c.meaning) << c.label.toStdString();
        EXPECT_EQ(card.phoneNumbers[0].customLabel, c.custom) << c.label.toStdString();
        // The label belongs to its own group only.
        EXPECT_EQ(card.phoneNumbers[1].label, PhoneLabel::Home);
    }
}

TEST(VCardReader, DecodesCharacterSets)
{
    struct Case
    {
        QByteArray line;
        QString text;
    };
    // A value is turned into bytes first and into text second: Gr=FC=DFe becomes the bytes FC and
    // DF, which the named set then reads as "ü" and "ß". Hex digits may be lower case, and broken
    // sequences such as =ZZ or a cut-off =4 stay in the text. The byte 81, which windows-1252
    // leaves undefined, becomes U+0081.
    const Case cases[] = {
        {"TITLE:Caf\xC3\xA9", u"Café"_s}, // UTF-8 by default
        {"TITLE:Caf\xE9", u"Café"_s},     // invalid UTF-8 falls back to windows-1252
        {"TITLE;CHARSET=UTF-8:\xE2\x82\xAC", u"€"_s},
        {"TITLE;CHARSET=ISO-8859-1:\xC3\xA9", u"Ã©"_s}, // the named set wins over valid UTF-8
        {"TITLE;CHARSET=iso-8859-1:\x80", u"€"_s},      // read as its windows-1252 superset
        {"TITLE;CHARSET=windows-1252:\x8A\x9F\x81", u"\u0160\u0178\u0081"_s},
        {"TITLE;CHARSET=\"UTF-8\":\xC3\xBC", u"ü"_s},
        {"TITLE;CHARSET=KOI8-R:\xC3\xBC", u"ü"_s}, // an unknown set is read like no set
        {"TITLE;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:Gr=FC=DFe", u"Grüße"_s},
        {"TITLE;ENCODING=quoted-printable:=e2=82=ac =ZZ =4", u"€ =ZZ =4"_s},
        {"TITLE;ENCODING=b:SGVsbG8=", u"Hello"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readOne(card30(c.line + "\r\n")).jobTitle, c.text) << c.line.toStdString();
}

TEST(VCardReader, NamesAreCaseInsensitive)
{
    // BEGIN, END, VERSION, property names, parameter names and type values are all matched without
    // regard to case here.
    const VCardContact card = readOne("Begin:VCard\r\nversion:3.0\r\nn:Low;Case;;;\r\nTeL;TyPe=CeLl:5\r\n"
                                      "Email:x@example.com\r\nend:vcard\r\n");
    EXPECT_EQ(card.familyName, u"Low");
    EXPECT_EQ(card.phoneNumbers, (std::vector<VCardPhoneNumber> {{u"5"_s, PhoneLabel::Mobile, {}}}));
    EXPECT_EQ(card.emailAddresses, QStringList {u"x@example.com"_s});
}

TEST(VCardReader, KeepsTheFirstOfSingleValuesAndEveryNote)
{
    // For a repeated name, title or organisation the later line is ignored, not merged. Notes are
    // the exception: they are joined in file order with a line feed between them.
    const VCardContact card = readOne(card30("N:First;A;;;\r\nN:Second;B;;;\r\nTITLE:T1\r\nTITLE:T2\r\n"
                                             "ORG:O1\r\nORG:O2\r\nNOTE:one\r\nNOTE:two\r\n"));
    EXPECT_EQ(card.familyName, u"First");
    EXPECT_EQ(card.jobTitle, u"T1");
    EXPECT_EQ(card.organizationName, u"O1");
    EXPECT_EQ(card.note, u"one\ntwo");
}

TEST(VCardReader, DerivesProfileUserNames)
{
    struct Case
    {
        QByteArray line;
        VCardSocialProfile profile;
    };
    // Without an explicit X-USER or USERNAME the user name is the last path segment of the URL,
    // less its query, a trailing slash and a leading "@", and percent-decoded: /photos/some%20one/
    // gives "some one". A URL with no path, or with the name only in its fragment, gives none. The
    // url field keeps the text as written. The service comes from the type parameter, where pref
    // does not count, or else from the IMPP scheme.
    const Case cases[] = {
        {"X-SOCIALPROFILE;TYPE=twitter:https://x.example/@who?lang=en",
         {u"twitter"_s, u"who"_s, u"https://x.example/@who?lang=en"_s}},
        {"X-SOCIALPROFILE;TYPE=pref;TYPE=flickr:http://flickr.example/photos/some%20one/",
         {u"flickr"_s, u"some one"_s, u"http://flickr.example/photos/some%20one/"_s}},
        {"X-SOCIALPROFILE;X-USER=given:https://example.com/other", {{}, u"given"_s, u"https://example.com/other"_s}},
        {"X-SOCIALPROFILE:plainname", {{}, u"plainname"_s, u"plainname"_s}},
        {"X-SOCIALPROFILE;TYPE=linkedin:https://linkedin.example", {u"linkedin"_s, {}, u"https://linkedin.example"_s}},
        {"IMPP:aim:sam", {u"aim"_s, u"sam"_s, u"aim:sam"_s}},
        {"IMPP;SERVICE-TYPE=Matrix:https://matrix.example/#/@sam:matrix.example",
         {u"Matrix"_s, {}, u"https://matrix.example/#/@sam:matrix.example"_s}},
        {"SOCIALPROFILE;SERVICE-TYPE=X;USERNAME=\"sam x\":https://x.example/samx",
         {u"X"_s, u"sam x"_s, u"https://x.example/samx"_s}},
    };
    for (const Case& c : cases) {
        const VCardContact card = readOne(card30(c.line + "\r\n"));
        ASSERT_EQ(card.socialProfiles.size(), 1u) << c.line.toStdString();
        EXPECT_EQ(card.socialProfiles[0], c.profile) << c.line.toStdString();
    }
}

TEST(VCardReader, StripsTelUrisOnlyWhereTheyAreUris)
{
    // at(0) throws on an empty list, which GoogleTest reports as a failure, where an index would
    // be undefined behaviour. Only VALUE=uri makes the prefix part of a URI; without it the text
    // is kept whole.
    EXPECT_EQ(readOne(card30("TEL;VALUE=uri:tel:+1-2\r\n")).phoneNumbers.at(0).number, u"+1-2");
    EXPECT_EQ(readOne(card30("TEL:tel:+1-2\r\n")).phoneNumbers.at(0).number, u"tel:+1-2");
}

TEST(VCardReader, SkipsUnreadableLinesInsideACard)
{
    // The lines before TEL:2 have no colon, a blank in the name, an empty group, an empty value
    // and an empty name. None of them may end the card or leave an entry, so the good number has
    // to be the only one.
    const VCardContact card =
        readOne(card30("no colon here\r\nBAD NAME:x\r\n.TEL:1\r\nX-EMPTY:\r\n:novalue\r\nTEL:2\r\n"));
    EXPECT_EQ(card.phoneNumbers, (std::vector<VCardPhoneNumber> {{u"2"_s, PhoneLabel::None, {}}}));
}

TEST(VCardReader, AcceptsAMissingVersionAsVersion30)
{
    const VCardContact card = readOne("BEGIN:VCARD\r\nN:No;Version;;;\r\nNOTE:a\r\n b\r\nEND:VCARD\r\n");
    EXPECT_EQ(card.familyName, u"No");
    // The note tells the versions apart: the 2.1 rule would keep the blank of the fold and give "a
    // b".
    EXPECT_EQ(card.note, u"ab");
}

TEST(VCardReader, EnforcesItsLimits)
{
    // This card has 4 lines and 47 bytes. The limits below are set just under and exactly at these
    // sizes, which shows that a value equal to the limit is accepted.
    const QByteArray one = card30("N:A;B;;;\r\n");
    VCardLimits limits;
    QString error;

    limits.maxBytes = one.size() - 1;
    EXPECT_FALSE(readVCards(one, &error, limits));
    EXPECT_FALSE(error.isEmpty());
    limits.maxBytes = one.size();
    EXPECT_TRUE(readVCards(one, &error, limits));

    // Back to the defaults, so that one limit at a time can cause the refusal.
    limits = {};
    limits.maxLines = 3;
    // A success leaves the text alone, so the message of the earlier refusal would still be there
    // and the check for a new one would prove nothing.
    error.clear();
    EXPECT_FALSE(readVCards(one, &error, limits));
    EXPECT_FALSE(error.isEmpty());
    limits.maxLines = 4;
    EXPECT_TRUE(readVCards(one, &error, limits));

    limits = {};
    limits.maxCards = 2;
    EXPECT_EQ(readVCards(one + one, &error, limits)->size(), 2u);
    error.clear();
    EXPECT_FALSE(readVCards(one + one + one, &error, limits));
    EXPECT_FALSE(error.isEmpty());

    limits = {};
    limits.maxNesting = 1;
    // The outermost card does not count as nesting: one card inside another is depth 1 and passes,
    // and wrapping the pair once more makes depth 2.
    const QByteArray nested = "BEGIN:VCARD\r\nBEGIN:VCARD\r\nEND:VCARD\r\nEND:VCARD\r\n";
    EXPECT_TRUE(readVCards(nested, &error, limits));
    error.clear();
    EXPECT_FALSE(readVCards("BEGIN:VCARD\r\n" + nested + "END:VCARD\r\n", &error, limits));
    EXPECT_FALSE(error.isEmpty());
}

TEST(VCardReader, LeavesErrorUntouchedOnSuccessAndAcceptsNoErrorText)
{
    QString error = u"before"_s;
    // A card with nothing but its version is valid, and the old text shows that the reader does
    // not clear the string on success. Callers have to judge by the returned value, not by the
    // error text.
    EXPECT_TRUE(readVCards(card30(""), &error));
    EXPECT_EQ(error, u"before");
    EXPECT_FALSE(readVCards("BEGIN:VCARD\r\n", nullptr));
}
