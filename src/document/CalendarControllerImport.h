#pragma once

#include "Importer.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace wux {

class CalendarEvent;

// The texts and the two times of the older format's calendar editor. The times were stored as
// texts in the long date and time form of the user's locale.
class CalendarControllerImport : public Importer
{
public:
    // Both times start as the present instant, the start read first.
    explicit CalendarControllerImport(const KeyedUnarchiver& unarchiver);

    const QString& title() const { return m_title; }
    const QString& location() const { return m_location; }
    const QString& eventDescription() const { return m_eventDescription; }
    const QDateTime& startTime() const { return m_startTime; }
    const QDateTime& endTime() const { return m_endTime; }

    // A time text that does not read gives the present instant; a missing one leaves the time.
    void readValues() override;
    // A new event with the three texts; it takes both times only when the start is earlier.
    std::unique_ptr<CalendarEvent> makeItem() const;

private:
    void readTime(const QString& key, QDateTime& time) const;

    QString m_title;
    QString m_location;
    QString m_eventDescription;
    QDateTime m_startTime;
    QDateTime m_endTime;
};

} // namespace wux
