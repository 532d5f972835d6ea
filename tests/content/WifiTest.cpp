/*
 * Checks how a Wifi item turns its four fields into the text of a login code, and how it
 * announces, describes and stores them. Several tests build an item with makeWifi and compare the
 * exact text from qrString; one feeds that text to a small reader to show that escaping loses
 * nothing. Whether passwords are quoted comes from the standard SettingsStore, which the fixture
 * replaces with one of its own, so a preference set in one test does not reach the next. The last
 * tests look at the stored JSON form, which holds the raw field values.
 */
#include "content/Wifi.h"
#include "platform/DefaultsSettings.h"
#include "platform/SettingsStore.h"
#include "support/TestSupport.h"
#include "ContentTestSupport.h"
#include "ReaderParsing.h"
#include "StoredFormSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

class WifiTest : public ::testing::Test
{
protected:
    // Members are built before this body runs, so m_store is complete when it becomes the standard
    // store. The destructor body runs before the members go, so the standard pointer is cleared
    // while the store still exists.
    WifiTest() { SettingsStore::setStandard(&m_store); }
    ~WifiTest() override { SettingsStore::setStandard(nullptr); }

    // Writes to the store the items consult, so a change shows in the next qrString call, even for
    // an item built earlier.
    void setQuoted(bool quoted) { defaults::enclosePasswordInDoubleQuotes.set(quoted, m_store); }

    static std::unique_ptr<Wifi> makeWifi(const QString& ssid, const QString& password, qint64 type, bool hidden)
    {
        auto wifi = std::make_unique<Wifi>();
        wifi->setSsid(ssid);
        wifi->setPassword(password);
        wifi->setEncryptionType(type);
        wifi->setIsHidden(hidden);
        return wifi;
    }

private:
    // Declared before m_store because the store's path is taken from it. Members are destroyed in
    // reverse order, so the directory also outlives the store.
    QTemporaryDir m_dir;
    SettingsStore m_store {m_dir.filePath(u"settings.json"_s)};
};

TEST_F(WifiTest, NewItem)
{
    Wifi wifi;
    EXPECT_EQ(wifi.qrString(), u"WIFI:S:;T:nopass;P:;;"_s);
    EXPECT_EQ(wifi.encryptionType(), 0);
    EXPECT_FALSE(wifi.isHidden());
}

TEST_F(WifiTest, QRStringFromFields)
{
    // A visible network ends in ";;", while a hidden one has "H:true;" after the password's
    // semicolon and no second semicolon at the end. Quotes go round the password only, and an
    // empty password stays bare even when the preference is on. Spaces at either end are kept.
    const struct
    {
        QString ssid;
        QString password;
        qint64 type;
        bool hidden;
        bool quoted;
        QString expected;
    } cases[] = {
        {u"Home"_s, u"secret"_s, 3, false, false, u"WIFI:S:Home;T:WPA2;P:secret;;"_s},
        {u"Home"_s, u"secret"_s, 3, true, false, u"WIFI:S:Home;T:WPA2;P:secret;H:true;"_s},
        {u"Home"_s, {}, 0, true, false, u"WIFI:S:Home;T:nopass;P:;H:true;"_s},
        {u"Home"_s, u"secret"_s, 2, false, true, u"WIFI:S:Home;T:WPA;P:\"secret\";;"_s},
        {u"Home"_s, {}, 2, false, true, u"WIFI:S:Home;T:WPA;P:;;"_s},
        {u" My Net "_s, u" pw "_s, 1, false, false, u"WIFI:S: My Net ;T:WEP;P: pw ;;"_s},
        // The characters with a meaning in the text are escaped, quoted or not.
        {u"a;b,c:d\\e\"f"_s, u"p;w\"d"_s, 4, false, false, u"WIFI:S:a\\;b\\,c\\:d\\\\e\\\"f;T:WPA;P:p\\;w\\\"d;;"_s},
        {u"Café 日本"_s, u"p\"w:"_s, 5, false, true, u"WIFI:S:Café 日本;T:SAE;P:\"p\\\"w\\:\";;"_s},
    };
    for (const auto& c : cases) {
        // Set in both directions for every row, because the store still holds the value of the row
        // before.
        setQuoted(c.quoted);
        EXPECT_EQ(makeWifi(c.ssid, c.password, c.type, c.hidden)->qrString(), c.expected) << c.expected.toStdString();
    }
}

