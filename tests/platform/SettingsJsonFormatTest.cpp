/*
 * Checks the JSON form of a settings map in both directions. Maps are written and compared byte
 * for byte, and text is parsed and compared by value and by type, since the type a setting comes
 * back with is part of the contract. The helpers unwrap the optional results, record a failure
 * when there is none and go on with an empty value. Later tests cover what the parser refuses, how
 * deep it goes, which variants can be stored at all, and how a damaged file is renamed.
 */
#include "platform/JsonSettingsFormat.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QVariantHash>

#include <cmath>
#include <limits>

using wux::JsonSettingsFormat;

namespace {

// Returns a value, so it can only use EXPECT: the ASSERT macros need a function returning void.
// After a failed parse the caller gets an empty map instead of dereferencing an empty optional.
QSettings::SettingsMap parsed(const QByteArray& text)
{
    const std::optional<QSettings::SettingsMap> map = JsonSettingsFormat::parse(text);
    EXPECT_TRUE(map.has_value()) << text.toStdString();
    return map.value_or(QSettings::SettingsMap());
}

QByteArray serialized(const QSettings::SettingsMap& map)
{
    const std::optional<QByteArray> text = JsonSettingsFormat::serialize(map);
    EXPECT_TRUE(text.has_value());
    return text.value_or(QByteArray());
}

} // namespace

// The map sorts its keys, so "array" is written first although "text" is listed first here.
// Nesting indents by four spaces, empty containers stay on one line, and the double 2.0 keeps its
// ".0" so that it can't be read back as an integer.
TEST(SettingsJsonFormat, WritesPrettyObjectWithEveryType)
{
    const QSettings::SettingsMap map {
        {QStringLiteral("text"), QStringLiteral("YES")},
        {QStringLiteral("bool"), true},
        {QStringLiteral("integer"), qint64(-7)},
        {QStringLiteral("double"), 2.0},
        {QStringLiteral("array"), QVariantList {qint64(1), 2.5, QStringLiteral("x")}},
        {QStringLiteral("nested"), QVariantMap {{QStringLiteral("a"), QStringLiteral("b")}}},
        {QStringLiteral("empty"), QVariantMap()},
        {QStringLiteral("emptyList"), QVariantList()},
        {QStringLiteral("null"), QVariant::fromValue(nullptr)},
    };
    EXPECT_EQ(serialized(map),
              QByteArray("{\n"
                         "    \"array\": [\n"
                         "        1,\n"
                         "        2.5,\n"
                         "        \"x\"\n"
                         "    ],\n"
                         "    \"bool\": true,\n"
                         "    \"double\": 2.0,\n"
                         "    \"empty\": {},\n"
                         "    \"emptyList\": [],\n"
                         "    \"integer\": -7,\n"
                         "    \"nested\": {\n"
                         "        \"a\": \"b\"\n"
                         "    },\n"
                         "    \"null\": null,\n"
                         "    \"text\": \"YES\"\n"
                         "}\n"));
    // An empty root has no inner lines but still ends with a newline.
    EXPECT_EQ(serialized({}), QByteArray("{}\n"));
}

TEST(SettingsJsonFormat, KeepsEveryTypeThroughText)
{
    // These values are easy to confuse in text: the string "YES" with a boolean, and 1 with 1.0.
    // The largest qint64 would also show a detour through double, which would round
    // 9223372036854775807 up to 9223372036854775808.
    const QSettings::SettingsMap map {
        {QStringLiteral("Bool"), false},
        {QStringLiteral("YES"), QStringLiteral("YES")},
        {QStringLiteral("one"), qint64(1)},
        {QStringLiteral("oneAsDouble"), 1.0},
        {QStringLiteral("half"), 1.5},
        {QStringLiteral("min"), std::numeric_limits<qint64>::min()},
        {QStringLiteral("max"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("archive"),
         QVariantMap {{QStringLiteral("Home"), QStringLiteral("secret")}, {QStringLiteral("Café"), QString()}}},
        {QStringLiteral("widths"), QVariantList {120.0, 240.5, QVariantList {true, QVariant::fromValue(nullptr)}}},
    };
    const QSettings::SettingsMap back = parsed(serialized(map));
    EXPECT_EQ(back, map);
    // QVariant compares numbers by value across numeric types, so qint64 1 equals 1.0 and the map
    // comparison alone would miss a changed type.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        EXPECT_EQ(back.value(it.key()).typeId(), it.value().typeId()) << it.key().toStdString();
    // The loop sees only top-level types, so an element inside a list is checked here: 120.0 must
    // not come back as the integer 120.
    EXPECT_EQ(back.value(QStringLiteral("widths")).toList().at(0).typeId(), QMetaType::Double);
}

TEST(SettingsJsonFormat, DoublesAlwaysReadBackAsDoubles)
{
    // A whole double in plain notation needs ".0" to stay a double, while "1e+20" is already
    // marked by its exponent. 9223372036854775808.0 is one above the largest qint64, and 0.1 has
    // no exact binary form, so its short text must still read back as the identical double.
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {2.0, "2.0"},
        {-0.0, "-0.0"},
        {1.5, "1.5"},
        {0.1, "0.1"},
        {1e20, "1e+20"},
        {1e-7, "1e-07"},
        {9223372036854775808.0, "9223372036854775808.0"},
        {1e300, "1e+300"},
    };
    for (const auto& c : cases) {
        const QByteArray text = serialized({{QStringLiteral("d"), c.value}});
        EXPECT_EQ(text, QByteArray("{\n    \"d\": ") + c.text + "\n}\n");
        const QVariant back = parsed(text).value(QStringLiteral("d"));
        EXPECT_EQ(back.typeId(), QMetaType::Double) << c.text;
        EXPECT_EQ(back.toDouble(), c.value) << c.text;
        // Negative zero equals zero in the comparison above, so only the sign bit shows whether
        // "-0.0" kept its sign.
        EXPECT_EQ(std::signbit(back.toDouble()), std::signbit(c.value)) << c.text;
    }
}

