/*
 * Decodes the non-keyed archive format from a byte array into typed values and turns an archived
 * colour into a Color. The constructor reads the header; readValues() then reads one group, and
 * readObject(), readGroup() and readValue() call each other as objects nest. All reads share the
 * position, the string and object tables, and a status whose first error stays, so a failure
 * anywhere unwinds as an empty result and ends the reader's use. Table numbers are given out in
 * stream order, so the order in which entries are added is part of the format.
 * unarchiveTypedStreamColor() runs a reader and interprets the first root value with
 * decodeColor().
 */
#include "TypedStreamReader.h"

#include "platform/ColorConversions.h"

#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

namespace wux {

namespace {

// Head bytes: -128 to -111 as signed bytes are tags, every other byte is a literal integer.
constexpr quint8 kTagFirst = 0x80;
// Two raw bytes follow, in the stream's byte order. Values that do not fit one literal byte need
// this form, for instance 300, or -120, whose own byte 0x88 would be taken for a tag.
constexpr quint8 kTagInteger2 = 0x81;
constexpr quint8 kTagInteger4 = 0x82;
// Four or eight raw bytes follow; the width comes from the type character (f or d), not from the
// tag.
constexpr quint8 kTagReal = 0x83;
// Marks an absent object, class or string, and also ends a class chain that has no further
// superclass.
constexpr quint8 kTagNew = 0x84;
constexpr quint8 kTagNil = 0x85;
constexpr quint8 kTagEndOfObject = 0x86;
// The tags from 0x87 up to here have no handling of their own, so readInteger() rejects them where
// a number is expected.
constexpr quint8 kTagLast = 0x91;
// Reference numbers start at -110 (0x92).
constexpr qint64 kFirstReference = -110;

// Any other first byte makes readHeader() reject the stream.
constexpr int kStreamerVersion = 4;
const QByteArray kBigEndianSignature = QByteArrayLiteral("typedstream");
const QByteArray kLittleEndianSignature = QByteArrayLiteral("streamtyped");

bool isTag(quint8 byte)
{
    return byte >= kTagFirst && byte <= kTagLast;
}

QString hexByte(quint8 byte)
{
    return QStringLiteral("0x%1").arg(byte, 2, 16, QLatin1Char('0'));
}

} // namespace

QByteArray TypedStreamObject::className() const
{
    return classes.isEmpty() ? QByteArray() : classes.first().name;
}

// Compares exact names against the archived chain, so a subclass matches only because its
// superclasses were written into the stream with it.
bool TypedStreamObject::isKindOf(QByteArrayView name) const
{
    return std::any_of(classes.begin(), classes.end(),
                       [name](const TypedStreamClass& entry) { return entry.name == name; });
}

std::optional<QString> TypedStreamObject::stringValue() const
{
    if (!isKindOf("NSString") && !isKindOf("NSMutableString"))
        return std::nullopt;
    // The first non-nil "+" value counts; a nil one has kind Nil and is passed over.
    const auto bytes = std::find_if(values.begin(), values.end(), [](const TypedStreamValue& value) {
        return value.kind == TypedStreamValue::Kind::String && value.type == '+';
    });
    if (bytes == values.end())
        return std::nullopt;
    // Stateless makes a sequence cut off at the end of the bytes an error instead of keeping it
    // for a later call.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // decode() converts lazily: the conversion to QString runs it, so hasError() means something
    // only after this line.
    QString text = decoder.decode(bytes->string);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// A failure here does not throw; it shows in isValid(), and readValues() then gives none. The size
// check comes first so that nothing of an oversized input is parsed.
TypedStreamReader::TypedStreamReader(const QByteArray& data, const TypedStreamLimits& limits)
    : m_data(data)
    , m_limits(limits)
{
    if (m_data.size() > m_limits.maxBytes) {
        fail(QStringLiteral("typed stream of %1 bytes is over the limit of %2")
                 .arg(m_data.size())
                 .arg(m_limits.maxBytes));
        return;
    }
    readHeader();
}

// Reads version, signature and system version in that order. Both signatures are 11 letters, so
// their length fits the single literal byte 0x0B and can be read before the byte order is known.
// The system version comes after it and may be a multi-byte number, so m_bigEndian must be set by
// then.
void TypedStreamReader::readHeader()
{
    const std::optional<quint8> version = readByte();
    if (!version)
        return;
    if (*version != kStreamerVersion) {
        fail(QStringLiteral("no typed stream: streamer version %1").arg(*version));
        return;
    }
    m_streamerVersion = *version;

    const std::optional<quint8> head = readByte();
    if (!head)
        return;
    const std::optional<SharedString> signature = readUnsharedString(*head);
    if (!signature)
        return;
    if (signature->bytes == kBigEndianSignature) {
        m_bigEndian = true;
    } else if (signature->bytes != kLittleEndianSignature) {
        // A nil signature ends here too, since its bytes are empty and match neither name.
        fail(QStringLiteral("no typed stream: unknown signature"));
        return;
    }

    const std::optional<quint8> systemHead = readByte();
    if (!systemHead)
        return;
    if (const std::optional<qint64> system = readInteger(*systemHead, true))
        m_systemVersion = *system;
}

// The string and object tables live on between calls, so a later group may refer to entries of an
// earlier one. Calling this at the end of the data marks the reader Damaged; a caller looping over
// groups should test atEnd() first.
std::optional<std::vector<TypedStreamValue>> TypedStreamReader::readValues(const QByteArrayList& allowedClasses)
{
    if (!isValid())
        return std::nullopt;
    m_allowedClasses = allowedClasses;
    const std::optional<quint8> head = readByte();
    if (!head)
        return std::nullopt;
    // The end tag closes an object's groups inside readObject(); no object is open at this level.
    if (*head == kTagEndOfObject) {
        fail(QStringLiteral("damaged typed stream: end of object outside an object"));
        return std::nullopt;
    }
    std::vector<TypedStreamValue> values;
    if (!readGroup(*head, values))
        return std::nullopt;
    return values;
}

// Appends one value per character of the encoding: "ffff" gives four Real values. On failure
// `values` may hold part of the group, which the callers discard along with the result.
bool TypedStreamReader::readGroup(quint8 head, std::vector<TypedStreamValue>& values)
{
    const std::optional<SharedString> encoding = readSharedString(head);
    if (!encoding)
        return false;
    // Because an empty encoding is damage, a group that was read successfully holds at least one
    // value; unarchiveTypedStreamColor() relies on that.
    if (encoding->nil || encoding->bytes.isEmpty())
        return fail(QStringLiteral("damaged typed stream: values without an encoding"));
    for (const char type : std::as_const(encoding->bytes)) {
        if (!readValue(type, values))
            return false;
    }
    return true;
}

bool TypedStreamReader::readValue(char type, std::vector<TypedStreamValue>& values)
{
    // Counts over the whole stream, nested objects included, and before reading, so the value that
    // goes over the limit is not read.
    if (++m_valueCount > m_limits.maxValues)
        return fail(QStringLiteral("typed stream holds more than %1 values").arg(m_limits.maxValues));

    TypedStreamValue value;
    value.type = type;
    switch (type) {
    case 'c':
    case 'C': {
        // Characters are written as the byte itself.
        const std::optional<quint8> byte = readByte();
        if (!byte)
            return false;
        value.kind = TypedStreamValue::Kind::Integer;
        // The byte 0xFF becomes -1 for 'c' and 255 for 'C'. Tags do not apply here: 0x85 is a
        // plain number, not nil.
        value.integer = type == 'c' ? static_cast<qint8>(*byte) : *byte;
        break;
    }
    case 's':
    case 'S':
    case 'i':
    case 'I':
    case 'l':
    case 'L':
    case 'q':
    case 'Q': {
        const std::optional<quint8> head = readByte();
        // Lower-case type characters are the signed ones. The type does not fix the width; the
        // head byte does, so a 'q' holding 5 takes one byte.
        const std::optional<qint64> integer = head ? readInteger(*head, type >= 'a' && type <= 'z') : std::nullopt;
        if (!integer)
            return false;
        value.kind = TypedStreamValue::Kind::Integer;
        value.integer = *integer;
        break;
    }
    case 'f':
    case 'd': {
        const std::optional<quint8> head = readByte();
        const std::optional<double> real = head ? readReal(*head, type == 'f' ? 4 : 8) : std::nullopt;
        if (!real)
            return false;
        value.kind = TypedStreamValue::Kind::Real;
        value.real = *real;
        break;
    }
    case '*':
    case '%':
    case ':':
    case '+': {
        const std::optional<quint8> head = readByte();
        if (!head)
            return false;
        // Bytes read for '+' do not enter the shared table and take no reference number; the other
        // three types do or refer to it.
        const std::optional<SharedString> string = type == '+' ? readUnsharedString(*head) : readSharedString(*head);
        if (!string)
            return false;
        // A nil string keeps kind Nil, which tells it apart from an empty string of kind String.
        if (!string->nil) {
            value.kind = TypedStreamValue::Kind::String;
            value.string = string->bytes;
        }
        break;
    }
    case '#': {
        const std::optional<quint8> head = readByte();
        if (!head)
            return false;
        if (*head != kTagNil) {
            std::optional<QList<TypedStreamClass>> classes = readClassChain(*head);
            if (!classes)
                return false;
            value.kind = TypedStreamValue::Kind::Class;
            value.classes = std::move(*classes);
        }
        break;
    }
    case '@': {
        std::optional<TypedStreamValue> object = readObject();
        if (!object)
            return false;
        // Replaces the whole value, type included; readObject() has set that to '@' as well.
        value = std::move(*object);
        break;
    }
    default:
        // The size of an unknown type is not known, so it cannot be skipped and reading has to
        // stop.
        return fail(
            QStringLiteral("damaged typed stream: unsupported type %1").arg(hexByte(static_cast<quint8>(type))));
    }
    values.push_back(std::move(value));
    return true;
}

// Handles nil, a reference to an earlier object, or a new object. A new NSColor with a new class
// can begin 0x84 0x84 0x84 0x07 "NSColor": the tags introduce the object, its class and the
// class's name, and 7 is the name's length.
std::optional<TypedStreamValue> TypedStreamReader::readObject()
{
    const std::optional<quint8> head = readByte();
    if (!head)
        return std::nullopt;
    TypedStreamValue value;
    value.type = '@';
    if (*head == kTagNil)
        return value;

    if (*head != kTagNew) {
        const std::optional<qsizetype> index = readReference(*head, static_cast<qsizetype>(m_entries.size()));
        if (!index)
            return std::nullopt;
        // Objects and classes share one table, so a number in range may still belong to a class.
        const Entry& entry = m_entries[static_cast<std::size_t>(*index)];
        if (entry.isClass) {
            fail(QStringLiteral("damaged typed stream: reference %1 is a class, not an object").arg(*index));
            return std::nullopt;
        }
        // An entry stays incomplete while its object is being read, so meeting one here means the
        // object contains itself. Refusing it also keeps the shared pointers free of cycles, which
        // would never be released.
        if (!entry.complete) {
            fail(QStringLiteral("damaged typed stream: reference cycle at object %1").arg(*index));
            return std::nullopt;
        }
        // A shared object counts towards its parent's height just as if it were nested here.
        noteChildHeight(entry.height);
        value.kind = TypedStreamValue::Kind::Object;
        value.object = entry.object;
        return value;
    }

    // m_childHeights has one element per open object, so its size is the current nesting depth.
    // Checking before going further bounds the recursion: with a limit of 32, a new object inside
    // 32 open ones fails.
    if (static_cast<qsizetype>(m_childHeights.size()) >= m_limits.maxDepth) {
        fail(QStringLiteral("typed stream objects nested deeper than %1 levels").arg(m_limits.maxDepth));
        return std::nullopt;
    }
    // The object takes its reference number before its class and contents.
    const std::optional<qsizetype> index = addEntry(false);
    if (!index)
        return std::nullopt;
    const std::optional<quint8> classHead = readByte();
    if (!classHead)
        return std::nullopt;
    if (*classHead == kTagNil) {
        fail(QStringLiteral("damaged typed stream: object without a class"));
        return std::nullopt;
    }
    std::optional<QList<TypedStreamClass>> classes = readClassChain(*classHead);
    if (!classes)
        return std::nullopt;

    auto object = std::make_shared<TypedStreamObject>();
    object->classes = std::move(*classes);
    // The class is checked before any contents are read. A subclass of an allowed class passes,
    // because isKindOf() looks at the whole chain.
    const bool allowed = std::any_of(m_allowedClasses.begin(), m_allowedClasses.end(),
                                     [&object](const QByteArray& name) { return object->isKindOf(name); });
    if (!allowed) {
        refuse(QStringLiteral("object of class %1 is not allowed").arg(QString::fromLatin1(object->className())));
        return std::nullopt;
    }

    // Opens this object's slot for its children's heights. The failure returns below leave it in
    // place, which does no harm because the status then stops all further reading.
    m_childHeights.push_back(0);
    for (;;) {
        const std::optional<quint8> groupHead = readByte();
        if (!groupHead)
            return std::nullopt;
        if (*groupHead == kTagEndOfObject)
            break;
        if (!readGroup(*groupHead, object->values))
            return std::nullopt;
    }
    // An object without child objects has height 1. The slot must be popped before
    // noteChildHeight() below, so that this height is noted for the parent and not for the object
    // itself.
    const int height = m_childHeights.back() + 1;
    m_childHeights.pop_back();
    // Shared objects can chain without nesting; bounding the height bounds every walk of the tree.
    if (height > m_limits.maxDepth) {
        fail(QStringLiteral("typed stream objects nested deeper than %1 levels").arg(m_limits.maxDepth));
        return std::nullopt;
    }
    noteChildHeight(height);

    // Looked up by index only now: reading the contents may have grown m_entries and moved its
    // elements, so a reference taken earlier could dangle.
    Entry& entry = m_entries[static_cast<std::size_t>(*index)];
    entry.object = object;
    // From here on, later references to this object are accepted.
    entry.complete = true;
    entry.height = height;
    value.kind = TypedStreamValue::Kind::Object;
    value.object = std::move(object);
    return value;
}

// Reads new classes from the class up through its superclasses until nil or a reference to a known
// class, whose stored chain completes this one. Callers handle a nil head themselves, so the chain
// returned is not empty.
std::optional<QList<TypedStreamClass>> TypedStreamReader::readClassChain(quint8 head)
{
    QList<TypedStreamClass> chain;
    std::vector<qsizetype> created;
    while (head == kTagNew) {
        if (chain.size() >= m_limits.maxDepth) {
            fail(QStringLiteral("typed stream class chain longer than %1 classes").arg(m_limits.maxDepth));
            return std::nullopt;
        }
        const std::optional<quint8> nameHead = readByte();
        const std::optional<SharedString> name = nameHead ? readSharedString(*nameHead) : std::nullopt;
        if (!name)
            return std::nullopt;
        if (name->nil || name->bytes.isEmpty()) {
            fail(QStringLiteral("damaged typed stream: class without a name"));
            return std::nullopt;
        }
        const std::optional<quint8> versionHead = readByte();
        const std::optional<qint64> version = versionHead ? readInteger(*versionHead, true) : std::nullopt;
        if (!version)
            return std::nullopt;
        // A class takes its number after its name and version, while an object takes its number
        // before its class. A first object with two new classes is thus 0, its class 1 and the
        // superclass 2; another order would shift later references.
        const std::optional<qsizetype> index = addEntry(true);
        if (!index)
            return std::nullopt;
        chain.append({name->bytes, *version});
        created.push_back(*index);
        const std::optional<quint8> next = readByte();
        if (!next)
            return std::nullopt;
        head = *next;
    }

    if (head != kTagNil) {
        const std::optional<qsizetype> index = readReference(head, static_cast<qsizetype>(m_entries.size()));
        if (!index)
            return std::nullopt;
        const Entry& superclass = m_entries[static_cast<std::size_t>(*index)];
        // Classes of the chain being read are still incomplete, so a class cannot name itself or
        // one of its subclasses as superclass.
        if (!superclass.isClass || !superclass.complete) {
            fail(QStringLiteral("damaged typed stream: reference %1 is no class").arg(*index));
            return std::nullopt;
        }
        if (chain.size() + superclass.classes.size() > m_limits.maxDepth) {
            fail(QStringLiteral("typed stream class chain longer than %1 classes").arg(m_limits.maxDepth));
            return std::nullopt;
        }
        chain.append(superclass.classes);
    }

    // created[i] belongs to chain[i], as both grow in the same pass. Each new class stores the
    // chain from itself upwards: for A, B, C, the entry of A gets all three and that of B gets B
    // and C.
    for (std::size_t i = 0; i < created.size(); ++i) {
        Entry& entry = m_entries[static_cast<std::size_t>(created[i])];
        entry.classes = chain.mid(static_cast<qsizetype>(i));
        entry.complete = true;
    }
    return chain;
}

// A string is nil, new (and then added to the table), or a reference. Strings have a table of
// their own, so 0x92 means the first string here but the first object or class in readObject() and
// readClassChain().
std::optional<TypedStreamReader::SharedString> TypedStreamReader::readSharedString(quint8 head)
{
    if (head == kTagNil)
        return SharedString {};
    if (head == kTagNew) {
        const std::optional<quint8> lengthHead = readByte();
        std::optional<SharedString> string = lengthHead ? readUnsharedString(*lengthHead) : std::nullopt;
        if (!string)
            return std::nullopt;
        // Nil is written as the head itself, not inside a new string. A string of length 0 is
        // allowed and takes a table entry like any other.
        if (string->nil) {
            fail(QStringLiteral("damaged typed stream: new shared string without bytes"));
            return std::nullopt;
        }
        if (m_sharedStrings.size() >= m_limits.maxSharedStrings) {
            fail(QStringLiteral("typed stream holds more than %1 shared strings").arg(m_limits.maxSharedStrings));
            return std::nullopt;
        }
        m_sharedStrings.append(string->bytes);
        return string;
    }
    const std::optional<qsizetype> index = readReference(head, m_sharedStrings.size());
    if (!index)
        return std::nullopt;
    return SharedString {false, m_sharedStrings.at(*index)};
}

// The head is the length or nil; the bytes follow directly. Lengths up to 127 fit the head byte,
// longer ones use a 2- or 4-byte integer.
std::optional<TypedStreamReader::SharedString> TypedStreamReader::readUnsharedString(quint8 head)
{
    if (head == kTagNil)
        return SharedString {};
    const std::optional<qint64> length = readInteger(head, true);
    if (!length)
        return std::nullopt;
    if (*length < 0) {
        fail(QStringLiteral("damaged typed stream: string of negative length"));
        return std::nullopt;
    }
    if (*length > m_limits.maxStringLength) {
        fail(QStringLiteral("typed stream string of %1 bytes is over the limit of %2")
                 .arg(*length)
                 .arg(m_limits.maxStringLength));
        return std::nullopt;
    }
    // Compares with the bytes left, which cannot overflow. Without this check mid() would quietly
    // return a shorter string and the position would pass the end.
    if (*length > m_data.size() - m_position) {
        fail(QStringLiteral("damaged typed stream: ends inside a string"));
        return std::nullopt;
    }
    SharedString string {false, m_data.mid(m_position, static_cast<qsizetype>(*length))};
    m_position += static_cast<qsizetype>(*length);
    return string;
}

// The head is either the number itself or a tag saying how many bytes hold it. Signedness matters
// for both: 0xFF is -1 or 255, and the two bytes 0xFFFF are -1 or 65535.
std::optional<qint64> TypedStreamReader::readInteger(quint8 head, bool isSigned)
{
    if (head == kTagInteger2 || head == kTagInteger4) {
        const int size = head == kTagInteger2 ? 2 : 4;
        const std::optional<quint64> bits = readFixed(size);
        if (!bits)
            return std::nullopt;
        if (!isSigned)
            return static_cast<qint64>(*bits);
        return size == 2 ? static_cast<qint64>(static_cast<qint16>(*bits))
                         : static_cast<qint64>(static_cast<qint32>(*bits));
    }
    if (isTag(head)) {
        fail(QStringLiteral("damaged typed stream: tag %1 where an integer is expected").arg(hexByte(head)));
        return std::nullopt;
    }
    return isSigned ? static_cast<qint64>(static_cast<qint8>(head)) : static_cast<qint64>(head);
}

// A real may be stored as an integer when the head is not the real tag: the byte 0x01 gives 1.0.
// With the tag, the raw bytes are taken as an IEEE bit pattern of the given size.
std::optional<double> TypedStreamReader::readReal(quint8 head, int size)
{
    if (head != kTagReal) {
        const std::optional<qint64> integer = readInteger(head, true);
        return integer ? std::optional<double>(static_cast<double>(*integer)) : std::nullopt;
    }
    const std::optional<quint64> bits = readFixed(size);
    if (!bits)
        return std::nullopt;
    if (size == 4)
        return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(*bits)));
    return std::bit_cast<double>(static_cast<std::uint64_t>(*bits));
}