TEST_F(WifiTest, SecurityTypesAreWrittenWithTheNamesPhonesJoinWith)
{
    const struct
    {
        qint64 type;
        const char16_t* name;
    } cases[] = {{0, u"nopass"}, {1, u"WEP"},     {2, u"WPA"},
                 {3, u"WPA2"},   {4, u"WPA"},     {5, u"SAE"}, // mixed WPA/WPA2 and WPA3
                 {6, u"nopass"}, {-1, u"nopass"}, {std::numeric_limits<qint64>::min(), u"nopass"}};
    for (const auto& c : cases) {
        Wifi wifi;
        wifi.setEncryptionType(c.type);
        // Numbers outside 0 to 5 are not corrected on the item: 6 reads back as 6 and only the
        // text falls back to nopass.
        EXPECT_EQ(wifi.encryptionType(), c.type);
        EXPECT_EQ(wifi.qrString(), u"WIFI:S:;T:"_s + QString::fromUtf16(c.name) + u";P:;;"_s);
    }
    // The security type keeps its own name where it is shown.
    EXPECT_EQ(Wifi::encryptionName(4), u"WPA/WPA2"_s);
    EXPECT_EQ(Wifi::encryptionName(5), u"WPA3"_s);
}

TEST_F(WifiTest, ReadersSplittingAtUnescapedSemicolonsGetTheTypedValues)
{
    // The third row has an SSID spelled like the field keys and a password of two semicolons,
    // which would fall apart into extra fields if a colon or semicolon went out unescaped.
    const struct
    {
        QString ssid;
        QString password;
        qint64 type;
        bool hidden;
        const char16_t* readType;
    } cases[] = {
        {u"Home"_s, u"secret"_s, 3, false, u"WPA2"}, {u"a;b,c:d\\e\"f"_s, u"p;w\"d:,\\"_s, 4, true, u"WPA"},
        {u"S:T:P:H:"_s, u";;"_s, 5, false, u"SAE"},  {u" Café 日本 "_s, u"\\;"_s, 1, true, u"WEP"},
        {u"Open"_s, {}, 0, false, u"nopass"},
    };
    for (const auto& c : cases) {
        const QString text = makeWifi(c.ssid, c.password, c.type, c.hidden)->qrString();
        const QHash<QString, QString> fields = test::readWifiFields(text);
        EXPECT_EQ(fields.value(u"S"_s), c.ssid) << text.toStdString();
        EXPECT_EQ(fields.value(u"P"_s), c.password) << text.toStdString();
        EXPECT_EQ(fields.value(u"T"_s), QString::fromUtf16(c.readType)) << text.toStdString();
        EXPECT_EQ(fields.value(u"H"_s), c.hidden ? u"true"_s : QString()) << text.toStdString();
        // Catches what the lookups above cannot: a stray field cut out of an SSID or password. H
        // is written only for a hidden network, hence 4 fields or 3.
        EXPECT_EQ(fields.size(), c.hidden ? 4 : 3) << text.toStdString();
    }
}

TEST_F(WifiTest, PreferenceIsReadOnEveryBuild)
{
    // One item is kept through all three checks, so a text remembered from before the preference
    // changed would fail here.
    auto wifi = makeWifi(u"N"_s, u"pw"_s, 2, false);
    EXPECT_EQ(wifi->qrString(), u"WIFI:S:N;T:WPA;P:pw;;"_s);
    setQuoted(true);
    EXPECT_EQ(wifi->qrString(), u"WIFI:S:N;T:WPA;P:\"pw\";;"_s);
    setQuoted(false);
    EXPECT_EQ(wifi->qrString(), u"WIFI:S:N;T:WPA;P:pw;;"_s);
}

