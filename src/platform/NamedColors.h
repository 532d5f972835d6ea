#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>

#include <optional>

namespace wux {

// A colour with its light and dark appearance.
struct NamedColor
{
    QColor light;
    QColor dark;

    friend bool operator==(const NamedColor&, const NamedColor&) = default;
};

// The named colour table: a JSON object from name to {"light": "#RRGGBBAA", "dark": "#RRGGBBAA"}
// (six digits mean an opaque colour).
class NamedColors
{
public:
    // Reads a table; entries that are not well formed are left out, and a text that is not a
    // JSON object gives an empty table.
    static QHash<QString, NamedColor> parse(const QByteArray& json);

    // The compiled-in table, read on first use and kept for the rest of the run.
    static const QHash<QString, NamedColor>& table();

    // The colour of that name in the given appearance; nothing when the table has no such name.
    static std::optional<QColor> color(const QString& name, bool dark);
    // The colour in the appearance of the application's current palette.
    static std::optional<QColor> color(const QString& name);

    // Whether the application's palette is a dark one.
    static bool isDarkAppearance();
};

} // namespace wux
