/*
 * Reads the values of an archived calendar editor and makes a CalendarEvent of them. readValues()
 * has to run before makeItem(); until then the texts are empty and the times are the instants
 * taken at construction.
 */
#include "CalendarControllerImport.h"

#include "FullDateTimeText.h"
#include "content/CalendarEvent.h"
#include "platform/Clock.h"

#include <QLocale>

namespace wux {

CalendarControllerImport::CalendarControllerImport(const KeyedUnarchiver& unarchiver)
    : Importer(unarchiver)
    , m_startTime(Clock::standard().now())
    , m_endTime(Clock::standard().now())
{
}

void CalendarControllerImport::readValues()
{
    m_title = textValue(QStringLiteral("kCalendarControllerTitle"));
    m_location = textValue(QStringLiteral("kCalendarControllerLocation"));
    m_eventDescription = textValue(QStringLiteral("kCalendarControllerDescription"));
    readTime(QStringLiteral("kCalendarControllerStartTime"), m_startTime);
    readTime(QStringLiteral("kCalendarControllerEndTime"), m_endTime);
}

void CalendarControllerImport::readTime(const QString& key, QDateTime& time) const
{
    const std::optional<QString> text = optionalText(key);
    if (!text)
        return;
    const Clock& clock = Clock::standard();
    // The default locale and the clock's time zone decide how the text is read, so the same
    // archive can give another instant, or the present one, under other settings.
    time = parseFullDateTimeText(*text, QLocale(), clock.timeZone()).value_or(clock.now());
}

std::unique_ptr<CalendarEvent> CalendarControllerImport::makeItem() const
{
    auto event = std::make_unique<CalendarEvent>();
    event->setEventDescription(m_eventDescription);
    event->setSummary(m_title);
    event->setLocation(m_location);
    // A start of 10:00 with an end of 10:00 or 09:00 fails this test, and the event keeps the
    // dates it was created with.
    if (m_startTime < m_endTime) {
        event->time()->setStartDate(m_startTime);
        event->time()->setEndDate(m_endTime);
    }
    return event;
}

} // namespace wux
