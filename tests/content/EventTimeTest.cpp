/*
 * Covers EventTime, which stores a start and an end as UTC instants, and the helpers that turn
 * wall clock times into instants. With the time zone in use, the time shown on the computer's
 * clock is taken as a time in the event's zone and written in UTC; otherwise it is written as
 * shown, without a Z. Setters keep the start from passing the end and tell the parent, while
 * decoding accepts dates in either order. A TestClock supplies the current time and the computer's
 * zone, so it has to exist before an EventTime is made or read.
 */
#include "content/EventTime.h"
#include "ReadFailureSupport.h"
#include "StoredFormSupport.h"
#include "TestClock.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

using test::instant;
using test::TestClock;
using test::zone;

// An owner that records every change its part reports, in order with the part's signals.
class RecordingOwner : public ContentItem
{
public:
    // Only notes the call, whichever object is passed, so one entry stands for one reported
    // change.
    void contentDidChange(QObject*) override { log.append(u"parent"_s); }
    QStringList log;
};

// The signals go into the same list as the owner's entries, which makes their relative order
// visible. The connections hold a reference to the list, so it must still exist whenever a signal
// is emitted.
void recordSignals(EventTime& time, QStringList& log)
{
    QObject::connect(&time, &EventTime::startDateChanged, [&log] { log.append(u"start"_s); });
    QObject::connect(&time, &EventTime::endDateChanged, [&log] { log.append(u"end"_s); });
}

TEST(EventTime, WallClockTimesAcrossDaylightSavingChanges)
{
    const struct
    {
        const char* zoneId;
        QDate date;
        QTime time;
        // Matters only for a time inside a gap. ShiftedByGap reads 02:30 in Berlin with the offset
        // before the change, UTC+1, and gives 01:30 UTC, shown there as 03:30. NextExisting takes
        // the first instant after the gap, 01:00 UTC, shown as 03:00.
        SkippedWallClock skipped;
        const char* expected;
    } cases[] = {
        {"Europe/Berlin", {2021, 1, 15}, {12, 0}, SkippedWallClock::ShiftedByGap, "2021-01-15T11:00:00Z"},
        {"Europe/Berlin", {2021, 7, 1}, {12, 0}, SkippedWallClock::ShiftedByGap, "2021-07-01T10:00:00Z"},
        // Spring forward in Berlin: 02:00 CET becomes 03:00 CEST.
        {"Europe/Berlin", {2021, 3, 28}, {2, 30}, SkippedWallClock::ShiftedByGap, "2021-03-28T01:30:00Z"},
        {"Europe/Berlin", {2021, 3, 28}, {2, 30}, SkippedWallClock::NextExisting, "2021-03-28T01:00:00Z"},
        {"Europe/Berlin", {2021, 3, 28}, {1, 59, 59}, SkippedWallClock::NextExisting, "2021-03-28T00:59:59Z"},
        {"Europe/Berlin", {2021, 3, 28}, {3, 0}, SkippedWallClock::ShiftedByGap, "2021-03-28T01:00:00Z"},
        // Fall back: 02:30 is shown twice; the first (CEST) is taken.
        {"Europe/Berlin", {2021, 10, 31}, {2, 30}, SkippedWallClock::ShiftedByGap, "2021-10-31T00:30:00Z"},
        {"America/New_York", {2021, 3, 14}, {2, 30}, SkippedWallClock::ShiftedByGap, "2021-03-14T07:30:00Z"},
        {"America/New_York", {2021, 3, 14}, {2, 30}, SkippedWallClock::NextExisting, "2021-03-14T07:00:00Z"},
        // A gap of half an hour.
        {"Australia/Lord_Howe", {2021, 10, 3}, {2, 15}, SkippedWallClock::ShiftedByGap, "2021-10-02T15:45:00Z"},
        {"Australia/Lord_Howe", {2021, 10, 3}, {2, 15}, SkippedWallClock::NextExisting, "2021-10-02T15:30:00Z"},
        {"UTC", {2021, 3, 28}, {2, 30, 0, 250}, SkippedWallClock::NextExisting, "2021-03-28T02:30:00.250Z"},
    };
    for (const auto& c : cases) {
        const QDateTime result = instantOfWallClock(c.date, c.time, zone(c.zoneId), c.skipped);
        EXPECT_EQ(result, instant(c.expected))
            << c.zoneId << ' ' << c.date.toString().toStdString() << ' ' << c.time.toString().toStdString() << " gives "
            << result.toString(Qt::ISODateWithMs).toStdString();
        // QDateTime compares instants regardless of their time spec, so the comparison above would
        // also pass for a result in local time.
        EXPECT_EQ(result.timeSpec(), Qt::UTC);
    }
    // An invalid date gives an invalid result, even with a policy that looks for the next existing
    // time.
    EXPECT_FALSE(instantOfWallClock(QDate(), QTime(12, 0), zone("UTC"), SkippedWallClock::NextExisting).isValid());
}

