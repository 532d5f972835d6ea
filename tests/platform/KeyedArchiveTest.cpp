/*
 * Checks reading and writing of keyed archives, and the property list parser beneath them. Reading
 * has two stages: the constructor of the unarchiver parses the data and checks size, object count
 * and overall structure, and a later decode call follows references and applies the class list and
 * depth limit. Damage inside the object graph therefore shows only when decoding. Results tell
 * apart a value, nil, a refused class and a failure. The writer tests look at the written property
 * list directly and then read it back. Inputs are fixtures, short XML texts and binary lists put
 * together byte by byte.
 */
#include "platform/KeyedArchive.h"
#include "platform/PlistNode.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <limits>

using wux::ArchivedObject;
using wux::ArchiveLimits;
using wux::KeyedArchiver;
using wux::KeyedDecodeResult;
using wux::KeyedUnarchiver;
using Status = wux::KeyedDecodeResult::Status;

namespace {

QByteArray archive(const char* name)
{
    return wux::test::readFixture(QStringLiteral("archives/") + QString::fromLatin1(name));
}

const QStringList kColorClasses = {QStringLiteral("NSColor"), QStringLiteral("NSColorSpace")};

// Writes the lowest `size` bytes, highest first: 0x0102 with size 4 becomes 00 00 01 02. The size
// must not exceed 8, as a larger shift of a 64-bit value is undefined.
void appendBigEndian(QByteArray& out, std::uint64_t value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A binary property list of `levels` arrays, each holding the next; the last one holds the first
// when `cycle` is set, else nothing.
QByteArray nestedArrays(int levels, bool cycle = false)
{
    // Objects follow the 8-byte header directly. With two levels the outer array sits at offset 8
    // and takes 5 bytes, the empty inner one sits at 13, and the offset table starts at 14.
    QByteArray out("bplist00");
    std::vector<std::uint64_t> offsets;
    for (int i = 0; i < levels; ++i) {
        offsets.push_back(static_cast<std::uint64_t>(out.size()));
        const bool last = i + 1 == levels;
        if (last && !cycle) {
            // The high half of the byte marks an array and the low half gives its element count,
            // so 0xA0 is empty and 0xA1 has one element.
            out.append(static_cast<char>(0xA0));
        } else {
            out.append(static_cast<char>(0xA1));
            // The element is an object number and not a byte offset. Four bytes are needed because
            // the tests go up to 200000 objects, more than two bytes can count.
            appendBigEndian(out, last ? 0 : i + 1, 4);
        }
    }
    const auto tableAt = static_cast<std::uint64_t>(out.size());
    for (const std::uint64_t offset : offsets)
        appendBigEndian(out, offset, 4);
    // The trailer must be exactly 32 bytes: six zeros, the width of a table entry, the width of a
    // reference, then object count, top object and table position at 8 bytes each. Readers find
    // everything else from here, so the order is fixed.
    out.append(QByteArray(6, '\0'));
    out.append(char(4));
    out.append(char(4));
    appendBigEndian(out, static_cast<std::uint64_t>(levels), 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, tableAt, 8);
    return out;
}

QByteArray xmlPlist(const char* body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">") + body +
        QByteArray("</plist>");
}

// This helper and the two after it return a value, which rules out the ASSERT macros; a wrong node
// type is reported and the test runs on.
std::uint64_t uidValue(plist_t node)
{
    EXPECT_EQ(plist_get_node_type(node), PLIST_UID);
    std::uint64_t uid = 0;
    plist_get_uid_val(node, &uid);
    return uid;
}

std::uint64_t uintValue(plist_t node)
{
    EXPECT_EQ(plist_get_node_type(node), PLIST_UINT);
    std::uint64_t value = 0;
    plist_get_uint_val(node, &value);
    return value;
}

QString stringValue(plist_t node)
{
    EXPECT_EQ(plist_get_node_type(node), PLIST_STRING);
    std::uint64_t length = 0;
    // The pointer belongs to the node and must not be freed. It is copied into the QString with
    // its explicit length.
    const char* text = plist_get_string_ptr(node, &length);
    return QString::fromUtf8(text, static_cast<qsizetype>(length));
}

// Returns the keys in the order the iterator delivers them, which lets the writer test check the
// layout and not just the presence of keys.
QStringList dictKeys(plist_t dict)
{
    QStringList keys;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(dict, &iterator);
    const wux::PlistIterator owner(iterator);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        // The key is a fresh allocation for each item, while the value stays owned by the
        // dictionary. Only the key gets an owner, made after the call because the pointer is not
        // set before. A null value marks the end.
        plist_dict_next_item(dict, iterator, &key, &value);
        const wux::PlistMallocPtr keyOwner(key);
        if (!value)
            break;
        keys.append(QString::fromUtf8(key));
    }
    return keys;
}

} // namespace

