/*
 * Feeds stored typed streams to the colour decoder and to TypedStreamReader directly, and compares
 * values, status and error text with what each fixture should give. The colour tests are mostly
 * tables of fixture names with one loop: a decoded colour gives Color, a readable stream without a
 * usable colour gives NoColor, and damage or an exceeded limit gives Failure. The reader tests ask
 * for groups of values through readValues, passing the class names that objects may have. A reader
 * keeps its position and its status between calls, so the order of the reads in a test matters.
 */
#include "platform/TypedStreamReader.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QColor>

using wux::Color;
using wux::TypedStreamColorStatus;
using wux::TypedStreamLimits;
using wux::TypedStreamReader;
using wux::TypedStreamValue;

namespace {

// The name is relative to the typedstream fixture folder and goes through fromLatin1, so keep
// fixture names in ASCII.
QByteArray stream(const char* name)
{
    return wux::test::readFixture(QStringLiteral("typedstream/") + QString::fromLatin1(name));
}

// Turns the status into a word so that a failed comparison prints a name instead of a raw number.
// Callers wrap the expected side in std::string, because two const char pointers would be compared
// by address, not by text.
const char* statusName(TypedStreamColorStatus status)
{
    switch (status) {
    case TypedStreamColorStatus::Color:
        return "Color";
    case TypedStreamColorStatus::NoColor:
        return "NoColor";
    case TypedStreamColorStatus::Failure:
        return "Failure";
    }
    // The switch has no default, so a compiler that checks enum switches can point out a newly
    // added status; this line serves only values outside the listed ones.
    return "?";
}

// Cyan 0, magenta 1, yellow 1 and black 0 come out as red 1, green 0, blue 0. The expected colour
// is an sRGB one, so the table below also demands that a CMYK stream is delivered converted.
Color cmykRed()
{
    const QColor rgb = QColor::fromCmykF(0, 1, 1, 0).toRgb();
    return Color::fromSrgb(rgb.redF(), rgb.greenF(), rgb.blueF(), 1.0);
}

// Enough to read the catalog stream whole: its root is an NSColor that holds NSString objects and
// a second NSColor. NSObject, the base in the class chains, need not be listed.
const QByteArrayList kAllClasses = {QByteArrayLiteral("NSColor"), QByteArrayLiteral("NSString")};

} // namespace

