#pragma once

#include "platform/Color.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace wux {

// Bounds on what a typed-stream reader accepts.
struct TypedStreamLimits
{
    qsizetype maxBytes = 1024 * 1024;       // input size, checked before parsing
    qsizetype maxObjects = 10000;           // entries of the object table (objects and classes)
    qsizetype maxSharedStrings = 10000;     // entries of the shared-string table
    qsizetype maxStringLength = 256 * 1024; // bytes of one string
    qsizetype maxValues = 100000;           // values read from the whole stream
    int maxDepth = 32;                      // objects below objects, shared ones included; classes in one chain
};

// A class of an archived class chain.
struct TypedStreamClass
{
    QByteArray name;
    qint64 version = 0;

    bool operator==(const TypedStreamClass& other) const = default;
};

struct TypedStreamObject;

// One value of a typed stream, with the type character it was read with.
struct TypedStreamValue
{
    enum class Kind {
        Nil,     // a nil object, class or string
        Integer, // c C s S i I l L q Q
        Real,    // f d
        String,  // * % : (shared strings) and + (unshared bytes)
        Object,  // @
        Class,   // #
    };

    Kind kind = Kind::Nil;
    char type = '\0';
    qint64 integer = 0;
    double real = 0.0;
    QByteArray string;
    std::shared_ptr<const TypedStreamObject> object;
    QList<TypedStreamClass> classes; // for Class: the class first, then its superclasses
};

// An archived object: its class chain and the values its class wrote, groups joined in stream order.
struct TypedStreamObject
{
    QList<TypedStreamClass> classes; // the class first, then its superclasses
    std::vector<TypedStreamValue> values;

    QByteArray className() const;
    // Whether the class or one of its archived superclasses is `name`.
    bool isKindOf(QByteArrayView name) const;
    // The text of an NSString or NSMutableString (UTF-8 bytes written as "+"); none for any other
    // object or for bytes that are no valid UTF-8.
    std::optional<QString> stringValue() const;
};

// Reads a stream of the platform's older, non-keyed archiver: the header (streamer version,
// "typedstream" for big-endian or "streamtyped" for little-endian numbers, system version), then
// groups of values, each an encoding string followed by one value per type character.
//
// Every read is bounded (see TypedStreamLimits); references are checked against the tables, and a
// reference to an object that is still being read (a cycle) is damage. After the first failure
// every read gives none.
class TypedStreamReader
{
public:
    enum class Status {
        Ok,
        Damaged, // not a typed stream, damaged, truncated or over a limit
        Refused, // an object of a class outside the allowed ones
    };

    explicit TypedStreamReader(const QByteArray& data, const TypedStreamLimits& limits = {});

    Status status() const { return m_status; }
    bool isValid() const { return m_status == Status::Ok; }
    QString errorString() const { return m_error; }

    int streamerVersion() const { return m_streamerVersion; }
    qint64 systemVersion() const { return m_systemVersion; }
    bool isBigEndian() const { return m_bigEndian; }
    bool atEnd() const { return m_position >= m_data.size(); }

    // Reads the next group of values. Every object in it, nested ones included, must be of one of
    // `allowedClasses` (the class itself or one of its archived superclasses).
    std::optional<std::vector<TypedStreamValue>> readValues(const QByteArrayList& allowedClasses);

private:
    struct Entry
    {
        bool isClass = false;
        bool complete = false;
        int height = 0; // objects on the longest path down from this one, itself included
        QList<TypedStreamClass> classes;
        std::shared_ptr<const TypedStreamObject> object;
    };
    struct SharedString
    {
        bool nil = true;
        QByteArray bytes;
    };

    void readHeader();
    bool readGroup(quint8 head, std::vector<TypedStreamValue>& values);
    bool readValue(char type, std::vector<TypedStreamValue>& values);
    std::optional<TypedStreamValue> readObject();
    std::optional<QList<TypedStreamClass>> readClassChain(quint8 head);
    std::optional<SharedString> readSharedString(quint8 head);
    std::optional<SharedString> readUnsharedString(quint8 head);
    std::optional<qint64> readInteger(quint8 head, bool isSigned);
    std::optional<double> readReal(quint8 head, int size);
    std::optional<qsizetype> readReference(quint8 head, qsizetype tableSize);
    std::optional<quint8> readByte();
    std::optional<quint64> readFixed(int size);
    std::optional<qsizetype> addEntry(bool isClass);
    void noteChildHeight(int height);
    bool fail(const QString& error);
    bool refuse(const QString& error);

    QByteArray m_data;
    TypedStreamLimits m_limits;
    qsizetype m_position = 0;
    Status m_status = Status::Ok;
    QString m_error;
    int m_streamerVersion = 0;
    qint64 m_systemVersion = 0;
    bool m_bigEndian = false;
    QByteArrayList m_sharedStrings;
    std::vector<Entry> m_entries;
    qsizetype m_valueCount = 0;
    std::vector<int> m_childHeights; // per object being read: the greatest height among its values
    QByteArrayList m_allowedClasses;
};

enum class TypedStreamColorStatus {
    Color,   // an archived colour
    NoColor, // a typed stream without a colour we can represent: nil, another class, an unknown form
    Failure, // no typed stream, a damaged one, or one over a limit
};

struct TypedStreamColorResult
{
    TypedStreamColorStatus status = TypedStreamColorStatus::Failure;
    std::optional<Color> color; // set exactly when status is Color
    QString error;              // why, for NoColor and Failure
};

// Reads an NSColor archived with the older, non-keyed archiver: its colour-space byte, then the
// components as floats (RGB, white, CMYK, each with alpha), or for a catalog colour the catalog and
// colour names and the fallback colour, which gives the result. The colour carries no archived data:
// these bytes are no keyed archive and must never be written into a document as one.
TypedStreamColorResult unarchiveTypedStreamColor(const QByteArray& data, const TypedStreamLimits& limits = {});

} // namespace wux
