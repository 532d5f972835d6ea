/*
 * Covers typed settings records, each a key with a default value, and the functions that read a
 * stored QVariant strictly as one type. The reading tests call those functions directly; the
 * record tests go through a settings store on a temporary file. The common rule is that a value of
 * an unsuitable type is ignored in favour of the default, and stays in the store until something
 * writes the setting. Changes made through a record are stored in that record's own type. The last
 * test swaps in the process-wide standard store, which the records use when no store is passed.
 */
#include "platform/DefaultsSettings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <stdexcept>

using wux::DefaultsSetting;
using wux::SettingsStore;
namespace defaults = wux::defaults;

namespace {

// Gives every test a store of its own on a file in a fresh temporary folder, so no setting carries
// over from one test to the next.
class DefaultsSettingTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Names the same file as m_store, so that a test can open a second store on it and see what
    // was really saved.
    QString filePath() const { return m_dir.filePath(QStringLiteral("settings.json")); }

    QTemporaryDir m_dir;
    // Must stay declared after m_dir: members are initialised in order of declaration, and the
    // path comes from the folder. In the reverse order of destruction the store also goes before
    // its folder is deleted.
    SettingsStore m_store {m_dir.filePath(QStringLiteral("settings.json"))};
};

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

} // namespace

TEST(DefaultsSettingReading, BoolOnlyFromBoolsAndExactZeroOrOne)
{
    // Numbers of any type count when they equal 0 or 1 exactly, and -0.0 equals 0. Everything else
    // gives no value rather than false, so that the caller can tell an unusable value from a
    // stored false. Texts are refused even when they read like a boolean.
    const struct
    {
        QVariant stored;
        std::optional<bool> expected;
    } cases[] = {
        {QVariant(true), true},
        {QVariant(false), false},
        {QVariant(qint64(1)), true},
        {QVariant(qint64(0)), false},
        {QVariant(1), true},
        {QVariant(1u), true},
        {QVariant(1.0), true},
        {QVariant(-0.0), false},
        {QVariant(qint64(2)), std::nullopt},
        {QVariant(qint64(-1)), std::nullopt},
        {QVariant(0.5), std::nullopt},
        {QVariant(notANumber), std::nullopt},
        {QVariant(QStringLiteral("YES")), std::nullopt},
        {QVariant(QStringLiteral("true")), std::nullopt},
        {QVariant(QStringLiteral("1")), std::nullopt},
        {QVariant(QVariantList {true}), std::nullopt},
        {QVariant::fromValue(nullptr), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wux::storedBool(c.stored), c.expected) << c.stored.toString().toStdString();
}

TEST(DefaultsSettingReading, IntegerOnlyFromNumbersWithoutLoss)
{
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    // The limits need care with doubles. 9223372036854775808.0 is 2^63, one more than max, and max
    // itself rounds to it when converted to double, so a plain comparison with the converted max
    // would let it through. -2^63 is exactly min and is accepted; the next double below it lies
    // 2048 further down and is refused. A bool counts as 1 or 0, but a fraction or a text gives no
    // value.
    const struct
    {
        QVariant stored;
        std::optional<qint64> expected;
    } cases[] = {
        {QVariant(qint64(7)), 7},
        {QVariant(min), min},
        {QVariant(max), max},
        {QVariant(-3), -3},
        {QVariant(5u), 5},
        {QVariant::fromValue(quint64(max)), max},
        {QVariant::fromValue(quint64(max) + 1), std::nullopt},
        {QVariant(3.0), 3},
        {QVariant(-9223372036854775808.0), min},
        {QVariant(9223372036854775808.0), std::nullopt},
        {QVariant(-9223372036854777856.0), std::nullopt},
        {QVariant(3.5), std::nullopt},
        {QVariant(notANumber), std::nullopt},
        {QVariant(infinity), std::nullopt},
        {QVariant(true), 1},
        {QVariant(false), 0},
        {QVariant(QStringLiteral("3")), std::nullopt},
        {QVariant(QVariantMap()), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wux::storedInteger(c.stored), c.expected) << c.stored.toString().toStdString();
}

TEST(DefaultsSettingReading, StringOnlyFromTexts)
{
    EXPECT_EQ(wux::storedString(QVariant(QStringLiteral("11"))), QStringLiteral("11"));
    // A stored empty text is a value in its own right and must not be confused with no value.
    EXPECT_EQ(wux::storedString(QVariant(QString())), QString());
    // Numbers and bytes are not converted, even where the conversion to text would be obvious.
    EXPECT_EQ(wux::storedString(QVariant(qint64(11))), std::nullopt);
    EXPECT_EQ(wux::storedString(QVariant(QByteArray("11"))), std::nullopt);
    EXPECT_EQ(wux::storedString(QVariant(true)), std::nullopt);
    EXPECT_EQ(wux::storedString(QVariant()), std::nullopt);
}

TEST(DefaultsSettingRecords, KeysTypesAndDefaults)
{
    // The keys are spelled out here instead of being taken from the records, because a changed key
    // would lose track of the values already stored under it. Note that hasShownWhatsNew110 starts
    // with a small letter.
    const struct
    {
        const DefaultsSetting<bool>& record;
        const char16_t* key;
    } flags[] = {
        {defaults::showsAdvancedContactProperties, u"ShowsAdvancedContactProperties"},
        {defaults::enclosePasswordInDoubleQuotes, u"EnclosePasswordInDoubleQuotes"},
        {defaults::showDebugMenu, u"ShowDebugMenu"},
        {defaults::svgRenderingUseLegacy, u"SVGRenderingUseLegacy"},
        {defaults::hasShownWhatsNew110, u"hasShownWhatsNew110"},
        {defaults::showsUserLocation, u"ShowsUserLocation"},
    };
    for (const auto& f : flags) {
        EXPECT_EQ(f.record.key, QString::fromUtf16(f.key));
        EXPECT_FALSE(f.record.defaultValue);
    }
    const struct
    {
        const DefaultsSetting<qint64>& record;
        const char16_t* key;
    } integers[] = {
        {defaults::contactPreferredFormat, u"contactPreferredFormat"},
        {defaults::numberOfWUX1MigrationAttempts, u"NumberOfWUX1MigrationAttempts"},
        {defaults::feedbackRequestCounter, u"FeedbackRequestCounter"},
    };
    for (const auto& i : integers) {
        EXPECT_EQ(i.record.key, QString::fromUtf16(i.key));
        EXPECT_EQ(i.record.defaultValue, 0);
    }
    EXPECT_EQ(defaults::iRateRatedVersionChecked.key, QStringLiteral("iRateRatedVersionChecked"));
    EXPECT_EQ(defaults::iRateRatedVersionChecked.defaultValue, QStringLiteral("12"));
    EXPECT_EQ(defaults::wifiPasswordArchiveKey, QStringLiteral("WifiPasswordArchive"));
    // The key is built from the argument, so different arguments keep their column widths apart.
    EXPECT_NE(defaults::batchGridColumnWidthsKey(QStringLiteral("A")),
              defaults::batchGridColumnWidthsKey(QStringLiteral("B")));
}

TEST_F(DefaultsSettingTest, EmptyDomainGivesEveryDefault)
{
    for (const auto* record :
         {&defaults::showsAdvancedContactProperties, &defaults::enclosePasswordInDoubleQuotes, &defaults::showDebugMenu,
          &defaults::svgRenderingUseLegacy, &defaults::hasShownWhatsNew110, &defaults::showsUserLocation})
        EXPECT_FALSE(record->boolValue(m_store)) << record->key.toStdString();
    for (const auto* record : {&defaults::contactPreferredFormat, &defaults::numberOfWUX1MigrationAttempts,
                               &defaults::feedbackRequestCounter})
        EXPECT_EQ(record->integerValue(m_store), 0) << record->key.toStdString();
    EXPECT_EQ(defaults::iRateRatedVersionChecked.stringValue(m_store), QStringLiteral("12"));

    // These defaults differ from false and 0, which shows that the value comes from the record and
    // is not just the empty value of its type.
    const DefaultsSetting<bool> on {QStringLiteral("on"), true};
    const DefaultsSetting<qint64> nine {QStringLiteral("nine"), 9};
    EXPECT_TRUE(on.boolValue(m_store));
    EXPECT_EQ(nine.integerValue(m_store), 9);
    EXPECT_FALSE(m_store.contains(QStringLiteral("on"))) << "a default is never stored";
}

TEST_F(DefaultsSettingTest, ShowDebugMenuReadsOnlyBooleansAndNumbers)
{
    m_store.setValue(defaults::showDebugMenu.key, QStringLiteral("YES"));
    EXPECT_FALSE(defaults::showDebugMenu.boolValue(m_store));
    // Reading must not repair or remove a value that it cannot use.
    EXPECT_EQ(m_store.value(defaults::showDebugMenu.key), QVariant(QStringLiteral("YES"))) << "left untouched";

    m_store.setValue(defaults::showDebugMenu.key, 1);
    EXPECT_TRUE(defaults::showDebugMenu.boolValue(m_store));
    // The second store below reads the file, so the change has to be written out first.
    m_store.sync();
    EXPECT_TRUE(defaults::showDebugMenu.boolValue(SettingsStore(filePath())));
}

TEST_F(DefaultsSettingTest, CounterStoredAsTextCountsFromZero)
{
    // The text is not read as 7. The counter starts from its default 0, and the first change
    // replaces the text with the integer 1; the second then finds a proper number and makes it 2.
    m_store.setValue(defaults::feedbackRequestCounter.key, QStringLiteral("7"));
    EXPECT_EQ(defaults::feedbackRequestCounter.integerValue(m_store), 0);
    defaults::feedbackRequestCounter.modify([](qint64& n) { ++n; }, m_store);
    const QVariant stored = m_store.value(defaults::feedbackRequestCounter.key);
    EXPECT_EQ(stored.typeId(), QMetaType::LongLong);
    EXPECT_EQ(stored.toLongLong(), 1);
    defaults::feedbackRequestCounter.modify([](qint64& n) { ++n; }, m_store);
    EXPECT_EQ(defaults::feedbackRequestCounter.integerValue(m_store), 2);
}

TEST_F(DefaultsSettingTest, VersionStoredAsNumberGivesTheDefaultText)
{
    // The number 11 is not turned into text, so the default 12 is returned until a text is stored.
    m_store.setValue(defaults::iRateRatedVersionChecked.key, 11);
    EXPECT_EQ(defaults::iRateRatedVersionChecked.stringValue(m_store), QStringLiteral("12"));
    m_store.setValue(defaults::iRateRatedVersionChecked.key, QStringLiteral("11"));
    EXPECT_EQ(defaults::iRateRatedVersionChecked.stringValue(m_store), QStringLiteral("11"));
}

TEST_F(DefaultsSettingTest, ResetShowsWhatsNewAgain)
{
    // All three values differ from their defaults, so the checks after the removal cannot pass by
    // accident.
    defaults::hasShownWhatsNew110.set(true, m_store);
    defaults::feedbackRequestCounter.set(40, m_store);
    defaults::numberOfWUX1MigrationAttempts.set(3, m_store);
    ASSERT_TRUE(defaults::hasShownWhatsNew110.boolValue(m_store));
    m_store.removeAll();
    EXPECT_FALSE(defaults::hasShownWhatsNew110.boolValue(m_store));
    EXPECT_EQ(defaults::feedbackRequestCounter.integerValue(m_store), 0);
    EXPECT_EQ(defaults::numberOfWUX1MigrationAttempts.integerValue(m_store), 0);
}

TEST_F(DefaultsSettingTest, SetStoresTheRecordsType)
{
    defaults::showsUserLocation.set(true, m_store);
    // The literal is an int, but the record holds qint64, so the store must receive a LongLong.
    defaults::contactPreferredFormat.set(1, m_store);
    defaults::iRateRatedVersionChecked.set(QStringLiteral("13"), m_store);
    EXPECT_EQ(m_store.value(defaults::showsUserLocation.key), QVariant(true));
    EXPECT_EQ(m_store.value(defaults::showsUserLocation.key).typeId(), QMetaType::Bool);
    EXPECT_EQ(m_store.value(defaults::contactPreferredFormat.key).typeId(), QMetaType::LongLong);
    EXPECT_EQ(m_store.value(defaults::iRateRatedVersionChecked.key).typeId(), QMetaType::QString);
    EXPECT_EQ(defaults::contactPreferredFormat.integerValue(m_store), 1);
}

TEST_F(DefaultsSettingTest, ModifyStoresBackWhenTheChangeThrows)
{
    defaults::numberOfWUX1MigrationAttempts.set(2, m_store);
    // The exception must reach the caller, and the value as changed up to that point must still be
    // stored: 2 + 5 = 7.
    EXPECT_THROW(defaults::numberOfWUX1MigrationAttempts.modify(
                     [](qint64& n) {
                         n += 5;
                         throw std::runtime_error("abandoned");
                     },
                     m_store),
                 std::runtime_error);
    EXPECT_EQ(m_store.value(defaults::numberOfWUX1MigrationAttempts.key), QVariant(qint64(7)));

    // Even an untouched value is stored back, in the record's type.
    m_store.setValue(defaults::feedbackRequestCounter.key, QStringLiteral("7"));
    // The text 7 reads as the default 0, and that 0 is written back although the function never
    // touched it.
    EXPECT_THROW(
        defaults::feedbackRequestCounter.modify([](qint64&) { throw std::runtime_error("abandoned"); }, m_store),
        std::runtime_error);
    EXPECT_EQ(m_store.value(defaults::feedbackRequestCounter.key), QVariant(qint64(0)));
}

TEST_F(DefaultsSettingTest, ReadersUseTheStandardStoreByDefault)
{
    // The standard store is global and is given here as a pointer to a member of this fixture, so
    // it has to be reset before the test ends.
    SettingsStore::setStandard(&m_store);
    defaults::showDebugMenu.set(true);
    defaults::feedbackRequestCounter.modify([](qint64& n) { n = 3; });
    defaults::iRateRatedVersionChecked.set(QStringLiteral("20"));
    EXPECT_TRUE(defaults::showDebugMenu.boolValue());
    EXPECT_EQ(defaults::feedbackRequestCounter.integerValue(), 3);
    EXPECT_EQ(defaults::iRateRatedVersionChecked.stringValue(), QStringLiteral("20"));
    SettingsStore::setStandard(nullptr);
    // Reading through m_store directly shows that the calls without a store argument wrote to this
    // one.
    EXPECT_EQ(m_store.value(defaults::showDebugMenu.key), QVariant(true));
}