TEST(TypedStreamColor, DecodesEachColourForm)
{
    const struct
    {
        const char* file;
        Color expected;
    } cases[] = {
        {"rgb.typedstream", Color::fromSrgb(0.25, 0.5, 0.75, 1.0)},
        {"rgb_big_endian.typedstream", Color::fromSrgb(1.0, 0.5, 0.0, 0.5)},
        {"white.typedstream", Color::fromWhite(0.5, 0.75)},
        {"device_white.typedstream", Color::fromWhite(0.0, 1.0)},
        {"cmyk.typedstream", cmykRed()},
        {"catalog.typedstream", Color::fromWhite(0.25, 1.0)},
        {"deep_10.typedstream", Color::fromWhite(0.5, 1.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const wux::TypedStreamColorResult result = wux::unarchiveTypedStreamColor(stream(c.file));
        // A failed ASSERT leaves the whole test, so the dereferences below never meet an empty
        // optional, but the remaining rows are then not tried.
        ASSERT_EQ(statusName(result.status), std::string("Color")) << result.error.toStdString();
        ASSERT_TRUE(result.color.has_value());
        EXPECT_EQ(*result.color, c.expected);
        // The model is compared on its own, so that a white stream delivered as an sRGB grey shows
        // up as a difference in the model.
        EXPECT_EQ(result.color->model(), c.expected.model());
        EXPECT_TRUE(result.error.isEmpty());
    }
}

TEST(TypedStreamColor, CmykRedIsSrgbRed)
{
    const auto result = wux::unarchiveTypedStreamColor(stream("cmyk.typedstream"));
    ASSERT_TRUE(result.color.has_value());
    // Checks against a literal, independent of the QColor conversion that cmykRed uses for its
    // expected value.
    EXPECT_EQ(result.color->toHexString(), QStringLiteral("#ff0000"));
}

// The stream is no keyed archive, so it must not be written back as the colour's archived form.
TEST(TypedStreamColor, CarriesNoArchivedData)
{
    const auto result = wux::unarchiveTypedStreamColor(stream("catalog.typedstream"));
    ASSERT_TRUE(result.color.has_value());
    EXPECT_TRUE(result.color->archivedData().isEmpty());
}

// NoColor still carries an error text that says why there is no colour. A class that is not
// allowed lands here too, not under Failure.
TEST(TypedStreamColor, ValidStreamsWithoutColourGiveNoColor)
{
    const struct
    {
        const char* file;
        const char* error;
    } cases[] = {
        {"catalog_no_fallback.typedstream", "catalog colour without a fallback colour"},
        {"pattern.typedstream", "colour space 7 is not supported"},
        {"rgb_nan.typedstream", "colour with a component that is no number"},
        {"string.typedstream", "the archived root is no colour"},
        {"mutable_string.typedstream", "the archived root is no colour"},
        {"nil_root.typedstream", "the archived root is no colour"},
        {"wrong_class.typedstream", "object of class NSImage is not allowed"},
        {"wrong_fallback_class.typedstream", "object of class NSImage is not allowed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto result = wux::unarchiveTypedStreamColor(stream(c.file));
        EXPECT_EQ(statusName(result.status), std::string("NoColor"));
        EXPECT_FALSE(result.color.has_value());
        EXPECT_EQ(result.error.toStdString(), c.error);
    }
}

// Broken bytes and exceeded limits share the status Failure; the text tells them apart. The texts
// are compared in full, so rewording a message or changing a default limit, such as 262144 bytes
// or 32 levels, means changing this table.
TEST(TypedStreamColor, DamagedOrHostileStreamsFail)
{
    const struct
    {
        const char* file;
        const char* error;
    } cases[] = {
        {"truncated.typedstream", "damaged typed stream: ends inside a number"},
        {"cyclic.typedstream", "damaged typed stream: reference cycle at object 0"},
        {"class_as_object.typedstream", "damaged typed stream: reference 1 is a class, not an object"},
        {"object_as_superclass.typedstream", "damaged typed stream: reference 0 is no class"},
        {"reference_out_of_range.typedstream", "damaged typed stream: reference 200 out of range"},
        {"bad_tag.typedstream", "damaged typed stream: tag 0x87 where an integer is expected"},
        {"huge_shared_length.typedstream", "typed stream string of 2147483647 bytes is over the limit of 262144"},
        {"huge_string_length.typedstream", "typed stream string of 2147483647 bytes is over the limit of 262144"},
        {"negative_length.typedstream", "damaged typed stream: string of negative length"},
        {"deep_40.typedstream", "typed stream objects nested deeper than 32 levels"},
        {"shared_chain.typedstream", "typed stream objects nested deeper than 32 levels"},
        {"not_typedstream.typedstream", "no typed stream: streamer version 98"},
        {"wrong_signature.typedstream", "no typed stream: unknown signature"},
        {"wrong_version.typedstream", "no typed stream: streamer version 3"},
        {"header_only.typedstream", "damaged typed stream: ends early"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto result = wux::unarchiveTypedStreamColor(stream(c.file));
        EXPECT_EQ(statusName(result.status), std::string("Failure"));
        EXPECT_FALSE(result.color.has_value());
        EXPECT_EQ(result.error.toStdString(), c.error);
    }
    // Empty input has no fixture. It must count as a failure, not as a stream without a colour.
    EXPECT_EQ(wux::unarchiveTypedStreamColor(QByteArray()).status, TypedStreamColorStatus::Failure);
}

// Each limit is tried at the value the catalog stream needs exactly, and one below.
TEST(TypedStreamColor, LimitsAreInclusive)
{
    // The needs in the table are exact counts for this one stream, so a change to the fixture
    // means counting again.
    const QByteArray data = stream("catalog.typedstream");
    const struct
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Each row sets
        // one member through it; maxDepth is an int, hence the cast in its row.
        void (*set)(TypedStreamLimits&, qsizetype);
        // The smallest limit with which the stream still decodes. For maxValues that is 1 root + 1
        // for c + 3 for @@@ + 2 for the strings + 3 for c and ff = 10. For maxStringLength it is
        // the 12 letters of controlColor. For maxDepth it is 2, because the names and the fallback
        // colour sit one level inside the root.
        qsizetype needed;
    } cases[] = {
        {"maxBytes", [](TypedStreamLimits& l, qsizetype v) { l.maxBytes = v; }, data.size()},
        // the colour, NSColor, NSObject, two strings, NSString, the fallback colour
        {"maxObjects", [](TypedStreamLimits& l, qsizetype v) { l.maxObjects = v; }, 7},
        // @ NSColor NSObject c @@@ NSString + ff
        {"maxSharedStrings", [](TypedStreamLimits& l, qsizetype v) { l.maxSharedStrings = v; }, 8},
        {"maxStringLength", [](TypedStreamLimits& l, qsizetype v) { l.maxStringLength = v; }, 12},
        // the root; c; @@@ with a + in each string; c, ff in the fallback
        {"maxValues", [](TypedStreamLimits& l, qsizetype v) { l.maxValues = v; }, 10},
        {"maxDepth", [](TypedStreamLimits& l, qsizetype v) { l.maxDepth = static_cast<int>(v); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh defaults for each row keep the other limits out of the way, so a failure comes
        // from the limit under test.
        TypedStreamLimits limits;
        c.set(limits, c.needed);
        EXPECT_EQ(statusName(wux::unarchiveTypedStreamColor(data, limits).status), std::string("Color"));
        // With maxObjects, for example, 7 has just decoded and 6 must now fail, so a limit is
        // broken by going over it, not by reaching it.
        c.set(limits, c.needed - 1);
        const auto result = wux::unarchiveTypedStreamColor(data, limits);
        EXPECT_EQ(statusName(result.status), std::string("Failure"));
        EXPECT_FALSE(result.error.isEmpty());
    }
}

TEST(TypedStreamReader, ReadsHeader)
{
    // Nothing but the constructor has run when the header fields are asked for, so the header must
    // be parsed there.
    const TypedStreamReader little(stream("values.typedstream"));
    EXPECT_TRUE(little.isValid());
    EXPECT_EQ(little.streamerVersion(), 4);
    EXPECT_EQ(little.systemVersion(), 1000);
    EXPECT_FALSE(little.isBigEndian());

    const TypedStreamReader big(stream("values_big_endian.typedstream"));
    EXPECT_TRUE(big.isValid());
    // 1000 is 0x03E8; read in the wrong byte order, its two bytes would give 0xE803, which is
    // 59395.
    EXPECT_EQ(big.systemVersion(), 1000);
    EXPECT_TRUE(big.isBigEndian());
}

TEST(TypedStreamReader, ReadsEveryNumberAndStringEncodingInBothByteOrders)
{
    // Both fixtures hold the same four groups, so one set of expectations serves both byte orders.
    // Each readValues call consumes the next group, so the calls below cannot be swapped or left
    // out.
    for (const char* file : {"values.typedstream", "values_big_endian.typedstream"}) {
        SCOPED_TRACE(file);
        TypedStreamReader reader(stream(file));

        // An empty list allows no object class. The groups read here hold no objects, and the
        // class values further down show that the list does not apply to bare classes.
        const auto integers = reader.readValues({});
        ASSERT_TRUE(integers.has_value()) << reader.errorString().toStdString();
        // Pairs of type code and value, chosen where width or sign can go wrong: as signed bytes
        // 0xF0 would be -16 and 200 would be -56, 0xFFFF as a signed 16-bit number would be -1,
        // 300 needs more than one byte and -70000 more than two.
        const std::vector<std::pair<char, qint64>> expectedIntegers = {
            {'c', -3},     {'C', 0xF0}, {'s', -110},   {'i', 127}, {'i', 300},
            {'i', -70000}, {'I', 200},  {'I', 0xFFFF}, {'q', -1},
        };
        // The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(integers->size(), expectedIntegers.size());
        for (std::size_t i = 0; i < expectedIntegers.size(); ++i) {
            EXPECT_EQ((*integers)[i].kind, TypedStreamValue::Kind::Integer);
            EXPECT_EQ((*integers)[i].type, expectedIntegers[i].first);
            EXPECT_EQ((*integers)[i].integer, expectedIntegers[i].second) << "value " << i;
        }

        const auto reals = reader.readValues({});
        ASSERT_TRUE(reals.has_value());
        ASSERT_EQ(reals->size(), 3u);
        // Exact comparison works for these numbers, since 0.5, 3.0 and -2.25 have exact binary
        // forms.
        EXPECT_EQ((*reals)[0].real, 0.5);
        EXPECT_EQ((*reals)[1].real, 3.0); // an integer where a float belongs
        EXPECT_EQ((*reals)[2].real, -2.25);
        EXPECT_EQ((*reals)[2].type, 'd');

        const auto strings = reader.readValues({});
        ASSERT_TRUE(strings.has_value());
        ASSERT_EQ(strings->size(), 4u);
        EXPECT_EQ((*strings)[0].kind, TypedStreamValue::Kind::String);
        EXPECT_EQ((*strings)[0].string, QByteArrayLiteral("shared"));
        EXPECT_EQ((*strings)[1].string, QByteArrayLiteral("shared")); // by reference
        EXPECT_EQ((*strings)[1].type, '%');
        EXPECT_EQ((*strings)[2].kind, TypedStreamValue::Kind::Nil);
        // A nil string is a kind of its own, not a String with empty bytes.
        EXPECT_EQ((*strings)[3].string, QByteArrayLiteral("bytes"));
        EXPECT_EQ((*strings)[3].type, '+');

        const auto classes = reader.readValues({});
        ASSERT_TRUE(classes.has_value());
        ASSERT_EQ(classes->size(), 2u);
        EXPECT_EQ((*classes)[0].kind, TypedStreamValue::Kind::Class);
        // The class itself comes first and its superclass after it.
        const QList<wux::TypedStreamClass> chain = {{"NSString", 1}, {"NSObject", 0}};
        EXPECT_EQ((*classes)[0].classes, chain);
        EXPECT_EQ((*classes)[1].kind, TypedStreamValue::Kind::Nil);

        EXPECT_TRUE(reader.atEnd());
        EXPECT_TRUE(reader.isValid());
        // Reaching the end is no error, but reading beyond it is: the call gives nothing and the
        // status becomes Damaged. This must stay behind the isValid check, which would fail
        // afterwards.
        EXPECT_FALSE(reader.readValues({}).has_value());
        EXPECT_EQ(reader.status(), TypedStreamReader::Status::Damaged);
    }
}

TEST(TypedStreamReader, ReadsStringObjectsWithTheirClassChains)
{
    const struct
    {
        const char* file;
        QString text;
        QList<wux::TypedStreamClass> classes;
    } cases[] = {
        {"string.typedstream", QStringLiteral("Grüße 日本"), {{"NSString", 1}, {"NSObject", 0}}},
        {"mutable_string.typedstream",
         QStringLiteral("mutable"),
         {{"NSMutableString", 1}, {"NSString", 1}, {"NSObject", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TypedStreamReader reader(stream(c.file));
        // NSString in the allowed list admits its subclass through the archived chain.
        const auto root = reader.readValues({QByteArrayLiteral("NSString")});
        ASSERT_TRUE(root.has_value()) << reader.errorString().toStdString();
        ASSERT_EQ(root->size(), 1u);
        ASSERT_EQ(root->front().kind, TypedStreamValue::Kind::Object);
        // Refers to what root holds, so root has to stay in scope while object is used.
        const wux::TypedStreamObject& object = *root->front().object;
        EXPECT_EQ(object.classes, c.classes);
        // The object's own class is the first entry of its chain, so the mutable string reports
        // NSMutableString although it was admitted as an NSString.
        EXPECT_EQ(object.className(), c.classes.first().name);
        EXPECT_EQ(object.stringValue(), c.text);
        EXPECT_TRUE(reader.atEnd());
    }
}

TEST(TypedStreamReader, StringOfInvalidUtf8HasNoText)
{
    QByteArray data = stream("string.typedstream");
    const qsizetype at = data.indexOf("Gr");
    ASSERT_GE(at, 0);
    // One byte replaces one byte, so the stored length still fits and the stream stays readable.
    // 0xFF occurs nowhere in valid UTF-8, so just the conversion to text fails.
    data[at] = '\xff';
    TypedStreamReader reader(data);
    const auto root = reader.readValues(kAllClasses);
    ASSERT_TRUE(root.has_value());
    // Bad text gives nullopt, not a string with replacement characters, while the read itself
    // succeeds.
    EXPECT_EQ(root->front().object->stringValue(), std::nullopt);
}

TEST(TypedStreamReader, ColourObjectIsNoString)
{
    TypedStreamReader reader(stream("catalog.typedstream"));
    const auto root = reader.readValues(kAllClasses);
    ASSERT_TRUE(root.has_value());
    const wux::TypedStreamObject& color = *root->front().object;
    EXPECT_EQ(color.stringValue(), std::nullopt);
    // c, then @@@: the two names and the fallback colour.
    ASSERT_EQ(color.values.size(), 4u);
    // The values of an object's groups lie in one flat list: index 0 comes from the group c, 1 to
    // 3 from the group @@@.
    EXPECT_EQ(color.values[0].integer, 6);
    EXPECT_EQ(color.values[1].object->stringValue(), QStringLiteral("System"));
    EXPECT_EQ(color.values[2].object->stringValue(), QStringLiteral("controlColor"));
    EXPECT_EQ(color.values[3].object->className(), QByteArrayLiteral("NSColor"));
}

TEST(TypedStreamReader, RefusesClassesOutsideTheAllowedOnes)
{
    TypedStreamReader reader(stream("catalog.typedstream"));
    // The root is an allowed NSColor, yet the read fails on an NSString inside it: the list
    // applies to nested objects as well, and no partial result is returned.
    EXPECT_FALSE(reader.readValues({QByteArrayLiteral("NSColor")}).has_value());
    // Refused keeps a stream with an unwanted class apart from a damaged one.
    EXPECT_EQ(reader.status(), TypedStreamReader::Status::Refused);
    EXPECT_EQ(reader.errorString(), QStringLiteral("object of class NSString is not allowed"));

    // NSObject is in every chain but admits nothing unless it is listed itself.
    TypedStreamReader plain(stream("rgb.typedstream"));
    EXPECT_FALSE(plain.readValues({QByteArrayLiteral("NSString")}).has_value());
    EXPECT_EQ(plain.status(), TypedStreamReader::Status::Refused);
}

TEST(TypedStreamReader, OversizedInputIsRefusedBeforeParsing)
{
    TypedStreamLimits limits;
    // The fixture has 75 bytes, well over 16. Going over a limit gives Damaged, not Refused, and
    // the streamer version stays 0 since the header is not read.
    limits.maxBytes = 16;
    const TypedStreamReader reader(stream("rgb.typedstream"), limits);
    EXPECT_EQ(reader.status(), TypedStreamReader::Status::Damaged);
    EXPECT_EQ(reader.errorString(), QStringLiteral("typed stream of 75 bytes is over the limit of 16"));
    EXPECT_EQ(reader.streamerVersion(), 0);
}
