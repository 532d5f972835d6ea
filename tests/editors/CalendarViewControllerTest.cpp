/*
 * Tests the calendar pane with its pop-up date picker, the zone button in that picker, and the
 * text written for a date interval. The pane fixture pins the locale, the clock and its zone
 * before the pane is built, so the expected texts do not depend on the computer. An edit in the
 * picker changes the event's time object, and the read-only text field and the displayed calendar
 * text follow from there. After closing a picker, the tests let the event loop run a turn before
 * they expect the pane to have let go of it.
 */
#include "EditorTestSupport.h"
#include "content/TestClock.h"
#include "document/Model.h"
#include "editors/CalendarViewController.h"
#include "editors/DateIntervalPickerViewController.h"
#include "editors/DateIntervalTextField.h"
#include "editors/FoldGroup.h"
#include "editors/FramedTextField.h"
#include "editors/TimezonePopupButton.h"
#include "editors/ValueTransformers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>

namespace wux {
namespace {

using namespace Qt::StringLiterals;
using test::instant;
using test::zone;

// Restores the default locale and TZ when it goes.
class LocaleScope
{
public:
    // QLocale() returns the current default, so it has to be read before the body replaces it. The
    // default holds for the whole process and would otherwise leak into later tests.
    explicit LocaleScope(const QLocale& locale)
        : m_previous(QLocale())
    {
        QLocale::setDefault(locale);
    }
    ~LocaleScope() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// Sets TZ while it lives. Nested scopes unwind in reverse order: with Tokyo set inside Sao Paulo,
// the inner one puts Sao Paulo back and the outer one whatever was there before.
class TZScope
{
public:
    explicit TZScope(const char* tz)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", tz);
    }
    ~TZScope()
    {
        if (m_had)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
    }

private:
    // qgetenv() returns an empty array for an unset variable as well as for an empty one, so this
    // flag decides between putting the value back and unsetting the variable.
    bool m_had;
    QByteArray m_previous;
};

TEST(FormatDateInterval, WritesTheIntervalInTheLocaleAndZone)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QTimeZone berlin = zone("Europe/Berlin");
    // Berlin is one hour ahead of UTC on these dates, so 11:00Z reads 12:00. The date of the end
    // is written only when its day differs from that of the start, and an end equal to the start
    // is left out.
    const struct
    {
        const char* start;
        const char* end;
        QString text;
    } cases[] = {
        {"2024-03-05T11:00:00Z", "2024-03-05T12:00:00Z", u"05.03.24 12:00 \u2013 13:00"_s},
        {"2024-03-05T11:00:00Z", "2024-03-06T12:30:00Z", u"05.03.24 12:00 \u2013 06.03.24 13:30"_s},
        {"2024-03-05T11:00:00Z", "2024-03-05T11:00:00Z", u"05.03.24 12:00"_s},
        // The day is that of the zone: 23:30 UTC is already the next day in Berlin.
        {"2024-03-05T22:00:00Z", "2024-03-05T23:30:00Z", u"05.03.24 23:00 \u2013 06.03.24 00:30"_s},
    };
    for (const auto& c : cases) {
        const QVariant interval = QVariant::fromValue(DateInterval {instant(c.start), instant(c.end)});
        EXPECT_EQ(formatDateInterval(interval, german, berlin), c.text) << c.start;
    }
    // A value that is no interval and an interval made without dates both give nullopt, not an
    // empty text.
    EXPECT_EQ(formatDateInterval(QVariant(u"text"_s), german, berlin), std::nullopt);
    EXPECT_EQ(formatDateInterval(QVariant::fromValue(DateInterval {}), german, berlin), std::nullopt);
}

// A calendar pane in a document window, on a clock in Berlin, showing an event from 12:00 to 13:00
// on 5 March 2024, with German dates.
class CalendarPane : public ::testing::Test
{
protected:
    void SetUp() override
    {
        time()->setStartDate(instant("2024-03-05T11:00:00Z"));
        time()->setEndDate(instant("2024-03-05T12:00:00Z"));
        // clickInWindow() uses the native window handle, which exists only once the window has
        // been created on the platform.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(windowController->window));
    }

