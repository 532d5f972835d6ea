/*
 * Reads and writes keyed archives, property lists in which a flat $objects array holds the values
 * and a $top dictionary names the entry points by index. For reading, KeyedUnarchiver checks the
 * outer structure once, in its constructor, and keeps borrowed pointers into the parsed tree. A
 * decode call for an object then runs a fresh GraphDecoder, which follows references recursively,
 * applies the class list and the depth limit, and turns nodes into QVariant values. For writing,
 * KeyedArchiver appends values to $objects while the encode calls run, and encodedData wraps the
 * two collections into a complete archive. Index 0 stands for nil on both sides.
 */
#include "KeyedArchive.h"

#include <QSet>
#include <QTimeZone>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

namespace wux {

namespace {

// Used to leave the class reference out when the members of a generic object are collected.
const QString kClassKey = QStringLiteral("$class");
constexpr std::uint64_t kArchiveVersion = 100000;
constexpr char kArchiverName[] = "NSKeyedArchiver";
// Dates of the platform count seconds from the start of 2001 (UTC).
constexpr qint64 kReferenceDateMSecs = 978307200000;
// About 31 700 years around 2001: far enough for any real date, safe for QDateTime.
constexpr double kMaxDateSeconds = 1e12;

// Cuts towards zero and clamps, because casting a double outside the qint64 range is undefined:
// 2.9 gives 2, -2.9 gives -2, 1e30 gives the largest qint64 and NaN gives 0.
qint64 truncatedInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // The bound is 2^63, which a double holds exactly. The largest qint64, 2^63 - 1, has no exact
    // double, so comparing against it would silently round.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

// Copies the text, since the pointer from the library belongs to the node. A node that yields no
// text pointer gives a null QString.
QString stringOf(plist_t node)
{
    std::uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    return text ? QString::fromUtf8(text, static_cast<qsizetype>(length)) : QString();
}

// Accepts a null node, so lookup results can be passed in without a check of their own.
bool isType(plist_t node, plist_type type)
{
    return node && plist_get_node_type(node) == type;
}

// Looks up a key and gives nullptr when the node is null or no dictionary. The result stays owned
// by the dictionary and must not be freed.
plist_t dictItem(plist_t dict, const char* key)
{
    return isType(dict, PLIST_DICT) ? plist_dict_get_item(dict, key) : nullptr;
}

// A reference: a UID node, or in XML property lists a dictionary {"CF$UID": integer}.
std::optional<std::uint64_t> uidOf(plist_t node)
{
    if (isType(node, PLIST_UID)) {
        std::uint64_t uid = 0;
        plist_get_uid_val(node, &uid);
        return uid;
    }
    // The size test keeps a larger dictionary that merely contains a CF$UID member from being
    // taken for a reference.
    if (isType(node, PLIST_DICT) && plist_dict_get_size(node) == 1) {
        plist_t value = plist_dict_get_item(node, "CF$UID");
        if (isType(value, PLIST_UINT)) {
            std::uint64_t uid = 0;
            plist_get_uint_val(value, &uid);
            return uid;
        }
    }
    return std::nullopt;
}

// Turns seconds since 2001 into a UTC moment rounded to milliseconds: 0.5 becomes 978307200500 ms
// since 1970, and negative input lies before 2001.
std::optional<QDateTime> dateFromSeconds(double seconds)
{
    // This test has to come before llround. With at most 1e12 seconds the product is at most 1e15
    // ms, which fits qint64 with the offset added; NaN and infinities also stop here.
    if (!std::isfinite(seconds) || std::abs(seconds) > kMaxDateSeconds)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(kReferenceDateMSecs + std::llround(seconds * 1000.0), QTimeZone::utc());
}

// The class a plain value stands for.
QString plainClassName(plist_t node)
{
    // Containers and UID nodes give an empty name, which decodeTop takes as "not a plain value".
    switch (plist_get_node_type(node)) {
    case PLIST_STRING:
        return QStringLiteral("NSString");
    case PLIST_UINT:
    case PLIST_REAL:
    case PLIST_BOOLEAN:
        return QStringLiteral("NSNumber");
    case PLIST_DATA:
        return QStringLiteral("NSData");
    case PLIST_DATE:
        return QStringLiteral("NSDate");
    default:
        return {};
    }
}

// Converts a leaf node by copying its content, so the result outlives the tree. std::nullopt means
// that the node is a container, a UID or another kind without a plain form.
std::optional<QVariant> plainValue(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT: {
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Reads the 64 bits as signed. This undoes the cast made when writing, where -1 is stored
        // as 18446744073709551615.
        return QVariant(static_cast<qint64>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING:
        return QVariant(stringOf(node));
    case PLIST_DATA: {
        std::uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return QVariant(QByteArray(bytes, static_cast<qsizetype>(length)));
    }
    case PLIST_DATE: {
        std::int32_t seconds = 0;
        std::int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // The optional can be dereferenced unchecked: 32-bit seconds stay near 2.1e9 and the
        // microseconds add at most about 2147 seconds, far inside the limit of 1e12.
        return QVariant(*dateFromSeconds(seconds + microseconds / 1e6));
    }
    default:
        return std::nullopt;
    }
}

// Bool counts as a number here, so a caller that must not accept one, such as date(), has to
// exclude it itself.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isIntegerType(int typeId)
{
    return typeId == QMetaType::LongLong || typeId == QMetaType::ULongLong || typeId == QMetaType::Int ||
        typeId == QMetaType::UInt;
}

// Numbers convert into each other; anything else gives 0 or false.
qint64 integerOf(const QVariant& v)
{
    // Integers are converted directly, not by way of double, which would lose digits above 2^53.
    if (isIntegerType(v.typeId()))
        return v.toLongLong();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return truncatedInteger(v.toDouble());
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    return 0;
}

// A Bool gives 1.0 or 0.0. Texts are not parsed: "3.5" gives 0.0.
double realOf(const QVariant& v)
{
    return isNumber(v) ? v.toDouble() : 0.0;
}

bool booleanOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isIntegerType(v.typeId()))
        return v.toLongLong() != 0;
    // Fractions are compared as double and not truncated first, so 0.5 is true. NaN differs from
    // 0.0 and is true as well.
    return isNumber(v) && v.toDouble() != 0.0;
}

// Walks the object graph below one top-level key. Each object is decoded once per call and the
// result shared, so shared references cost nothing and cycles are caught.
class GraphDecoder
{
public:
    // The objects and limits are kept by reference and must outlive the decoder. The class list is
    // copied into a set for quick lookups.
    GraphDecoder(const std::vector<plist_t>& objects, const ArchiveLimits& limits, const QStringList& allowedClasses)
        : m_objects(objects)
        , m_limits(limits)
        , m_allowed(allowedClasses.begin(), allowedClasses.end())
    {
    }