std::optional<qsizetype> TypedStreamReader::readReference(quint8 head, qsizetype tableSize)
{
    const std::optional<qint64> number = readInteger(head, true);
    if (!number)
        return std::nullopt;
    // Subtracting -110 turns the number into a table index: 0x92 is -110 and gives 0, 0x93 gives
    // 1, and the literal 0x00 gives 110. From index 238 on, the number exceeds 127 and needs the
    // 2-byte form.
    const qint64 index = *number - kFirstReference;
    if (index < 0 || index >= tableSize) {
        fail(QStringLiteral("damaged typed stream: reference %1 out of range").arg(index));
        return std::nullopt;
    }
    return static_cast<qsizetype>(index);
}

std::optional<quint8> TypedStreamReader::readByte()
{
    if (m_position >= m_data.size()) {
        fail(QStringLiteral("damaged typed stream: ends early"));
        return std::nullopt;
    }
    return static_cast<quint8>(m_data.at(m_position++));
}

std::optional<quint64> TypedStreamReader::readFixed(int size)
{
    // Checked for the whole number up front, so the at() calls below stay inside the data.
    if (size > m_data.size() - m_position) {
        fail(QStringLiteral("damaged typed stream: ends inside a number"));
        return std::nullopt;
    }
    quint64 bits = 0;
    for (int i = 0; i < size; ++i) {
        // The bytes 0x2C 0x01 give 300 in a little-endian stream and 11265 in a big-endian one.
        const int shift = 8 * (m_bigEndian ? size - 1 - i : i);
        // The cast to quint8 comes first because char may be signed; a byte from 0x80 up would
        // otherwise spread ones into the higher bits.
        bits |= static_cast<quint64>(static_cast<quint8>(m_data.at(m_position + i))) << shift;
    }
    m_position += size;
    return bits;
}