TEST(KeyedArchive, RefusesWhatIsNoKeyedArchive)
{
    struct Case
    {
        QByteArray data;
        const char* error;
    };
    // Ordered roughly by how far each input gets: no property list, a damaged one, a sound one
    // that is no keyed archive, and a keyed archive without usable $top or $objects. An empty
    // $objects counts as damaged, since even the null entry is missing.
    const Case cases[] = {
        {QByteArray(), "not a property list"},
        {QByteArray("hello"), "not a property list"},
        {QByteArray("{\"root\": 1}"), "not a property list"},
        {xmlPlist("<dict><key>a</key>"), "not a property list (XML error"},
        {archive("not_archive.bplist"), "not a keyed archive"},
        {archive("truncated.bplist"), "damaged binary property list"},
        {QByteArray("bplist00") + QByteArray(40, '\xff'), "damaged binary property list"},
        {xmlPlist("<array><string>$null</string></array>"), "not a keyed archive"},
        {xmlPlist("<dict><key>$archiver</key><string>Other</string><key>$top</key><dict/>"
                  "<key>$objects</key><array><string>$null</string></array></dict>"),
         "not a keyed archive"},
        {xmlPlist("<dict><key>$archiver</key><string>NSKeyedArchiver</string><key>$top</key><dict/></dict>"),
         "damaged keyed archive: no $top or $objects"},
        {xmlPlist("<dict><key>$archiver</key><string>NSKeyedArchiver</string><key>$top</key><array/>"
                  "<key>$objects</key><array><string>$null</string></array></dict>"),
         "damaged keyed archive: no $top or $objects"},
        {xmlPlist("<dict><key>$archiver</key><string>NSKeyedArchiver</string><key>$top</key><dict/>"
                  "<key>$objects</key><array/></dict>"),
         "damaged keyed archive: no $top or $objects"},
    };
    for (const Case& c : cases) {
        const KeyedUnarchiver unarchiver(c.data);
        EXPECT_FALSE(unarchiver.isValid()) << c.error;
        // Only the beginning is compared, because the XML message goes on with details from the
        // parser.
        EXPECT_TRUE(unarchiver.errorString().startsWith(QLatin1String(c.error)))
            << unarchiver.errorString().toStdString() << " / " << c.error;
        // An invalid unarchiver must still answer: no keys, zero for numbers, and a failed decode
        // that repeats the error from opening.
        EXPECT_FALSE(unarchiver.containsValue(QStringLiteral("root")));
        EXPECT_EQ(unarchiver.decodeInteger(QStringLiteral("root")), 0);
        const KeyedDecodeResult root = unarchiver.decodeRootObject(kColorClasses);
        EXPECT_EQ(root.status, Status::Failed);
        EXPECT_EQ(root.error, unarchiver.errorString());
    }
}

TEST(KeyedArchive, SizeLimitIsCheckedBeforeParsing)
{
    // Not a property list at all: only the size check can name the problem.
    const KeyedUnarchiver big(QByteArray(5 * 1024 * 1024, 'x'));
    // 5 * 1024 * 1024 is 5242880 bytes, against a default limit of 4 MiB.
    EXPECT_FALSE(big.isValid());
    EXPECT_EQ(big.errorString(), QStringLiteral("archive too large: 5242880 bytes, the limit is 4194304"));

    const QByteArray red = archive("srgb_red.bplist");
    ArchiveLimits limits;
    // The limit is inclusive: one byte less than the archive refuses it, exactly its size accepts
    // it.
    limits.maxBytes = red.size() - 1;
    EXPECT_TRUE(KeyedUnarchiver(red, limits).errorString().startsWith(QLatin1String("archive too large")));
    limits.maxBytes = red.size();
    EXPECT_TRUE(KeyedUnarchiver(red, limits).isValid());
}

