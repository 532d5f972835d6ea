/*
 * Lays out the event form and binds its fields to paths below the represented object's
 * calendarEvent. The text fields are bound with the default options, whereas the time field is
 * read-only and has its own conversion for display. A click on that field opens a picker, which
 * receives the event's time as its represented object and works on it directly. The picker is held
 * by a guarded pointer, so it reads as null once it is deleted.
 */
#include "CalendarViewController.h"

#include "DateIntervalPickerViewController.h"
#include "DateIntervalTextField.h"
#include "EditorForm.h"
#include "FoldGroup.h"
#include "FramedTextField.h"
#include "ValueTransformers.h"
#include "content/CalendarEvent.h"
#include "document/Model.h"
#include "platform/Clock.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

CalendarViewController::CalendarViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_eventNameTextField(new FramedTextField)
    , m_whenTextField(new DateIntervalTextField)
    , m_placeTextField(new FramedTextField)
    , m_moreInfoTextField(new FramedTextField)
    , m_wwwStackButton(makeFoldButton(this))
{
    QVBoxLayout* column = makeFormColumn(this);
    addCaption(column, tr("&Title:"), m_eventNameTextField);
    addCaption(column, tr("&When:"), m_whenTextField);
    addCaption(column, tr("&Place:"), m_placeTextField);
    addCaption(column, tr("&Description:"), m_moreInfoTextField);
    column->addWidget(m_wwwStackButton, 0, Qt::AlignLeft);
    QVBoxLayout* wwwColumn = nullptr;
    // wwwColumn is still null here; the call sets it to the group's layout, to which the link
    // field is added next.
    m_wwwStackView = makeFoldingGroup(wwwColumn);
    m_wwwTextField = addTextField(wwwColumn, tr("&Web link:"), tr("https://example.com"));
    column->addWidget(m_wwwStackView);
    column->addStretch(1);

    m_whenTextField->setObjectName(u"whenTextField"_s);
    m_whenTextField->setReadOnly(true);
    m_whenTextField->setCursor(Qt::PointingHandCursor);
    m_whenTextField->setToolTip(tr("Click to change the date, time and time zone"));
    connect(m_whenTextField, &DateIntervalTextField::clicked, this, &CalendarViewController::showDateIntervalPicker);

    // Registered only now, because m_wwwStackView is null until the group has been made.
    addFoldGroup(m_wwwStackView, m_wwwStackButton, FoldGroup::addWWWTitle());

    binder().bind(m_eventNameTextField, "text", u"calendarEvent.summary"_s);
    binder().bind(m_placeTextField, "text", u"calendarEvent.location"_s);
    binder().bind(m_moreInfoTextField, "text", u"calendarEvent.eventDescription"_s);
    binder().bind(m_wwwTextField, "text", u"calendarEvent.www"_s);
    Binder::Options interval;
    interval.toView = [this](const QVariant& value) {
        // An interval for which no text can be made shows as an empty field.
        return QVariant(formatDateInterval(value, locale(), Clock::standard().timeZone()).value_or(QString()));
    };
    // The field only shows the interval; the picker changes it.
    interval.toModel = [](const QVariant&) { return QVariant(); };
    binder().bind(m_whenTextField, "text", u"calendarEvent.time.dateInterval"_s, std::move(interval));
}

CalendarViewController::~CalendarViewController() = default;

CalendarEvent* CalendarViewController::calendarEvent() const
{
    return model() ? model()->calendarEvent() : nullptr;
}

ContentItem* CalendarViewController::contentItem() const
{
    return calendarEvent();
}

void CalendarViewController::toggleWWWAction()
{
    // Goes through the button, so the same handlers run as for a user's click; a disabled button
    // ignores the call.
    m_wwwStackButton->click();
}

bool CalendarViewController::prepareForSegue(QObject* destination) const
{
    // Asks the meta-object, so the destination needs no common base class, only an invokable
    // method with this exact signature. The string must be in normalised form, without spaces.
    if (!destination || destination->metaObject()->indexOfMethod("setRepresentedObject(QObject*)") < 0)
        return false;
    const CalendarEvent* event = calendarEvent();
    QObject* time = event ? event->time() : nullptr;
    return QMetaObject::invokeMethod(destination, "setRepresentedObject", Q_ARG(QObject*, time));
}

DateIntervalPickerViewController* CalendarViewController::dateIntervalPicker() const
{
    return m_picker;
}

DateIntervalPickerViewController* CalendarViewController::showDateIntervalPicker()
{
    // An open picker is asked to close before a new one is made. Because of WA_DeleteOnClose,
    // closing also deletes it.
    if (m_picker)
        m_picker->close();
    auto* picker = new DateIntervalPickerViewController(this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    // Must come before popUp(), so the picker already has the event's time when it appears. The
    // call by name runs at once, as both objects live in the same thread.
    prepareForSegue(picker);
    m_picker = picker;
    picker->popUp(m_whenTextField);
    return picker;
}

} // namespace wux