// Returns the new entry's index. The entry starts incomplete, and the caller completes it once its
// contents are known. Adding one may move the others, so references to entries must not be held
// across this call.
std::optional<qsizetype> TypedStreamReader::addEntry(bool isClass)
{
    if (static_cast<qsizetype>(m_entries.size()) >= m_limits.maxObjects) {
        fail(QStringLiteral("typed stream holds more than %1 objects and classes").arg(m_limits.maxObjects));
        return std::nullopt;
    }
    Entry entry;
    entry.isClass = isClass;
    m_entries.push_back(std::move(entry));
    return static_cast<qsizetype>(m_entries.size() - 1);
}

void TypedStreamReader::noteChildHeight(int height)
{
    // A root object has no parent slot, so there is nothing to update.
    if (!m_childHeights.empty())
        m_childHeights.back() = std::max(m_childHeights.back(), height);
}

// Keeps the first error, as later ones are mere consequences of it. The constant false lets bool
// methods write "return fail(...)".
bool TypedStreamReader::fail(const QString& error)
{
    if (m_status == Status::Ok) {
        m_status = Status::Damaged;
        m_error = error;
    }
    return false;
}

// Like fail(), but with a status that lets callers tell a readable stream holding an unwanted
// class from a damaged one.
bool TypedStreamReader::refuse(const QString& error)
{
    if (m_status == Status::Ok) {
        m_status = Status::Refused;
        m_error = error;
    }
    return false;
}