    // Decodes one top-level value and translates the internal outcome into a result: std::nullopt
    // means failed or refused, an invalid QVariant means nil, and the rest is a value. A null
    // node, meaning the key is absent, returns the result in its initial state.
    KeyedDecodeResult decodeTop(plist_t node)
    {
        KeyedDecodeResult result;
        if (!node)
            return result;
        std::optional<QVariant> value;
        if (const std::optional<std::uint64_t> uid = uidOf(node)) {
            // A plain entry of $objects is checked against the class list here because reference()
            // checks keyed objects alone. A text with just NSNumber allowed is refused as
            // NSString. Index 0 and indexes out of range pass on to reference(), which gives nil
            // or an error for them.
            if (*uid < m_objects.size() && *uid != 0) {
                const QString plain = plainClassName(m_objects[*uid]);
                if (!plain.isEmpty() && !m_allowed.contains(plain))
                    return refusedResult(plain);
            }
            value = reference(*uid, 1);
        } else {
            // The value sits directly in $top, as encodeInteger and encodeBytes write it. An array
            // or a dictionary in this place has no plain class name and counts as damage.
            const QString plain = plainClassName(node);
            if (plain.isEmpty()) {
                fail(QStringLiteral("damaged keyed archive: unexpected top-level value"));
            } else if (!m_allowed.contains(plain)) {
                return refusedResult(plain);
            } else {
                value = plainValue(node);
            }
        }
        // Whoever returned std::nullopt has set m_status and m_error through fail() or refuse()
        // before, so they can be copied as they are.
        if (!value) {
            result.status = m_status;
            result.error = m_error;
            return result;
        }
        result.status = value->isValid() ? KeyedDecodeResult::Status::Value : KeyedDecodeResult::Status::Nil;
        result.value = *value;
        return result;
    }

private:
    static KeyedDecodeResult refusedResult(const QString& className)
    {
        KeyedDecodeResult result;
        result.status = KeyedDecodeResult::Status::Refused;
        result.error = QStringLiteral("value of class %1 is not allowed").arg(className);
        return result;
    }

    // Records damage or an exceeded limit. The return type lets a function with an optional result
    // write "return fail(...)" and set the error and leave in one step.
    std::nullopt_t fail(const QString& error)
    {
        m_status = KeyedDecodeResult::Status::Failed;
        m_error = error;
        return std::nullopt;
    }

