/*
 * Holds the texts and the time of one event and turns them into a VEVENT block or a JSON object
 * and back. Text setters go through storeText, which stores, registers the undo step, signals and
 * refreshes, in that order. The time is a child object that is never null once the constructor has
 * run, and qrString and encode read it without a check. decode writes the fields directly, so a
 * loaded event starts with no undo steps of its own.
 */
#include "CalendarEvent.h"

#include "EventTime.h"
#include "TextTrimming.h"
#include "platform/JsonRecord.h"

#include <string>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace wux {

namespace {

// encode and decode share these keys. If one changes, a value saved under the old key counts as
// missing and reads as empty.
const QString kSummary = u"summary"_s;
const QString kTime = u"time"_s;
const QString kLocation = u"location"_s;
const QString kEventDescription = u"eventDescription"_s;
const QString kWww = u"www"_s;

const QString kLineEnd = u"\r\n"_s;

bool isTrimmedSpace(char32_t c)
{
    // A tab is a control character in Unicode, not a space separator, so it is named separately.
    // Line breaks do not count as spaces here and are not trimmed.
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

bool isControl(char32_t c)
{
    // Format characters are invisible marks such as the zero-width space U+200B. Line feed and
    // carriage return are control characters, so a caller that wants line feeds has to test for
    // them first.
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

} // namespace

CalendarEvent::CalendarEvent(QObject* parent)
    : ContentItem(parent)
{
    adoptTime(new EventTime(this));
    m_time->setContentParent(this);
}

CalendarEvent::~CalendarEvent() = default;

void CalendarEvent::adoptTime(EventTime* time)
{
    // Neither deletes the former time nor signals; that is left to the caller, as is the new
    // time's content parent.
    time->setParent(this);
    m_time = time;
}

void CalendarEvent::storeText(QString& field, const QString& text, TextSetter setter, TextSignal changed)
{
    // A null text, as a binding may send, is stored as the empty text.
    QString previous = std::exchange(field, text.isNull() ? u""_s : text);
    // The setter is registered with the old text, so an undo runs through storeText again and
    // thereby registers the redo. Equal texts are not filtered out: storing the same text also
    // adds a step.
    registerUndo(setter, std::move(previous));
    Q_EMIT(this->*changed)();
    postChange();
}

void CalendarEvent::setSummary(const QString& summary)
{
    storeText(m_summary, summary, &CalendarEvent::setSummary, &CalendarEvent::summaryChanged);
}

void CalendarEvent::setLocation(const QString& location)
{
    storeText(m_location, location, &CalendarEvent::setLocation, &CalendarEvent::locationChanged);
}

void CalendarEvent::setEventDescription(const QString& eventDescription)
{
    storeText(m_eventDescription, eventDescription, &CalendarEvent::setEventDescription,
              &CalendarEvent::eventDescriptionChanged);
}

void CalendarEvent::setWww(const QString& www)
{
    storeText(m_www, www, &CalendarEvent::setWww, &CalendarEvent::wwwChanged);
}

void CalendarEvent::setTime(EventTime* time)
{
    if (!time)
        return;
    EventTime* previous = std::exchange(m_time, time);
    // Setting the time already held must not delete it, so that case only signals and refreshes.
    if (previous != time) {
        time->setParent(this);
        // A former time that has been given another parent belongs to that parent and is not
        // deleted here.
        if (previous->parent() == this)
            previous->deleteLater();
    }
    Q_EMIT timeChanged();
    postChange();
}

std::optional<QString> CalendarEvent::eventEscaped(const QString& value, bool multiLine)
{
    if (value.isEmpty())
        return std::nullopt;
    // Works on whole code points, so characters stored as surrogate pairs are classified
    // correctly.
    const QList<uint> scalars = value.toUcs4();
    qsizetype begin = 0;
    qsizetype end = scalars.size();
    while (begin < end && isTrimmedSpace(scalars[begin]))
        ++begin;
    while (end > begin && isTrimmedSpace(scalars[end - 1]))
        --end;

    std::u32string kept;
    kept.reserve(std::size_t(end - begin));
    for (qsizetype i = begin; i < end; ++i) {
        const char32_t c = scalars[i];
        // The line feed is decided first, because isControl would drop it in the description too.
        // With " Tea;\tcake\n" the leading space is trimmed and the tab removed; a single-line
        // value becomes "Tea\;cake", while the description keeps the line feed and ends in an
        // escaped "\n".
        if (c == U'\n' ? !multiLine : (isControl(c) || (!multiLine && isLineBreak(c))))
            continue;
        kept.push_back(c);
    }

    QString text = QString::fromUcs4(kept.data(), qsizetype(kept.size()));
    // Backslashes have to be doubled before the other replacements; done later, this would also
    // double the backslashes those add.
    text.replace(u"\\"_s, u"\\\\"_s);
    text.replace(u";"_s, u"\\;"_s);
    text.replace(u","_s, u"\\,"_s);
    text.replace(u"\n"_s, u"\\n"_s);
    return text;
}

QString CalendarEvent::qrString() const
{
    QString text = u"BEGIN:VEVENT"_s + kLineEnd;
    // A value of nullopt leaves the whole line out. The summary "Tea, cake" gives "SUMMARY:Tea\,
    // cake" and CR LF.
    const auto appendLine = [&text](const QString& name, const std::optional<QString>& value) {
        if (value)
            text += name + *value + kLineEnd;
    };
    appendLine(u"SUMMARY:"_s, eventEscaped(m_summary, false));
    appendLine(u"LOCATION:"_s, eventEscaped(m_location, false));
    appendLine(u"DESCRIPTION:"_s, eventEscaped(m_eventDescription, true));
    // The link goes out as typed; only a line break would end its line early.
    if (!m_www.isEmpty())
        text += u"URL:"_s + withoutLineBreaks(m_www) + kLineEnd;
    // Nothing is added between the time's text and the END line, so that text must end its own
    // last line.
    text += m_time->qrString();
    text += u"END:VEVENT"_s;
    return text;
}

QString CalendarEvent::description() const
{
    return u"Summary: "_s + m_summary + u", Location: "_s + m_location + u", More Info: "_s + m_eventDescription +
        u", WWW: "_s + m_www + u", "_s;
}

QString CalendarEvent::changeDiagnostic() const
{
    return qrString();
}

json::Object CalendarEvent::encode() const
{
    return {
        {kSummary, json::Value(summary())},   {kTime, json::Value(m_time->encode())},
        {kLocation, json::Value(location())}, {kEventDescription, json::Value(eventDescription())},
        {kWww, json::Value(www())},
    };
}

std::unique_ptr<CalendarEvent> CalendarEvent::decode(JsonRecord& record)
{
    auto event = std::make_unique<CalendarEvent>();
    event->m_summary = record.string(kSummary).value_or(QString());
    if (std::optional<JsonRecord> timeRecord = record.nested(kTime)) {
        std::unique_ptr<EventTime> time = EventTime::decode(*timeRecord);
        if (!time)
            return nullptr;
        // Nobody else has seen this event yet, so the default time can be deleted at once instead
        // of later.
        delete event->m_time;
        event->adoptTime(time.release());
    }
    event->m_location = record.string(kLocation).value_or(QString());
    event->m_eventDescription = record.string(kEventDescription).value_or(QString());
    event->m_www = record.string(kWww).value_or(QString());
    // Catches a wrong type in any of the texts, and also in the time, where nested gives nothing
    // just as it does for a missing key.
    if (record.failed())
        return nullptr;
    event->m_time->setContentParent(event.get());
    return event;
}

} // namespace wux