TEST(KeyedArchive, ObjectLimit)
{
    const QByteArray red = archive("srgb_red.bplist"); // $null, colour, space and two classes
    ArchiveLimits limits;
    // The null entry counts too, so this archive has five objects and a limit of four must refuse
    // it. The message names both numbers.
    limits.maxObjects = 4;
    const KeyedUnarchiver refused(red, limits);
    EXPECT_EQ(refused.errorString(), QStringLiteral("archive has too many objects: 5, the limit is 4"));
    limits.maxObjects = 5;
    const KeyedUnarchiver accepted(red, limits);
    EXPECT_TRUE(accepted.isValid());
    EXPECT_EQ(accepted.objectCount(), 5);
}

TEST(KeyedArchive, InlineNumbersOfTopLevelKeys)
{
    const KeyedUnarchiver unarchiver(archive("top_level_values.bplist"));
    ASSERT_TRUE(unarchiver.isValid()) << unarchiver.errorString().toStdString();
    EXPECT_TRUE(unarchiver.containsValue(QStringLiteral("kCustomizationControllerFormatVersion")));
    // A key that holds nil is present, although every numeric read of it gives zero, just as for a
    // missing key.
    EXPECT_TRUE(unarchiver.containsValue(QStringLiteral("nil")));
    EXPECT_FALSE(unarchiver.containsValue(QStringLiteral("missing")));

    struct Case
    {
        const char* key;
        qint64 integer;
        double real;
        bool flag;
    };
    // Each key is read as all three types. 2.5 loses its fraction as an integer, and 1e300 stops
    // at the largest qint64 instead of overflowing.
    const Case cases[] = {
        {"kCustomizationControllerFormatVersion", 3, 3.0, true},
        {"negative", -42, -42.0, true},
        {"real", 2, 2.5, true},
        {"flag", 1, 1.0, true},
        {"huge", std::numeric_limits<qint64>::max(), 1e300, true},
        {"text", 0, 0.0, false},       // an object reference is no number
        {"inlineData", 0, 0.0, false}, // nor are bytes
        {"nil", 0, 0.0, false},
        {"missing", 0, 0.0, false},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(unarchiver.decodeInteger(key), c.integer) << c.key;
        EXPECT_EQ(unarchiver.decodeDouble(key), c.real) << c.key;
        EXPECT_EQ(unarchiver.decodeBool(key), c.flag) << c.key;
    }
    EXPECT_EQ(unarchiver.decodeFloat(QStringLiteral("real")), 2.5f);
    // 1e300 is beyond the float range and becomes infinity; this reader reports no error for it.
    EXPECT_EQ(unarchiver.decodeFloat(QStringLiteral("huge")), std::numeric_limits<float>::infinity());
    EXPECT_EQ(unarchiver.decodeFloat(QStringLiteral("missing")), 0.0f);
}

