#pragma once

#include "ContentItem.h"
#include "EventTime.h"
#include "platform/OrderedJson.h"

#include <memory>
#include <optional>

namespace wux {

class JsonRecord;

// A calendar event: its QR text is one VEVENT block (without a surrounding calendar) with the
// summary, location, description and link lines that have a value and the two date lines of its
// time. The four texts are undoable; the time is not.
class CalendarEvent : public ContentItem, public QRStringConvertible
{
    Q_OBJECT
    Q_PROPERTY(QString summary READ summary WRITE setSummary NOTIFY summaryChanged)
    Q_PROPERTY(wux::EventTime* time READ time WRITE setTime NOTIFY timeChanged)
    Q_PROPERTY(QString location READ location WRITE setLocation NOTIFY locationChanged)
    Q_PROPERTY(QString eventDescription READ eventDescription WRITE setEventDescription NOTIFY eventDescriptionChanged)
    Q_PROPERTY(QString www READ www WRITE setWww NOTIFY wwwChanged)

public:
    // Empty texts and a new time whose parent is this event.
    explicit CalendarEvent(QObject* parent = nullptr);
    ~CalendarEvent() override;

    QString summary() const { return m_summary; }
    EventTime* time() const { return m_time; }
    QString location() const { return m_location; }
    QString eventDescription() const { return m_eventDescription; }
    QString www() const { return m_www; }

    void setSummary(const QString& summary);
    // Takes the time over as a child; the one replaced is deleted later, so a caller still holding
    // it may finish. The new time's parent link is left to the caller; a null time is ignored.
    void setTime(EventTime* time);
    void setLocation(const QString& location);
    void setEventDescription(const QString& eventDescription);
    void setWww(const QString& www);

    QString qrString() const override;
    // One line: "Summary: …, Location: …, More Info: …, WWW: …, ".
    QString description() const;

    json::Object encode() const;
    // Missing texts read as empty, a missing time as a new one. Nothing when a value has the
    // wrong type; the error is in the record.
    static std::unique_ptr<CalendarEvent> decode(JsonRecord& record);

Q_SIGNALS:
    void summaryChanged();
    void timeChanged();
    void locationChanged();
    void eventDescriptionChanged();
    void wwwChanged();

protected:
    // The QR text itself, not its debug form.
    QString changeDiagnostic() const override;

private:
    // The value of a SUMMARY, LOCATION or DESCRIPTION line: trimmed of spaces, without control
    // characters (and, outside the description, without line breaks), with "\", ";", "," and line
    // feeds escaped. Nothing for an empty text, which leaves the line out.
    static std::optional<QString> eventEscaped(const QString& value, bool multiLine);

    using TextSetter = void (CalendarEvent::*)(const QString&);
    using TextSignal = void (CalendarEvent::*)();
    void storeText(QString& field, const QString& text, TextSetter setter, TextSignal changed);
    void adoptTime(EventTime* time);

    QString m_summary;
    EventTime* m_time = nullptr;
    QString m_location;
    QString m_eventDescription;
    QString m_www;
};

} // namespace wux
