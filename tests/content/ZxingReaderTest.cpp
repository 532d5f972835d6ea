/*
 * Checks that content items write texts which a real scanner's parser reads back as the values
 * typed in. Each test fills items through their setters, collects the qrString texts, sends them
 * through parsedByZxing in a single call and compares the result type and fields by position. The
 * size is asserted before the loops index the results, since a reader that could not run gives a
 * shorter list. The fixture supplies a temporary standard SettingsStore and skips the tests when
 * no Java launcher is found; a missing jar is a failure instead.
 */
#include "content/CalendarEvent.h"
#include "content/Contact.h"
#include "content/ContactNameComponents.h"
#include "content/CryptoCurrency.h"
#include "content/Email.h"
#include "content/EventTime.h"
#include "content/Web.h"
#include "content/Wifi.h"
#include "platform/SettingsStore.h"
#include "TestClock.h"
#include "ZxingReader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

using test::instant;
using test::zone;

// Payload texts through the result parser of the common Android scanner app. Skipped only where
// Java is missing; scripts/install-deps installs it with ZXing's jar.
class ZxingReaderTest : public ::testing::Test
{
protected:
    // The store is a member, so it is ready before this body runs and is withdrawn in the
    // destructor body before it is destroyed.
    ZxingReaderTest() { SettingsStore::setStandard(&m_store); }
    ~ZxingReaderTest() override { SettingsStore::setStandard(nullptr); }

    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so no test tries to start an empty
        // program name.
        if (test::javaExecutable().isEmpty())
            GTEST_SKIP() << "java is not installed (scripts/install-deps installs default-jre-headless)";
    }

private:
    QTemporaryDir m_dir;
    SettingsStore m_store {m_dir.filePath(u"settings.json"_s)};
};

TEST_F(ZxingReaderTest, WifiLoginsComeBackAsTyped)
{
    // The last column is what the parser reports, not the name shown to the user: the mixed type 4
    // comes back as WPA and type 5 as SAE.
    const struct
    {
        QString ssid;
        QString password;
        qint64 type;
        bool hidden;
        const char16_t* encryption;
    } cases[] = {
        {u"Home"_s, u"secret"_s, 3, false, u"WPA2"},
        {u"Mixed"_s, u"p;w\"d:,\\"_s, 4, true, u"WPA"},
        {u"a;b,c:d\\e\"f"_s, u"pass word"_s, 5, false, u"SAE"},
        {u"Café 日本"_s, u"WEPKEY"_s, 1, false, u"WEP"},
        {u"Open"_s, {}, 0, true, u"nopass"},
    };
    // Gathered first and parsed together, because every parsedByZxing call starts a Java process
    // of its own.
    QStringList texts;
    for (const auto& c : cases) {
        Wifi wifi;
        wifi.setSsid(c.ssid);
        wifi.setPassword(c.password);
        wifi.setEncryptionType(c.type);
        wifi.setIsHidden(c.hidden);
        texts << wifi.qrString();
    }
    const QList<test::ZxingParsed> parsed = test::parsedByZxing(texts);
    ASSERT_EQ(parsed.size(), texts.size());
    for (qsizetype i = 0; i < parsed.size(); ++i) {
        // Results come back in the order of the texts, so one index serves the case, the text and
        // the result.
        const auto& c = cases[i];
        const test::ZxingParsed& read = parsed[i];
        ASSERT_EQ(read.type(), u"WIFI"_s) << texts[i].toStdString();
        EXPECT_EQ(read.value(u"ssid"_s), c.ssid) << texts[i].toStdString();
        EXPECT_EQ(read.value(u"password"_s), c.password) << texts[i].toStdString();
        EXPECT_EQ(read.value(u"encryption"_s), QString::fromUtf16(c.encryption)) << texts[i].toStdString();
        // The parser reports "false" for a visible network, even though the text then has no H
        // field at all.
        EXPECT_EQ(read.value(u"hidden"_s), c.hidden ? u"true"_s : u"false"_s) << texts[i].toStdString();
    }
}

TEST_F(ZxingReaderTest, MailHeadersComeBackAsTyped)
{
    // The values are chosen to break under careless percent-encoding. The body's "%41" must not
    // come back as "A", the plus signs must not turn into spaces, and "a&b=c&d" must not split
    // into further headers.
    const struct
    {
        QString to;
        QString cc;
        QString bcc;
        QString subject;
        QString body;
        QString readBody; // line breaks are CR LF in mail
    } cases[] = {
        {u"a@b.c"_s, u"c@d.e"_s, u"f+tag@g.h"_s, u"Hi & bye"_s, u"100% sure\n%41 = A?"_s, u"100% sure\r\n%41 = A?"_s},
        {u"a@b.c"_s, {}, {}, u"1+1=2 #math"_s, u"Grüße 日本 🎉"_s, u"Grüße 日本 🎉"_s},
        {u"x@y.z"_s, {}, {}, {}, u"a&b=c&d"_s, u"a&b=c&d"_s},
    };
    QStringList texts;
    for (const auto& c : cases) {
        Email email;
        email.setRecepient(c.to);
        email.setCc(c.cc);
        email.setBcc(c.bcc);
        email.setSubject(c.subject);
        email.setBody(c.body);
        texts << email.qrString();
    }
    const QList<test::ZxingParsed> parsed = test::parsedByZxing(texts);
    ASSERT_EQ(parsed.size(), texts.size());
    for (qsizetype i = 0; i < parsed.size(); ++i) {
        const auto& c = cases[i];
        const test::ZxingParsed& read = parsed[i];
        ASSERT_EQ(read.type(), u"EMAIL_ADDRESS"_s) << texts[i].toStdString();
        // Compares the whole list, so a second recipient would fail too. The cc and bcc checks use
        // value, which gives an empty string for a missing field and so matches the rows that
        // leave them out.
        EXPECT_EQ(read.values(u"to"_s), QStringList {c.to}) << texts[i].toStdString();
        EXPECT_EQ(read.value(u"cc"_s), c.cc) << texts[i].toStdString();
        EXPECT_EQ(read.value(u"bcc"_s), c.bcc) << texts[i].toStdString();
        EXPECT_EQ(read.value(u"subject"_s), c.subject) << texts[i].toStdString();
        EXPECT_EQ(read.value(u"body"_s), c.readBody) << texts[i].toStdString();
    }
}

