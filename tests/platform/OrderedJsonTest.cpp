/*
 * Checks the JSON writer by comparing its output byte for byte: layout, escaping, number forms,
 * Base64 data and the values it must refuse. Trees are built from json::Value, whose objects are
 * sequences of key and value pairs, so the given order and even repeated keys reach the output.
 * Cases that should succeed pass through a helper that writes the tree and reports the writer's
 * error text if it fails. Where the meaning matters more than the exact text, Qt's own parser
 * reads the output back for comparison.
 */
#include "platform/OrderedJson.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

using namespace wux;
using namespace Qt::Literals::StringLiterals;

namespace {

// A failed write is recorded but does not stop the test; the caller then compares whatever is in
// the buffer.
QByteArray written(const json::Value& value)
{
    QByteArray out;
    QString error;
    EXPECT_TRUE(json::writePretty(value, out, &error)) << error.toStdString();
    return out;
}

// A top-level scalar, written without its closing line break.
QByteArray scalar(const json::Value& value)
{
    // A successful write ends in exactly one line break, so cutting one byte turns "null\n" into
    // "null".
    return written(value).chopped(1);
}

} // namespace

TEST(OrderedJson, NestedValuesKeepTheirOrderAndIndent)
{
    // The keys are in reverse alphabetical order, so a writer that sorted them would fail here.
    const json::Object inner {{u"z"_s, json::Value(1)}, {u"a"_s, json::Value(2)}};
    const json::Object root {
        {u"zeta"_s, json::Value(true)},
        {u"alpha"_s, json::Value(inner)},
        {u"list"_s,
         json::Value(json::Array {json::Value(1), json::Value(json::Array {json::Value(u"x")}),
                                  json::Value(json::Object {{u"k"_s, json::Value()}}), json::Value(json::Array {}),
                                  json::Value(json::Object {})})},
        {u"empty"_s, json::Value(json::Object {})},
        {u"none"_s, json::Value(json::Array {})},
        {u"off"_s, json::Value(false)},
        {u"nothing"_s, json::Value(nullptr)},
    };
    // Each level adds two spaces: "x" lies inside the root, the list and an inner array, so it
    // gets six. Empty containers stay on one line at any depth, and the last entry has no comma
    // after it.
    EXPECT_EQ(written(json::Value(root)),
              QByteArray("{\n"
                         "  \"zeta\": true,\n"
                         "  \"alpha\": {\n"
                         "    \"z\": 1,\n"
                         "    \"a\": 2\n"
                         "  },\n"
                         "  \"list\": [\n"
                         "    1,\n"
                         "    [\n"
                         "      \"x\"\n"
                         "    ],\n"
                         "    {\n"
                         "      \"k\": null\n"
                         "    },\n"
                         "    [],\n"
                         "    {}\n"
                         "  ],\n"
                         "  \"empty\": {},\n"
                         "  \"none\": [],\n"
                         "  \"off\": false,\n"
                         "  \"nothing\": null\n"
                         "}\n"));
}

TEST(OrderedJson, TopLevelValues)
{
    // The closing line break follows every top-level value, even an empty container.
    EXPECT_EQ(written(json::Value(json::Object {})), QByteArray("{}\n"));
    EXPECT_EQ(written(json::Value(json::Array {})), QByteArray("[]\n"));
    EXPECT_EQ(written(json::Value()), QByteArray("null\n"));
    EXPECT_EQ(written(json::Value(u"text")), QByteArray("\"text\"\n"));
}

TEST(OrderedJson, RepeatedKeysAreWrittenAsGiven)
{
    // The writer neither merges nor rejects the second "a". A map-like object such as QJsonObject
    // would have kept one of them.
    const json::Object object {{u"a"_s, json::Value(1)}, {u"a"_s, json::Value(2)}};
    EXPECT_EQ(written(json::Value(object)), QByteArray("{\n  \"a\": 1,\n  \"a\": 2\n}\n"));
}