    // Differs from fail() in the status: the content may be well formed, but the caller does not
    // accept it or it has no form here.
    std::nullopt_t refuse(const QString& error)
    {
        m_status = KeyedDecodeResult::Status::Refused;
        m_error = error;
        return std::nullopt;
    }

    // An object passes if its own class or one from its archived chain is listed. With NSArray
    // allowed, an NSMutableArray whose chain names NSArray passes; listing NSObject admits every
    // object whose chain includes it.
    bool allowed(const QString& className, const QStringList& classes) const
    {
        if (m_allowed.contains(className))
            return true;
        for (const QString& name : classes) {
            if (m_allowed.contains(name))
                return true;
        }
        return false;
    }

    // A member or element: a reference, an inline array, or a plain value.
    std::optional<QVariant> value(plist_t node, int depth)
    {
        // The reference test comes first because the XML form of a reference is a dictionary, and
        // dictionaries are otherwise rejected at the end of this function.
        if (const std::optional<std::uint64_t> uid = uidOf(node))
            return reference(*uid, depth);
        if (isType(node, PLIST_ARRAY))
            return inlineArray(node, depth);
        if (std::optional<QVariant> plain = plainValue(node))
            return plain;
        return fail(QStringLiteral("damaged keyed archive: unexpected value inside an object"));
    }

    // Decodes the elements in order and gives up at the first one that fails. Nil elements stay in
    // the list as invalid QVariants, so positions are kept.
    std::optional<QVariant> inlineArray(plist_t array, int depth)
    {
        QVariantList list;
        const std::uint32_t size = plist_array_get_size(array);
        list.reserve(size);
        plist_array_iter iterator = nullptr;
        plist_array_new_iter(array, &iterator);
        // Frees the iterator on every way out, including the early returns in the loop.
        const PlistIterator owner(iterator);
        for (std::uint32_t i = 0; i < size; ++i) {
            plist_t item = nullptr;
            plist_array_next_item(array, iterator, &item);
            if (!item)
                return fail(QStringLiteral("damaged keyed archive: short array"));
            std::optional<QVariant> element = value(item, depth);
            if (!element)
                return std::nullopt;
            list.append(*element);
        }
        return QVariant(list);
    }

    // Resolves an index in $objects. An invalid QVariant is a successful nil, while std::nullopt
    // is an error, so callers must test the optional and not the variant inside it.
    std::optional<QVariant> reference(std::uint64_t uid, int depth)
    {
        if (uid == 0)
            return QVariant();
        if (uid >= m_objects.size())
            return fail(QStringLiteral("damaged keyed archive: reference %1 out of range").arg(uid));
        // Finished objects are looked up before the depth test, so an object decoded once is
        // reused even where its reference lies deeper than the limit.
        if (const auto done = m_done.constFind(uid); done != m_done.cend())
            return *done;
        // m_active holds the objects between the top and this point. If object 3 refers to 5 and 5
        // back to 3, the second visit finds 3 still active and fails; without this test the
        // recursion would go on until the depth limit stopped it.
        if (m_active.contains(uid))
            return fail(QStringLiteral("damaged keyed archive: reference cycle at object %1").arg(uid));
        // The top object has depth 1 and what its members refer to has depth 2. With maxDepth 2, a
        // reference followed from there to an object not yet decoded fails.
        if (depth > m_limits.maxDepth)
            return fail(QStringLiteral("archive objects nested deeper than %1 levels").arg(m_limits.maxDepth));

        plist_t entry = m_objects[uid];
        std::optional<QVariant> result;
        // A dictionary in $objects is a keyed object unless it has the form of a reference. An
        // entry that is itself a reference ends in the error below, so chains of references are
        // not followed.
        if (isType(entry, PLIST_DICT) && !uidOf(entry)) {
            QString className;
            QStringList classes;
            if (!classOf(entry, &className, &classes))
                return std::nullopt;
            // The class is checked before the members are decoded, so nothing below a refused
            // object is visited.
            if (!allowed(className, classes))
                return refuse(QStringLiteral("object of class %1 is not allowed").arg(className));
            m_active.insert(uid);
            result = keyedObject(entry, depth, className, classes);
            // Runs after success and failure alike, since m_active describes the current path and
            // not the objects seen so far.
            m_active.remove(uid);
        } else {
            result = plainValue(entry);
            if (!result)
                return fail(QStringLiteral("damaged keyed archive: object %1 is no object").arg(uid));
        }
        if (result)
            m_done.insert(uid, *result);
        return result;
    }

