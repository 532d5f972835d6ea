#pragma once

#include "platform/SettingsStore.h"

#include <QString>
#include <QVariant>

#include <concepts>
#include <functional>
#include <optional>

namespace wux {

// Lossless readings of a stored value; std::nullopt when it does not convert without loss.
// A Bool, or a number exactly 0 or 1 (never a text such as "YES" or "true").
std::optional<bool> storedBool(const QVariant& stored);
// A number exactly representable as a 64-bit integer: an integer, a double without fraction in
// range, or a Bool as 0 or 1 (never a text such as "3").
std::optional<qint64> storedInteger(const QVariant& stored);
// A text only.
std::optional<QString> storedString(const QVariant& stored);

// Reads `key` through storedInteger() (the default when that fails), lets `change` alter the value
// and stores the result back under `key`, also when `change` throws.
void modifyStoredInteger(SettingsStore& store, const QString& key, qint64 defaultValue,
                         const std::function<void(qint64&)>& change);

// One setting: a key and its default. The default is never written to the store; only the
// readers give it, when the key is missing or holds a value of another type. Readers never fail
// and never change the stored value.
template <typename T>
requires std::same_as<T, bool> || std::same_as<T, qint64> || std::same_as<T, QString>
struct DefaultsSetting
{
    QString key;
    T defaultValue;

    bool boolValue(const SettingsStore& store = SettingsStore::standard()) const requires std::same_as<T, bool>
    {
        return storedBool(store.value(key)).value_or(defaultValue);
    }

    qint64 integerValue(const SettingsStore& store = SettingsStore::standard()) const requires std::same_as<T, qint64>
    {
        return storedInteger(store.value(key)).value_or(defaultValue);
    }

    QString stringValue(const SettingsStore& store = SettingsStore::standard()) const requires std::same_as<T, QString>
    {
        return storedString(store.value(key)).value_or(defaultValue);
    }

    void set(const T& value, SettingsStore& store = SettingsStore::standard()) const
    {
        store.setValue(key, QVariant::fromValue(value));
    }

    // Read-modify-write of a counter.
    void modify(const std::function<void(qint64&)>& change,
                SettingsStore& store = SettingsStore::standard()) const requires std::same_as<T, qint64>
    {
        modifyStoredInteger(store, key, defaultValue, change);
    }
};

} // namespace wux
