/*
 * Checks a calendar event in three roles: as the source of a VEVENT text, as a sender of changes
 * to a document, and as a stored JSON record. The expected dates rest on a fixture clock set to
 * one known instant. A text setter prints the new text, refreshes the document and registers an
 * undo step. A change inside the time part instead travels through its content parent to the
 * event, which refreshes the document with its whole text and registers no step. Where several
 * undo steps are counted, the event loop turn is ended between the changes.
 */
#include "content/CalendarEvent.h"
#include "support/TestSupport.h"
#include "ContentTestSupport.h"
#include "ReadFailureSupport.h"
#include "StoredFormSupport.h"
#include "TestClock.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

using test::instant;
using test::TestClock;
using test::zone;

// The date lines of a new event while the fixture's clock runs: 10 February 2021 in UTC.
const QString kNewDates = u"DTSTART:20210310T120000Z\r\nDTEND:20210310T130000Z\r\n"_s;

class CalendarEventTest : public ::testing::Test
{
protected:
    // February 2021 has 28 days, so the 10 March of a new event is both 28 days and one month
    // after this date. Moving the instant changes kNewDates and also the 09:00 that an empty time
    // record reads as.
    TestClock clock {instant("2021-02-10T09:00:00Z"), zone("UTC")};
};

// Builds the expected text of an event whose time was left as created. Each entry in the argument
// must bring its own CRLF, because the date lines follow directly; an empty argument leaves just
// the two date lines. Nothing follows END:VEVENT, not even a line break.
QString vevent(const QString& lines)
{
    return u"BEGIN:VEVENT\r\n"_s + lines + kNewDates + u"END:VEVENT"_s;
}

TEST_F(CalendarEventTest, NewEventIsTheTwoDateLinesInABlock)
{
    // Creating an event must print nothing, unlike the text setters, which print the whole text on
    // each call.
    testing::internal::CaptureStdout();
    const CalendarEvent event;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(event.qrString(), u"BEGIN:VEVENT\r\nDTSTART:20210310T120000Z\r\nDTEND:20210310T130000Z\r\nEND:VEVENT"_s);
    // The two links are separate: the content parent is the route by which changes of the time
    // reach the event, while the QObject parent decides who deletes it. SetTime below shows one
    // without the other.
    EXPECT_EQ(event.time()->contentParent(), &event);
    EXPECT_EQ(event.time()->parent(), &event);
}