TEST(KeyedArchive, ObjectsOfTopLevelKeys)
{
    const KeyedUnarchiver unarchiver(archive("top_level_values.bplist"));
    ASSERT_TRUE(unarchiver.isValid());
    const QStringList text = {QStringLiteral("NSString")};
    const QStringList data = {QStringLiteral("NSData")};
    // The half second checks that fractions of a second survive, and UTC keeps the comparison
    // independent of the local time zone.
    const QDateTime date = QDateTime(QDate(2001, 1, 2), QTime(0, 0, 0, 500), QTimeZone::utc());

    struct Case
    {
        const char* key;
        QStringList allowed;
        Status status;
        QVariant value;
    };
    // The same key often appears twice, once with a fitting class list and once with a wrong one,
    // so a refusal is known to come from the list. In the array, a null element stays as an
    // invalid QVariant and keeps its place. The text inside it needs no entry in the list, unlike
    // a text at the top.
    const Case cases[] = {
        {"text", text, Status::Value, QString::fromUtf8("Grüße 日本")},
        {"text", data, Status::Refused, {}},
        {"data", data, Status::Value, QByteArray("\0\1\2", 3)},
        {"data", text, Status::Refused, {}},
        {"inlineData", data, Status::Value, QByteArray("\xff\xfe")},
        {"kCustomizationControllerFormatVersion", {QStringLiteral("NSNumber")}, Status::Value, qint64(3)},
        {"kCustomizationControllerFormatVersion", text, Status::Refused, {}},
        {"mutableText", text, Status::Value, QStringLiteral("mutable text")}, // allowed through its superclass
        {"date", {QStringLiteral("NSDate")}, Status::Value, date},
        {"date", text, Status::Refused, {}},
        {"dictionary",
         {QStringLiteral("NSDictionary")},
         Status::Value,
         QVariantMap {{QStringLiteral("a"), qint64(1)}, {QStringLiteral("b"), QStringLiteral("two")}}},
        {"array",
         {QStringLiteral("NSArray"), QStringLiteral("NSDate")},
         Status::Value,
         QVariantList {QStringLiteral("x"), QVariant(), date}},
        {"array", {QStringLiteral("NSArray")}, Status::Refused, {}}, // the date inside is not allowed
        {"nil", text, Status::Nil, {}},
        {"missing", text, Status::Nil, {}},
    };
    for (const Case& c : cases) {
        const KeyedDecodeResult result = unarchiver.decodeObject(QString::fromLatin1(c.key), c.allowed);
        EXPECT_EQ(result.status, c.status) << c.key << " " << result.error.toStdString();
        // For refused and nil results the expected value is an invalid QVariant, so no part of a
        // refused array may leak out.
        EXPECT_EQ(result.value, c.value) << c.key;
        EXPECT_EQ(result.hasValue(), c.status == Status::Value) << c.key;
        // Holds for this table because none of its cases fails: only refusals carry a message, and
        // nil is no error.
        EXPECT_EQ(result.error.isEmpty(), c.status != Status::Refused) << c.key;
    }
}

TEST(KeyedArchive, ReadsXmlArchives)
{
    const KeyedUnarchiver unarchiver(archive("xml_rgb.plist"));
    ASSERT_TRUE(unarchiver.isValid()) << unarchiver.errorString().toStdString();
    const KeyedDecodeResult root = unarchiver.decodeRootObject(kColorClasses);
    ASSERT_EQ(root.status, Status::Value) << root.error.toStdString();
    const ArchivedObject color = root.value.value<ArchivedObject>();
    EXPECT_EQ(color.className(), QStringLiteral("NSColor"));
    // The class list runs from the object's own class up to its root class.
    EXPECT_EQ(color.classes(), (QStringList {QStringLiteral("NSColor"), QStringLiteral("NSObject")}));
    EXPECT_EQ(color.integer(QStringLiteral("NSColorSpace")), 1);
    // The text has 17 characters; the length of 18 takes in the zero byte stored after it.
    EXPECT_EQ(color.data(QStringLiteral("NSRGB")), QByteArray("0.25 0.5 0.75 0.5\0", 18));
    EXPECT_EQ(color.members().size(), 2); // "$class" is no member
}

