#pragma once

#include "BaseViewController.h"

#include <QPointer>

class QCheckBox;
class QDateEdit;
class QDateTimeEdit;
class QGridLayout;
class QTimeEdit;

namespace wux {

class EventTime;
class TimezonePopupButton;

// The picker of an event's start and end date and time and its time zone, shown as a pop-up under
// the calendar editor's date field. Its represented object is the event's time, which its editors
// change directly, so every change reaches the event and the displayed text at once; there is no
// confirm or cancel step. It has no item of its own: it is no editor pane.
//
// Dates are shown and picked in the computer's wall-clock time. A typed date or time counts when
// Return is pressed, the editor loses the focus or the pop-up closes; the arrows and the calendar
// change it at once. Escape or a click outside closes the pop-up and keeps every change.
class DateIntervalPickerViewController : public BaseViewController
{
    Q_OBJECT

public:
    explicit DateIntervalPickerViewController(QWidget* parent = nullptr);
    ~DateIntervalPickerViewController() override;

    // The represented object when it is an event's time.
    EventTime* eventTime() const;

    QDateEdit* startDatePicker() const { return m_startDatePicker; }
    QTimeEdit* startTimeDatePicker() const { return m_startTimeDatePicker; }
    QDateEdit* endDatePicker() const { return m_endDatePicker; }
    QTimeEdit* endTimeDatePicker() const { return m_endTimeDatePicker; }
    QCheckBox* usesTimeZoneCheckBox() const { return m_usesTimeZoneCheckBox; }
    TimezonePopupButton* timezonePopupButton() const { return m_timezonePopupButton; }
    QGridLayout* gridView() const { return m_gridView; }

    // Shows the picker as a pop-up window under `anchor`, kept on the anchor's screen. A press on
    // the anchor that closes the pop-up goes no further, so it does not open the picker again.
    void popUp(QWidget* anchor);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // As a pop-up, a frame sets it off from the window under it.
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum class DatePart { Day, TimeOfDay };
    // Binds the editor to one part of the event's date at `key`.
    void bindPart(QDateTimeEdit* picker, DatePart part, const char* key);
    // Takes what is typed into the editors.
    void commitTypedText();

    QDateEdit* m_startDatePicker;
    QTimeEdit* m_startTimeDatePicker;
    QDateEdit* m_endDatePicker;
    QTimeEdit* m_endTimeDatePicker;
    QCheckBox* m_usesTimeZoneCheckBox;
    TimezonePopupButton* m_timezonePopupButton;
    QGridLayout* m_gridView;
    QPointer<QWidget> m_anchor;
};

} // namespace wux
