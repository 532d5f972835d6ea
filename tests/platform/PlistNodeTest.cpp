/*
 * Builds small binary property lists byte by byte, places U+0000 in their keys and strings, and
 * checks what readPropertyList makes of them. The helpers encode single objects, binaryPlist joins
 * them into a complete list, and describe turns the resulting tree into one line of text for
 * comparison. Damage below the top object is replaced by an empty array, damage in the top object
 * makes the read fail, and XML input with such a character is refused as malformed.
 */
#include "platform/PlistNode.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

using wux::PlistNode;
using wux::readPropertyList;

namespace {

// A binary property list of raw objects, one-byte references and offsets; object 0 is the top.
QByteArray binaryPlist(const std::vector<QByteArray>& objects)
{
    // The layout is an eight-byte header, the objects, their offset table and a 32-byte trailer.
    // Offsets take one byte each, so header and objects together must stay below 256 bytes.
    QByteArray out("bplist00");
    QByteArray table;
    for (const QByteArray& object : objects) {
        // Taken before the object is appended, so it points at the object's marker byte; the first
        // one is 8.
        table.append(static_cast<char>(out.size()));
        out.append(object);
    }
    const auto tableAt = static_cast<char>(out.size());
    out.append(table);
    QByteArray trailer(32, '\0');
    // Bytes 6 and 7 give the width of an offset and of a reference. Bytes 15 and 31 are the low
    // ends of the big-endian object count and table position. The index of the top object stays
    // zero, which makes object 0 the root.
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = static_cast<char>(objects.size());
    trailer[31] = tableAt;
    return out + trailer;
}

QByteArray ascii(const QByteArray& text)
{
    // The low half of the marker holds the length, and 15 there means that a separate length
    // follows, which this helper does not write. "kept" becomes 0x54 and its four letters.
    Q_ASSERT(text.size() < 15);
    return static_cast<char>(0x50 | text.size()) + text;
}

QByteArray utf16(const std::u16string& text)
{
    QByteArray out;
    if (text.size() < 15) {
        out.append(static_cast<char>(0x60 | text.size()));
    } else {
        // From 15 units on, the length follows as a one-byte integer object, so 16 units start
        // with 6F 10 10. The count is in UTF-16 units, not bytes.
        out.append('\x6F');
        out.append('\x10');
        out.append(static_cast<char>(text.size()));
    }
    for (const char16_t unit : text) {
        // Binary property lists store the high byte of a unit first.
        out.append(static_cast<char>(unit >> 8));
        out.append(static_cast<char>(unit & 0xff));
    }
    return out;
}

// A container of the given marker type (0xA array, 0xD dictionary) with its references.
QByteArray container(int type, const QByteArray& references)
{
    // A dictionary lists all key references before all value references, so its count is half of
    // them: 1, 3, 2, 4 means two entries, 1 with 2 and 3 with 4. The count must stay below 15, as
    // for texts.
    const qsizetype count = type == 0xD ? references.size() / 2 : references.size();
    return static_cast<char>((type << 4) | count) + references;
}

const QByteArray kOne("\x10\x01", 2);

// Everything a reader may do with a tree: every key and every string read through libplist's
// asserting calls. A damaged text would stop the test here.
QString describe(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        QString text = QStringLiteral("{");
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        const wux::PlistIterator owner(iterator);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            // The key is a copy that has to be freed in each round, while the value still belongs
            // to the tree. A null value marks the end.
            plist_dict_next_item(node, iterator, &key, &value);
            const wux::PlistMallocPtr keyOwner(key);
            if (!value)
                break;
            text += QString::fromUtf8(key) + QLatin1Char(':') + describe(value) + QLatin1Char(' ');
        }
        return text + QLatin1Char('}');
    }
    case PLIST_ARRAY: {
        QString text = QStringLiteral("[");
        for (std::uint32_t i = 0; i < plist_array_get_size(node); ++i)
            text += describe(plist_array_get_item(node, i)) + QLatin1Char(' ');
        return text + QLatin1Char(']');
    }
    case PLIST_STRING: {
        char* value = nullptr;
        plist_get_string_val(node, &value);
        const wux::PlistMallocPtr owner(value);
        return QLatin1Char('"') + QString::fromUtf8(value) + QLatin1Char('"');
    }
    case PLIST_UINT:
        // kOne is the one integer these lists use, so its value is not read.
        return QStringLiteral("1");
    default:
        return QStringLiteral("?");
    }
}

struct DamagedCase
{
    const char* name;
    std::vector<QByteArray> objects;
    const char* expected;
};

} // namespace

