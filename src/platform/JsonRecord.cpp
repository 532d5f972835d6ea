/*
 * Reads typed values out of a JSON object and turns the first mismatch into a message with the
 * member's dotted path. The required readers check presence with requirePresent and then call the
 * lenient reader of the same type, which fetches its value through member(). Since member() gives
 * nothing once an error is recorded, one failure silences the rest of the record tree.
 */
#include "JsonRecord.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wux {

// Starts a new error text for a root record; nested() uses the other constructor to pass on the
// existing one.
JsonRecord::JsonRecord(QJsonObject object, QString path)
    : JsonRecord(std::move(object), std::move(path), std::make_shared<QString>())
{
}

JsonRecord::JsonRecord(QJsonObject object, QString path, std::shared_ptr<QString> error)
    : m_object(std::move(object))
    , m_path(std::move(path))
    , m_error(std::move(error))
{
}

QString JsonRecord::pathOf(const QString& key) const
{
    // Key "width" in a record at "page" gives "page.width"; at the root it is the bare key.
    return m_path.isEmpty() ? key : m_path + QLatin1Char('.') + key;
}

void JsonRecord::fail(const QString& key, const QString& message)
{
    // The text recorded contains at least ": ", so an empty text can stand for "no error" in
    // failed().
    if (m_error->isEmpty())
        *m_error = pathOf(key) + QStringLiteral(": ") + message;
}

bool JsonRecord::has(const QString& key) const
{
    const auto it = m_object.constFind(key);
    return it != m_object.constEnd() && !it->isNull() && !it->isUndefined();
}

std::optional<QJsonValue> JsonRecord::member(const QString& key) const
{
    if (failed() || !has(key))
        return std::nullopt;
    return m_object.value(key);
}

std::optional<JsonRecord> JsonRecord::nested(const QString& key)
{
    const auto value = member(key);
    if (!value)
        return std::nullopt;
    if (!value->isObject()) {
        fail(key, QStringLiteral("expected a record"));
        return std::nullopt;
    }
    // The object is a copy but the error is shared, so a failure in the nested record also stops
    // later reads of this one.
    return JsonRecord(value->toObject(), pathOf(key), m_error);
}

std::optional<qint64> JsonRecord::integer(const QString& key)
{
    const auto value = member(key);
    if (!value)
        return std::nullopt;
    // toInteger gives the default for fractions and numbers out of range; two defaults tell them apart.
    const qint64 a = value->toInteger(std::numeric_limits<qint64>::min());
    const qint64 b = value->toInteger(std::numeric_limits<qint64>::max());
    // For 2.5 the two results are the two limits and differ; for 7 both are 7. The smallest qint64
    // itself also passes, as it comes back equal both times.
    if (!value->isDouble() || (a != b)) {
        fail(key, QStringLiteral("expected an integer"));
        return std::nullopt;
    }
    return a;
}

std::optional<double> JsonRecord::number(const QString& key)
{
    const auto value = member(key);
    if (!value)
        return std::nullopt;
    if (!value->isDouble() || !std::isfinite(value->toDouble())) {
        fail(key, QStringLiteral("expected a number"));
        return std::nullopt;
    }
    return value->toDouble();
}

std::optional<float> JsonRecord::floatNumber(const QString& key)
{
    const auto n = number(key);
    if (!n)
        return std::nullopt;
    // Checked while still a double, because converting a value outside the float range is
    // undefined: 1e39 is refused. Mere loss of precision is accepted.
    if (std::fabs(*n) > static_cast<double>(std::numeric_limits<float>::max())) {
        fail(key, QStringLiteral("the number does not fit a 32-bit float"));
        return std::nullopt;
    }
    return static_cast<float>(*n);
}

std::optional<bool> JsonRecord::boolean(const QString& key)
{
    const auto value = member(key);
    if (!value)
        return std::nullopt;
    if (!value->isBool()) {
        fail(key, QStringLiteral("expected a Boolean"));
        return std::nullopt;
    }
    return value->toBool();
}

std::optional<QString> JsonRecord::string(const QString& key)
{
    const auto value = member(key);
    if (!value)
        return std::nullopt;
    if (!value->isString()) {
        fail(key, QStringLiteral("expected a text"));
        return std::nullopt;
    }
    return value->toString();
}

std::optional<QByteArray> JsonRecord::data(const QString& key)
{
    const auto value = member(key);
    if (!value)
        return std::nullopt;
    if (!value->isString()) {
        fail(key, QStringLiteral("expected base64 data"));
        return std::nullopt;
    }
    const QString text = value->toString();
    // Checked on the original text, since toLatin1 has no defined result for characters outside
    // Latin-1.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!ascii || !decoded) {
        fail(key, QStringLiteral("the data is not valid base64"));
        return std::nullopt;
    }
    return decoded.decoded;
}

bool JsonRecord::requirePresent(const QString& key)
{
    if (failed())
        return false;
    if (!has(key)) {
        // has() is false for both cases; contains() tells a null member from an absent one.
        fail(key, m_object.contains(key) ? QStringLiteral("the value is null") : QStringLiteral("the key is missing"));
        return false;
    }
    return true;
}

std::optional<qint64> JsonRecord::requiredInteger(const QString& key)
{
    // A wrong type is reported by integer(), so this adds just the check for presence. The readers
    // below work the same way.
    return requirePresent(key) ? integer(key) : std::nullopt;
}

std::optional<bool> JsonRecord::requiredBoolean(const QString& key)
{
    return requirePresent(key) ? boolean(key) : std::nullopt;
}

std::optional<double> JsonRecord::requiredNumber(const QString& key)
{
    return requirePresent(key) ? number(key) : std::nullopt;
}

std::optional<QString> JsonRecord::requiredString(const QString& key)
{
    return requirePresent(key) ? string(key) : std::nullopt;
}

std::optional<QByteArray> JsonRecord::requiredData(const QString& key)
{
    return requirePresent(key) ? data(key) : std::nullopt;
}

} // namespace wux