    // Reads class name and ancestor chain from the description that $class points to. On false the
    // error is already set. The chain may stay empty on success, when the description has no
    // $classes.
    bool classOf(plist_t entry, QString* className, QStringList* classes)
    {
        const std::optional<std::uint64_t> uid = uidOf(plist_dict_get_item(entry, "$class"));
        if (!uid || *uid == 0 || *uid >= m_objects.size()) {
            fail(QStringLiteral("damaged keyed archive: object without a valid class"));
            return false;
        }
        plist_t description = m_objects[*uid];
        plist_t name = dictItem(description, "$classname");
        // This test also proves that the description is a dictionary, because dictItem gives
        // nullptr for other nodes. The direct lookup of $classes further down relies on it.
        if (!isType(name, PLIST_STRING)) {
            fail(QStringLiteral("damaged keyed archive: class description without a name"));
            return false;
        }
        *className = stringOf(name);
        plist_t chain = plist_dict_get_item(description, "$classes");
        if (!chain)
            return true;
        if (!isType(chain, PLIST_ARRAY)) {
            fail(QStringLiteral("damaged keyed archive: damaged class chain of %1").arg(*className));
            return false;
        }
        const std::uint32_t size = plist_array_get_size(chain);
        for (std::uint32_t i = 0; i < size; ++i) {
            plist_t item = plist_array_get_item(chain, i);
            if (!isType(item, PLIST_STRING)) {
                fail(QStringLiteral("damaged keyed archive: damaged class chain of %1").arg(*className));
                return false;
            }
            classes->append(stringOf(item));
        }
        return true;
    }

    // Chooses the decoding by the exact class name, not by the chain. A custom subclass of NSArray
    // therefore becomes an ArchivedObject with its raw members, not a list.
    std::optional<QVariant> keyedObject(plist_t entry, int depth, const QString& className, const QStringList& classes)
    {
        static const QSet<QString> arrays = {QStringLiteral("NSArray"),      QStringLiteral("NSMutableArray"),
                                             QStringLiteral("NSSet"),        QStringLiteral("NSMutableSet"),
                                             QStringLiteral("NSOrderedSet"), QStringLiteral("NSMutableOrderedSet")};
        // Sets and ordered sets become plain lists in archive order; repeated elements are not
        // removed.
        if (arrays.contains(className))
            return member(entry, "NS.objects", depth, QMetaType::QVariantList, className);
        if (className == u"NSDictionary" || className == u"NSMutableDictionary")
            return dictionary(entry, depth);
        if (className == u"NSString" || className == u"NSMutableString")
            return member(entry, "NS.string", depth, QMetaType::QString, className);
        if (className == u"NSData" || className == u"NSMutableData")
            return member(entry, "NS.data", depth, QMetaType::QByteArray, className);
        if (className == u"NSDate")
            return date(entry, depth);

        // Without an archived chain the object gets just its own class name. Passing an empty list
        // instead would make the constructor add NSObject, which the archive did not state.
        ArchivedObject object(className, classes.isEmpty() ? QStringList {className} : classes);
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(entry, &iterator);
        const PlistIterator owner(iterator);
        for (;;) {
            char* rawKey = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(entry, iterator, &rawKey, &item);
            // The library allocates the key for the caller, so it needs an owner in each pass. A
            // null item marks the end of the dictionary.
            const PlistMallocPtr key(rawKey);
            if (!item)
                break;
            const QString name = QString::fromUtf8(rawKey);
            if (name == kClassKey)
                continue;
            std::optional<QVariant> decoded = value(item, depth + 1);
            if (!decoded)
                return std::nullopt;
            object.insert(name, *decoded);
        }
        return QVariant::fromValue(object);
    }

    // Decodes a member that the class cannot do without, stored inline or as a reference. It fails
    // when the member is absent or of another type; a nil reference fails too, because an invalid
    // QVariant has no matching type.
    std::optional<QVariant> member(plist_t entry, const char* key, int depth, int typeId, const QString& className)
    {
        plist_t item = plist_dict_get_item(entry, key);
        if (!item)
            return fail(QStringLiteral("damaged keyed archive: %1 without %2").arg(className, QLatin1String(key)));
        std::optional<QVariant> decoded = value(item, depth + 1);
        if (decoded && decoded->typeId() != typeId)
            return fail(
                QStringLiteral("damaged keyed archive: %1 with a damaged %2").arg(className, QLatin1String(key)));
        return decoded;
    }

