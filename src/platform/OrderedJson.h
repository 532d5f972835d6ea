#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace wux::json {

class Value;
// Members in the order in which they were added; that is the order in which they are written.
using Object = std::vector<std::pair<QString, Value>>;
using Array = std::vector<Value>;

// A JSON value whose objects keep their member order, for files written in a fixed key order.
class Value
{
public:
    Value() = default; // null
    Value(std::nullptr_t) { }
    Value(bool value);
    Value(int value);
    Value(qint64 value);
    Value(double value);
    Value(const QString& value);
    Value(const char16_t* value);
    // Would silently become a Boolean, or a long double form; use QString or fromFloat().
    Value(const char* value) = delete;
    Value(float value) = delete;
    Value(Object value);
    Value(Array value);

    // A 32-bit float, written in its own shortest form ("0.1", not "0.10000000149011612").
    static Value fromFloat(float value);
    // Bytes, written as base64 text.
    static Value fromData(const QByteArray& data);

    bool isNull() const;
    const Object* object() const;

private:
    struct Float
    {
        float value;
    };
    friend class Writer;
    std::variant<std::monostate, bool, qint64, double, Float, QString, std::shared_ptr<const Object>,
                 std::shared_ptr<const Array>>
        m_value;
};

// Writes `value` as pretty-printed UTF-8 JSON (two-space indent, a line break at the end).
// Fails (returns false) for a number that JSON cannot hold (NaN or infinity).
bool writePretty(const Value& value, QByteArray& out, QString* error = nullptr);

} // namespace wux::json
