/*
 * Looks up colours by name in a JSON table that is parsed once from a compiled-in resource.
 * table() hands the file to parse(), which turns each entry's two hex texts into a light and dark
 * pair; color() then picks one by the given appearance or the palette's.
 */
#include "NamedColors.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// "#RRGGBB" or "#RRGGBBAA"; an invalid colour for anything else.
QColor colorFromHex(const QString& text)
{
    // The length includes the '#', so 7 means six digits and 9 means eight.
    if (!text.startsWith(u'#') || (text.size() != 7 && text.size() != 9))
        return {};
    bool ok = false;
    const uint value = QStringView(text).mid(1).toUInt(&ok, 16);
    if (!ok)
        return {};
    if (text.size() == 7)
        return QColor::fromRgb((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
    // Alpha is the lowest byte: "#11223380" gives red 0x11, green 0x22, blue 0x33 and alpha 0x80.
    return QColor::fromRgb((value >> 24) & 0xff, (value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
}

} // namespace

QHash<QString, NamedColor> NamedColors::parse(const QByteArray& json)
{
    QHash<QString, NamedColor> colors;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return colors;
    const QJsonObject root = document.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        // An entry that is no object becomes an empty one, whose missing texts give invalid
        // colours, so it is skipped below.
        const QJsonObject entry = it.value().toObject();
        const QColor light = colorFromHex(entry.value(u"light"_s).toString());
        const QColor dark = colorFromHex(entry.value(u"dark"_s).toString());
        if (light.isValid() && dark.isValid())
            colors.insert(it.key(), NamedColor {light, dark});
    }
    return colors;
}

const QHash<QString, NamedColor>& NamedColors::table()
{
    static const QHash<QString, NamedColor> colors = [] {
        QFile file(u":/colors/named-colors.json"_s);
        // A resource that can't be opened leaves the table empty for the rest of the run, as the
        // initialiser runs only once.
        if (!file.open(QIODevice::ReadOnly))
            return QHash<QString, NamedColor> {};
        return parse(file.readAll());
    }();
    return colors;
}

std::optional<QColor> NamedColors::color(const QString& name, bool dark)
{
    const auto it = table().constFind(name);
    if (it == table().constEnd())
        return std::nullopt;
    return dark ? it->dark : it->light;
}

std::optional<QColor> NamedColors::color(const QString& name)
{
    return color(name, isDarkAppearance());
}

bool NamedColors::isDarkAppearance()
{
    const QPalette palette = QGuiApplication::palette();
    // Dark means the background is darker than its text, for example lightness 50 against 220;
    // equal values count as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

} // namespace wux