TEST_F(WifiTest, SettersRefreshWithoutUndoAndNeverPrintThePassword)
{
    test::ContentTestDocument doc;
    Wifi wifi;
    wifi.setDocument(&doc);
    QSignalSpy spy(&wifi, &Wifi::passwordChanged);

    const std::string out = test::capturedStdout([&] {
        wifi.setSsid(u"Net"_s);
        wifi.setPassword(u"hunter2"_s);
        wifi.setPassword(u"hunter2"_s);
        wifi.setEncryptionType(3);
        wifi.setIsHidden(true);
    });
    test::endEventLoopTurn();

    EXPECT_EQ(out, "");
    // Setting the same password again is not filtered out: both calls signal, and all five setter
    // calls refresh the document. None of them leaves an undo step.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(doc.refreshCount, 5);
    EXPECT_EQ(doc.displayedText, u"WIFI:S:Net;T:WPA2;P:hunter2;H:true;"_s);
    EXPECT_EQ(doc.undo()->undoCount(), 0);
}

TEST_F(WifiTest, AnyNonZeroFlagIsTrue)
{
    Wifi wifi;
    // QObject::setProperty returns false for a property the class does not declare, so this also
    // fails if the name stops matching and the value lands in a dynamic property.
    ASSERT_TRUE(wifi.setProperty("isHidden", 7));
    EXPECT_TRUE(wifi.isHidden());
    wifi.setProperty("isHidden", 0);
    EXPECT_FALSE(wifi.isHidden());
}

TEST_F(WifiTest, DescriptionLeavesOutThePassword)
{
    auto wifi = makeWifi(u"Net"_s, u"hunter2"_s, 4, true);
    EXPECT_EQ(wifi->description(), u"SSID: Net, Encryption: WPA/WPA2, Hidden: true"_s);
    wifi->setIsHidden(false);
    // A number without a name of its own is described as nopass, the same fallback as in the text.
    wifi->setEncryptionType(9);
    EXPECT_EQ(wifi->description(), u"SSID: Net, Encryption: nopass, Hidden: false"_s);
}

TEST_F(WifiTest, EncodesInKeyOrderAndRoundTrips)
{
    auto wifi = makeWifi(u"Net;1"_s, u"pw"_s, 6, true);
    // Compares the written bytes, so key order and layout count as well as the values. Type 6 is
    // stored as 6, not as the type its text falls back to.
    EXPECT_EQ(test::writtenRecord(wifi->encode()),
              QByteArray("{\n"
                         "  \"ssid\": \"Net;1\",\n"
                         "  \"password\": \"pw\",\n"
                         "  \"encryptionType\": 6,\n"
                         "  \"isHidden\": true\n"
                         "}\n"));
    auto back = test::decoded<Wifi>(test::writtenObject(wifi->encode()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ssid(), u"Net;1"_s);
    EXPECT_EQ(back->password(), u"pw"_s);
    EXPECT_EQ(back->encryptionType(), 6);
    EXPECT_TRUE(back->isHidden());
}

TEST_F(WifiTest, DecodingRequiresEveryKey)
{
    auto valid = test::writtenObject(Wifi().encode());
    // The type is listed twice because it can be wrong in two ways, as text and as a fraction. A
    // number is refused for isHidden here, although setProperty accepts one.
    test::expectStrictKeys<Wifi>(valid,
                                 {{u"ssid"_s, 3},
                                  {u"password"_s, false},
                                  {u"encryptionType"_s, u"2"_s},
                                  {u"encryptionType"_s, 1.5},
                                  {u"isHidden"_s, 1}});
}

} // namespace
} // namespace wux