TEST(EventTime, TheSecondShowingOfARepeatedWallClockTime)
{
    const QTimeZone berlin = zone("Europe/Berlin");
    // Asks for the later showing of a time that occurs twice. Times shown once are unaffected, and
    // a skipped time still follows the gap policy passed along with it.
    const auto second = [](const QTimeZone& z, QDate date, QTime time) {
        return instantOfWallClock(date, time, z, SkippedWallClock::ShiftedByGap, RepeatedWallClock::Second);
    };
    // At its second showing Berlin is back at UTC+1, so 02:30 is 01:30 UTC, one hour after the
    // first showing at 00:30 UTC.
    EXPECT_EQ(second(berlin, {2021, 10, 31}, {2, 30}), instant("2021-10-31T01:30:00Z"));
    // 03:00 is the first time after the repeated hour and is shown once.
    EXPECT_EQ(second(berlin, {2021, 10, 31}, {3, 0}), instant("2021-10-31T02:00:00Z"));
    EXPECT_EQ(second(berlin, {2021, 7, 1}, {12, 0}), instant("2021-07-01T10:00:00Z"));
    EXPECT_EQ(second(berlin, {2021, 3, 28}, {2, 30}), instant("2021-03-28T01:30:00Z"));

    // The cases sit on both sides of each limit. In Berlin the first showing runs up to 01:00 UTC
    // and the second from there up to, but not including, 02:00 UTC. An instant whose wall clock
    // time is shown only once counts as First.
    const struct
    {
        const char* zoneId;
        const char* instant;
        RepeatedWallClock expected;
    } cases[] = {
        {"Europe/Berlin", "2021-10-31T00:30:00Z", RepeatedWallClock::First},
        {"Europe/Berlin", "2021-10-31T00:59:59.999Z", RepeatedWallClock::First},
        {"Europe/Berlin", "2021-10-31T01:00:00Z", RepeatedWallClock::Second},
        {"Europe/Berlin", "2021-10-31T01:59:59.999Z", RepeatedWallClock::Second},
        {"Europe/Berlin", "2021-10-31T02:00:00Z", RepeatedWallClock::First},
        {"Europe/Berlin", "2021-10-31T01:30:00Z", RepeatedWallClock::Second},
        {"UTC", "2021-10-31T01:30:00Z", RepeatedWallClock::First},
        {"Australia/Lord_Howe", "2021-04-03T15:15:00Z", RepeatedWallClock::Second}, // half an hour repeated
    };
    for (const auto& c : cases)
        EXPECT_EQ(repeatedWallClockOf(instant(c.instant), zone(c.zoneId)), c.expected) << c.zoneId << ' ' << c.instant;
}