TEST_F(CalendarEventTest, VEventText)
{
    // A line is left out when the text itself is empty, not when cleaning leaves nothing: three
    // spaces still give "SUMMARY:" with no value. Summary, location and description are cleaned
    // and escaped, but a link keeps its spaces, commas and backslashes and loses just its line
    // breaks. If a break stayed in the link, the rest of it would become a DTSTART line of its
    // own.
    const struct
    {
        const char* name;
        QString summary;
        QString location;
        QString eventDescription;
        QString www;
        // The lines expected ahead of the dates. In the "escaped description" case the input holds
        // a backslash and the letter n, so the backslash is doubled; a real line feed, as in
        // "description lines", becomes a single backslash and n. That keeps the two apart for a
        // reader.
        QString lines;
    } cases[] = {
        {"escapes", u"Lunch; with, Bob"_s, {}, {}, {}, u"SUMMARY:Lunch\\; with\\, Bob\r\n"_s},
        {"spaces only", u"   "_s, {}, {}, {}, u"SUMMARY:\r\n"_s},
        {"trimmed", u" \t Team\u00A0\u3000"_s, {}, {}, {}, u"SUMMARY:Team\r\n"_s},
        {"controls only", u"\u0001"_s, {}, {}, {}, u"SUMMARY:\r\n"_s},
        {"controls and formats", u"a\u200Db\u0007c\U000E0001\t d 🎉"_s, {}, {}, {}, u"SUMMARY:abc d 🎉\r\n"_s},
        {"backslash first", {}, u"C:\\Temp;x"_s, {}, {}, u"LOCATION:C:\\\\Temp\\;x\r\n"_s},
        {"description lines", {}, {}, u"line1\r\nline2\n"_s, {}, u"DESCRIPTION:line1\\nline2\\n\r\n"_s},
        {"escaped description", {}, {}, u"a\\n, b;"_s, {}, u"DESCRIPTION:a\\\\n\\, b\\;\r\n"_s},
        // Line breaks inside one-line values are dropped.
        {"summary line break", u"Line one\nLine two"_s, {}, {}, {}, u"SUMMARY:Line oneLine two\r\n"_s},
        {"location separators", {}, u"A\u2028B\u2029C\r\nD"_s, {}, {}, u"LOCATION:ABCD\r\n"_s},
        {"link unescaped", {}, {}, {}, u"https://x.test/a,b;c\\d"_s, u"URL:https://x.test/a,b;c\\d\r\n"_s},
        {"link of one space", {}, {}, {}, u" "_s, u"URL: \r\n"_s},
        {"link keeps spaces", {}, {}, {}, u" https://x.test "_s, u"URL: https://x.test \r\n"_s},
        {"link line break",
         {},
         {},
         {},
         u"https://x.test/\r\nDTSTART:19700101T000000Z"_s,
         u"URL:https://x.test/DTSTART:19700101T000000Z\r\n"_s},
        {"all fields", u"Party"_s, u"Berlin, Mitte"_s, u"Bring\nfood"_s, u"https://x.test"_s,
         u"SUMMARY:Party\r\nLOCATION:Berlin\\, Mitte\r\nDESCRIPTION:Bring\\nfood\r\nURL:https://x.test\r\n"_s},
        {"umlauts", u"Grüße"_s, u"日本"_s, {}, {}, u"SUMMARY:Grüße\r\nLOCATION:日本\r\n"_s},
    };
    for (const auto& c : cases) {
        CalendarEvent event;
        // All four setters run in each case, so a null text for an unused field must also give no
        // line.
        event.setSummary(c.summary);
        event.setLocation(c.location);
        event.setEventDescription(c.eventDescription);
        event.setWww(c.www);
        EXPECT_EQ(event.qrString(), vevent(c.lines)) << c.name << ": " << event.qrString().toStdString();
    }
}

TEST_F(CalendarEventTest, TimeLinesFollowTheEventsZone)
{
    clock.setTimeZone(zone("Europe/Berlin"));
    CalendarEvent event;
    event.setSummary(u"Call"_s);
    // The end is set first and so lies before the new event's start in March for a moment; both
    // dates must still come out as given.
    event.time()->setEndDate(instant("2021-03-01T12:00:00Z"));
    event.time()->setStartDate(instant("2021-03-01T11:00:00Z"));
    // The zone reinterprets the wall clock time and does not just convert the instant. 11:00Z is
    // 12:00 in Berlin, the clock's zone; 12:00 read in New York, five hours behind UTC on that
    // day, is 17:00Z.
    event.time()->setTimeZone(zone("America/New_York"));
    EXPECT_EQ(event.qrString(),
              u"BEGIN:VEVENT\r\nSUMMARY:Call\r\nDTSTART:20210301T170000Z\r\nDTEND:20210301T180000Z\r\nEND:VEVENT"_s);
    // Without a zone the Berlin wall clock time is written as it is, 12:00 to 13:00, and the
    // missing Z marks it as floating. The New York zone no longer has an effect.
    event.time()->setUsesTimeZone(false);
    EXPECT_EQ(event.qrString(),
              u"BEGIN:VEVENT\r\nSUMMARY:Call\r\nDTSTART:20210301T120000\r\nDTEND:20210301T130000\r\nEND:VEVENT"_s);
}

