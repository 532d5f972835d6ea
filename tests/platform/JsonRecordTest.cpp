/*
 * Checks how JsonRecord turns members of a JSON object into typed values, and what it reports when
 * a member does not fit. The tests parse literal texts into an object, wrap it in a record and
 * compare both the returned optional and the error text. A record keeps its first error and shares
 * it with the records nested in it; after that its typed reads give no value. That is why the
 * table-driven tests build a new record for each case: one refused read would spoil the next.
 */
#include "platform/JsonRecord.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace wux;
using namespace Qt::Literals::StringLiterals;

namespace {

// A text that does not parse gives an empty object here, because fromJson() then returns a null
// document. A typing mistake in a literal therefore shows up as a missing key and not as a parse
// error.
QJsonObject parseObject(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

JsonRecord recordOf(const char* text)
{
    return JsonRecord(parseObject(text));
}

} // namespace

// An integer is judged by its value and not by its spelling, so 2.0 and 2e3 count as 2 and 2000.
// 9007199254740993 is 2^53 + 1, which a double cannot hold; it comes back exact only if the reader
// does not go through double. The two longest numbers are the ends of the qint64 range.
TEST(JsonRecord, IntegersAreWholeNumbersOnly)
{
    const std::pair<const char*, qint64> accepted[] = {
        {R"({"n": 2})", 2},
        {R"({"n": 2.0})", 2},
        {R"({"n": -0.0})", 0},
        {R"({"n": -17})", -17},
        {R"({"n": 2e3})", 2000},
        {R"({"n": 9007199254740993})", 9007199254740993},
        {R"({"n": 9223372036854775807})", std::numeric_limits<qint64>::max()},
        {R"({"n": -9223372036854775808})", std::numeric_limits<qint64>::min()},
    };
    for (const auto& [text, expected] : accepted) {
        JsonRecord record = recordOf(text);
        EXPECT_EQ(record.integer(u"n"_s), std::optional<qint64>(expected)) << text;
        EXPECT_FALSE(record.failed()) << text;
    }
    // Text, Booleans and containers are not converted. 9223372036854775808 is one more than the
    // largest qint64, and -1e19 lies below the smallest; they must be refused and not clamped.
    const char* refused[] = {
        R"({"n": 2.5})",
        R"({"n": "2"})",
        R"({"n": true})",
        R"({"n": [2]})",
        R"({"n": {}})",
        R"({"n": 1e300})",
        R"({"n": 9223372036854775808})",
        R"({"n": -1e19})",
    };
    for (const char* text : refused) {
        JsonRecord record = recordOf(text);
        // The optional itself is tested, so this demands that no value came back. A value of 0
        // would fail the check.
        EXPECT_FALSE(record.integer(u"n"_s)) << text;
        EXPECT_EQ(record.error(), u"n: expected an integer"_s) << text;
    }
}

TEST(JsonRecord, NumbersAndFloats)
{
    // The "max" literal is the largest finite float written out as a double, so it must survive
    // the narrowing. 1e-50 is smaller than the smallest float above zero and becomes 0: underflow
    // is accepted, overflow is not.
    JsonRecord record = recordOf(R"({"half": 0.5, "whole": 3, "max": 3.4028234663852886e38, "tiny": 1e-50})");
    EXPECT_EQ(record.number(u"half"_s), std::optional<double>(0.5));
    EXPECT_EQ(record.number(u"whole"_s), std::optional<double>(3.0));
    EXPECT_EQ(record.floatNumber(u"half"_s), std::optional<float>(0.5f));
    EXPECT_EQ(record.floatNumber(u"max"_s), std::optional<float>(std::numeric_limits<float>::max()));
    EXPECT_EQ(record.floatNumber(u"tiny"_s), std::optional<float>(0.0f));
    EXPECT_FALSE(record.failed());

    // 1e39 and -3.5e38 lie just outside the float range of about ±3.4028e38. They get a message of
    // their own, since they are numbers, unlike the text and the Boolean below them.
    const std::pair<const char*, const char*> refused[] = {
        {R"({"f": 1e39})", "f: the number does not fit a 32-bit float"},
        {R"({"f": -3.5e38})", "f: the number does not fit a 32-bit float"},
        {R"({"f": "0.5"})", "f: expected a number"},
        {R"({"f": false})", "f: expected a number"},
    };
    for (const auto& [text, message] : refused) {
        JsonRecord r = recordOf(text);
        EXPECT_FALSE(r.floatNumber(u"f"_s)) << text;
        EXPECT_EQ(r.error(), QString::fromUtf8(message)) << text;
    }

    JsonRecord big = recordOf(R"({"d": 1e300})");
    EXPECT_EQ(big.number(u"d"_s), std::optional<double>(1e300)) << "a double holds what a float cannot";

    // JSON text has no spelling for NaN or infinity, so the object is built directly. Such values
    // get the same message as a member of the wrong type.
    for (const double notFinite : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        JsonRecord r(QJsonObject {{u"d"_s, QJsonValue(notFinite)}});
        EXPECT_FALSE(r.number(u"d"_s));
        EXPECT_EQ(r.error(), u"d: expected a number"_s);
    }
}

TEST(JsonRecord, BooleansAreStrict)
{
    JsonRecord record = recordOf(R"({"yes": true, "no": false})");
    // Comparing with a filled optional tells a stored false from "no value"; a plain truth test on
    // the optional could not check what it holds.
    EXPECT_EQ(record.boolean(u"yes"_s), std::optional<bool>(true));
    EXPECT_EQ(record.boolean(u"no"_s), std::optional<bool>(false));
    EXPECT_FALSE(record.failed());

    // 0 and 1 are the numbers most likely to be taken for Booleans, and they are refused like the
    // text "true".
    for (const char* text : {R"({"b": 1})", R"({"b": 0})", R"({"b": "true"})", R"({"b": []})"}) {
        JsonRecord r = recordOf(text);
        EXPECT_FALSE(r.boolean(u"b"_s)) << text;
        EXPECT_EQ(r.error(), u"b: expected a Boolean"_s) << text;
    }
}

TEST(JsonRecord, Texts)
{
    JsonRecord record = recordOf(R"({"t": "Grüße", "e": ""})");
    EXPECT_EQ(record.string(u"t"_s), std::optional<QString>(u"Grüße"_s));
    // An empty text is a value and not an absence. QString() compares equal to "", so this passes
    // whether the reader returns a null or an empty string.
    EXPECT_EQ(record.string(u"e"_s), std::optional<QString>(QString()));
    EXPECT_FALSE(record.failed());

    JsonRecord r = recordOf(R"({"t": 5})");
    EXPECT_FALSE(r.string(u"t"_s));
    EXPECT_EQ(r.error(), u"t: expected a text"_s);
}

TEST(JsonRecord, DataIsStrictBase64)
{
    // The last entry needs an explicit length because its bytes begin with a zero, where a plain C
    // string would end. It also covers "+" and "/" from the standard alphabet.
    const std::pair<const char*, QByteArray> accepted[] = {
        {R"({"d": "aGVsbG8="})", "hello"},
        {R"({"d": ""})", ""},
        {R"({"d": "AAH+/w=="})", QByteArray("\x00\x01\xfe\xff", 4)},
    };
    for (const auto& [text, bytes] : accepted) {
        JsonRecord record = recordOf(text);
        EXPECT_EQ(record.data(u"d"_s), std::optional<QByteArray>(bytes)) << text;
        EXPECT_FALSE(record.failed()) << text;
    }
    // Each text would pass a decoder that skips characters it does not know: "aGVs bG8=" without
    // the space is "hello". "a-_b" uses the URL-safe alphabet, which is not accepted either. A
    // member that is no text gets the other message, so the two causes stay apart.
    const std::pair<const char*, const char*> refused[] = {
        {R"({"d": "%%%"})", "d: the data is not valid base64"},
        {R"({"d": "aGVs bG8="})", "d: the data is not valid base64"},
        {R"({"d": "aGVsbG8=x"})", "d: the data is not valid base64"},
        {R"({"d": "a-_b"})", "d: the data is not valid base64"},
        {R"({"d": "aGVsbG8=é"})", "d: the data is not valid base64"},
        // Latin-1 cannot hold it; it must not become "?" and be read as something else.
        {R"({"d": "aGVs日bG8="})", "d: the data is not valid base64"},
        {R"({"d": 12})", "d: expected base64 data"},
        {R"({"d": ["aGVsbG8="]})", "d: expected base64 data"},
    };
    for (const auto& [text, message] : refused) {
        JsonRecord record = recordOf(text);
        EXPECT_FALSE(record.data(u"d"_s)) << text;
        EXPECT_EQ(record.error(), QString::fromUtf8(message)) << text;
    }
}

TEST(JsonRecord, LenientAndRequiredReaders)
{
    // One record serves all these reads, so a single reader that treated missing or null as an
    // error would be caught by the failed() check at the end.
    JsonRecord lenient = recordOf(R"({"null": null})");
    EXPECT_FALSE(lenient.has(u"null"_s));
    EXPECT_FALSE(lenient.has(u"missing"_s));
    EXPECT_FALSE(lenient.integer(u"missing"_s));
    EXPECT_FALSE(lenient.integer(u"null"_s));
    EXPECT_FALSE(lenient.floatNumber(u"null"_s));
    EXPECT_FALSE(lenient.number(u"null"_s));
    EXPECT_FALSE(lenient.boolean(u"null"_s));
    EXPECT_FALSE(lenient.string(u"null"_s));
    EXPECT_FALSE(lenient.data(u"null"_s));
    EXPECT_FALSE(lenient.nested(u"null"_s));
    EXPECT_FALSE(lenient.nested(u"missing"_s));
    EXPECT_FALSE(lenient.failed()) << "missing and null are no error for the lenient readers";

    const std::pair<const char*, const char*> cases[] = {
        {R"({})", "k: the key is missing"},
        {R"({"k": null})", "k: the value is null"},
    };
    // The required readers tell a missing key from a null value. Each needs its own record, or the
    // second would only repeat the error of the first.
    for (const auto& [text, message] : cases) {
        JsonRecord integer = recordOf(text);
        EXPECT_FALSE(integer.requiredInteger(u"k"_s)) << text;
        EXPECT_EQ(integer.error(), QString::fromUtf8(message)) << text;
        JsonRecord boolean = recordOf(text);
        EXPECT_FALSE(boolean.requiredBoolean(u"k"_s)) << text;
        EXPECT_EQ(boolean.error(), QString::fromUtf8(message)) << text;
    }

    JsonRecord present = recordOf(R"({"i": 4, "b": true, "wrong": "4"})");
    EXPECT_EQ(present.requiredInteger(u"i"_s), std::optional<qint64>(4));
    EXPECT_EQ(present.requiredBoolean(u"b"_s), std::optional<bool>(true));
    EXPECT_FALSE(present.failed());
    // A required reader adds only the presence check; a member of the wrong type gives the same
    // message as the lenient reader.
    EXPECT_FALSE(present.requiredInteger(u"wrong"_s));
    EXPECT_EQ(present.error(), u"wrong: expected an integer"_s);
}

TEST(JsonRecord, NestedRecordsShareTheFirstErrorAndItsPath)
{
    // The second argument is the path of the root, and each nested() call adds its key, which
    // leads to "model.customization.logo" two levels down.
    JsonRecord root(parseObject(R"({
        "customization": {"logo": {"size": "big", "border": 1.5}, "n": 1},
        "other": {"x": 1}, "flag": 3})"),
                    u"model"_s);
    auto customization = root.nested(u"customization"_s);
    ASSERT_TRUE(customization);
    // Made before anything fails on purpose: it later shows that the error is shared and not
    // copied when a record is created.
    auto other = root.nested(u"other"_s);
    ASSERT_TRUE(other);
    auto logo = customization->nested(u"logo"_s);
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->pathOf(u"size"_s), u"model.customization.logo.size"_s);
    EXPECT_EQ(customization->integer(u"n"_s), std::optional<qint64>(1));

    EXPECT_FALSE(logo->integer(u"size"_s));
    const QString first = u"model.customization.logo.size: expected an integer"_s;
    EXPECT_EQ(logo->error(), first);
    EXPECT_TRUE(root.failed());
    EXPECT_EQ(root.error(), first);
    EXPECT_EQ(other->error(), first) << "a sibling made before the error shares it";

    // Both reads, and the fail() call after them, would produce an error of their own on a fresh
    // record. None may replace the first.
    EXPECT_FALSE(logo->integer(u"border"_s));
    EXPECT_FALSE(root.boolean(u"flag"_s));
    root.fail(u"later"_s, u"another fault"_s);
    EXPECT_EQ(root.error(), first) << "only the first error is kept";
}