// The month is added to the date in the computer's zone, and noon is then converted with the
// offset of the resulting day. In New York, 20 February lies in winter time, but 20 March is
// already at UTC-4, so the start is 16:00 UTC and not 17:00.
TEST(EventTime, CreationIsOneMonthAheadAtNoonToOneOnTheComputersClock)
{
    const struct
    {
        const char* zoneId;
        const char* now;
        const char* start;
        const char* end;
    } cases[] = {
        {"Europe/Berlin", "2021-02-10T09:00:00Z", "2021-03-10T11:00:00Z", "2021-03-10T12:00:00Z"},
        {"Europe/Berlin", "2021-06-15T20:00:00Z", "2021-07-15T10:00:00Z", "2021-07-15T11:00:00Z"},
        // The day missing in February becomes its last day.
        {"Europe/Berlin", "2021-01-31T10:00:00Z", "2021-02-28T11:00:00Z", "2021-02-28T12:00:00Z"},
        // 23:30 UTC is already the next day in Berlin.
        {"Europe/Berlin", "2021-01-31T23:30:00Z", "2021-03-01T11:00:00Z", "2021-03-01T12:00:00Z"},
        {"UTC", "2021-01-31T23:30:00Z", "2021-02-28T12:00:00Z", "2021-02-28T13:00:00Z"},
        {"America/New_York", "2021-02-20T12:00:00Z", "2021-03-20T16:00:00Z", "2021-03-20T17:00:00Z"},
    };
    for (const auto& c : cases) {
        // Has to come before the EventTime, whose initial dates and zone are taken from this
        // clock.
        TestClock clock(instant(c.now), zone(c.zoneId));
        const EventTime time;
        EXPECT_EQ(time.startDate(), instant(c.start)) << c.zoneId << ' ' << c.now;
        EXPECT_EQ(time.endDate(), instant(c.end)) << c.zoneId << ' ' << c.now;
        EXPECT_EQ(time.timeZone(), zone(c.zoneId));
        // A new time uses its zone, unlike one decoded from a record without that key.
        EXPECT_TRUE(time.usesTimeZone());
        EXPECT_EQ(time.contentParent(), nullptr);
    }
}

TEST(EventTime, NewTimeWritesTwoUtcLines)
{
    TestClock clock(instant("2021-02-10T09:00:00Z"), zone("Europe/Berlin"));
    const EventTime time;
    // Noon in Berlin on 10 March is 11:00 UTC. Both lines end in CR LF, the last one included.
    EXPECT_EQ(time.qrString(), u"DTSTART:20210310T110000Z\r\nDTEND:20210310T120000Z\r\n"_s);
}

