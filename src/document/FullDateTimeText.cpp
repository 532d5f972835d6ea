#include "FullDateTimeText.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <utility>
#include <vector>

namespace wux {

namespace {

// A zone's name in a locale. A name of the zone's standard time ("Greenwich Mean Time" of London)
// means the standard offset also on a date when the zone keeps daylight time.
struct ZoneName
{
    QString name;
    QTimeZone zone;
    bool standardTime = false;
};

// The zone that ends a text, and the text before it.
struct ZoneSplit
{
    QString rest;
    QTimeZone zone;
    bool standardTime = false;
};

// The names of a zone in the locale. They are tried longest first, so "Central European Summer
// Time" wins over a shorter name that ends it.
void addNamesOf(const QTimeZone& zone, const QLocale& locale, bool withShortNames, std::vector<ZoneName>& names)
{
    if (!zone.isValid())
        return;
    const auto add = [&](QTimeZone::TimeType type, QTimeZone::NameType nameType) {
        const QString name = zone.displayName(type, nameType, locale);
        const bool standard =
            type == QTimeZone::StandardTime && name != zone.displayName(QTimeZone::DaylightTime, nameType, locale);
        names.push_back({name, zone, standard});
    };
    for (const auto type : {QTimeZone::StandardTime, QTimeZone::DaylightTime, QTimeZone::GenericTime}) {
        add(type, QTimeZone::LongName);
        if (withShortNames) {
            add(type, QTimeZone::ShortName);
            add(type, QTimeZone::OffsetName);
        }
    }
    if (withShortNames) {
        const int year = QDate::currentDate().year();
        for (const int month : {1, 7}) {
            const QDateTime sample(QDate(year, month, 1), QTime(12, 0), QTimeZone::utc());
            names.push_back({zone.abbreviation(sample), zone, false});
        }
    }
}

// The zones whose names a formatter writes for universal and Greenwich time. The list of known
// zones holds neither ("UTC" there is named "UTC"), so they are always added.
void addUniversalNames(const QLocale& locale, std::vector<ZoneName>& names)
{
    for (const char* id : {"Etc/UTC", "Etc/GMT"})
        addNamesOf(QTimeZone(id), locale, true, names);
}

std::vector<ZoneName> longestFirst(std::vector<ZoneName> names)
{
    std::erase_if(names, [](const ZoneName& name) { return name.name.trimmed().isEmpty(); });
    std::stable_sort(names.begin(), names.end(),
                     [](const ZoneName& a, const ZoneName& b) { return a.name.size() > b.name.size(); });
    return names;
}

// The zone whose name ends `text`, and the text before it; `names` are sorted longest first.
std::optional<ZoneSplit> splitZone(const QString& text, const std::vector<ZoneName>& names)
{
    for (const ZoneName& candidate : names) {
        const QString& name = candidate.name;
        if (text.size() > name.size() && text.endsWith(name, Qt::CaseInsensitive) &&
            text.at(text.size() - name.size() - 1).isSpace())
            return ZoneSplit {text.left(text.size() - name.size()).trimmed(), candidate.zone, candidate.standardTime};
    }
    return std::nullopt;
}

// "GMT", "UTC", or either followed by an offset: "GMT+1", "GMT+01:00", "UTC−0530".
std::optional<ZoneSplit> splitOffsetZone(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\s(?:GMT|UTC)(?:([+\\-\\x{2212}])(\\d{1,2})(?::?(\\d{2}))?)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int seconds = 0;
    if (match.hasCaptured(1)) {
        const int hours = match.captured(2).toInt();
        const int minutes = match.hasCaptured(3) ? match.captured(3).toInt() : 0;
        if (hours > 18 || minutes > 59)
            return std::nullopt;
        seconds = (hours * 3600 + minutes * 60) * (match.captured(1) == u"+" ? 1 : -1);
    }
    const QTimeZone zone = seconds == 0 ? QTimeZone::utc() : QTimeZone(seconds);
    return ZoneSplit {text.left(match.capturedStart()).trimmed(), zone, false};
}

// The long names of every known zone; gathering them is slow, so they are kept per locale.
const std::vector<ZoneName>& allZoneNames(const QLocale& locale)
{
    thread_local QHash<QString, std::vector<ZoneName>> cache;
    const QString key = locale.bcp47Name();
    auto found = cache.find(key);
    if (found == cache.end()) {
        std::vector<ZoneName> names;
        const QList<QByteArray> ids = QTimeZone::availableTimeZoneIds();
        for (const QByteArray& id : ids)
            addNamesOf(QTimeZone(id), locale, false, names);
        found = cache.insert(key, longestFirst(std::move(names)));
    }
    return *found;
}

std::optional<ZoneSplit> splitAnyZone(const QString& text, const QLocale& locale, const QTimeZone& computerZone)
{
    std::vector<ZoneName> names;
    addNamesOf(computerZone, locale, true, names);
    addUniversalNames(locale, names);
    if (auto found = splitZone(text, longestFirst(std::move(names))))
        return found;
    if (auto found = splitOffsetZone(text))
        return found;
    return splitZone(text, allZoneNames(locale));
}

QStringList timeFormats(const QLocale& locale)
{
    static const QRegularExpression zoneField(QStringLiteral("\\s*\\bt+\\b\\s*"));
    QStringList formats;
    for (const auto type : {QLocale::LongFormat, QLocale::ShortFormat})
        formats << locale.timeFormat(type).remove(zoneField).trimmed();
    formats << QStringLiteral("h:mm:ss AP") << QStringLiteral("HH:mm:ss");
    formats.removeDuplicates();
    return formats;
}

// The date before the time, maybe followed by a comma or by a connecting word ("at", "um").
QDate parseDatePart(const QString& text, const QLocale& locale)
{
    const QString format = locale.dateFormat(QLocale::LongFormat);
    QString candidate = text;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (candidate.endsWith(u','))
            candidate.chop(1);
        const QDate date = locale.toDate(candidate.trimmed(), format);
        if (date.isValid())
            return date;
        const qsizetype space = candidate.lastIndexOf(u' ');
        if (space < 0)
            break;
        const QString word = candidate.mid(space + 1);
        if (std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isDigit(); }))
            break;
        candidate = candidate.left(space).trimmed();
    }
    return {};
}

} // namespace

