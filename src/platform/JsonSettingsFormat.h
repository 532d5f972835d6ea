#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <optional>

namespace wux {

// The settings file format: one pretty-printed JSON object with one member per key, keys as given.
// Value types survive a round trip: a Bool stays a Bool, an integer an integer (qint64), a double a
// double (written with a fraction or an exponent), a text a text; arrays and objects nest.
class JsonSettingsFormat
{
public:
    JsonSettingsFormat() = delete;

    // The format, registered with QSettings on first use.
    static QSettings::Format format();

    // The canonical form of a value the file can hold: bool, qint64, double, QString, null
    // (std::nullptr_t), and QVariantList / QVariantMap of those (a QStringList becomes a list, a
    // QVariantHash a map, an invalid element null). std::nullopt for anything else: a non-finite
    // number, an unsigned integer above the qint64 range, bytes, dates and other types.
    static std::optional<QVariant> storable(const QVariant& value);

    // The members of a JSON object text (strict JSON in UTF-8); std::nullopt when the text is not
    // one, including texts nested deeper than 512 levels and numbers out of the double range.
    static std::optional<QSettings::SettingsMap> parse(QByteArrayView text);

    // The file text of `map`, keys in map order, four-space indent, a line break at the end;
    // std::nullopt when a value is not storable.
    static std::optional<QByteArray> serialize(const QSettings::SettingsMap& map);

    // Moves a damaged file aside to "<path>.corrupt-<n>", n the first free number from 1.
    // Returns the new path, or an empty text when the file could not be moved.
    static QString moveAside(const QString& path);
};

} // namespace wux
