#include "DefaultsSetting.h"

#include <QScopeGuard>

#include <cmath>
#include <limits>

namespace wux {

namespace {

enum class NumberKind { None, Signed, Unsigned, Floating };

NumberKind numberKind(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return NumberKind::Signed;
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return NumberKind::Unsigned;
    case QMetaType::Float:
    case QMetaType::Double:
        return NumberKind::Floating;
    default:
        return NumberKind::None;
    }
}

} // namespace

std::optional<bool> storedBool(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    const std::optional<qint64> number = numberKind(stored) == NumberKind::None ? std::nullopt : storedInteger(stored);
    if (number == 0 || number == 1)
        return *number == 1;
    return std::nullopt;
}

std::optional<qint64> storedInteger(const QVariant& stored)
{
    switch (numberKind(stored)) {
    case NumberKind::Signed:
        return stored.toLongLong();
    case NumberKind::Unsigned: {
        const quint64 n = stored.toULongLong();
        if (n > static_cast<quint64>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(n);
    }
    case NumberKind::Floating: {
        // -2^63 <= n < 2^63, both bounds exact as doubles; NaN fails every comparison.
        const double n = stored.toDouble();
        constexpr double limit = 9223372036854775808.0;
        if (!(n >= -limit && n < limit) || std::trunc(n) != n)
            return std::nullopt;
        return static_cast<qint64>(n);
    }
    case NumberKind::None:
        break;
    }
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool() ? 1 : 0;
    return std::nullopt;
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
    const auto storeBack = qScopeGuard([&] { store.setValue(key, QVariant::fromValue(value)); });
    change(value);
}

} // namespace wux