TEST(EventTime, DateLinesInTheEventsTimeZone)
{
    // Start and end are instants, but what counts is the time they show in the computer's zone.
    // For a computer in UTC and an event in Berlin, 12:00 UTC on 1 July reads as 12:00 there and
    // is written as 100000Z. The two dates are converted separately, so in that table row the
    // summer start moves by two hours and the December end by one.
    const struct
    {
        const char* computerZone;
        const char* eventZone;
        // When false, the event's zone plays no part: 16:00 UTC on a computer in New York is
        // written as 120000 without a Z. The year is padded to four digits, as in 0999.
        bool usesTimeZone;
        const char* start;
        const char* end;
        QString expected;
    } cases[] = {
        // 12:00 on a computer at UTC+1 is 12:00 in New York (UTC-5): 17:00 UTC.
        {"Europe/Berlin", "America/New_York", true, "2021-03-01T11:00:00Z", "2021-03-01T12:30:00Z",
         u"DTSTART:20210301T170000Z\r\nDTEND:20210301T183000Z\r\n"_s},
        {"Europe/Berlin", "America/New_York", false, "2021-03-01T11:00:00Z", "2021-03-01T12:30:00Z",
         u"DTSTART:20210301T120000\r\nDTEND:20210301T133000\r\n"_s},
        // The event in the computer's own zone: the dates in UTC.
        {"Europe/Berlin", "Europe/Berlin", true, "2021-07-01T10:00:00Z", "2021-07-01T11:00:00Z",
         u"DTSTART:20210701T100000Z\r\nDTEND:20210701T110000Z\r\n"_s},
        {"Europe/Berlin", "Europe/Berlin", true, "2021-12-01T10:00:00Z", "2021-12-01T11:00:00Z",
         u"DTSTART:20211201T100000Z\r\nDTEND:20211201T110000Z\r\n"_s},
        {"UTC", "Europe/Berlin", true, "2021-07-01T12:00:00Z", "2021-12-01T12:00:00Z",
         u"DTSTART:20210701T100000Z\r\nDTEND:20211201T110000Z\r\n"_s},
        {"Europe/Berlin", "UTC", true, "2021-07-01T10:00:00Z", "2021-12-01T11:00:00Z",
         u"DTSTART:20210701T120000Z\r\nDTEND:20211201T120000Z\r\n"_s},
        // 02:30 does not exist in Berlin on 28 March 2021: moved on by the hour skipped.
        {"UTC", "Europe/Berlin", true, "2021-03-28T02:30:00Z", "2021-03-28T03:30:00Z",
         u"DTSTART:20210328T013000Z\r\nDTEND:20210328T013000Z\r\n"_s},
        // 02:30 exists twice on 31 October 2021: the first.
        {"UTC", "Europe/Berlin", true, "2021-10-31T02:30:00Z", "2021-10-31T03:30:00Z",
         u"DTSTART:20211031T003000Z\r\nDTEND:20211031T023000Z\r\n"_s},
        {"America/New_York", "Europe/Berlin", false, "2021-07-01T16:00:00Z", "2021-07-02T03:59:59Z",
         u"DTSTART:20210701T120000\r\nDTEND:20210701T235959\r\n"_s},
        // Fractions of a second are not written.
        {"UTC", "UTC", true, "2021-07-01T10:00:00.999Z", "2021-07-01T10:00:01.001Z",
         u"DTSTART:20210701T100000Z\r\nDTEND:20210701T100001Z\r\n"_s},
        {"UTC", "UTC", false, "0999-01-02T03:04:05Z", "2100-11-12T13:14:15Z",
         u"DTSTART:09990102T030405\r\nDTEND:21001112T131415\r\n"_s},
        // The night clocks go back: both showings of 02:30 keep their instant in the computer's zone.
        {"Europe/Berlin", "Europe/Berlin", true, "2021-10-31T00:30:00Z", "2021-10-31T01:30:00Z",
         u"DTSTART:20211031T003000Z\r\nDTEND:20211031T013000Z\r\n"_s},
        {"Europe/Berlin", "Europe/Berlin", true, "2021-10-31T01:00:00Z", "2021-10-31T01:59:59Z",
         u"DTSTART:20211031T010000Z\r\nDTEND:20211031T015959Z\r\n"_s},
        {"America/New_York", "America/New_York", true, "2021-11-07T06:15:00Z", "2021-11-07T06:45:00Z",
         u"DTSTART:20211107T061500Z\r\nDTEND:20211107T064500Z\r\n"_s},
        // ... and the second showing stays the second one in an event zone that repeats the hour too.
        {"America/New_York", "America/Chicago", true, "2021-11-07T05:30:00Z", "2021-11-07T06:30:00Z",
         u"DTSTART:20211107T063000Z\r\nDTEND:20211107T073000Z\r\n"_s},
    };
    for (const auto& c : cases) {
        TestClock clock(instant("2021-01-01T00:00:00Z"), zone(c.computerZone));
        EventTime time;
        time.setTimeZone(zone(c.eventZone));
        time.setUsesTimeZone(c.usesTimeZone);
        // Moves the start out of the way first. The end of each case then lies after it and each
        // case's start is not after its end, so neither of the next two calls has to adjust the
        // other date.
        time.setStartDate(instant("0001-01-01T00:00:00Z"));
        time.setEndDate(instant(c.end));
        time.setStartDate(instant(c.start));
        EXPECT_EQ(time.qrString(), c.expected)
            << c.computerZone << " -> " << c.eventZone << ' ' << c.usesTimeZone << ' ' << c.start;
    }
}

TEST(EventTime, DatesWithTimeZoneAndTheirNotifications)
{
    TestClock clock(instant("2021-01-01T00:00:00Z"), zone("Europe/Berlin"));
    EventTime time;
    // The end goes first because the new start would lie past the initial end on 1 February and
    // push it along.
    time.setEndDate(instant("2021-03-01T12:00:00Z"));
    time.setStartDate(instant("2021-03-01T11:00:00Z"));
    time.setTimeZone(zone("America/New_York"));

    // 11:00 UTC shows as noon in Berlin, and noon in New York on that day is 17:00 UTC.
    EXPECT_EQ(time.startDateWithTimeZone(), instant("2021-03-01T17:00:00Z"));
    EXPECT_EQ(time.endDateWithTimeZone(), instant("2021-03-01T18:00:00Z"));
    // Reading by name checks that the properties are declared and that their values can be taken
    // out of a QVariant.
    EXPECT_EQ(time.property("startDateWithTimeZone").toDateTime(), instant("2021-03-01T17:00:00Z"));
    const DateInterval expected {instant("2021-03-01T11:00:00Z"), instant("2021-03-01T12:00:00Z")};
    // The interval holds the stored instants, not the ones moved into the event's zone.
    EXPECT_EQ(time.dateInterval(), expected);
    EXPECT_EQ(time.property("dateInterval").value<DateInterval>(), expected);
    EXPECT_EQ(time.property("timeZone").value<QTimeZone>(), zone("America/New_York"));

    // The spies are created after the setup, so they count only the four setter calls that follow.
    QSignalSpy startMoved(&time, &EventTime::startDateWithTimeZoneChanged);
    QSignalSpy endMoved(&time, &EventTime::endDateWithTimeZoneChanged);
    QSignalSpy interval(&time, &EventTime::dateIntervalChanged);
    time.setUsesTimeZone(false);
    EXPECT_EQ(time.startDateWithTimeZone(), time.startDate());
    // The zone is not in use at this point, yet the change is still signalled for both dates.
    time.setTimeZone(zone("UTC"));
    time.setStartDate(instant("2021-03-01T10:00:00Z"));
    time.setEndDate(instant("2021-03-01T13:00:00Z"));
    // Three for each date: the flag, the zone and the date's own setter. The interval depends only
    // on the two dates and therefore changes twice.
    EXPECT_EQ(startMoved.count(), 3);
    EXPECT_EQ(endMoved.count(), 3);
    EXPECT_EQ(interval.count(), 2);
}

