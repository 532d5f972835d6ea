#pragma once

#include "BaseViewController.h"
#include "content/CalendarEvent.h"

#include <QPointer>

class QPushButton;

namespace wux {

class DateIntervalPickerViewController;
class DateIntervalTextField;
class FramedTextField;

// The calendar-event form: title, time, place, description and, in a group that folds, a web link.
// The time field shows the event's interval; a click on it opens the date-interval picker on the
// event's time.
class CalendarViewController : public BaseViewController
{
    Q_OBJECT
    Q_PROPERTY(wux::CalendarEvent* calendarEvent READ calendarEvent)

public:
    explicit CalendarViewController(QWidget* parent = nullptr);
    ~CalendarViewController() override;

    CalendarEvent* calendarEvent() const;
    ContentItem* contentItem() const override;

    FramedTextField* eventNameTextField() const { return m_eventNameTextField; }
    DateIntervalTextField* whenTextField() const { return m_whenTextField; }
    FramedTextField* placeTextField() const { return m_placeTextField; }
    FramedTextField* moreInfoTextField() const { return m_moreInfoTextField; }
    FramedTextField* wwwTextField() const { return m_wwwTextField; }
    QWidget* wwwStackView() const { return m_wwwStackView; }
    QPushButton* wwwStackButton() const { return m_wwwStackButton; }

    // The web-link group's button action: unfolds the group, or folds it when it shows.
    void toggleWWWAction();

    // Gives a controller that is about to show the event's time as represented object (null
    // without an event); false, leaving it alone, for an object that takes no represented object.
    bool prepareForSegue(QObject* destination) const;

    // The time field's action: opens a new picker under the field. It closes itself.
    DateIntervalPickerViewController* showDateIntervalPicker();
    // The picker while it is open.
    DateIntervalPickerViewController* dateIntervalPicker() const;

private:
    FramedTextField* m_eventNameTextField;
    DateIntervalTextField* m_whenTextField;
    FramedTextField* m_placeTextField;
    FramedTextField* m_moreInfoTextField;
    QPushButton* m_wwwStackButton;
    QWidget* m_wwwStackView = nullptr;
    FramedTextField* m_wwwTextField = nullptr;
    QPointer<DateIntervalPickerViewController> m_picker;
};

} // namespace wux
