/*
 * Reads stored settings strictly, giving nothing instead of a lossy conversion so that callers can
 * fall back on their default. Booleans and counters both go through the integer reading, which
 * first brings the value into the store's own number types.
 */
#include "DefaultsSetting.h"

#include "JsonSettingsFormat.h"

#include <QScopeGuard>

#include <cmath>

namespace wux {

std::optional<bool> storedBool(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    const std::optional<qint64> number = storedInteger(stored);
    // An empty optional equals neither number, so unreadable values fall through; 1.0 gives true,
    // 2 gives nothing.
    if (number == 0 || number == 1)
        return *number == 1;
    return std::nullopt;
}

std::optional<qint64> storedInteger(const QVariant& stored)
{
    // The store's own form has one type per kind of number: qint64, double or Bool.
    const std::optional<QVariant> value = JsonSettingsFormat::storable(stored);
    if (!value)
        return std::nullopt;
    switch (value->typeId()) {
    case QMetaType::LongLong:
        return value->toLongLong();
    case QMetaType::Double: {
        // -2^63 <= n < 2^63, both bounds exact as doubles.
        const double n = value->toDouble();
        constexpr double limit = 9223372036854775808.0;
        // Written as a negation so that NaN fails as well. 3.0 passes and 3.5 doesn't; 2^63 is
        // excluded because casting it to qint64 would be undefined.
        if (!(n >= -limit && n < limit) || std::trunc(n) != n)
            return std::nullopt;
        return static_cast<qint64>(n);
    }
    case QMetaType::Bool:
        return value->toBool() ? 1 : 0;
    default:
        return std::nullopt;
    }
}

std::optional<QString> storedString(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::QString)
        return stored.toString();
    return std::nullopt;
}

void modifyStoredInteger(SettingsStore& store, const QString& key, qint64 defaultValue,
                         const std::function<void(qint64&)>& change)
{
    qint64 value = storedInteger(store.value(key)).value_or(defaultValue);
    // Set up before the call so that it also runs during an exception, storing whatever the value
    // is by then.
    const auto storeBack = qScopeGuard([&] { store.setValue(key, QVariant::fromValue(value)); });
    change(value);
}

} // namespace wux