// The spelling decides the type, not the value: 1.0 and 1e3 are whole numbers but become doubles
// because of the fraction or exponent. An integer beyond the qint64 range, such as
// 9223372036854775808, becomes a double instead of failing or wrapping round.
TEST(SettingsJsonFormat, ReadsNumbersByTheirForm)
{
    const QSettings::SettingsMap map = parsed(
        R"({"i": -12, "zero": 0, "fraction": 1.0, "exponent": 1e3, "big": 9223372036854775808, "neg": -0.5E-1})");
    EXPECT_EQ(map.value(QStringLiteral("i")), QVariant(qint64(-12)));
    EXPECT_EQ(map.value(QStringLiteral("i")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(map.value(QStringLiteral("zero")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(map.value(QStringLiteral("fraction")).typeId(), QMetaType::Double);
    EXPECT_EQ(map.value(QStringLiteral("exponent")).typeId(), QMetaType::Double);
    EXPECT_EQ(map.value(QStringLiteral("exponent")).toDouble(), 1000.0);
    EXPECT_EQ(map.value(QStringLiteral("big")).typeId(), QMetaType::Double);
    EXPECT_EQ(map.value(QStringLiteral("neg")).toDouble(), -0.05);
}

TEST(SettingsJsonFormat, EscapesTextLosslessly)
{
    QString text = QStringLiteral("q\"b\\\n\t\x01/é😀");
    text += QChar(char16_t(0xd800)); // lone surrogate
    const QByteArray file = serialized({{QStringLiteral("k\n"), text}});
    // Quotes, backslashes and control characters are escaped, in keys as well as in values. The
    // slash stays as it is, and é and the emoji are written as raw UTF-8 bytes.
    EXPECT_EQ(file, QByteArray("{\n    \"k\\n\": \"q\\\"b\\\\\\n\\t\\u0001/\xc3\xa9\xf0\x9f\x98\x80\\ud800\"\n}\n"));
    EXPECT_EQ(parsed(file).value(QStringLiteral("k\n")).toString(), text);

    const QSettings::SettingsMap escapes = parsed(R"({"e": "\/\b\f\r\u00e9\ud83d\ude00\u0000"})");
    EXPECT_EQ(escapes.value(QStringLiteral("e")).toString(), QStringLiteral("/\b\f\ré😀") + QChar(char16_t(0)));
}

TEST(SettingsJsonFormat, AcceptsWhitespaceAndKeepsKeysFlat)
{
    const QSettings::SettingsMap map = parsed(" \r\n\t{ \"a/b\" : [ ] , \"\" : { } , \"x\" : true }\n");
    // A slash does not split a key into groups: "a/b" stays one flat key. The format accepts an
    // empty key too, and it sorts first.
    EXPECT_EQ(map.keys(), (QStringList {QString(), QStringLiteral("a/b"), QStringLiteral("x")}));
    EXPECT_EQ(parsed("{}"), QSettings::SettingsMap());
}

TEST(SettingsJsonFormat, RejectsEverythingButAJsonObject)
{
    const QByteArray cases[] = {
        "",
        "   ",
        "[]",
        "3",
        "\"text\"",
        "null",
        "{",
        "{\"a\":}",
        "{\"a\":1,}",
        "{'a':1}",
        "{a:1}",
        "{\"a\" 1}",
        "{\"a\":01}",
        "{\"a\":1.}",
        "{\"a\":.5}",
        "{\"a\":+1}",
        "{\"a\":1e}",
        "{\"a\":-}",
        "{\"a\":NaN}",
        "{\"a\":1e400}",
        "{\"a\":tru}",
        "{\"a\":nul}",
        "{\"a\":\"\x01\"}",
        "{\"a\":\"\\x\"}",
        "{\"a\":\"\\u12\"}",
        "{\"a\":\"\\u12g4\"}",
        "{\"a\":\"open}",
        "{\"a\":[1 2]}",
        "{} {}",
        "{\"a\":1} x",
        "{\"a\":\"\xff\"}",
        "{\"a\":\"\xed\xa0\x80\"}",
        "\xef\xbb\xbf{}",
        QByteArray("{\"a\":\"x\0\"}", 9),
    };
    for (const QByteArray& text : cases)
        EXPECT_FALSE(JsonSettingsFormat::parse(text).has_value()) << text.toStdString();
}

TEST(SettingsJsonFormat, LimitsNestingWithoutCrashing)
{
    // Builds an object holding the given number of lists inside one another, all properly closed,
    // so depth alone can make the parser refuse it. The limit lies somewhere between the 500 and
    // 600 tried below.
    const auto nested = [](int depth) { return "{\"a\":" + QByteArray(depth, '[') + QByteArray(depth, ']') + "}"; };
    EXPECT_TRUE(JsonSettingsFormat::parse(nested(500)).has_value());
    EXPECT_FALSE(JsonSettingsFormat::parse(nested(600)).has_value());
    // A million open brackets are invalid anyway as they are never closed. The point is that the
    // parser must return, where one descending a level for each bracket would run out of stack.
    EXPECT_FALSE(JsonSettingsFormat::parse("{\"a\":" + QByteArray(1000000, '[')).has_value());
}

// Storable forms are the types the parser produces, so a value held in memory has the same type as
// after a reload. Integers that fit become qint64, float becomes double, and string lists and
// hashes become plain lists and maps. The conversion reaches into containers: the int 1 in the
// hash comes out as qint64.
TEST(SettingsJsonFormat, StorableGivesTheCanonicalForm)
{
    const struct
    {
        QVariant value;
        QVariant expected;
    } accepted[] = {
        {QVariant(3), QVariant(qint64(3))},
        {QVariant(4u), QVariant(qint64(4))},
        {QVariant::fromValue<short>(-5), QVariant(qint64(-5))},
        {QVariant::fromValue(quint64(std::numeric_limits<qint64>::max())),
         QVariant(std::numeric_limits<qint64>::max())},
        {QVariant(0.5f), QVariant(0.5)},
        {QVariant(true), QVariant(true)},
        {QVariant(QStringLiteral("t")), QVariant(QStringLiteral("t"))},
        {QVariant(QStringList {QStringLiteral("a")}), QVariant(QVariantList {QStringLiteral("a")})},
        {QVariant(QVariantHash {{QStringLiteral("k"), 1}}), QVariant(QVariantMap {{QStringLiteral("k"), qint64(1)}})},
        {QVariant(QVariantList {QVariant(), 2}), QVariant(QVariantList {QVariant::fromValue(nullptr), qint64(2)})},
    };
    for (const auto& c : accepted) {
        const std::optional<QVariant> stored = JsonSettingsFormat::storable(c.value);
        // ASSERT stops the test here because the next lines dereference the result.
        ASSERT_TRUE(stored.has_value()) << c.value.typeName();
        EXPECT_EQ(*stored, c.expected) << c.value.typeName();
        EXPECT_EQ(stored->typeId(), c.expected.typeId()) << c.value.typeName();
    }

    // A quint64 one above the qint64 maximum is refused, not turned into a double as the parser
    // does with such a number in text. One bad element spoils its whole container. An invalid
    // variant is refused on its own, though inside a list it is stored as null.
    const QVariant rejected[] = {
        QVariant(std::numeric_limits<double>::infinity()),
        QVariant(std::numeric_limits<double>::quiet_NaN()),
        QVariant::fromValue(quint64(std::numeric_limits<qint64>::max()) + 1),
        QVariant(QByteArray("bytes")),
        QVariant(QDateTime::currentDateTimeUtc()),
        QVariant(QVariantList {1, QByteArray("x")}),
        QVariant(QVariantMap {{QStringLiteral("k"), std::numeric_limits<double>::infinity()}}),
        QVariant(),
    };
    for (const QVariant& value : rejected)
        EXPECT_FALSE(JsonSettingsFormat::storable(value).has_value()) << value.typeName();
    // One value that can't be stored makes the whole map fail, so no partial text is returned.
    EXPECT_FALSE(JsonSettingsFormat::serialize({{QStringLiteral("k"), QByteArray("x")}}).has_value());
}

TEST(SettingsJsonFormat, MovesDamagedFileAsideUnderTheFirstFreeNumber)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    // Closing happens when the QFile leaves scope, so the bytes are on disk before the file is
    // moved. A failed ASSERT leaves only this lambda.
    const auto writeFile = [](const QString& name, const QByteArray& bytes) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    writeFile(path + QStringLiteral(".corrupt-1"), "older");
    writeFile(path, "damaged");

    // Number 1 is taken by the older file, which must not be overwritten, so the damaged one gets
    // number 2.
    EXPECT_EQ(JsonSettingsFormat::moveAside(path), path + QStringLiteral(".corrupt-2"));
    EXPECT_FALSE(QFile::exists(path));
    QFile kept(path + QStringLiteral(".corrupt-2"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("damaged"));
    // The file is already gone, so there is nothing to move and the returned name is empty.
    EXPECT_EQ(JsonSettingsFormat::moveAside(path), QString());
}