TEST(KeyedArchive, DamagedGraphsFailWithoutLooping)
{
    struct Case
    {
        const char* file;
        const char* error;
    };
    // Covers a bad reference at the root, one inside an object, a loop, and a chain longer than
    // the default depth of 64.
    const Case cases[] = {
        {"root_out_of_range.bplist", "damaged keyed archive: reference 99 out of range"},
        {"member_out_of_range.bplist", "damaged keyed archive: reference 77 out of range"},
        {"uid_cycle.bplist", "damaged keyed archive: reference cycle at object 1"},
        {"chain_100.bplist", "archive objects nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        const KeyedUnarchiver unarchiver(archive(c.file));
        // Opening succeeds because these archives are sound on the outside; references are only
        // followed on decoding.
        ASSERT_TRUE(unarchiver.isValid()) << c.file;
        const KeyedDecodeResult root = unarchiver.decodeRootObject(kColorClasses);
        EXPECT_EQ(root.status, Status::Failed) << c.file;
        EXPECT_EQ(root.error, QString::fromLatin1(c.error)) << c.file;
        EXPECT_FALSE(root.value.isValid()) << c.file;
    }
}

TEST(KeyedArchive, DepthLimitBoundary)
{
    // Twenty catalog colours, each falling back to the next: twenty objects deep.
    const QByteArray chain = archive("chain_20.bplist");
    ArchiveLimits limits;
    limits.maxDepth = 20;
    // The unarchiver is a temporary and is gone after this statement, so the result must not
    // depend on it.
    const KeyedDecodeResult within = KeyedUnarchiver(chain, limits).decodeRootObject(kColorClasses);
    ASSERT_EQ(within.status, Status::Value) << within.error.toStdString();
    int depth = 0;
    // Walks from each colour to its fallback. Reading the member from the last colour gives a null
    // object, which ends the loop, so the count equals the number of colours.
    for (ArchivedObject color = within.value.value<ArchivedObject>(); !color.isNull();
         color = color.object(QStringLiteral("NSColor")))
        ++depth;
    EXPECT_EQ(depth, 20);

    // One level less than the chain needs: the whole decode fails, and the chain is not cut short
    // at the limit.
    limits.maxDepth = 19;
    const KeyedDecodeResult beyond = KeyedUnarchiver(chain, limits).decodeRootObject(kColorClasses);
    EXPECT_EQ(beyond.status, Status::Failed);
    EXPECT_EQ(beyond.error, QStringLiteral("archive objects nested deeper than 19 levels"));
}

TEST(KeyedArchive, ClassWhitelist)
{
    const KeyedUnarchiver pattern(archive("pattern.bplist"));
    // The root colour is allowed, but the image it holds is not, and that refuses the whole
    // decode. The message names the inner class.
    const KeyedDecodeResult refused = pattern.decodeRootObject({QStringLiteral("NSColor")});
    EXPECT_EQ(refused.status, Status::Refused);
    EXPECT_EQ(refused.error, QStringLiteral("object of class NSImage is not allowed"));
    const KeyedDecodeResult accepted = pattern.decodeRootObject({QStringLiteral("NSColor"), QStringLiteral("NSImage")});
    ASSERT_EQ(accepted.status, Status::Value);
    const ArchivedObject image = accepted.value.value<ArchivedObject>().object(QStringLiteral("NSImage"));
    // Both the own class and a superclass match; a class outside the chain does not, even though
    // the image came from inside a colour.
    EXPECT_TRUE(image.isKindOf(QStringLiteral("NSImage")));
    EXPECT_TRUE(image.isKindOf(QStringLiteral("NSObject")));
    EXPECT_FALSE(image.isKindOf(QStringLiteral("NSColor")));
    EXPECT_TRUE(image.contains(QStringLiteral("NSImageFlags")));

    const KeyedUnarchiver string(archive("string.bplist"));
    const KeyedDecodeResult notAColor = string.decodeRootObject(kColorClasses);
    EXPECT_EQ(notAColor.status, Status::Refused);
    // Plain values such as texts are named "value of class", archived objects "object of class".
    EXPECT_EQ(notAColor.error, QStringLiteral("value of class NSString is not allowed"));
    EXPECT_EQ(string.decodeRootObject({QStringLiteral("NSString")}).value, QVariant(QStringLiteral("hello")));

    // A nil root is a result of its own, neither refused nor failed, even with a class list that
    // would not matter to it.
    EXPECT_EQ(KeyedUnarchiver(archive("nil_root.bplist")).decodeRootObject(kColorClasses).status, Status::Nil);
}

TEST(KeyedArchive, MemberReadsConvertOrGiveNothing)
{
    // Built by hand, so the conversions are tested without any archive behind them.
    ArchivedObject object(QStringLiteral("Thing"));
    object.insert(QStringLiteral("int"), qint64(-7));
    object.insert(QStringLiteral("real"), -2.75);
    object.insert(QStringLiteral("nan"), std::nan(""));
    object.insert(QStringLiteral("big"), 1e30);
    object.insert(QStringLiteral("flag"), true);
    object.insert(QStringLiteral("text"), QStringLiteral("t"));
    object.insert(QStringLiteral("bytes"), QByteArray("b"));
    object.insert(QStringLiteral("text"), QStringLiteral("replaced"));

    // Eight inserts leave seven members, because "text" was inserted twice. It keeps index 5,
    // counted from "int" at 0, and only its value changes.
    EXPECT_EQ(object.members().size(), 7);
    EXPECT_EQ(object.members().at(5).first, QStringLiteral("text")); // replaced in place
    EXPECT_EQ(object.integer(QStringLiteral("int")), -7);
    // Fractions are cut off towards zero: -2.75 gives -2, not -3.
    EXPECT_EQ(object.integer(QStringLiteral("real")), -2);
    EXPECT_EQ(object.integer(QStringLiteral("nan")), 0);
    // Too large a number stops at the end of the range, and NaN, which has no integer value, gives
    // 0 above.
    EXPECT_EQ(object.integer(QStringLiteral("big")), std::numeric_limits<qint64>::max());
    EXPECT_EQ(object.integer(QStringLiteral("flag")), 1);
    EXPECT_EQ(object.integer(QStringLiteral("text")), 0);
    EXPECT_EQ(object.real(QStringLiteral("int")), -7.0);
    EXPECT_EQ(object.real(QStringLiteral("bytes")), 0.0);
    // Any number other than zero counts as true; a missing member counts as false.
    EXPECT_TRUE(object.boolean(QStringLiteral("real")));
    EXPECT_FALSE(object.boolean(QStringLiteral("missing")));
    EXPECT_EQ(object.string(QStringLiteral("text")), QStringLiteral("replaced"));
    // Texts and bytes are not converted into each other, in either direction; the wrong reader
    // gives an empty result.
    EXPECT_EQ(object.string(QStringLiteral("bytes")), QString());
    EXPECT_EQ(object.data(QStringLiteral("bytes")), QByteArray("b"));
    EXPECT_EQ(object.data(QStringLiteral("text")), QByteArray());
    EXPECT_TRUE(object.object(QStringLiteral("text")).isNull());
    EXPECT_FALSE(object.value(QStringLiteral("missing")).isValid());
}

TEST(KeyedArchivePlist, GuardsTheParserAgainstHostileStructure)
{
    struct Case
    {
        const char* name;
        QByteArray data;
        const char* error;
    };
    // 200000 levels are enough to overflow the stack of a parser that recurses without a limit, so
    // the guard must act before such recursion.
    const QByteArray deepXml = QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\">") +
        QByteArray("<array>").repeated(200000) + QByteArray("</array>").repeated(200000) + QByteArray("</plist>");
    // In the cycle case five arrays refer to each other in the order 0, 1, 2, 3, 4 and back to 0.
    // It is far from the nesting limit, so it must be recognised as a cycle. Sharing a container
    // is not a cycle and has its own limit.
    const Case cases[] = {
        {"deep binary", nestedArrays(200000), "property list nested too deeply"},
        {"binary cycle", nestedArrays(5, true), "property list reference cycle"},
        {"shared containers", archive("shared_containers.bplist"), "property list with too many shared containers"},
        {"deep XML", deepXml, "property list nested too deeply"},
    };
    for (const Case& c : cases) {
        QString error;
        const wux::PlistNode node = wux::readPropertyList(c.data, &error);
        EXPECT_FALSE(node) << c.name;
        EXPECT_EQ(error, QString::fromLatin1(c.error)) << c.name;
    }
}