TEST(PlistNode, TextsHoldingNulAreCutOutAndTheRestReads)
{
    // Object 0 is always {"a": <object 2>, "b": "kept"}.
    const QByteArray top = container(0xD, QByteArray("\x01\x03\x02\x04", 4));
    // With the top object as 0, the objects a, the case's own, b and kept take indexes 1 to 4.
    // Anything more that a case needs starts at 5.
    const QByteArray a = ascii("a");
    const QByteArray kept = ascii("kept");
    const QByteArray b = ascii("b");
    const std::u16string withNul {u'\u00e9', u'\0'};
    // The letters make 15 units and the zero makes 16, so this text takes the long length form.
    // The zero is added separately because a conversion from a plain literal would stop at it.
    const std::u16string longWithNul = u"fifteen letters" + std::u16string(1, u'\0');
    // A damaged string becomes an empty array in its place, so its neighbours in an array keep
    // their positions. A damaged key costs the whole dictionary, as the case with the good key "x"
    // shows. A shared string is replaced at each reference, and the last case proves that
    // non-ASCII text alone is no damage.
    const std::vector<DamagedCase> cases = {
        {"UTF-16 key holding U+0000",
         {top, a, container(0xD, QByteArray("\x05\x06", 2)), b, kept, utf16(withNul), kOne},
         "{a:[] b:\"kept\" }"},
        {"ASCII key holding NUL",
         {top, a, container(0xD, QByteArray("\x05\x06", 2)), b, kept, ascii(QByteArray("k\0", 2)), kOne},
         "{a:[] b:\"kept\" }"},
        {"one bad key among good ones",
         {top, a, container(0xD, QByteArray("\x07\x05\x06\x06", 4)), b, kept, utf16(withNul), kOne, ascii("x")},
         "{a:[] b:\"kept\" }"},
        {"UTF-16 value holding U+0000 in an array",
         {top, a, container(0xA, QByteArray("\x04\x05", 2)), b, kept, utf16(withNul)},
         "{a:[\"kept\" [] ] b:\"kept\" }"},
        {"ASCII value holding NUL", {top, a, ascii(QByteArray("x\0y", 3)), b, kept}, "{a:[] b:\"kept\" }"},
        {"long UTF-16 value with U+0000 at its end", {top, a, utf16(longWithNul), b, kept}, "{a:[] b:\"kept\" }"},
        {"one damaged string shared by two containers",
         {top, a, container(0xA, QByteArray("\x05\x05", 2)), b, container(0xA, QByteArray("\x05", 1)), utf16(withNul)},
         "{a:[[] [] ] b:[[] ] }"},
        {"UTF-16 texts without U+0000 stay as they are",
         {top, a, container(0xD, QByteArray("\x05\x06", 2)), b, kept, utf16(u"\u00e9\u0080"), kOne},
         "{a:{\u00e9\u0080:1 } b:\"kept\" }"},
    };
    for (const DamagedCase& c : cases) {
        QString error;
        const PlistNode root = readPropertyList(binaryPlist(c.objects), &error);
        // The test stops here without a tree, since describe needs a node to walk.
        ASSERT_TRUE(root) << c.name << ": " << error.toStdString();
        EXPECT_EQ(describe(root.get()), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST(PlistNode, DamagedTopObjectRefusesTheWholeList)
{
    // The first list has a damaged key in its top dictionary; in the other two the top object is
    // itself the damaged string. No container is left to hold a replacement, so the result is
    // empty and the error is set.
    const std::vector<std::vector<QByteArray>> lists = {
        {container(0xD, QByteArray("\x01\x02", 2)), utf16({u'a', u'\0'}), kOne},
        {utf16({u'\0'})},
        {ascii(QByteArray("\0", 1))},
    };
    for (const std::vector<QByteArray>& objects : lists) {
        QString error;
        EXPECT_FALSE(readPropertyList(binaryPlist(objects), &error));
        EXPECT_EQ(error, QStringLiteral("damaged binary property list: a text holds U+0000"));
    }
}

TEST(PlistNode, XmlTextsCannotHoldNul)
{
    const QByteArray head("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>");
    // Covers a decimal reference, a hexadecimal reference and a raw zero byte. XML 1.0 forbids
    // U+0000 in each of these forms, so the parser fails before there is a tree to repair.
    for (const QByteArray& body :
         {QByteArray("<key>a&#0;</key><string>x</string>"), QByteArray("<key>a</key><string>x&#x0;y</string>"),
          QByteArray("<key>a") + '\0' + "b</key><string>x</string>"}) {
        QString error;
        EXPECT_FALSE(readPropertyList(head + body + "</dict></plist>", &error)) << body.toStdString();
        EXPECT_TRUE(error.startsWith(QStringLiteral("not a property list (XML error"))) << error.toStdString();
    }
}