    // Pairs NS.keys with NS.objects by position: keys ["b", "a"] with values [1, 2] give {a: 2, b:
    // 1}. The map sorts by key, so archive order is lost, and of two equal keys the later value
    // stays.
    std::optional<QVariant> dictionary(plist_t entry, int depth)
    {
        const QString name = QStringLiteral("NSDictionary");
        std::optional<QVariant> keys = member(entry, "NS.keys", depth, QMetaType::QVariantList, name);
        if (!keys)
            return std::nullopt;
        std::optional<QVariant> values = member(entry, "NS.objects", depth, QMetaType::QVariantList, name);
        if (!values)
            return std::nullopt;
        const QVariantList keyList = keys->toList();
        const QVariantList valueList = values->toList();
        if (keyList.size() != valueList.size())
            return fail(QStringLiteral("damaged keyed archive: dictionary with unequal keys and values"));
        QVariantMap map;
        for (qsizetype i = 0; i < keyList.size(); ++i) {
            // QVariantMap takes text keys alone. A number as key is refused rather than reported
            // as damage, since the archive itself can be intact.
            if (keyList[i].typeId() != QMetaType::QString)
                return refuse(QStringLiteral("dictionary with a key that is no text"));
            map.insert(keyList[i].toString(), valueList[i]);
        }
        return QVariant(map);
    }

    std::optional<QVariant> date(plist_t entry, int depth)
    {
        plist_t item = plist_dict_get_item(entry, "NS.time");
        std::optional<QVariant> seconds;
        if (item)
            seconds = value(item, depth + 1);
        // value() has already recorded why it failed; going on would replace that reason with the
        // general message below.
        if (item && !seconds)
            return std::nullopt;
        // Integers and reals are both accepted, so 86400 means the start of 2 January 2001. A Bool
        // is excluded although isNumber admits it.
        if (!seconds || !isNumber(*seconds) || seconds->typeId() == QMetaType::Bool)
            return fail(QStringLiteral("damaged keyed archive: NSDate without a time"));
        const std::optional<QDateTime> moment = dateFromSeconds(seconds->toDouble());
        if (!moment)
            return fail(QStringLiteral("damaged keyed archive: NSDate out of range"));
        return QVariant(*moment);
    }

    const std::vector<plist_t>& m_objects;
    const ArchiveLimits& m_limits;
    const QSet<QString> m_allowed;
    // Finished results by index in $objects. Failures are not stored, because the first one ends
    // the whole decode.
    QHash<std::uint64_t, QVariant> m_done;
    QSet<std::uint64_t> m_active;
    // Read just when decoding returned std::nullopt, so this initial value does not reach a
    // result.
    KeyedDecodeResult::Status m_status = KeyedDecodeResult::Status::Nil;
    QString m_error;
};

} // namespace

// --- ArchivedObject ----------------------------------------------------------------------------

ArchivedObject::ArchivedObject(const QString& className, const QStringList& classes)
    : m_className(className)
    , m_classes(classes.isEmpty() ? QStringList {className, QStringLiteral("NSObject")} : classes)
{
}

// An empty name matches nothing, even if the object's own class name is empty.
bool ArchivedObject::isKindOf(const QString& name) const
{
    return !name.isEmpty() && (m_className == name || m_classes.contains(name));
}

// Tells a member that is nil from one that is absent; value() returns an invalid QVariant for
// both.
bool ArchivedObject::contains(const QString& key) const
{
    for (const auto& member : m_members) {
        if (member.first == key)
            return true;
    }
    return false;
}

QVariant ArchivedObject::value(const QString& key) const
{
    for (const auto& member : m_members) {
        if (member.first == key)
            return member.second;
    }
    return {};
}

// Keeps keys unique: a known key gets the new value at its old position, a new one goes to the
// end. KeyedArchiver adds members in this order.
void ArchivedObject::insert(const QString& key, const QVariant& value)
{
    for (auto& member : m_members) {
        if (member.first == key) {
            member.second = value;
            return;
        }
    }
    m_members.append({key, value});
}

// An absent or nil member, or one that is no number, gives 0.
qint64 ArchivedObject::integer(const QString& key) const
{
    return integerOf(value(key));
}

double ArchivedObject::real(const QString& key) const
{
    return realOf(value(key));
}

bool ArchivedObject::boolean(const QString& key) const
{
    return booleanOf(value(key));
}