TEST(KeyedArchivePlist, NestingBoundary)
{
    QString error;
    // The limit itself is still accepted and one more level is refused. All levels count here,
    // since the innermost array is empty.
    EXPECT_TRUE(wux::readPropertyList(nestedArrays(wux::kMaxPlistNesting), &error)) << error.toStdString();
    EXPECT_FALSE(wux::readPropertyList(nestedArrays(wux::kMaxPlistNesting + 1), &error));

    // Builds `levels` arrays around one <true/>, which makes levels + 1 nested values.
    const auto xml = [](int levels) {
        return QByteArray("<plist version=\"1.0\">") + QByteArray("<array>").repeated(levels) + QByteArray("<true/>") +
            QByteArray("</array>").repeated(levels) + QByteArray("</plist>");
    };
    // The innermost value counts as a level of its own, as in the binary form.
    EXPECT_TRUE(wux::readPropertyList(xml(wux::kMaxPlistNesting - 1), &error)) << error.toStdString();
    EXPECT_FALSE(wux::readPropertyList(xml(wux::kMaxPlistNesting + 1), &error));
}

TEST(KeyedArchiveWriter, LaysOutTheObjectGraph)
{
    // Parent and child have the same class name on purpose, to show below that they share one
    // class description.
    ArchivedObject child(QStringLiteral("Token"));
    child.insert(QStringLiteral("count"), 6);
    ArchivedObject token(QStringLiteral("Token"));
    token.insert(QStringLiteral("count"), 5);
    token.insert(QStringLiteral("name"), QStringLiteral("abc"));
    token.insert(QStringLiteral("bytes"), QByteArray("\x01\x02"));
    token.insert(QStringLiteral("child"), QVariant::fromValue(child));
    token.insert(QStringLiteral("list"), QVariantList {7, QStringLiteral("x")});
    token.insert(QStringLiteral("none"), QVariant());

    KeyedArchiver archiver;
    // The order of the encode calls sets the object numbers: the root and all it holds come first,
    // so "top text" ends up last.
    archiver.encodeRootObject(QVariant::fromValue(token));
    archiver.encodeInteger(QStringLiteral("version"), -7);
    archiver.encodeBool(QStringLiteral("flag"), true);
    archiver.encodeDouble(QStringLiteral("real"), 0.125);
    archiver.encodeBytes(QStringLiteral("raw"), QByteArray("raw"));
    archiver.encodeObject(QStringLiteral("text"), QStringLiteral("top text"));
    const QByteArray bytes = archiver.encodedData();
    ASSERT_TRUE(bytes.startsWith("bplist00"));

    QString error;
    // `root` owns the whole tree. The nodes fetched from it below are borrowed, so it must stay
    // alive until the end and none of them may be freed.
    const wux::PlistNode root = wux::readPropertyList(bytes, &error);
    ASSERT_TRUE(root) << error.toStdString();
    EXPECT_EQ(dictKeys(root.get()),
              (QStringList {QStringLiteral("$version"), QStringLiteral("$archiver"), QStringLiteral("$top"),
                            QStringLiteral("$objects")}));
    EXPECT_EQ(uintValue(plist_dict_get_item(root.get(), "$version")), 100000u);
    EXPECT_EQ(stringValue(plist_dict_get_item(root.get(), "$archiver")), QStringLiteral("NSKeyedArchiver"));

    plist_t top = plist_dict_get_item(root.get(), "$top");
    EXPECT_EQ(uidValue(plist_dict_get_item(top, "root")), 1u);
    // The getter returns an unsigned number, so -7 arrives as 18446744073709551609. The cast
    // brings the sign back.
    EXPECT_EQ(static_cast<qint64>(uintValue(plist_dict_get_item(top, "version"))), -7);
    // Booleans and bytes given under a top-level key stand in $top itself and not behind a
    // reference, so they add nothing to $objects.
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(top, "flag")), PLIST_BOOLEAN);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(top, "raw")), PLIST_DATA);

    // $null, token, "abc", child, Token class, list, 7, "x", NSArray class, "top text".
    plist_t objects = plist_dict_get_item(root.get(), "$objects");
    ASSERT_EQ(plist_array_get_size(objects), 10u);
    // Looks up an object by its number. A reference in the archive is such a number, so it can be
    // passed on directly after narrowing.
    const auto object = [&](std::uint32_t i) { return plist_array_get_item(objects, i); };
    EXPECT_EQ(stringValue(object(0)), QStringLiteral("$null"));
    plist_t body = object(1);
    EXPECT_EQ(
        dictKeys(body),
        (QStringList {QStringLiteral("count"), QStringLiteral("name"), QStringLiteral("bytes"), QStringLiteral("child"),
                      QStringLiteral("list"), QStringLiteral("none"), QStringLiteral("$class")}));
    EXPECT_EQ(uintValue(plist_dict_get_item(body, "count")), 5u); // inline
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(body, "bytes")), PLIST_DATA);
    EXPECT_EQ(stringValue(object(static_cast<std::uint32_t>(uidValue(plist_dict_get_item(body, "name"))))),
              QStringLiteral("abc"));
    // Reference 0 is the "$null" entry: an invalid QVariant is written as a member with nil and is
    // not left out.
    EXPECT_EQ(uidValue(plist_dict_get_item(body, "none")), 0u);
    const std::uint64_t childUid = uidValue(plist_dict_get_item(body, "child"));
    // Objects are numbered before their contents: the token is 1, its text 2 and the child 3. The
    // child's own count is inline and takes no number.
    EXPECT_EQ(childUid, 3u);
    // One class description for both tokens.
    const std::uint64_t tokenClass = uidValue(plist_dict_get_item(body, "$class"));
    EXPECT_EQ(uidValue(plist_dict_get_item(object(3), "$class")), tokenClass);
    plist_t description = object(static_cast<std::uint32_t>(tokenClass));
    EXPECT_EQ(stringValue(plist_dict_get_item(description, "$classname")), QStringLiteral("Token"));
    // The token was created with a class name alone, and the chain is completed with NSObject.
    plist_t chain = plist_dict_get_item(description, "$classes");
    ASSERT_EQ(plist_array_get_size(chain), 2u);
    EXPECT_EQ(stringValue(plist_array_get_item(chain, 0)), QStringLiteral("Token"));
    EXPECT_EQ(stringValue(plist_array_get_item(chain, 1)), QStringLiteral("NSObject"));
    plist_t list = object(static_cast<std::uint32_t>(uidValue(plist_dict_get_item(body, "list"))));
    plist_t elements = plist_dict_get_item(list, "NS.objects");
    ASSERT_EQ(plist_array_get_size(elements), 2u);
    // Elements of a list are references, even numbers. So 7 is an object of its own here, while
    // "count" stood inline in its parent.
    EXPECT_EQ(uintValue(object(static_cast<std::uint32_t>(uidValue(plist_array_get_item(elements, 0))))), 7u);
    EXPECT_EQ(stringValue(plist_dict_get_item(
                  object(static_cast<std::uint32_t>(uidValue(plist_dict_get_item(list, "$class")))), "$classname")),
              QStringLiteral("NSArray"));
}

