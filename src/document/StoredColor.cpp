#include "StoredColor.h"

#include "JsonRecord.h"
#include "platform/ColorArchive.h"

namespace wux {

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
    return json::Value(color.hexStringWithAlpha());
}

std::optional<Color> readStoredColor(JsonRecord& record, const QString& name)
{
    const QString key = archivedColorKey(name);
    const auto data = record.data(key);
    if (!data)
        return std::nullopt;
    const ColorUnarchiveResult result = unarchiveColor(*data);
    switch (result.status) {
    case ColorUnarchiveStatus::Color:
        return result.color;
    case ColorUnarchiveStatus::NoColor:
        return Color::black().withArchivedData(*data);
    case ColorUnarchiveStatus::Failure:
        record.fail(key, QStringLiteral("the colour cannot be unarchived: ") + result.error);
        return std::nullopt;
    }
    return std::nullopt;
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
    const ColorUnarchiveResult result = unarchiveColor(decoded.decoded);
    if (result.status == ColorUnarchiveStatus::Color)
        return result.color;
    return Color::black().withArchivedData(decoded.decoded);
}

} // namespace wux