// Returns a text member without converting other types, so the number 5 gives a null QString and
// not "5".
QString ArchivedObject::string(const QString& key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

QByteArray ArchivedObject::data(const QString& key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

// ArchivedObject is not a built-in type of QVariant, so its meta type is compared. A mismatch or
// an absent key gives a default-constructed object.
ArchivedObject ArchivedObject::object(const QString& key) const
{
    const QVariant v = value(key);
    return v.metaType() == QMetaType::fromType<ArchivedObject>() ? v.value<ArchivedObject>() : ArchivedObject();
}

// --- KeyedUnarchiver ---------------------------------------------------------------------------

KeyedUnarchiver::KeyedUnarchiver(const QByteArray& data, const ArchiveLimits& limits)
    : m_limits(limits)
{
    // The size is tested before parsing, so an oversized archive costs no parsing work. Errors end
    // in m_error, and callers have to check for them.
    if (data.size() > limits.maxBytes) {
        m_error = QStringLiteral("archive too large: %1 bytes, the limit is %2").arg(data.size()).arg(limits.maxBytes);
        return;
    }
    QString error;
    m_root = readPropertyList(data, &error);
    if (!m_root) {
        m_error = error.isEmpty() ? QStringLiteral("not a property list") : error;
        return;
    }
    plist_t archiver = dictItem(m_root.get(), "$archiver");
    if (!isType(archiver, PLIST_STRING) || stringOf(archiver) != QLatin1String(kArchiverName)) {
        m_error = QStringLiteral("not a keyed archive");
        return;
    }
    m_top = dictItem(m_root.get(), "$top");
    plist_t objects = dictItem(m_root.get(), "$objects");
    // An empty $objects is damage as well, because a keyed archive holds at least the nil entry at
    // index 0.
    if (!isType(m_top, PLIST_DICT) || !isType(objects, PLIST_ARRAY) || plist_array_get_size(objects) == 0) {
        m_error = QStringLiteral("damaged keyed archive: no $top or $objects");
        // Cleared again so that topValue finds nothing in a rejected archive; the scalar decode
        // calls look there without testing for validity.
        m_top = nullptr;
        return;
    }
    const std::uint32_t count = plist_array_get_size(objects);
    // Checked before the reserve, so the count given by the archive cannot cause a large
    // allocation first.
    if (static_cast<qint64>(count) > limits.maxObjects) {
        m_error = QStringLiteral("archive has too many objects: %1, the limit is %2").arg(count).arg(limits.maxObjects);
        m_top = nullptr;
        return;
    }
    // The vector gives direct access by index while references are followed. Its pointers belong
    // to the tree in m_root and are not freed separately.
    m_objects.reserve(count);
    plist_array_iter iterator = nullptr;
    plist_array_new_iter(objects, &iterator);
    const PlistIterator owner(iterator);
    for (std::uint32_t i = 0; i < count; ++i) {
        plist_t item = nullptr;
        plist_array_next_item(objects, iterator, &item);
        if (!item) {
            m_error = QStringLiteral("damaged keyed archive: short $objects");
            m_objects.clear();
            m_top = nullptr;
            return;
        }
        m_objects.push_back(item);
    }
}

KeyedUnarchiver::~KeyedUnarchiver() = default;
// A move has to carry m_root together with m_top and m_objects, since the last two point into the
// tree that m_root holds.
KeyedUnarchiver::KeyedUnarchiver(KeyedUnarchiver&&) noexcept = default;
KeyedUnarchiver& KeyedUnarchiver::operator=(KeyedUnarchiver&&) noexcept = default;

plist_t KeyedUnarchiver::topValue(const QString& key) const
{
    if (!m_top)
        return nullptr;
    return plist_dict_get_item(m_top, key.toUtf8().constData());
}

// True for a stored nil too, as its reference to index 0 is a node like others.
bool KeyedUnarchiver::containsValue(const QString& key) const
{
    return topValue(key) != nullptr;
}

// Builds a new decoder per call, so finished objects are not shared between calls, which may allow
// different classes.
KeyedDecodeResult KeyedUnarchiver::decodeObject(const QString& key, const QStringList& allowedClasses) const
{
    if (!isValid()) {
        KeyedDecodeResult result;
        result.status = KeyedDecodeResult::Status::Failed;
        result.error = m_error;
        return result;
    }
    return GraphDecoder(m_objects, m_limits, allowedClasses).decodeTop(topValue(key));
}

KeyedDecodeResult KeyedUnarchiver::decodeRootObject(const QStringList& allowedClasses) const
{
    return decodeObject(QStringLiteral("root"), allowedClasses);
}

// Sees just values stored directly in $top. A number written with encodeObject is a reference
// there, so decodeInteger and the other scalar calls give 0 or false for it.
QVariant KeyedUnarchiver::topPlainValue(const QString& key) const
{
    plist_t node = topValue(key);
    return node ? plainValue(node).value_or(QVariant()) : QVariant();
}

qint64 KeyedUnarchiver::decodeInteger(const QString& key) const
{
    return integerOf(topPlainValue(key));
}

double KeyedUnarchiver::decodeDouble(const QString& key) const
{
    return realOf(topPlainValue(key));
}

float KeyedUnarchiver::decodeFloat(const QString& key) const
{
    const double value = decodeDouble(key);
    // Converting a double beyond the float range is undefined; the platform gives infinity.
    if (std::isfinite(value) && std::abs(value) > static_cast<double>(FLT_MAX))
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    // Infinity and NaN skip the range test and convert unchanged, while a finite 1e39 has already
    // become infinity.
    return static_cast<float>(value);
}

bool KeyedUnarchiver::decodeBool(const QString& key) const
{
    return booleanOf(topPlainValue(key));
}

// --- KeyedArchiver -----------------------------------------------------------------------------

KeyedArchiver::KeyedArchiver()
    : m_objects(plist_new_array())
    , m_top(plist_new_dict())
{
    // Must be the first entry: addValue returns 0 for nil, and the decoder reads index 0 as nil.
    plist_array_append_item(m_objects.get(), plist_new_string("$null"));
}

KeyedArchiver::~KeyedArchiver() = default;

// The dictionary takes ownership of the node, so callers must not free it or use it in a second
// place. Setting a key again replaces its value.
void KeyedArchiver::setTop(const QString& key, plist_t node)
{
    plist_dict_set_item(m_top.get(), key.toUtf8().constData(), node);
}

// Stores the value in $objects and just its index in $top. Encoding under the same key again
// redirects the key, but the earlier objects stay in the array.
void KeyedArchiver::encodeObject(const QString& key, const QVariant& value)
{
    const std::uint64_t uid = addValue(value);
    setTop(key, plist_new_uid(uid));
}

void KeyedArchiver::encodeRootObject(const QVariant& value)
{
    encodeObject(QStringLiteral("root"), value);
}

void KeyedArchiver::encodeInteger(const QString& key, qint64 value)
{
    // Stores the 64 bits of a negative number unchanged; plainValue casts them back to signed.
    setTop(key, plist_new_uint(static_cast<std::uint64_t>(value)));
}

void KeyedArchiver::encodeDouble(const QString& key, double value)
{
    setTop(key, plist_new_real(value));
}

void KeyedArchiver::encodeBool(const QString& key, bool value)
{
    setTop(key, plist_new_bool(value ? 1 : 0));
}

void KeyedArchiver::encodeBytes(const QString& key, const QByteArray& bytes)
{
    setTop(key, plist_new_data(bytes.constData(), static_cast<std::uint64_t>(bytes.size())));
}

// Copies both collections because the new root takes ownership of what is put in. The archiver
// stays usable, so more values can be encoded and this can be called again.
QByteArray KeyedArchiver::encodedData() const
{
    const PlistNode root(plist_new_dict());
    plist_dict_set_item(root.get(), "$version", plist_new_uint(kArchiveVersion));
    plist_dict_set_item(root.get(), "$archiver", plist_new_string(kArchiverName));
    plist_dict_set_item(root.get(), "$top", plist_copy(m_top.get()));
    plist_dict_set_item(root.get(), "$objects", plist_copy(m_objects.get()));
    return writeBinaryPropertyList(root.get());
}

// Hands the node over to $objects and returns its index, which serves as the reference number.
// Entries are not removed or moved later, so indexes stay valid.
std::uint64_t KeyedArchiver::append(plist_t node)
{
    plist_array_append_item(m_objects.get(), node);
    return plist_array_get_size(m_objects.get()) - 1;
}

// Puts the finished body over the placeholder at uid. The class description may be appended at
// this point, which does not shift uid. Setting $class after the members also ensures that a
// member of that name cannot displace it.
void KeyedArchiver::place(std::uint64_t uid, plist_t body, const QString& className, const QStringList& classes)
{
    plist_dict_set_item(body, "$class", plist_new_uid(classUid(className, classes)));
    plist_array_set_item(m_objects.get(), body, static_cast<std::uint32_t>(uid));
}

std::uint64_t KeyedArchiver::classUid(const QString& className, const QStringList& classes)
{
    const QStringList chain = classes.isEmpty() ? QStringList {className, QStringLiteral("NSObject")} : classes;
    // Joining with a null character keeps different chains apart: "ab", "c" and "a", "bc" would
    // otherwise give the same key. Objects with equal name and chain share one description.
    const QString key = className + QChar(0) + chain.join(QChar(0));
    if (const auto found = m_classUids.constFind(key); found != m_classUids.cend())
        return *found;
    plist_t description = plist_new_dict();
    plist_dict_set_item(description, "$classname", plist_new_string(className.toUtf8().constData()));
    plist_t names = plist_new_array();
    for (const QString& name : chain)
        plist_array_append_item(names, plist_new_string(name.toUtf8().constData()));
    plist_dict_set_item(description, "$classes", names);
    const std::uint64_t uid = append(description);
    m_classUids.insert(key, uid);
    return uid;
}

// Appends a value with everything below it and returns its index. Equal values are not merged: the
// same text added twice takes two entries.
std::uint64_t KeyedArchiver::addValue(const QVariant& value)
{
    if (!value.isValid())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return append(plist_new_bool(value.toBool() ? 1 : 0));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return append(plist_new_uint(static_cast<std::uint64_t>(value.toLongLong())));
    case QMetaType::Double:
    case QMetaType::Float:
        return append(plist_new_real(value.toDouble()));
    case QMetaType::QString:
        return append(plist_new_string(value.toString().toUtf8().constData()));
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return append(plist_new_data(bytes.constData(), static_cast<std::uint64_t>(bytes.size())));
    }
    case QMetaType::QDateTime:
        return addDate(value.toDateTime());
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return addArray(value.toList());
    case QMetaType::QVariantMap:
        return addDictionary(value.toMap());
    default:
        break;
    }
    // The type id of ArchivedObject is assigned at run time, so it cannot be a case label above.
    if (value.metaType() == QMetaType::fromType<ArchivedObject>())
        return addObject(value.value<ArchivedObject>());
    // Ends the program, so callers must pass supported types throughout, nested values included; a
    // QVariantHash, for example, ends up here.
    qFatal("KeyedArchiver: cannot archive a value of type %s", value.metaType().name());
}