namespace {

constexpr QByteArrayView kColorClass = "NSColor";

// Holds either a colour, with an empty error, or no colour and the reason.
struct ColorDecode
{
    std::optional<Color> color;
    QString error;
};

ColorDecode noColor(const QString& error)
{
    return {std::nullopt, error};
}

// The first value selects the colour space and decides how the rest is read. A catalog colour
// recurses into its fallback, which may be a catalog colour itself; the reader's height limit
// bounds that recursion.
ColorDecode decodeColor(const TypedStreamObject& object)
{
    const std::vector<TypedStreamValue>& values = object.values;
    if (values.empty() || values.front().kind != TypedStreamValue::Kind::Integer)
        return noColor(QStringLiteral("colour without a colour space"));
    const qint64 space = values.front().integer;

    if (space == colorforms::kCatalog) {
        // Catalog name, colour name, then the colour to show when the catalog is unknown.
        const auto fallback = std::find_if(values.begin() + 1, values.end(), [](const TypedStreamValue& value) {
            // The kind is tested first because `object` is set for Object values alone. The names
            // before the fallback are skipped, being strings.
            return value.kind == TypedStreamValue::Kind::Object && value.object->isKindOf(kColorClass);
        });
        if (fallback == values.end())
            return noColor(QStringLiteral("catalog colour without a fallback colour"));
        return decodeColor(*fallback->object);
    }

    std::vector<double> components;
    // Takes the unbroken run of reals after the colour space and ignores what follows it.
    // Components stored as integers are included, since readReal() gives them kind Real too.
    for (auto value = values.begin() + 1; value != values.end() && value->kind == TypedStreamValue::Kind::Real; ++value)
        components.push_back(value->real);
    // Raw float bits can encode NaN or infinity, so these are turned away before any conversion
    // sees them.
    if (!std::all_of(components.begin(), components.end(), [](double c) { return std::isfinite(c); }))
        return noColor(QStringLiteral("colour with a component that is no number"));
    std::optional<Color> color;
    switch (space) {
    case colorforms::kCalibratedRgb:
    case colorforms::kDeviceRgb:
        color = colorforms::srgbFromComponents(components);
        break;
    case colorforms::kCalibratedWhite:
    case colorforms::kDeviceWhite:
        color = colorforms::whiteFromComponents(components);
        break;
    case colorforms::kDeviceCmyk:
        color = colorforms::cmykFromComponents(components);
        break;
    default:
        return noColor(QStringLiteral("colour space %1 is not supported").arg(space));
    }
    if (color)
        return {color, {}};
    // Reached when the conversion for a supported space gave no colour for these components.
    return noColor(QStringLiteral("colour space %1 with %2 components").arg(space).arg(components.size()));
}

} // namespace

