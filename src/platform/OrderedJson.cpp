/*
 * Holds JSON values in a variant and turns a tree of them into indented UTF-8 text. Objects and
 * arrays sit behind shared pointers to const, so copying a value shares its containers.
 * writePretty() hands the root to a Writer, whose write() picks an overload by the kind of value;
 * the container overloads call write() again for their members, one level deeper. A failed number
 * ends the walk at every level above it, and the caller's buffer is replaced only after the whole
 * tree is written.
 */
#include "OrderedJson.h"

#include <charconv>
#include <cmath>

namespace wux::json {

Value::Value(bool value)
    : m_value(value)
{
}

Value::Value(int value)
    : m_value(static_cast<qint64>(value))
{
}

Value::Value(qint64 value)
    : m_value(value)
{
}

Value::Value(double value)
    : m_value(value)
{
}

Value::Value(const QString& value)
    : m_value(value)
{
}

Value::Value(const char16_t* value)
    : m_value(QString::fromUtf16(value))
{
}

Value::Value(Object value)
    : m_value(std::make_shared<const Object>(std::move(value)))
{
}

Value::Value(Array value)
    : m_value(std::make_shared<const Array>(std::move(value)))
{
}

Value Value::fromFloat(float value)
{
    // The float constructor is deleted, so the member is set directly. The Float wrapper keeps the
    // 32-bit type, which writeFloating() needs to find a float's own shortest digits.
    Value v;
    v.m_value = Float {value};
    return v;
}

Value Value::fromData(const QByteArray& data)
{
    return Value(QString::fromLatin1(data.toBase64()));
}

bool Value::isNull() const
{
    return std::holds_alternative<std::monostate>(m_value);
}

// Null for every other kind of value. The pointer is borrowed and stays good while some Value
// still shares the object.
const Object* Value::object() const
{
    const auto* p = std::get_if<std::shared_ptr<const Object>>(&m_value);
    return p ? p->get() : nullptr;
}

class Writer
{
public:
    explicit Writer(QByteArray& out)
        : m_out(out)
    {
    }

    bool write(const Value& value, int depth)
    {
        return std::visit([&](const auto& v) { return writeAlternative(v, depth); }, value.m_value);
    }

    QString error;

private:
    bool writeAlternative(std::monostate, int)
    {
        m_out += "null";
        return true;
    }
    bool writeAlternative(bool b, int)
    {
        m_out += b ? "true" : "false";
        return true;
    }
    bool writeAlternative(qint64 n, int)
    {
        // A qint64 takes at most 20 characters with its sign, so the conversion cannot run out of
        // room.
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
        m_out.append(buffer, result.ptr - buffer);
        return true;
    }
    template <typename F> bool writeFloating(F n)
    {
        if (!std::isfinite(n)) {
            error = QStringLiteral("a number is not finite");
            return false;
        }
        char buffer[64];
        // Without a format, to_chars gives the shortest text that reads back as the same F,
        // whatever the locale. A whole number loses its fraction: 2.0 becomes "2", like an
        // integer.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
        m_out.append(buffer, result.ptr - buffer);
        return true;
    }
    bool writeAlternative(double n, int) { return writeFloating(n); }
    bool writeAlternative(Value::Float f, int) { return writeFloating(f.value); }
    bool writeAlternative(const QString& s, int)
    {
        writeString(s);
        return true;
    }
    bool writeAlternative(const std::shared_ptr<const Object>& object, int depth)
    {
        if (object->empty()) {
            m_out += "{}";
            return true;
        }
        m_out += "{\n";
        for (std::size_t i = 0; i < object->size(); ++i) {
            indent(depth + 1);
            // Names are not compared, so a name added twice is written twice.
            writeString((*object)[i].first);
            m_out += ": ";
            if (!write((*object)[i].second, depth + 1))
                return false;
            m_out += i + 1 < object->size() ? ",\n" : "\n";
        }
        indent(depth);
        m_out += '}';
        return true;
    }
    bool writeAlternative(const std::shared_ptr<const Array>& array, int depth)
    {
        if (array->empty()) {
            m_out += "[]";
            return true;
        }
        m_out += "[\n";
        for (std::size_t i = 0; i < array->size(); ++i) {
            indent(depth + 1);
            if (!write((*array)[i], depth + 1))
                return false;
            m_out += i + 1 < array->size() ? ",\n" : "\n";
        }
        indent(depth);
        m_out += ']';
        return true;
    }

    void indent(int depth) { m_out.append(2 * depth, ' '); }

    void writeString(const QString& s)
    {
        static const char hex[] = "0123456789abcdef";
        m_out += '"';
        const QByteArray utf8 = s.toUtf8();
        for (const char c : utf8) {
            // A plain char may be signed: the first byte of "é", 0xC3, would be negative and pass
            // the test below 0x20. As unsigned, all bytes of a multi-byte character are 0x80 or
            // more and are copied unchanged.
            const auto u = static_cast<unsigned char>(c);
            switch (c) {
            case '"':
                m_out += "\\\"";
                break;
            case '\\':
                m_out += "\\\\";
                break;
            case '\b':
                m_out += "\\b";
                break;
            case '\f':
                m_out += "\\f";
                break;
            case '\n':
                m_out += "\\n";
                break;
            case '\r':
                m_out += "\\r";
                break;
            case '\t':
                m_out += "\\t";
                break;
            default:
                if (u < 0x20) {
                    m_out += "\\u00";
                    m_out += hex[u >> 4];
                    m_out += hex[u & 0xf];
                } else {
                    m_out += c;
                }
            }
        }
        m_out += '"';
    }

    QByteArray& m_out;
};

bool writePretty(const Value& value, QByteArray& out, QString* error)
{
    QByteArray text;
    Writer writer(text);
    if (!writer.write(value, 0)) {
        if (error)
            *error = writer.error;
        return false;
    }
    text += '\n';
    out = std::move(text);
    return true;
}

} // namespace wux::json