TEST_F(CalendarEventTest, TextSettersAreUndoableAndRefreshEveryTime)
{
    using Getter = QString (CalendarEvent::*)() const;
    using Setter = void (CalendarEvent::*)(const QString&);
    const struct
    {
        const char* name;
        Getter get;
        Setter set;
    } fields[] = {
        {"summary", &CalendarEvent::summary, &CalendarEvent::setSummary},
        {"location", &CalendarEvent::location, &CalendarEvent::setLocation},
        {"eventDescription", &CalendarEvent::eventDescription, &CalendarEvent::setEventDescription},
        {"www", &CalendarEvent::www, &CalendarEvent::setWww},
    };
    for (const auto& f : fields) {
        // A fresh document and event for each field let the counts below start at zero.
        test::ContentTestDocument doc;
        CalendarEvent event;
        event.setDocument(&doc);

        testing::internal::CaptureStdout();
        (event.*f.set)(u"a"_s);
        // Ending the turn closes the undo group. Without it both calls would fall into one step
        // and the undo count below would be 1.
        test::endEventLoopTurn();
        (event.*f.set)(u"a"_s);
        test::endEventLoopTurn();
        const std::string output = testing::internal::GetCapturedStdout();
        const std::string line = event.qrString().toStdString() + '\n';
        // Setting the same value again is not skipped: it prints, refreshes and registers a step
        // just like the first call. The setters must therefore not return early on equal values.
        EXPECT_EQ(output, line + line) << f.name;
        EXPECT_EQ(doc.refreshCount, 2) << f.name;
        EXPECT_EQ(doc.undo()->undoCount(), 2) << f.name;
        EXPECT_EQ(doc.displayedText, event.qrString()) << f.name;

        (event.*f.set)(u"b"_s);
        test::endEventLoopTurn();
        testing::internal::CaptureStdout();
        doc.undo()->undo();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ((event.*f.get)(), u"a"_s) << f.name;
        EXPECT_EQ(doc.displayedText, event.qrString()) << f.name;
        testing::internal::CaptureStdout();
        doc.undo()->redo();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ((event.*f.get)(), u"b"_s) << f.name;
        // Two calls with "a", one with "b", one undo and one redo make five, so undo and redo
        // refresh the document too.
        EXPECT_EQ(doc.refreshCount, 5) << f.name;
        EXPECT_EQ(doc.displayedText, event.qrString()) << f.name;
    }
}

TEST_F(CalendarEventTest, NoTextIsStoredAsTheEmptyText)
{
    test::ContentTestDocument doc;
    CalendarEvent event;
    event.setDocument(&doc);
    QSignalSpy changed(&event, &CalendarEvent::wwwChanged);
    testing::internal::CaptureStdout();
    event.setWww(u"x"_s);
    // A null text is stored as an empty one that is not null. QString compares the two as equal,
    // so the isNull check is needed to tell them apart.
    event.setWww(QString());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(event.www().isEmpty());
    EXPECT_FALSE(event.www().isNull());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(doc.refreshCount, 2);
    // Once the link is empty again its URL line is gone altogether, rather than left without a
    // value.
    EXPECT_EQ(doc.displayedText, vevent({}));
}