std::optional<QDateTime> parseFullDateTimeText(const QString& text, const QLocale& locale,
                                               const QTimeZone& computerZone)
{
    QString normalized = text;
    normalized.replace(QChar(0x202F), u' ').replace(QChar(0x00A0), u' ');
    normalized = normalized.simplified();
    if (normalized.isEmpty())
        return std::nullopt;

    const auto zoneSplit = splitAnyZone(normalized, locale, computerZone);
    if (!zoneSplit)
        return std::nullopt;
    const QString& dateAndTime = zoneSplit->rest;
    const QStringList formats = timeFormats(locale);

    for (qsizetype i = dateAndTime.size() - 1; i > 0; --i) {
        if (dateAndTime.at(i) != u' ')
            continue;
        const QString timePart = dateAndTime.mid(i + 1);
        QTime time;
        for (const QString& format : formats) {
            time = locale.toTime(timePart, format);
            if (time.isValid())
                break;
        }
        if (!time.isValid())
            continue;
        const QDate date = parseDatePart(dateAndTime.left(i).trimmed(), locale);
        if (!date.isValid())
            continue;
        QDateTime moment(date, time, zoneSplit->zone);
        if (zoneSplit->standardTime && moment.isValid() && zoneSplit->zone.isDaylightTime(moment))
            moment = QDateTime(date, time, QTimeZone(zoneSplit->zone.standardTimeOffset(moment)));
        if (moment.isValid())
            return moment.toUTC();
    }
    return std::nullopt;
}

} // namespace wux