TEST(OrderedJson, StringsAreEscapedAndOtherwiseRawUtf8)
{
    const std::pair<QString, QByteArray> cases[] = {
        {u"plain"_s, "\"plain\""},
        {u""_s, "\"\""},
        {u"say \"hi\""_s, "\"say \\\"hi\\\"\""},
        {u"C:\\dir\\"_s, "\"C:\\\\dir\\\\\""},
        {u"a/b"_s, "\"a/b\""},
        {u"\b\f\n\r\t"_s, "\"\\b\\f\\n\\r\\t\""},
        {QString(QChar(0)) + u"x\u0001\u001f"_s, "\"\\u0000x\\u0001\\u001f\""},
        {u"\u007f"_s, "\"\x7f\""},
        {u"Grüße"_s,
         "\"Gr\xc3\xbc\xc3\x9f"
         "e\""},
        {u"日本"_s, "\"\xe6\x97\xa5\xe6\x9c\xac\""},
        {u"\U0001F600"_s, "\"\xf0\x9f\x98\x80\""},
        {u"\u2028"_s, "\"\xe2\x80\xa8\""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(scalar(json::Value(text)), expected) << expected.toStdString();
        // Keys go through the same escaping.
        EXPECT_EQ(written(json::Value(json::Object {{text, json::Value(0)}})), "{\n  " + expected + ": 0\n}\n");
    }
}

TEST(OrderedJson, EscapedTextReadsBackAsTheSameText)
{
    // Takes in each code unit from U+0000 to U+00FF, hence all escaped characters, then adds
    // characters of three and four UTF-8 bytes. The last one is a surrogate pair in the QString
    // and must come back as the same pair.
    QString all;
    for (char16_t c = 0; c < 0x100; ++c)
        all += QChar(c);
    all += u"日本\U0001F600"_s;
    const QByteArray text = written(json::Value(json::Object {{u"k"_s, json::Value(all)}}));
    QJsonParseError error;
    const QJsonDocument back = QJsonDocument::fromJson(text, &error);
    // A failed parse leaves an empty document, so comparing the text would say nothing about the
    // cause.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(back.object().value(u"k"_s).toString(), all);
}

TEST(OrderedJson, FloatsAreWrittenInTheirOwnShortestForm)
{
    // The shortest form has just enough digits to give the same float back. That is why the
    // smallest denormal, about 1.4e-45, is written as 1e-45: no other float is nearer to that
    // text.
    const std::pair<float, const char*> cases[] = {
        {0.1f, "0.1"},
        {0.05f, "0.05"},
        {1.0f, "1"},
        {2.5f, "2.5"},
        {-0.35f, "-0.35"},
        {0.0f, "0"},
        {16777216.0f, "16777216"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(scalar(json::Value::fromFloat(value)), QByteArray(expected)) << expected;
    // Widening to double keeps the value but not the short text, since the double nearest to 0.1
    // is a different number. A float therefore has to enter through fromFloat.
    EXPECT_EQ(scalar(json::Value(static_cast<double>(0.1f))), QByteArray("0.10000000149011612"))
        << "the same number as a double is longer";
}

TEST(OrderedJson, DoublesAndIntegersAreExact)
{
    // Whole doubles lose their fraction, so 2.0 reads like an integer. 9007199254740993 is 2^53 +
    // 1, which no double can hold: an integer that passed through double would end in 992.
    const std::pair<json::Value, const char*> cases[] = {
        {json::Value(0.1), "0.1"},
        {json::Value(2.0), "2"},
        {json::Value(-1.5), "-1.5"},
        {json::Value(123456789.125), "123456789.125"},
        {json::Value(1e21), "1e+21"},
        {json::Value(5e-324), "5e-324"},
        {json::Value(std::numeric_limits<double>::max()), "1.7976931348623157e+308"},
        {json::Value(0), "0"},
        {json::Value(-7), "-7"},
        {json::Value(std::numeric_limits<int>::min()), "-2147483648"},
        {json::Value(qint64(9007199254740993)), "9007199254740993"},
        {json::Value(std::numeric_limits<qint64>::max()), "9223372036854775807"},
        {json::Value(std::numeric_limits<qint64>::min()), "-9223372036854775808"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(scalar(value), QByteArray(expected)) << expected;
}

TEST(OrderedJson, NumbersReadBackAsWritten)
{
    // Compared for exact equality, not nearness, because the shortest form must still identify one
    // double. The array is there because a QJsonDocument holds an array or an object at its root.
    const double doubles[] = {0.1, 1.0 / 3.0, 1e-7, 6.02214076e23, -2.5e-300};
    for (const double d : doubles) {
        const QByteArray text = written(json::Value(json::Array {json::Value(d)}));
        EXPECT_EQ(QJsonDocument::fromJson(text).array().at(0).toDouble(), d) << text.toStdString();
    }
    const QByteArray text = written(json::Value(json::Array {json::Value(std::numeric_limits<qint64>::max())}));
    EXPECT_EQ(QJsonDocument::fromJson(text).array().at(0).toInteger(), std::numeric_limits<qint64>::max());
}

TEST(OrderedJson, DataIsWrittenAsBase64)
{
    // One, two and three bytes show two, one and no padding signs. The last case gives its length
    // because it starts with a zero byte; its result contains + and /, so the standard alphabet is
    // used and the slash is not escaped.
    const std::pair<QByteArray, const char*> cases[] = {
        {QByteArray(), "\"\""},
        {QByteArray("f"), "\"Zg==\""},
        {QByteArray("fo"), "\"Zm8=\""},
        {QByteArray("foo"), "\"Zm9v\""},
        {QByteArray("\x00\x01\xfe\xff", 4), "\"AAH+/w==\""},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(scalar(json::Value::fromData(bytes)), QByteArray(expected)) << expected;
}

TEST(OrderedJson, ValueAccessors)
{
    EXPECT_TRUE(json::Value().isNull());
    EXPECT_TRUE(json::Value(nullptr).isNull());
    // False, zero and an empty text are values in their own right and must not be taken for null.
    EXPECT_FALSE(json::Value(false).isNull());
    EXPECT_FALSE(json::Value(0).isNull());
    EXPECT_FALSE(json::Value(u""_s).isNull());
    // The accessor answers with a null pointer for other kinds of value, an empty array included,
    // so callers must test it before use.
    EXPECT_EQ(json::Value(1).object(), nullptr);
    EXPECT_EQ(json::Value(json::Array {}).object(), nullptr);
    const json::Value object(json::Object {{u"a"_s, json::Value(1)}});
    ASSERT_NE(object.object(), nullptr);
    // Stops the test if the object is empty, because front() below needs an element.
    ASSERT_EQ(object.object()->size(), 1u);
    EXPECT_EQ(object.object()->front().first, u"a"_s);
}

TEST(OrderedJson, NumbersJsonCannotHoldFailTheWrite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // JSON has no form for NaN or infinity, whether they come from a double or a float. The last
    // case hides the bad number below a good entry, so the writer meets it after it has already
    // accepted some content.
    const json::Value cases[] = {
        json::Value(nan),
        json::Value(-inf),
        json::Value::fromFloat(std::numeric_limits<float>::infinity()),
        json::Value::fromFloat(std::numeric_limits<float>::quiet_NaN()),
        json::Value(json::Object {
            {u"ok"_s, json::Value(1)},
            {u"deep"_s, json::Value(json::Array {json::Value(json::Object {{u"bad"_s, json::Value(inf)}})})}}),
    };
    for (const json::Value& value : cases) {
        // Filled beforehand to show that a failed write leaves the caller's buffer as it was,
        // neither cleared nor partly overwritten.
        QByteArray out("kept");
        QString error;
        EXPECT_FALSE(json::writePretty(value, out, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(out, QByteArray("kept")) << "nothing half written";
        EXPECT_FALSE(json::writePretty(value, out)) << "the error text is optional";
    }
}
