#pragma once

#include "platform/PlistNode.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <utility>
#include <vector>

namespace wux {

// Bounds on what an unarchiver accepts.
struct ArchiveLimits
{
    qsizetype maxBytes = 4 * 1024 * 1024; // input size, checked before parsing
    qsizetype maxObjects = 100000;        // entries of "$objects"
    int maxDepth = 64;                    // object references followed from a top-level key
};

// An object of a keyed archive: its class, the class chain it was archived with and its members.
//
// Member values are Qt values: qint64, double, bool, QByteArray and QString for plain values,
// QDateTime for dates, QVariantList for arrays and sets, QVariantMap for dictionaries with text keys,
// ArchivedObject for other objects and an invalid QVariant for nil.
//
// When archived, integer, real, Boolean and QByteArray members are stored inline (as the platform
// stores encoded integers, doubles, Booleans and bytes); every other member is stored by reference.
class ArchivedObject
{
public:
    ArchivedObject() = default;
    // The class chain defaults to the class itself and NSObject.
    explicit ArchivedObject(const QString& className, const QStringList& classes = {});

    const QString& className() const { return m_className; }
    const QStringList& classes() const { return m_classes; }
    // Whether the class or one of its archived superclasses is `name`.
    bool isKindOf(const QString& name) const;

    bool contains(const QString& key) const;
    const QList<std::pair<QString, QVariant>>& members() const { return m_members; }
    // The member, or an invalid QVariant when it is missing or nil.
    QVariant value(const QString& key) const;
    // Sets or replaces a member; new members are kept in the order they are added.
    void insert(const QString& key, const QVariant& value);

    // Typed reads: a missing member or one of another kind gives 0, false or an empty value.
    // Numbers convert between integer, real and Boolean; reals are truncated toward zero and
    // saturated, NaN gives 0.
    qint64 integer(const QString& key) const;
    double real(const QString& key) const;
    bool boolean(const QString& key) const;
    QString string(const QString& key) const;
    QByteArray data(const QString& key) const;
    // The member object; an empty object (no class name) when the member is no object.
    ArchivedObject object(const QString& key) const;

    bool isNull() const { return m_className.isEmpty(); }

    bool operator==(const ArchivedObject& other) const = default;

private:
    QString m_className;
    QStringList m_classes;
    QList<std::pair<QString, QVariant>> m_members;
};

// The outcome of decoding one top-level key.
struct KeyedDecodeResult
{
    enum class Status {
        Value,   // decoded; `value` holds it
        Nil,     // the key is missing or holds nil
        Refused, // a value of a class outside the allowed ones
        Failed,  // damage or a limit: a reference out of range, a cycle, nesting too deep
    };

    Status status = Status::Nil;
    QVariant value;
    QString error; // for Refused and Failed

    bool hasValue() const { return status == Status::Value; }
};

// Reads a keyed archive ("$archiver" NSKeyedArchiver, "$top", "$objects") from a binary or XML
// property list. Decoding follows object references with bounds checks, a depth limit and cycle
// detection, so damaged input never crashes or loops.
class KeyedUnarchiver
{
public:
    explicit KeyedUnarchiver(const QByteArray& data, const ArchiveLimits& limits = {});
    ~KeyedUnarchiver();
    KeyedUnarchiver(KeyedUnarchiver&&) noexcept;
    KeyedUnarchiver& operator=(KeyedUnarchiver&&) noexcept;
    KeyedUnarchiver(const KeyedUnarchiver&) = delete;
    KeyedUnarchiver& operator=(const KeyedUnarchiver&) = delete;

    bool isValid() const { return m_error.isEmpty(); }
    // Why the archive could not be opened; empty when it is valid.
    QString errorString() const { return m_error; }
    // Entries of "$objects", including the "$null" at index 0.
    qsizetype objectCount() const { return static_cast<qsizetype>(m_objects.size()); }

    bool containsValue(const QString& key) const;

    // Decodes the value of a top-level key with its whole object tree. The value itself and every
    // object below it must be of one of `allowedClasses` (or a subclass in its archived chain); a
    // plain value at the top counts as NSString, NSNumber, NSData or NSDate, one below an object is
    // always allowed. NSArray, NSSet and NSOrderedSet decode to QVariantList, NSDictionary to
    // QVariantMap, NSString to QString, NSData to QByteArray, NSDate to QDateTime (all with their
    // mutable forms); other classes to ArchivedObject.
    KeyedDecodeResult decodeObject(const QString& key, const QStringList& allowedClasses) const;
    KeyedDecodeResult decodeRootObject(const QStringList& allowedClasses) const;

    // Inline numbers of top-level keys; a missing key or a value of another kind gives 0 or false.
    // Integer, real and Boolean values convert into each other (reals truncate toward zero and
    // saturate; NaN gives 0; reals beyond the float range give an infinite float).
    qint64 decodeInteger(const QString& key) const;
    double decodeDouble(const QString& key) const;
    float decodeFloat(const QString& key) const;
    bool decodeBool(const QString& key) const;

private:
    plist_t topValue(const QString& key) const;
    // A top-level plain value (number, text, data, date); invalid for a missing key or an object.
    QVariant topPlainValue(const QString& key) const;

    QString m_error;
    ArchiveLimits m_limits;
    PlistNode m_root;
    plist_t m_top = nullptr;
    std::vector<plist_t> m_objects;
};

// Writes a keyed archive as a binary property list, laid out as the platform's keyed archiver does:
// "$null" at index 0, each object before the objects it refers to, one class description per class.
//
// Values given to encodeObject are Qt values as listed at ArchivedObject: QString, QByteArray,
// integers, reals and Booleans become plain values, QDateTime an NSDate, QVariantList and QStringList
// an NSArray, QVariantMap an NSDictionary, an invalid QVariant nil.
class KeyedArchiver
{
public:
    KeyedArchiver();
    ~KeyedArchiver();
    KeyedArchiver(const KeyedArchiver&) = delete;
    KeyedArchiver& operator=(const KeyedArchiver&) = delete;

    void encodeObject(const QString& key, const QVariant& value);
    void encodeRootObject(const QVariant& value);
    void encodeInteger(const QString& key, qint64 value);
    void encodeDouble(const QString& key, double value);
    void encodeBool(const QString& key, bool value);
    void encodeBytes(const QString& key, const QByteArray& bytes);

    // The archive so far, as a binary property list.
    QByteArray encodedData() const;

private:
    std::uint64_t addValue(const QVariant& value);
    std::uint64_t addObject(const ArchivedObject& object);
    std::uint64_t addArray(const QVariantList& values);
    std::uint64_t addDictionary(const QVariantMap& values);
    std::uint64_t addDate(const QDateTime& date);
    std::uint64_t append(plist_t node);
    // Completes the object reserved at `uid` with its class description.
    void place(std::uint64_t uid, plist_t body, const QString& className, const QStringList& classes);
    std::uint64_t classUid(const QString& className, const QStringList& classes);
    plist_t memberNode(const QVariant& value);
    void setTop(const QString& key, plist_t node);

    PlistNode m_objects;
    PlistNode m_top;
    QHash<QString, std::uint64_t> m_classUids;
};

} // namespace wux

Q_DECLARE_METATYPE(wux::ArchivedObject)