    EventTime* time() const { return document.model()->calendarEvent()->time(); }
    QString displayed() const { return paneWindow.displayed(); }
    QString when() const { return pane->whenTextField()->text(); }

    // A click as the window system delivers it, so an open pop-up sees it first.
    void clickInWindow(QWidget* target)
    {
        QWindow* window = windowController->window->windowHandle();
        // The event goes to the window and not to the widget, so the point must be in window
        // coordinates. It lies 20 to the right of and 10 below the target's top left corner.
        const QPoint position = target->mapTo(windowController->window, QPoint(20, 10));
        QTest::mousePress(window, Qt::LeftButton, {}, position);
        QTest::mouseRelease(window, Qt::LeftButton, {}, position);
        // Lets the closing of a picker finish, so that callers can check dateIntervalPicker()
        // right away.
        test::endEventLoopTurn();
    }

    // Clicks the field and waits for the picker to appear. The result is null when the click
    // opened none, so callers assert on it before they use it.
    DateIntervalPickerViewController* openPicker()
    {
        QTest::mouseClick(pane->whenTextField(), Qt::LeftButton, {}, QPoint(20, 10));
        DateIntervalPickerViewController* picker = pane->dateIntervalPicker();
        if (picker) {
            // ASSERT_TRUE returns without a value and so cannot be used in a function that has a
            // result.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(picker));
        }
        return picker;
    }