TEST_F(CalendarEventTest, TimeChangesRefreshWithTheWholeTextAndAreNotUndoable)
{
    test::ContentTestDocument doc;
    CalendarEvent event;
    event.setDocument(&doc);
    // The part gets the document as well, so that an undo count of 0 shows that its setters
    // register nothing, not merely that they had nowhere to register.
    event.time()->setDocument(&doc);
    testing::internal::CaptureStdout();
    event.time()->setUsesTimeZone(false);
    event.time()->setStartDate(instant("2021-03-10T12:30:00Z"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); // a part writes nothing
    test::endEventLoopTurn();
    // Two changes give exactly two refreshes: they are not merged within the turn, and the part
    // does not add a refresh of its own to the one sent through the event.
    EXPECT_EQ(doc.refreshCount, 2);
    EXPECT_EQ(doc.displayedText, u"BEGIN:VEVENT\r\nDTSTART:20210310T123000\r\nDTEND:20210310T130000\r\nEND:VEVENT"_s);
    EXPECT_EQ(doc.undo()->undoCount(), 0);
}

TEST_F(CalendarEventTest, SetTimeStoresRefreshesAndLeavesTheParentToTheCaller)
{
    test::ContentTestDocument doc;
    CalendarEvent event;
    event.setDocument(&doc);
    // The guarded pointer becomes null when the old time is deleted, which is how the test sees
    // the moment of deletion.
    QPointer<EventTime> previous = event.time();
    auto* replacement = new EventTime;
    // Set before the exchange, so that the replacement's dates lack the Z and its text differs
    // from that of the old time.
    replacement->setUsesTimeZone(false);
    QSignalSpy changed(&event, &CalendarEvent::timeChanged);

    testing::internal::CaptureStdout();
    event.setTime(replacement);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), event.qrString().toStdString() + '\n');
    EXPECT_EQ(event.time(), replacement);
    EXPECT_EQ(replacement->parent(), &event);
    // The event takes ownership but leaves the content parent unset. A caller that wants later
    // changes of the new time to reach the event has to set that link itself.
    EXPECT_EQ(replacement->contentParent(), nullptr);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(doc.refreshCount, 1);
    EXPECT_EQ(doc.displayedText, u"BEGIN:VEVENT\r\nDTSTART:20210310T120000\r\nDTEND:20210310T130000\r\nEND:VEVENT"_s);
    EXPECT_EQ(doc.undo()->undoCount(), 0);

    replacement->setUsesTimeZone(true); // no parent: reaches nobody
    EXPECT_EQ(doc.refreshCount, 1);

    EXPECT_TRUE(previous); // still usable by a caller that holds it in this turn
    test::endEventLoopTurn();
    // The old time is deleted through a DeferredDelete event. The test sends it explicitly because
    // it has no running event loop whose return would deliver it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(previous);

    testing::internal::CaptureStdout();
    event.setTime(nullptr);
    event.setTime(replacement); // the same time again is kept
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(event.time(), replacement);
    // The count goes from 1 to 2, so only one of the two calls above refreshed the document.
    EXPECT_EQ(doc.refreshCount, 2);
}

TEST_F(CalendarEventTest, Description)
{
    CalendarEvent event;
    event.setSummary(u"S"_s);
    event.setLocation(u"L"_s);
    event.setEventDescription(u"D"_s);
    event.setWww(u"W"_s);
    // Every entry ends in a comma and a space, the last one included, and the time does not
    // appear.
    EXPECT_EQ(event.description(), u"Summary: S, Location: L, More Info: D, WWW: W, "_s);
}

TEST_F(CalendarEventTest, EncodesFiveKeysInOrder)
{
    CalendarEvent event;
    event.setSummary(u"Lunch"_s);
    event.setLocation(u"Café"_s);
    event.setEventDescription(u"two\nlines"_s);
    event.setWww(u"https://x.test/?a=1&b=2"_s);
    // Choosing a zone leaves the stored instants alone: the record below still holds 12:00Z and
    // 13:00Z, with the zone beside them.
    event.time()->setTimeZone(zone("Europe/Berlin"));
    // The comparison is by bytes, so key order, indentation and the final line feed are part of
    // the stored form. The time comes second, and é and & are written unescaped.
    EXPECT_EQ(test::writtenRecord(event.encode()),
              QByteArray("{\n"
                         "  \"summary\": \"Lunch\",\n"
                         "  \"time\": {\n"
                         "    \"startDate\": \"2021-03-10T12:00:00Z\",\n"
                         "    \"endDate\": \"2021-03-10T13:00:00Z\",\n"
                         "    \"timeZone\": {\n"
                         "      \"identifier\": \"Europe/Berlin\"\n"
                         "    },\n"
                         "    \"usesTimeZone\": true\n"
                         "  },\n"
                         "  \"location\": \"Café\",\n"
                         "  \"eventDescription\": \"two\\nlines\",\n"
                         "  \"www\": \"https://x.test/?a=1&b=2\"\n"
                         "}\n"));
}