// Reads the first group alone; data after it is not looked at. The string classes are allowed
// because a catalog colour carries its names as objects, and any other class inside the colour
// refuses the whole stream.
TypedStreamColorResult unarchiveTypedStreamColor(const QByteArray& data, const TypedStreamLimits& limits)
{
    TypedStreamReader reader(data, limits);
    const std::optional<std::vector<TypedStreamValue>> root = reader.readValues(
        {QByteArrayLiteral("NSColor"), QByteArrayLiteral("NSString"), QByteArrayLiteral("NSMutableString")});
    if (!root) {
        // A refused class means the stream was readable but holds something else, hence NoColor;
        // damage and exceeded limits are a Failure.
        const auto status = reader.status() == TypedStreamReader::Status::Refused ? TypedStreamColorStatus::NoColor
                                                                                  : TypedStreamColorStatus::Failure;
        return {status, std::nullopt, reader.errorString()};
    }
    const TypedStreamValue& first = root->front();
    // Covers a nil root as well, whose kind is Nil, and a root that is one of the allowed strings.
    if (first.kind != TypedStreamValue::Kind::Object || !first.object->isKindOf(kColorClass))
        return {TypedStreamColorStatus::NoColor, std::nullopt, QStringLiteral("the archived root is no colour")};
    ColorDecode decoded = decodeColor(*first.object);
    if (!decoded.color)
        return {TypedStreamColorStatus::NoColor, std::nullopt, decoded.error};
    return {TypedStreamColorStatus::Color, decoded.color, {}};
}

} // namespace wux