    // The locale and the clock stand before paneWindow so that they are in force when the pane and
    // its editors are built, and are undone only after those are gone.
    LocaleScope locale {QLocale(QLocale::German, QLocale::Germany)};
    test::TestClock clock {instant("2024-02-01T09:00:00Z"), zone("Europe/Berlin")};
    test::PaneWindow<CalendarViewController> paneWindow;
    // This and the next two members are initialised from paneWindow, so they must stay below it:
    // members are initialised in the order of their declaration.
    Document& document = paneWindow.document;
    test::TestDocumentWindow* windowController = paneWindow.windowController;
    CalendarViewController* pane = paneWindow.pane;
};

TEST_F(CalendarPane, FieldsShowTheEventAndWriteItBack)
{
    CalendarEvent* event = document.model()->calendarEvent();
    event->setSummary(u"Launch"_s);
    EXPECT_EQ(pane->eventNameTextField()->text(), u"Launch"_s);
    EXPECT_EQ(when(), u"05.03.24 12:00 \u2013 13:00"_s);
    EXPECT_TRUE(pane->whenTextField()->isReadOnly());

    QTest::keyClicks(pane->placeTextField(), u"Hall 2"_s);
    QTest::keyClicks(pane->moreInfoTextField(), u"Bring badges"_s);
    EXPECT_EQ(event->location(), u"Hall 2"_s);
    EXPECT_EQ(event->eventDescription(), u"Bring badges"_s);
    EXPECT_EQ(displayed(), event->qrString());
    EXPECT_TRUE(displayed().contains(u"LOCATION:Hall 2"_s));

    // The web link sits in the folded group.
    EXPECT_TRUE(pane->wwwStackView()->isHidden());
    EXPECT_EQ(pane->wwwStackButton()->text(), u"Add WWW\u2026"_s);
    pane->toggleWWWAction();
    EXPECT_FALSE(pane->wwwStackView()->isHidden());
    EXPECT_EQ(pane->wwwStackButton()->text(), FoldGroup::hideTitle());
    QTest::keyClicks(pane->wwwTextField(), u"https://example.com/launch"_s);
    EXPECT_EQ(event->www(), u"https://example.com/launch"_s);
    pane->toggleWWWAction();
    EXPECT_TRUE(pane->wwwStackView()->isHidden());
    EXPECT_EQ(pane->wwwStackButton()->text(), u"Add WWW\u2026"_s);
}

TEST_F(CalendarPane, PickerEditsMoveTheOtherEndAndTheTextFollowsAtOnce)
{
    enum Editor { StartDate, StartTime, EndDate, EndTime };
    // Each row is one edit of the event from 12:00 to 13:00; a date or time left as {} is not
    // used. In the first row the start keeps its 12:00 and moves to 7 March, which is 11:00Z and
    // later than the end. The end is therefore moved to the same instant, and the text shows a
    // single moment.
    const struct
    {
        Editor editor;
        QDate date;
        QTime time;
        const char* start;
        const char* end;
        QString when;
    } cases[] = {
        // A start after the end moves the end to it.
        {StartDate, QDate(2024, 3, 7), {}, "2024-03-07T11:00:00Z", "2024-03-07T11:00:00Z", u"07.03.24 12:00"_s},
        {StartTime, {}, QTime(15, 30), "2024-03-05T14:30:00Z", "2024-03-05T14:30:00Z", u"05.03.24 15:30"_s},
        // An end before the start moves the start to it.
        {EndDate, QDate(2024, 3, 4), {}, "2024-03-04T12:00:00Z", "2024-03-04T12:00:00Z", u"04.03.24 13:00"_s},
        {EndTime, {}, QTime(11, 0), "2024-03-05T10:00:00Z", "2024-03-05T10:00:00Z", u"05.03.24 11:00"_s},
        // Within the order nothing else moves.
        {EndTime, {}, QTime(14, 0), "2024-03-05T11:00:00Z", "2024-03-05T13:00:00Z", u"05.03.24 12:00 \u2013 14:00"_s},
        {EndDate,
         QDate(2024, 3, 6),
         {},
         "2024-03-05T11:00:00Z",
         "2024-03-06T12:00:00Z",
         u"05.03.24 12:00 \u2013 06.03.24 13:00"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        // The previous case moved one or both ends, so each case starts again from the same hour.
        time()->setStartDate(instant("2024-03-05T11:00:00Z"));
        time()->setEndDate(instant("2024-03-05T12:00:00Z"));
        DateIntervalPickerViewController* picker = openPicker();
        ASSERT_NE(picker, nullptr);
        // The picker works on the event's own time object and not on a copy, so its edits count
        // without a step that confirms them.
        ASSERT_EQ(picker->representedObject(), time());
        switch (c.editor) {
        case StartDate:
            picker->startDatePicker()->setDate(c.date);
            break;
        case StartTime:
            picker->startTimeDatePicker()->setTime(c.time);
            break;
        case EndDate:
            picker->endDatePicker()->setDate(c.date);
            break;
        case EndTime:
            picker->endTimeDatePicker()->setTime(c.time);
            break;
        }
        // No turn of the event loop lies between the edit and these checks, so the model, the text
        // field and the displayed text must all be up to date when the editor's setter returns.
        EXPECT_EQ(time()->startDate(), instant(c.start));
        EXPECT_EQ(time()->endDate(), instant(c.end));
        EXPECT_EQ(when(), c.when);
        EXPECT_EQ(displayed(), document.model()->calendarEvent()->qrString());
        EXPECT_TRUE(displayed().contains(u"DTSTART:"_s + time()->eventDateString(instant(c.start))));
        EXPECT_TRUE(displayed().contains(u"DTEND:"_s + time()->eventDateString(instant(c.end))));
        // The moved end shows in its own editors.
        const QDateTime shownStart = instant(c.start).toTimeZone(zone("Europe/Berlin"));
        const QDateTime shownEnd = instant(c.end).toTimeZone(zone("Europe/Berlin"));
        // The expected values are UTC instants while the editors show Berlin time: an end moved to
        // 14:30Z has to read 15:30 here.
        EXPECT_EQ(picker->startDatePicker()->date(), shownStart.date());
        EXPECT_EQ(picker->startTimeDatePicker()->time(), shownStart.time());
        EXPECT_EQ(picker->endDatePicker()->date(), shownEnd.date());
        EXPECT_EQ(picker->endTimeDatePicker()->time(), shownEnd.time());
        picker->close();
        // After this turn the pane must have let go of the picker, so that the next case opens a
        // new one.
        test::endEventLoopTurn();
        EXPECT_EQ(pane->dateIntervalPicker(), nullptr);
    }
}

TEST_F(CalendarPane, TypedTimesCountOnReturnOrWhenEscapeClosesThePicker)
{
    DateIntervalPickerViewController* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    QTimeEdit* endTime = picker->endTimeDatePicker();
    endTime->setFocus();
    // The typed digits replace the selected section only, so 17 turns 13:00 into 17:00. In Berlin
    // that is 16:00Z, the value expected after Return.
    endTime->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClicks(endTime, u"17"_s);
    // Nothing counts while the user types.
    EXPECT_EQ(time()->endDate(), instant("2024-03-05T12:00:00Z"));
    QTest::keyClick(endTime, Qt::Key_Return);
    EXPECT_EQ(time()->endDate(), instant("2024-03-05T16:00:00Z"));
    EXPECT_EQ(when(), u"05.03.24 12:00 \u2013 17:00"_s);

    endTime->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClicks(endTime, u"18"_s);
    QTest::keyClick(endTime, Qt::Key_Escape);
    test::endEventLoopTurn();
    EXPECT_EQ(pane->dateIntervalPicker(), nullptr);
    // Escape keeps the typed 18 instead of dropping it, and 18:00 in Berlin is 17:00Z.
    EXPECT_EQ(time()->endDate(), instant("2024-03-05T17:00:00Z"));
    EXPECT_EQ(when(), u"05.03.24 12:00 \u2013 18:00"_s);
}

TEST_F(CalendarPane, AClickOutsideClosesThePickerAndAClickOnTheFieldDoesNotOpenItAgain)
{
    DateIntervalPickerViewController* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    picker->startTimeDatePicker()->setTime(QTime(12, 30));
    clickInWindow(pane->eventNameTextField());
    EXPECT_EQ(pane->dateIntervalPicker(), nullptr);
    // The edit made before the click outside is kept: 12:30 in Berlin is 11:30Z.
    EXPECT_EQ(time()->startDate(), instant("2024-03-05T11:30:00Z"));

    ASSERT_NE(openPicker(), nullptr);
    clickInWindow(pane->whenTextField());
    EXPECT_EQ(pane->dateIntervalPicker(), nullptr);
    // Asks the whole application, since the pane's own pointer would not reveal a pop-up that the
    // pane no longer knows of.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // From the keyboard.
    pane->whenTextField()->setFocus();
    QTest::keyClick(pane->whenTextField(), Qt::Key_Space);
    ASSERT_NE(pane->dateIntervalPicker(), nullptr);
    pane->dateIntervalPicker()->close();
}

TEST_F(CalendarPane, ThePickerSetsTheZoneAndWhetherItIsUsed)
{
    DateIntervalPickerViewController* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    TimezonePopupButton* zones = picker->timezonePopupButton();
    EXPECT_EQ(zones->currentText(), u"Europe/Berlin"_s);
    EXPECT_TRUE(picker->usesTimeZoneCheckBox()->isChecked());
    EXPECT_TRUE(zones->isEnabled());

    // Choosing a zone keeps the 12:00 on the clock and reads it in the new zone; it does not
    // convert the instant. New York is five hours behind UTC on this date, so DTSTART becomes
    // 17:00Z.
    zones->setCurrentIndex(zones->findText(u"America/New_York"_s));
    EXPECT_EQ(time()->timeZone().id(), QByteArray("America/New_York"));
    // 12:00 on the computer's clock read in New York.
    EXPECT_TRUE(displayed().contains(u"DTSTART:20240305T170000Z"_s)) << displayed().toStdString();

    picker->usesTimeZoneCheckBox()->click();
    EXPECT_FALSE(time()->usesTimeZone());
    EXPECT_FALSE(zones->isEnabled());
    // Without a zone the time is written without the final Z. The line break belongs to the search
    // text because a Z in front of it would otherwise go unnoticed.
    EXPECT_TRUE(displayed().contains(u"DTSTART:20240305T120000\r\n"_s));

    // A new picker shows the event's zone.
    picker->close();
    test::endEventLoopTurn();
    picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->timezonePopupButton()->currentText(), u"America/New_York"_s);
    EXPECT_FALSE(picker->usesTimeZoneCheckBox()->isChecked());
    picker->close();
}

TEST_F(CalendarPane, ASegueGivesAnyControllerTheEventsTime)
{
    BaseViewController destination;
    // The result tells whether the destination could take the time: a view controller can, a plain
    // widget cannot.
    EXPECT_TRUE(pane->prepareForSegue(&destination));
    EXPECT_EQ(destination.representedObject(), time());
    QWidget plain;
    EXPECT_FALSE(pane->prepareForSegue(&plain));

    pane->setRepresentedObject(nullptr);
    // Without a model the segue still succeeds but hands over null, so the destination does not
    // keep the time it was given before.
    EXPECT_TRUE(pane->prepareForSegue(&destination));
    EXPECT_EQ(destination.representedObject(), nullptr);
    EXPECT_EQ(pane->contentItem(), nullptr);
}

TEST_F(CalendarPane, TabGoesThroughTheFieldsInOrder)
{
    // Unfolds the group with the web link, because the walk below skips hidden widgets and would
    // never meet that field.
    pane->toggleWWWAction();
    const std::vector<QWidget*> fields {pane->eventNameTextField(), pane->whenTextField(), pane->placeTextField(),
                                        pane->moreInfoTextField(), pane->wwwTextField()};
    std::vector<QWidget*> order;
    QWidget* widget = pane->eventNameTextField();
    // The focus chain is a ring, so the limit of 12 steps ends the walk when a field cannot be
    // reached. Other widgets may stand between the fields, as only the fields are recorded and
    // compared.
    for (int i = 0; i < 12 && order.size() < fields.size(); ++i) {
        if (std::find(fields.begin(), fields.end(), widget) != fields.end())
            order.push_back(widget);
        widget = widget->nextInFocusChain();
        // Skips what the Tab key would skip: widgets that do not take focus by Tab and those
        // hidden within the pane.
        while (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(pane))
            widget = widget->nextInFocusChain();
    }
    EXPECT_EQ(order, fields);
}

TEST(TimezonePopupButton, ListsEveryKnownZoneAndSelectsTheSystemZone)
{
    // Must be set before the button is made, because the button selects the system zone when it is
    // constructed.
    const TZScope tz("America/Sao_Paulo");
    TimezonePopupButton button;
    QStringList expected;
    for (const QByteArray& id : QTimeZone::availableTimeZoneIds()) {
        if (QTimeZone(id).isValid())
            expected.append(QString::fromUtf8(id));
    }
    // Guards the comparison below: without zone data both lists could be empty and would still be
    // equal.
    ASSERT_GT(expected.size(), 300);
    QStringList titles;
    for (int i = 0; i < button.count(); ++i)
        titles.append(button.itemText(i));
    EXPECT_EQ(titles, expected);
    ASSERT_EQ(button.timeZones().size(), button.count());
    EXPECT_EQ(button.currentText(), u"America/Sao_Paulo"_s);
    EXPECT_EQ(button.timeZone().id(), QByteArray("America/Sao_Paulo"));

    const TZScope tokyo("Asia/Tokyo");
    // A new button has to read the system zone afresh and must not reuse the one found for the
    // first button.
    TimezonePopupButton another;
    EXPECT_EQ(another.currentText(), u"Asia/Tokyo"_s);
    // This zone, one hour ahead of UTC, is valid but not in the list. The selection is therefore
    // cleared, and timeZone() gives an invalid zone instead of still reporting Tokyo.
    another.setTimeZone(QTimeZone(QByteArray("Wux/Custom"), 3600, u"Custom"_s, u"CST"_s));
    EXPECT_EQ(another.currentIndex(), -1);
    EXPECT_FALSE(another.timeZone().isValid());
}

} // namespace
} // namespace wux
