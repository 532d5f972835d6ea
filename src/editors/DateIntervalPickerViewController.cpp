/*
 * Edits an event's time through four editors that each show half of an instant. The start and the
 * end are each bound twice, once for the day and once for the time of day. Each binding shows its
 * half in the computer's time zone and, on an edit, joins the new half to the other half as the
 * model has it now. popUp turns the widget into a pop-up window and remembers the anchor for
 * mousePressEvent, and hiding takes over text that is still being typed.
 */
#include "DateIntervalPickerViewController.h"

#include "TimezonePopupButton.h"
#include "content/EventTime.h"
#include "platform/Clock.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimeEdit>

#include <algorithm>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// The wall-clock time that the computer shows for the instant.
QDateTime shown(const QDateTime& instant)
{
    return instant.toTimeZone(Clock::standard().timeZone());
}

// The locale's short date with the whole year, so no century has to be guessed.
QString dateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // The test is needed because yyyy itself contains yy twice: without it a format with the whole
    // year would end up with eight letters. With it, dd.MM.yy becomes dd.MM.yyyy and dd.MM.yyyy
    // stays as it is.
    if (!format.contains(u"yyyy"_s))
        format.replace(u"yy"_s, u"yyyy"_s);
    return format;
}

} // namespace

DateIntervalPickerViewController::DateIntervalPickerViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_startDatePicker(new QDateEdit)
    , m_startTimeDatePicker(new QTimeEdit)
    , m_endDatePicker(new QDateEdit)
    , m_endTimeDatePicker(new QTimeEdit)
    , m_usesTimeZoneCheckBox(new QCheckBox(tr("&Time zone:")))
    , m_timezonePopupButton(new TimezonePopupButton)
    , m_gridView(new QGridLayout(this))
{
    setObjectName(u"DateIntervalPickerViewController"_s);
    m_gridView->setContentsMargins(14, 12, 14, 12);
    m_gridView->setHorizontalSpacing(8);
    m_gridView->setVerticalSpacing(8);

    auto* startLabel = new QLabel(tr("&Starts:"));
    startLabel->setBuddy(m_startDatePicker);
    auto* endLabel = new QLabel(tr("&Ends:"));
    endLabel->setBuddy(m_endDatePicker);
    m_gridView->addWidget(startLabel, 0, 0, Qt::AlignRight);
    m_gridView->addWidget(m_startDatePicker, 0, 1);
    m_gridView->addWidget(m_startTimeDatePicker, 0, 2);
    m_gridView->addWidget(endLabel, 1, 0, Qt::AlignRight);
    m_gridView->addWidget(m_endDatePicker, 1, 1);
    m_gridView->addWidget(m_endTimeDatePicker, 1, 2);
    m_gridView->addWidget(m_usesTimeZoneCheckBox, 2, 0, Qt::AlignRight);
    m_gridView->addWidget(m_timezonePopupButton, 2, 1, 1, 2);

    for (QDateEdit* picker : {m_startDatePicker, m_endDatePicker}) {
        picker->setDisplayFormat(dateFormat(locale()));
        picker->setCalendarPopup(true);
        // Without keyboard tracking the value does not change at each key press, so a half-typed
        // date does not reach the event.
        picker->setKeyboardTracking(false);
    }
    for (QTimeEdit* picker : {m_startTimeDatePicker, m_endTimeDatePicker}) {
        picker->setDisplayFormat(locale().timeFormat(QLocale::ShortFormat));
        picker->setKeyboardTracking(false);
    }
    m_timezonePopupButton->setMaxVisibleItems(20);

    bindPart(m_startDatePicker, DatePart::Day, "startDate");
    bindPart(m_startTimeDatePicker, DatePart::TimeOfDay, "startDate");
    bindPart(m_endDatePicker, DatePart::Day, "endDate");
    bindPart(m_endTimeDatePicker, DatePart::TimeOfDay, "endDate");
    binder().bind(m_usesTimeZoneCheckBox, "checked", u"usesTimeZone"_s);
    // The zone goes to the event only. The four editors above keep showing the computer's zone,
    // whichever zone is chosen here.
    binder().bind(m_timezonePopupButton, "timeZone", u"timeZone"_s);
    // This follows the same key as the check box, so the zone can be chosen only while the event
    // uses one.
    binder().bind(m_timezonePopupButton, "enabled", u"usesTimeZone"_s);
}

