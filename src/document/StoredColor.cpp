#include "StoredColor.h"

#include "platform/JsonRecord.h"
#include "platform/ColorArchive.h"

namespace wux {

namespace {

// Archived bytes that hold no colour we read keep the hex text stored beside them.
Color keepingHexText(const ColorUnarchiveResult& result, const QJsonObject& object, const QString& name)
{
    if (result.status == ColorUnarchiveStatus::Color)
        return result.color;
    const QJsonValue hex = object.value(hexColorKey(name));
    return hex.isString() ? result.color.withKeptHexText(hex.toString()) : result.color;
}

} // namespace

QString archivedColorKey(const QString& name)
{
    return name + QStringLiteral("AsData");
}

QString hexColorKey(const QString& name)
{
    return name + QStringLiteral("AsHex");
}

json::Value archivedColorValue(const Color& color)
{
    const QByteArray data = archiveColor(color);
    if (data.isEmpty())
        return json::Value();
    return json::Value::fromData(data);
}

json::Value hexColorValue(const Color& color)
{
    if (!color.keptHexText().isEmpty())
        return json::Value(color.keptHexText());
    return json::Value(color.hexStringWithAlpha());
}

std::optional<Color> readStoredColor(JsonRecord& record, const QString& name)
{
    const QString key = archivedColorKey(name);
    const auto data = record.data(key);
    if (!data)
        return std::nullopt;
    const ColorUnarchiveResult result = unarchiveColor(*data);
    if (result.status == ColorUnarchiveStatus::Failure) {
        record.fail(key, QStringLiteral("the colour cannot be unarchived: ") + result.error);
        return std::nullopt;
    }
    // A colour, or black for an archive without one; either keeps the bytes it was read from.
    return keepingHexText(result, record.object(), name);
}

Color readStoredColorLeniently(const JsonRecord& record, const QString& name)
{
    const QString key = archivedColorKey(name);
    const QJsonValue value = record.object().value(key);
    if (!value.isString())
        return Color::black();
    const auto decoded =
        QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return Color::black();
    // Black with the bytes kept, unless they hold a colour.
    return keepingHexText(unarchiveColor(decoded.decoded), record.object(), name);
}

} // namespace wux