TEST(JsonRecord, ANestedMemberThatIsNoRecordFails)
{
    // An array holding a record, or a text that looks like JSON, is not unwrapped or parsed.
    for (const char* text : {R"({"inner": 5})", R"({"inner": [{}]})", R"({"inner": "{}"})"}) {
        JsonRecord root = recordOf(text);
        EXPECT_FALSE(root.nested(u"inner"_s)) << text;
        EXPECT_EQ(root.error(), u"inner: expected a record"_s) << text;
    }
    JsonRecord root(parseObject(R"({"a": {"b": {"c": 1}}})"));
    // The record for "a" is not kept in a variable, yet b must still know the full path and pass
    // its error on to the root.
    auto b = root.nested(u"a"_s)->nested(u"b"_s);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->pathOf(u"c"_s), u"a.b.c"_s) << "a record without a path names its keys alone";
    EXPECT_FALSE(b->nested(u"c"_s));
    EXPECT_EQ(root.error(), u"a.b.c: expected a record"_s);
}

TEST(JsonRecord, ReadsAfterAnErrorGiveNothing)
{
    JsonRecord record =
        recordOf(R"({"bad": "x", "i": 1, "f": 0.5, "b": true, "s": "t", "d": "aGVsbG8=", "r": {"i": 1}})");
    // Has to be created before the failing read, since nested() gives nothing afterwards.
    auto early = record.nested(u"r"_s);
    ASSERT_TRUE(early);
    EXPECT_FALSE(record.integer(u"bad"_s));
    ASSERT_TRUE(record.failed());

    EXPECT_FALSE(record.integer(u"i"_s));
    EXPECT_FALSE(record.floatNumber(u"f"_s));
    EXPECT_FALSE(record.number(u"f"_s));
    EXPECT_FALSE(record.boolean(u"b"_s));
    EXPECT_FALSE(record.string(u"s"_s));
    EXPECT_FALSE(record.data(u"d"_s));
    EXPECT_FALSE(record.nested(u"r"_s));
    EXPECT_FALSE(record.requiredInteger(u"i"_s));
    // The key really is missing, but the earlier error wins, so the message checked below still
    // names "bad".
    EXPECT_FALSE(record.requiredBoolean(u"missing"_s));
    EXPECT_FALSE(early->integer(u"i"_s)) << "a record made before the error reads nothing either";
    EXPECT_EQ(record.error(), u"bad: expected an integer"_s);
    EXPECT_TRUE(record.has(u"i"_s)) << "has() only looks at the member";
}

TEST(JsonRecord, FailNamesTheKeyUnderThePath)
{
    JsonRecord plain(QJsonObject {});
    plain.fail(u"color1AsData"_s, u"no colour archive"_s);
    EXPECT_EQ(plain.error(), u"color1AsData: no colour archive"_s);

    JsonRecord withPath(QJsonObject {}, u"pixelFill"_s);
    withPath.fail(u"angle"_s, u"bad"_s);
    EXPECT_EQ(withPath.error(), u"pixelFill.angle: bad"_s);
    // fail() records an error only; the wrapped object stays as it was.
    EXPECT_EQ(withPath.object(), QJsonObject {});
}