std::uint64_t KeyedArchiver::addObject(const ArchivedObject& object)
{
    // Reserves the index before the members are added, so the object precedes its contents. In a
    // new archiver, an object with one text member takes index 1, the text 2 and the class
    // description 3; then the body replaces the placeholder at 1.
    const std::uint64_t uid = append(plist_new_dict());
    plist_t body = plist_new_dict();
    for (const auto& [key, member] : object.members())
        plist_dict_set_item(body, key.toUtf8().constData(), memberNode(member));
    place(uid, body, object.className(), object.classes());
    return uid;
}

std::uint64_t KeyedArchiver::addArray(const QVariantList& values)
{
    const std::uint64_t uid = append(plist_new_dict());
    plist_t references = plist_new_array();
    // Elements are stored as references without exception, small numbers too. In a new archiver,
    // [true, nil] takes slot 1, puts true at 2 and writes the references 2 and 0.
    for (const QVariant& element : values)
        plist_array_append_item(references, plist_new_uid(addValue(element)));
    plist_t body = plist_new_dict();
    plist_dict_set_item(body, "NS.objects", references);
    place(uid, body, QStringLiteral("NSArray"), {});
    return uid;
}

std::uint64_t KeyedArchiver::addDictionary(const QVariantMap& values)
{
    const std::uint64_t uid = append(plist_new_dict());
    plist_t keys = plist_new_array();
    plist_t references = plist_new_array();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Key and value are added in the same pass so that both arrays match by position, which
        // the decoder needs for pairing them.
        plist_array_append_item(keys, plist_new_uid(addValue(it.key())));
        plist_array_append_item(references, plist_new_uid(addValue(it.value())));
    }
    plist_t body = plist_new_dict();
    plist_dict_set_item(body, "NS.keys", keys);
    plist_dict_set_item(body, "NS.objects", references);
    place(uid, body, QStringLiteral("NSDictionary"), {});
    return uid;
}

std::uint64_t KeyedArchiver::addDate(const QDateTime& date)
{
    // An invalid date has no moment to store and is written as nil.
    if (!date.isValid())
        return 0;
    const std::uint64_t uid = append(plist_new_dict());
    plist_t body = plist_new_dict();
    // The reverse of dateFromSeconds. Just the moment is kept, to the millisecond; the time zone
    // is dropped and the date comes back in UTC.
    const double seconds = static_cast<double>(date.toMSecsSinceEpoch() - kReferenceDateMSecs) / 1000.0;
    plist_dict_set_item(body, "NS.time", plist_new_real(seconds));
    place(uid, body, QStringLiteral("NSDate"), {});
    return uid;
}

// Gives the node for a member of an object: numbers, booleans and bytes go inline, the rest
// becomes a reference. Nil takes the default branch and becomes a reference to index 0.
// GraphDecoder::value accepts both forms.
plist_t KeyedArchiver::memberNode(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return plist_new_uint(static_cast<std::uint64_t>(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), static_cast<std::uint64_t>(bytes.size()));
    }
    default:
        return plist_new_uid(addValue(value));
    }
}

} // namespace wux
