/*
 * Turns loosely typed values into display text or vCard words. Each function first checks the
 * exact type held by the QVariant and gives nothing for a foreign one, so a string such as "2" is
 * not converted to a number. The functions keep no state between calls apart from a constant word
 * table.
 */
#include "ValueTransformers.h"

#include "content/EventTime.h"
#include "content/Map.h"

#include <QPointF>

#include <array>
#include <cmath>

namespace wux {

using namespace Qt::StringLiterals;

std::optional<QString> phoneLabelWord(const QVariant& value)
{
    static const std::array<QString, 5> words {u"WORK"_s, u"CELL"_s, u"HOME"_s, u"FAX"_s, u"OTHER"_s};
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double:
        break;
    default:
        return std::nullopt;
    }
    const double number = value.toDouble();
    // Checked before the cast to an index: 0, 6, 2.5, NaN and infinity all stop here, while 2.0
    // goes on to words[1], CELL.
    if (!std::isfinite(number) || std::floor(number) != number || number < 1 || number > double(words.size()))
        return std::nullopt;
    return words[std::size_t(number) - 1];
}

std::optional<QString> formatCoordinate(const QVariant& value)
{
    const int type = value.metaType().id();
    if (type != QMetaType::QPointF && type != QMetaType::QPoint)
        return std::nullopt;
    const QPointF point = value.toPointF();
    return Map::degreesText(point.x()) + u", "_s + Map::degreesText(point.y());
}

std::optional<QString> formatDateInterval(const QVariant& value, const QLocale& locale, const QTimeZone& zone)
{
    if (value.metaType() != QMetaType::fromType<DateInterval>())
        return std::nullopt;
    const auto interval = value.value<DateInterval>();
    // Both ends move to the zone before their dates are compared. From 23:30 to 00:30 UTC crosses
    // midnight, but at UTC+2 it is 01:30 to 02:30 on one day, so the end's date is left out.
    const QDateTime start = interval.start.toTimeZone(zone);
    const QDateTime end = interval.end.toTimeZone(zone);
    if (!start.isValid() || !end.isValid())
        return std::nullopt;
    const auto dateText = [&locale](const QDateTime& date) {
        return locale.toString(date.date(), QLocale::ShortFormat);
    };
    const auto timeText = [&locale](const QDateTime& date) {
        return locale.toString(date.time(), QLocale::ShortFormat);
    };
    QString text = dateText(start) + u' ' + timeText(start);
    if (start == end)
        return text;
    text += u" \u2013 "_s;
    if (end.date() != start.date())
        text += dateText(end) + u' ';
    return text + timeText(end);
}

} // namespace wux