// A raw space or a lone "%" would make the scanner app show plain text instead of a link.
TEST_F(ZxingReaderTest, PaymentAndChatLinksAreLinks)
{
    CryptoCurrency crypto;
    crypto.setReceiver(u"1BoatSLRHtKNngkdXEeobR76b53LETtpyT"_s);
    crypto.setAmount(u"0.5"_s);
    crypto.setMessage(u"Tea & cake, 100% thanks"_s);
    Web chat;
    // Typed without a scheme and with raw spaces and a bare "%" at the end; the next link has its
    // scheme already. Both have to come out as text the parser takes for a URI.
    chat.setAddress(u"wa.me/15551234567?text=See you at 5 & bring 50%"_s);
    Web typedWithScheme;
    typedWithScheme.setAddress(u"https://wa.me/15551234567?text=a b"_s);

    const QStringList texts {crypto.qrString(), chat.qrString(), typedWithScheme.qrString()};
    const QList<test::ZxingParsed> parsed = test::parsedByZxing(texts);
    ASSERT_EQ(parsed.size(), texts.size());
    for (qsizetype i = 0; i < parsed.size(); ++i) {
        EXPECT_EQ(parsed[i].type(), u"URI"_s) << texts[i].toStdString();
        // The parser must hand back the whole text unchanged. The typed message is not compared,
        // since it is escaped inside the link.
        EXPECT_EQ(parsed[i].value(u"uri"_s), texts[i]);
    }
}

TEST_F(ZxingReaderTest, CardNamesComeBackInTheirOwnOrder)
{
    // Only the text leaves the lambda; the contact is destroyed on return.
    const auto card = [](const QString& family, const QString& given, qint64 format) {
        Contact contact;
        contact.setFormatType(format);
        contact.nameComponents()->setFamilyName(family);
        contact.nameComponents()->setGivenName(given);
        return contact.qrString();
    };
    const QStringList texts {
        card(u"Foo:"_s, u"Bar"_s, 0), // MECARD "last,first" is shown as "first last"
        card(u"Smith"_s, u"John"_s, 0), card(u"王"_s, u"小明"_s, 1),
        card(u"山田"_s, u"太郎"_s, 1),  card(u"Müller"_s, u"Jürgen"_s, 1),
    };
    // The expected order follows the name: Chinese and Japanese names read family first with no
    // space, the others given name first with a space. The colon in "Foo:" must survive the card's
    // own use of colons.
    const QStringList names {u"Bar Foo:"_s, u"John Smith"_s, u"王小明"_s, u"山田太郎"_s, u"Jürgen Müller"_s};
    const QList<test::ZxingParsed> parsed = test::parsedByZxing(texts);
    ASSERT_EQ(parsed.size(), texts.size());
    for (qsizetype i = 0; i < parsed.size(); ++i) {
        EXPECT_EQ(parsed[i].type(), u"ADDRESSBOOK"_s) << texts[i].toStdString();
        // Comparing the list rather than its first value also rules out a second name on the card.
        EXPECT_EQ(parsed[i].values(u"name"_s), QStringList {names[i]}) << texts[i].toStdString();
    }
}

TEST_F(ZxingReaderTest, EventTimesInTheRepeatedHourKeepTheirInstants)
{
    // Set up before the event, so that the event is created under this instant and zone.
    test::TestClock clock(instant("2021-10-01T00:00:00Z"), zone("Europe/Berlin"));
    CalendarEvent event;
    event.setSummary(u"Night shift"_s);
    event.time()->setTimeZone(zone("Europe/Berlin"));
    // Berlin's clocks went back at 01:00 UTC that day. The start, 00:15 UTC, is 02:15 at two hours
    // ahead, and the end, 01:30 UTC, is 02:30 at one hour ahead. The event lasts 75 minutes, but
    // the wall clock alone would suggest 15.
    event.time()->setEndDate(instant("2021-10-31T01:30:00Z"));   // the second 02:30
    event.time()->setStartDate(instant("2021-10-31T00:15:00Z")); // the first 02:15

    const QList<test::ZxingParsed> parsed = test::parsedByZxing({event.qrString()});
    ASSERT_EQ(parsed.size(), 1);
    ASSERT_EQ(parsed[0].type(), u"CALENDAR"_s) << event.qrString().toStdString();
    EXPECT_EQ(parsed[0].value(u"summary"_s), u"Night shift"_s);
    // The parser gives times as milliseconds since 1970 in UTC, so the offset must have been kept:
    // the start is 1635639300000 and the end 4500000 more.
    EXPECT_EQ(parsed[0].value(u"start"_s).toLongLong(), instant("2021-10-31T00:15:00Z").toMSecsSinceEpoch());
    EXPECT_EQ(parsed[0].value(u"end"_s).toLongLong(), instant("2021-10-31T01:30:00Z").toMSecsSinceEpoch());
}

} // namespace
} // namespace wux