TEST(EventTime, WithoutTheZoneAChangedZoneChangesNoLineButTellsTheParent)
{
    TestClock clock(instant("2021-01-01T00:00:00Z"), zone("Europe/Berlin"));
    RecordingOwner owner;
    EventTime time;
    // Set before the parent is attached, so that this change does not appear in the owner's log.
    time.setUsesTimeZone(false);
    time.setContentParent(&owner);
    const QString before = time.qrString();

    time.setTimeZone(zone("Asia/Tokyo"));
    EXPECT_EQ(time.qrString(), before);
    // The parent is told although the text is the same, so an entry does not mean that the lines
    // differ.
    EXPECT_EQ(owner.log, QStringList {u"parent"_s});
    EXPECT_EQ(time.timeZone(), zone("Asia/Tokyo"));

    time.setUsesTimeZone(true);
    // The text has to differ now because the lines end in Z once the zone is in use.
    EXPECT_NE(time.qrString(), before);
    EXPECT_EQ(owner.log.size(), 2);
}

// A date set beyond the other one takes the other along to the same instant, so the length is not
// kept: with an end of 12:00:00, a start of 12:00:01 puts both at 12:00:01. Equal dates are
// allowed.
TEST(EventTime, SettersKeepTheStartNotAfterTheEnd)
{
    const QDateTime start = instant("2021-03-01T11:00:00Z");
    const QDateTime end = instant("2021-03-01T12:00:00Z");
    enum class Set { Start, End };
    const struct
    {
        const char* name;
        Set set;
        QDateTime value;
        QDateTime expectedStart;
        QDateTime expectedEnd;
        // The date that has to give way is changed and reported first, so its entries come before
        // those of the date being set. An unchanged value is still reported, while an invalid one
        // changes and reports nothing.
        QStringList expectedLog;
    } cases[] = {
        {"start past end",
         Set::Start,
         end.addSecs(1),
         end.addSecs(1),
         end.addSecs(1),
         {u"end"_s, u"parent"_s, u"start"_s, u"parent"_s}},
        {"start at end", Set::Start, end, end, end, {u"start"_s, u"parent"_s}},
        {"start earlier", Set::Start, start.addSecs(-60), start.addSecs(-60), end, {u"start"_s, u"parent"_s}},
        {"start unchanged", Set::Start, start, start, end, {u"start"_s, u"parent"_s}},
        {"end before start",
         Set::End,
         start.addSecs(-1),
         start.addSecs(-1),
         start.addSecs(-1),
         {u"start"_s, u"parent"_s, u"end"_s, u"parent"_s}},
        {"end at start", Set::End, start, start, start, {u"end"_s, u"parent"_s}},
        {"end later", Set::End, end.addDays(1), start, end.addDays(1), {u"end"_s, u"parent"_s}},
        {"invalid start", Set::Start, QDateTime(), start, end, {}},
        {"invalid end", Set::End, QDateTime(), start, end, {}},
    };
    for (const auto& c : cases) {
        TestClock clock(instant("2021-01-01T00:00:00Z"), zone("UTC"));
        EventTime time;
        // With this clock the initial start is 1 February, so setting the end and then the start
        // never makes one move the other.
        time.setEndDate(end);
        time.setStartDate(start);
        RecordingOwner owner;
        // Owner and signals are connected only now, which leaves just the call under test in the
        // log.
        time.setContentParent(&owner);
        recordSignals(time, owner.log);

        if (c.set == Set::Start)
            time.setStartDate(c.value);
        else
            time.setEndDate(c.value);
        EXPECT_EQ(time.startDate(), c.expectedStart) << c.name;
        EXPECT_EQ(time.endDate(), c.expectedEnd) << c.name;
        EXPECT_EQ(owner.log, c.expectedLog) << c.name << ": " << owner.log.join(u' ').toStdString();
    }
}