DateIntervalPickerViewController::~DateIntervalPickerViewController() = default;

EventTime* DateIntervalPickerViewController::eventTime() const
{
    // Null when no object is represented or it is of another type; the conversion in bindPart
    // checks for that.
    return qobject_cast<EventTime*>(representedObject());
}

// The conversion to the model captures the key as a bare pointer, so it must live as long as the
// binding. The constructor passes string literals.
void DateIntervalPickerViewController::bindPart(QDateTimeEdit* picker, DatePart part, const char* key)
{
    const bool day = part == DatePart::Day;
    Binder::Options options;
    options.toView = [day](const QVariant& value) {
        const QDateTime date = shown(value.toDateTime());
        return day ? QVariant(date.date()) : QVariant(date.time());
    };
    // The picked day keeps the time of day the date has now; the picked time keeps its day.
    options.toModel = [this, key, day](const QVariant& value) -> QVariant {
        const EventTime* time = eventTime();
        if (!time)
            return {};
        // Read anew at every edit, so the half that is kept is never stale. With a start of 5
        // March 14:30, picking 9 March gives 9 March 14:30, and picking 16:00 instead gives 5
        // March 16:00.
        const QDateTime current = shown(time->property(key).toDateTime());
        // The joined day and time may not exist: where clocks jump from 02:00 to 03:00, 02:30 is
        // skipped that night. The last argument settles such a case.
        return instantOfWallClock(day ? value.toDate() : current.date(), day ? current.time() : value.toTime(),
                                  Clock::standard().timeZone(), SkippedWallClock::NextExisting);
    };
    binder().bind(picker, day ? "date" : "time", QString::fromLatin1(key), std::move(options));
}

void DateIntervalPickerViewController::popUp(QWidget* anchor)
{
    m_anchor = anchor;
    // Changing the window flags hides a visible widget, so show() has to come afterwards. The size
    // is settled before the placement, which depends on it.
    setWindowFlags(Qt::Popup);
    adjustSize();
    const QRect area = anchor->screen()->availableGeometry();
    QPoint position = anchor->mapToGlobal(QPoint(0, anchor->height() + 2));
    // If the picker would pass the bottom of the usable area, it opens above the anchor. With the
    // anchor's top at 900 and its height 24, a picker 150 high would start at 926 and end at 1076;
    // if the area ends at 1039, it starts at 900 - 150 - 2 = 748.
    if (position.y() + height() > area.bottom())
        position.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height() - 2);
    // The inner maximum keeps the upper bound from falling below the lower one, for which
    // std::clamp is undefined. A picker wider than the screen starts at the left edge.
    position.setX(std::clamp(position.x(), area.left(), std::max(area.left(), area.right() - width())));
    move(position);
    show();
    m_startDatePicker->setFocus(Qt::PopupFocusReason);
}

void DateIntervalPickerViewController::mousePressEvent(QMouseEvent* event)
{
    if (windowType() == Qt::Popup && m_anchor) {
        const QPoint onAnchor = m_anchor->mapFromGlobal(event->globalPosition().toPoint());
        // Qt can replay the press that closes a pop-up to the widget under it. Replay is turned
        // off for a press on the anchor and on again for one elsewhere. This must precede the base
        // class call, which may close the pop-up.
        setAttribute(Qt::WA_NoMouseReplay, m_anchor->rect().contains(onAnchor));
    }
    BaseViewController::mousePressEvent(event);
}

void DateIntervalPickerViewController::paintEvent(QPaintEvent* event)
{
    BaseViewController::paintEvent(event);
    if (windowType() != Qt::Popup)
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline extends one pixel beyond the rectangle's width and height, so both are
    // reduced by 1 to keep the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void DateIntervalPickerViewController::hideEvent(QHideEvent* event)
{
    commitTypedText();
    BaseViewController::hideEvent(event);
}

void DateIntervalPickerViewController::commitTypedText()
{
    // With keyboard tracking off, typed text is not a value yet. interpretText makes it one, and
    // the change then takes the usual way through the binding.
    for (QAbstractSpinBox* picker : std::initializer_list<QAbstractSpinBox*> {m_startDatePicker, m_startTimeDatePicker,
                                                                              m_endDatePicker, m_endTimeDatePicker})
        picker->interpretText();
}

} // namespace wux