TEST(KeyedArchiveWriter, RoundTripsThroughTheReader)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(12, 30, 15, 250), QTimeZone::utc());
    // The explicit chain matters for the class list below, which names "Base" but not "Inner"; the
    // object is allowed through its superclass.
    ArchivedObject inner(QStringLiteral("Inner"),
                         {QStringLiteral("Inner"), QStringLiteral("Base"), QStringLiteral("NSObject")});
    inner.insert(QStringLiteral("real"), -0.5);
    ArchivedObject token(QStringLiteral("Token"));
    token.insert(QStringLiteral("count"), qint64(-5));
    token.insert(QStringLiteral("flag"), false);
    token.insert(QStringLiteral("name"), QString::fromUtf8("naïve ✓"));
    token.insert(QStringLiteral("when"), when);
    token.insert(QStringLiteral("map"), QVariantMap {{QStringLiteral("k"), QStringLiteral("v")}});
    // The null in the middle must come back in its place and must not shorten the list.
    token.insert(QStringLiteral("list"), QVariantList {qint64(1), QVariant(), QVariant::fromValue(inner)});
    token.insert(QStringLiteral("nothing"), QVariant());

    KeyedArchiver archiver;
    archiver.encodeRootObject(QVariant::fromValue(token));
    const KeyedUnarchiver unarchiver(archiver.encodedData());
    ASSERT_TRUE(unarchiver.isValid());
    // No entry for texts or numbers is needed, although the token holds both; only the objects,
    // the date and the containers are listed.
    const QStringList allowed = {QStringLiteral("Token"), QStringLiteral("Base"), QStringLiteral("NSDate"),
                                 QStringLiteral("NSDictionary"), QStringLiteral("NSArray")};
    const KeyedDecodeResult decoded = unarchiver.decodeRootObject(allowed);
    ASSERT_EQ(decoded.status, Status::Value) << decoded.error.toStdString();
    // Compares the whole tree at once, including the nested object, the date with its milliseconds
    // and the member that holds nothing.
    EXPECT_EQ(decoded.value.value<ArchivedObject>(), token);
    // The member exists but is a list, so reading it as an object gives a null object with an
    // empty class name.
    EXPECT_EQ(decoded.value.value<ArchivedObject>().object(QStringLiteral("list")).className(), QString());
}