TEST(EventTime, StoredDatesAreInstantsInUtc)
{
    TestClock clock(instant("2021-01-01T00:00:00Z"), zone("Europe/Berlin"));
    EventTime time;
    // Carries the Berlin zone, at UTC+2 on that day, so the setter has to convert it to 10:00 UTC.
    const QDateTime berlinNoon(QDate(2021, 7, 1), QTime(12, 0), zone("Europe/Berlin"));
    time.setEndDate(berlinNoon);
    EXPECT_EQ(time.endDate(), instant("2021-07-01T10:00:00Z"));
    // Needed besides the comparison above, which would hold for the unconverted value too.
    EXPECT_EQ(time.endDate().timeSpec(), Qt::UTC);
}

TEST(EventTime, EncodesFourKeysWithWholeSecondsInUtc)
{
    TestClock clock(instant("2021-01-01T00:00:00Z"), zone("Europe/Berlin"));
    EventTime time;
    time.setEndDate(instant("2021-03-01T12:00:00.750Z"));
    // The fraction is cut off and not rounded: 11:59:59.999 is written as 11:59:59 and does not
    // become 12:00:00.
    time.setStartDate(instant("2021-03-01T11:59:59.999Z"));
    time.setTimeZone(zone("America/New_York"));
    // The zone is written as an object with an identifier, and the keys have to appear in exactly
    // this order.
    EXPECT_EQ(test::writtenRecord(time.encode()),
              QByteArray("{\n"
                         "  \"startDate\": \"2021-03-01T11:59:59Z\",\n"
                         "  \"endDate\": \"2021-03-01T12:00:00Z\",\n"
                         "  \"timeZone\": {\n"
                         "    \"identifier\": \"America/New_York\"\n"
                         "  },\n"
                         "  \"usesTimeZone\": true\n"
                         "}\n"));
}

TEST(EventTime, RoundTripDropsTheFractionOfASecond)
{
    TestClock clock(instant("2021-05-05T08:09:10.567Z"), zone("Europe/Berlin"));
    EventTime time;
    // The start carries 567 milliseconds in memory; they get lost in writing.
    time.setStartDate(clock.now());
    time.setEndDate(instant("2022-01-01T00:00:00Z"));
    time.setTimeZone(zone("Australia/Lord_Howe"));
    time.setUsesTimeZone(false);

    const auto back = test::decoded<EventTime>(test::writtenRecord(time.encode()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->startDate(), instant("2021-05-05T08:09:10Z"));
    EXPECT_EQ(back->endDate(), instant("2022-01-01T00:00:00Z"));
    EXPECT_EQ(back->timeZone(), zone("Australia/Lord_Howe"));
    EXPECT_FALSE(back->usesTimeZone());
    // Writing the copy gives the same bytes, because the original drops its fraction on writing as
    // well. Saving what was read therefore changes nothing further.
    EXPECT_EQ(test::writtenRecord(back->encode()), test::writtenRecord(time.encode()));
}

TEST(EventTime, LenientReadFillsMissingKeys)
{
    // With 1000 as the last argument, each reading is one second later than the one before, so the
    // dates below show which reading filled them.
    TestClock clock(instant("2021-05-05T08:00:00Z"), zone("Asia/Tokyo"), 1000);
    const auto empty = test::decoded<EventTime>("{}");
    ASSERT_TRUE(empty);
    // The clock is read once for each date, the start first.
    EXPECT_EQ(empty->startDate(), instant("2021-05-05T08:00:00Z"));
    EXPECT_EQ(empty->endDate(), instant("2021-05-05T08:00:01Z"));
    EXPECT_EQ(empty->timeZone(), zone("Asia/Tokyo"));
    // A missing flag reads as false, whereas a newly created time starts with true.
    EXPECT_FALSE(empty->usesTimeZone());
    EXPECT_EQ(empty->contentParent(), nullptr);

    // Null counts as missing and an unknown key is ignored.
    const auto nulls =
        test::decoded<EventTime>(R"({"startDate": null, "endDate": "2021-01-01T00:00:00Z", "timeZone": null,
                                   "usesTimeZone": null, "other": 1})");
    ASSERT_TRUE(nulls);
    // The third reading: the empty record above took the first two, for its start and its end.
    EXPECT_EQ(nulls->startDate(), instant("2021-05-05T08:00:02Z"));
    EXPECT_EQ(nulls->endDate(), instant("2021-01-01T00:00:00Z"));
    EXPECT_EQ(nulls->timeZone(), zone("Asia/Tokyo"));
    EXPECT_FALSE(nulls->usesTimeZone());

    const auto offset =
        test::decoded<EventTime>(R"({"startDate": "2021-03-01T12:00:00+01:00", "endDate": "2021-03-01T11:00:00.5Z",
                                    "usesTimeZone": true})");
    ASSERT_TRUE(offset);
    // An offset in the text is applied, so 12:00 at +01:00 is 11:00 UTC.
    EXPECT_EQ(offset->startDate(), instant("2021-03-01T11:00:00Z"));
    // A fraction is kept when read, even though writing never produces one.
    EXPECT_EQ(offset->endDate(), instant("2021-03-01T11:00:00.500Z"));
    EXPECT_TRUE(offset->usesTimeZone());
}