TEST_F(CalendarEventTest, RoundTripKeepsEveryField)
{
    CalendarEvent event;
    event.setSummary(u"S;1"_s);
    event.setLocation(u"L"_s);
    event.setEventDescription(u"D"_s);
    event.setWww(u"W"_s);
    // With the zone switched off, the text does not show Tokyo. Only the comparison of the two
    // records below would notice if the zone were lost.
    event.time()->setUsesTimeZone(false);
    event.time()->setTimeZone(zone("Asia/Tokyo"));

    testing::internal::CaptureStdout();
    const auto back = test::decoded<CalendarEvent>(test::writtenRecord(event.encode()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->qrString(), event.qrString());
    EXPECT_EQ(test::writtenRecord(back->encode()), test::writtenRecord(event.encode()));
    // Decoding has to restore both links itself, or later changes of the decoded time would not
    // reach its event.
    EXPECT_EQ(back->time()->contentParent(), back.get());
    EXPECT_EQ(back->time()->parent(), back.get());
    EXPECT_EQ(back->document(), nullptr);
}

TEST_F(CalendarEventTest, LenientReadGivesCreationValues)
{
    const auto onlySummary = test::decoded<CalendarEvent>(R"({"summary": "Only"})");
    ASSERT_TRUE(onlySummary);
    EXPECT_EQ(onlySummary->summary(), u"Only"_s);
    EXPECT_TRUE(onlySummary->location().isEmpty());
    EXPECT_TRUE(onlySummary->eventDescription().isEmpty());
    EXPECT_TRUE(onlySummary->www().isEmpty());
    // A missing time is a new one, unlike an empty time record.
    EXPECT_EQ(onlySummary->time()->startDate(), instant("2021-03-10T12:00:00Z"));
    EXPECT_EQ(onlySummary->time()->endDate(), instant("2021-03-10T13:00:00Z"));
    EXPECT_TRUE(onlySummary->time()->usesTimeZone());
    EXPECT_EQ(onlySummary->time()->contentParent(), onlySummary.get());

    // An empty time record takes other defaults than a missing one: the start is the clock's
    // current 09:00 rather than 12:00 on 10 March, and the zone is off. A null link reads like a
    // missing one.
    const auto emptyTime = test::decoded<CalendarEvent>(R"({"time": {}, "www": null})");
    ASSERT_TRUE(emptyTime);
    EXPECT_EQ(emptyTime->time()->startDate(), instant("2021-02-10T09:00:00Z"));
    EXPECT_FALSE(emptyTime->time()->usesTimeZone());
    EXPECT_EQ(emptyTime->time()->contentParent(), emptyTime.get());
    EXPECT_TRUE(emptyTime->www().isEmpty());

    // A change of the decoded time reaches the decoded event.
    test::ContentTestDocument doc;
    // Only the event gets the document, so the refresh below can arrive only through the time's
    // content parent.
    emptyTime->setDocument(&doc);
    emptyTime->time()->setUsesTimeZone(true);
    EXPECT_EQ(doc.refreshCount, 1);
    EXPECT_EQ(doc.displayedText, emptyTime->qrString());
}

TEST_F(CalendarEventTest, ValuesOfTheWrongKindFailTheRead)
{
    // Each pair is a record and the dotted path at which its read must fail. The unknown zone name
    // is a string, the right JSON type, yet it fails as well instead of falling back to a default.
    test::expectReadsFail<CalendarEvent>({
        {R"({"summary": 5})", "summary"},
        {R"({"time": "tomorrow"})", "time"},
        {R"({"time": {"startDate": 5}})", "time.startDate"},
        {R"({"time": {"timeZone": {"identifier": "Nowhere/Land"}}})", "time.timeZone.identifier"},
        {R"({"location": []})", "location"},
        {R"({"eventDescription": {}})", "eventDescription"},
        {R"({"www": false})", "www"},
    });
}

} // namespace
} // namespace wux