TEST(EventTime, DecodedReversedDatesStayUntilADateIsSet)
{
    TestClock clock(instant("2021-01-01T00:00:00Z"), zone("UTC"));
    const auto time =
        test::decoded<EventTime>(R"({"startDate": "2021-03-02T00:00:00Z", "endDate": "2021-03-01T00:00:00Z"})");
    ASSERT_TRUE(time);
    // Decoding leaves the dates in the order found, because only the setters move one date for the
    // other.
    EXPECT_EQ(time->startDate(), instant("2021-03-02T00:00:00Z"));
    EXPECT_EQ(time->endDate(), instant("2021-03-01T00:00:00Z"));
    // The interval cannot run backwards: it starts at the stored start and has no length. The text
    // still shows both dates as stored, without a Z because the flag is missing.
    const DateInterval empty {instant("2021-03-02T00:00:00Z"), instant("2021-03-02T00:00:00Z")};
    EXPECT_EQ(time->dateInterval(), empty);
    EXPECT_EQ(time->qrString(), u"DTSTART:20210302T000000\r\nDTEND:20210301T000000\r\n"_s);

    // Setting a date brings the order back: the new start lies after the end and takes it along.
    time->setStartDate(instant("2021-03-03T00:00:00Z"));
    EXPECT_EQ(time->endDate(), instant("2021-03-03T00:00:00Z"));
}

TEST(EventTime, ValuesOfTheWrongKindFailTheRead)
{
    TestClock clock(instant("2021-01-01T00:00:00Z"), zone("UTC"));
    // Each case pairs a record with the path of the key at fault, with a dot for the nested one. A
    // date needs a Z or an offset and must exist, so 30 February fails. An absent zone is filled
    // in, but a zone object without an identifier is an error, and the number 1 is not accepted as
    // true.
    test::expectReadsFail<EventTime>({
        {R"({"startDate": 5})", "startDate"},
        {R"({"startDate": "tomorrow"})", "startDate"},
        {R"({"endDate": "2021-03-01T11:00:00"})", "endDate"},
        {R"({"endDate": "2021-02-30T11:00:00Z"})", "endDate"},
        {R"({"timeZone": "Europe/Berlin"})", "timeZone"},
        {R"({"timeZone": {}})", "timeZone.identifier"},
        {R"({"timeZone": {"identifier": 1}})", "timeZone.identifier"},
        {R"({"timeZone": {"identifier": "Mars/Olympus_Mons"}})", "timeZone.identifier"},
        {R"({"usesTimeZone": "yes"})", "usesTimeZone"},
        {R"({"usesTimeZone": 1})", "usesTimeZone"},
    });
}

} // namespace
} // namespace wux
