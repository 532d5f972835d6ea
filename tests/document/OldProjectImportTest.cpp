/*
 * Checks how an older project, a keyed archive in a property list, turns into content items and a
 * design. Most tests read a fixture or a small archive built by withTexts through readOldProject
 * and compare the items with expected values; one goes through importOldProject to compare whole
 * models. Others call the calendar importer, the coordinate conversion and the date text parser
 * directly. The expected values depend on the default locale and the test clock, so the fixture
 * sets both before each of its tests.
 */
#include "content/CalendarEvent.h"
#include "content/Contact.h"
#include "content/Map.h"
#include "content/Phone.h"
#include "content/Plain.h"
#include "content/SMS.h"
#include "content/TestClock.h"
#include "content/Web.h"
#include "content/Wifi.h"
#include "document/CalendarControllerImport.h"
#include "document/Customization.h"
#include "document/DesignTestSupport.h"
#include "document/FullDateTimeText.h"
#include "document/LocationControllerImport.h"
#include "document/ImportOldProject.h"
#include "document/Model.h"
#include "document/OldProjectImport.h"
#include "platform/KeyedArchive.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace wux;
using test::instant;
using test::zone;

namespace {

// An archive is accepted only with a number under this key: the cases below refuse one that lacks
// it and one that holds a text there.
const QString kVersionKey = QStringLiteral("kCustomizationControllerFormatVersion");

QByteArray project(const char* name)
{
    return test::readFixture(QStringLiteral("oldprojects/") + QLatin1String(name));
}

// Channels pass through float before they are widened, so 0.2f arrives as about 0.200000003.
// Expected colours carry the same rounding as values that were stored as floats.
Color rgb(float r, float g, float b, float a = 1.0f)
{
    return Color::fromSrgb(double(r), double(g), double(b), double(a));
}

// The en_US locale and a clock in Berlin on 10 January 2024 for every test.
class OldProjectImport : public ::testing::Test
{
protected:
    // m_locale is initialised before this body runs, so it holds the default locale from before
    // the change and the destructor can put it back.
    OldProjectImport() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    ~OldProjectImport() override { QLocale::setDefault(m_locale); }

    // ADD_FAILURE marks the test as failed but does not stop it, and the empty project returned
    // then has no items to look at. Callers therefore assert that one item is present before they
    // dereference any.
    OldProject read(const QByteArray& data)
    {
        std::optional<OldProject> result = readOldProject(data);
        if (!result) {
            ADD_FAILURE() << "not read as an older project";
            return {};
        }
        return std::move(*result);
    }

    // An archive with the version key and the given texts.
    static QByteArray withTexts(const QList<std::pair<const char*, QString>>& texts)
    {
        // The version key goes in first, so even an empty list of texts gives an archive that
        // reads as an older project.
        KeyedArchiver archiver;
        archiver.encodeInteger(kVersionKey, 2);
        for (const auto& [key, text] : texts)
            archiver.encodeObject(QLatin1String(key), text);
        return archiver.encodedData();
    }

    QLocale m_locale;
    // The instant is 10:00 in Berlin, which is UTC+1 in January. Events that keep their creation
    // times are expected at 2024-02-10T11:00:00Z, noon in Berlin one month later.
    test::TestClock m_clock {instant("2024-01-10T09:00:00Z"), zone("Europe/Berlin")};
};

TEST_F(OldProjectImport, FullProjectFillsTheContentItems)
{
    const OldProject p = read(project("full.bplist"));
    ASSERT_TRUE(p.phone);

    EXPECT_EQ(p.phone->callingId(), u"+49 30 1234567");
    EXPECT_EQ(p.phone->schemeType(), 0);
    EXPECT_EQ(p.sms->number(), u"+49 170 7654321");
    EXPECT_EQ(p.sms->text(), u"See you at 8 "); // not trimmed
    // Coordinates are read with 32-bit precision and then widened, so 48.1486 becomes
    // 48.14860153198242. The geo text rounds that to six decimals, 48.148602, and drops trailing
    // zeros, which leaves 17.1077 for the longitude.
    EXPECT_EQ(p.coordinates->coordinate(), QPointF(double(48.1486f), double(17.1077f)));
    EXPECT_EQ(p.coordinates->coordinate().x(), 48.14860153198242);
    EXPECT_EQ(p.coordinates->qrString(), u"geo:48.148602,17.1077");
    EXPECT_EQ(p.web->address(), u"https://example.com/wux");
    EXPECT_EQ(p.web->shortenedAddress(), QString());
    EXPECT_EQ(p.wifi->ssid(), u"Home");
    EXPECT_EQ(p.wifi->password(), u"secret;pass");
    EXPECT_EQ(p.plain->text(), u"  plain text kept as typed  ");

    const Contact& c = *p.contact;
    EXPECT_EQ(c.company(), u"Vantrelo");
    EXPECT_EQ(c.jobTitle(), u"Designer");
    EXPECT_EQ(c.email(), u"jana@example.com");
    EXPECT_EQ(c.website(), u"https://example.com");
    EXPECT_EQ(c.note(), u"Line one\nline two");
    EXPECT_EQ(c.formatType(), 1);
    EXPECT_EQ(c.nameComponents()->givenName(), u"Jana");
    EXPECT_EQ(c.nameComponents()->familyName(), QStringLiteral("Nováková"));
    EXPECT_EQ(c.phoneNumbers()->phone1(), u"+421 2 1111");
    EXPECT_EQ(c.phoneNumbers()->label1Type(), 0);
    EXPECT_EQ(c.phoneNumbers()->phone2(), u"+421 900 2222");
    EXPECT_EQ(c.phoneNumbers()->label2Type(), 2);
    EXPECT_EQ(c.phoneNumbers()->phone3(), u"+421 2 3333");
    EXPECT_EQ(c.phoneNumbers()->phone4(), QString());
    EXPECT_EQ(c.address()->street(), QStringLiteral("Hlavná 1"));
    EXPECT_EQ(c.address()->city(), u"Bratislava");
    EXPECT_EQ(c.address()->zip(), u"811 01");
    EXPECT_EQ(c.address()->region(), u"BA");
    EXPECT_EQ(c.address()->country(), u"Slovakia");
    // The name components must point back to the contact that owns them, and to this very object,
    // so the contact must not have been copied or replaced after they were attached.
    EXPECT_EQ(c.nameComponents()->contentParent(), &c);

    const CalendarEvent& e = *p.calendarEvent;
    EXPECT_EQ(e.summary(), u"Launch");
    EXPECT_EQ(e.location(), u"Hall 2");
    EXPECT_EQ(e.eventDescription(), u"Bring slides");
    // Noon in Berlin on 5 March is 11:00 UTC, as summer time has not begun.
    EXPECT_EQ(e.time()->startDate(), instant("2024-03-05T11:00:00Z"));
    EXPECT_EQ(e.time()->endDate(), instant("2024-03-05T12:30:00Z"));
    // the older time-zone keys are not carried over
    EXPECT_TRUE(e.time()->usesTimeZone());
    // The zone comes from the test clock, not from the archive.
    EXPECT_EQ(e.time()->timeZone(), zone("Europe/Berlin"));

    // nothing is linked to a document yet
    EXPECT_EQ(p.phone->document(), nullptr);
    EXPECT_EQ(p.customization->document(), nullptr);
}

// Archived values go through the setters, so they are rounded and limited like values set by hand.
// The expected numbers can therefore differ from those in the archive: a stored pixel size of 7
// becomes 6 and a stored angle of 370 becomes 0.
TEST_F(OldProjectImport, FullProjectBuildsTheDesignThroughTheSetters)
{
    const OldProject p = read(project("full.bplist"));
    ASSERT_TRUE(p.customization);
    const Customization& d = *p.customization;

    EXPECT_EQ(d.errorCorrectionLevelType(), 2);
    EXPECT_EQ(d.pixelStyleType(), 5);
    EXPECT_EQ(d.pixelSize(), 6);              // 7 forced even
    EXPECT_FLOAT_EQ(d.cornerRadius(), 0.35f); // 0.33 in steps of 0.05

    EXPECT_EQ(d.pixelFill()->styleType(), 2);
    EXPECT_EQ(d.pixelFill()->color1(), rgb(1, 0, 0));
    EXPECT_EQ(d.pixelFill()->color2(), rgb(0, 0, 1, 0.5f));
    EXPECT_EQ(d.pixelFill()->angle(), 45);
    EXPECT_EQ(d.backgroundFill()->styleType(), 1);
    EXPECT_EQ(d.backgroundFill()->color1(), Color::fromWhite(1.0));
    EXPECT_EQ(d.backgroundFill()->color2(), rgb(0, 1, 0));
    EXPECT_EQ(d.backgroundFill()->angle(), 0); // 370 cut to 360, then reduced

    EXPECT_TRUE(d.outerShadow()->isUsed());
    EXPECT_EQ(d.outerShadow()->color(), rgb(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(d.outerShadow()->angle(), -15);
    EXPECT_FLOAT_EQ(d.outerShadow()->length(), 0.5f);
    EXPECT_TRUE(d.innerShadow()->isUsed());
    EXPECT_EQ(d.innerShadow()->color(), rgb(0, 0, 0, 0.25f));
    EXPECT_EQ(d.innerShadow()->angle(), 90);
    EXPECT_FLOAT_EQ(d.innerShadow()->length(), 0.1f);

    const AllignmentPatterns& a = *d.allignmentPatterns();
    EXPECT_EQ(a.styleType(), 3);
    EXPECT_EQ(a.colorOverrideType(), 2);
    EXPECT_EQ(a.fillOverrideType(), 1);
    EXPECT_EQ(a.primaryEyeColor(), rgb(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(a.eyeColor2(), rgb(0.5f, 0.25f, 0));
    EXPECT_EQ(a.eyeColor3(), Color::fromWhite(0.5));

    const Logo& logo = *d.logo();
    EXPECT_EQ(logo.size(), 40);
    EXPECT_EQ(logo.overlayLayoutType(), 2);
    EXPECT_EQ(logo.border(), 0);
    EXPECT_TRUE(logo.imageUrl().isEmpty());
    ASSERT_EQ(logo.image().size(), QSize(3, 2));
    // Column 2 of row 1 is the last pixel of the 3 by 2 image, so a picture with swapped axes or
    // missing rows does not pass.
    EXPECT_EQ(logo.image().pixelColor(2, 1), QColor(0, 128, 255));
    // The comparison is byte for byte, including the CDATA section, the indentation and the final
    // newline. An SVG that was parsed and written out again would be likely to fail here.
    EXPECT_EQ(
        logo.svgDocument().xmlData(),
        QByteArray("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">\n"
                   "  <style><![CDATA[ rect { fill: red; } ]]></style>\n  <rect width=\"4\" height=\"4\"/>\n"
                   "</svg>\n"));
}

TEST_F(OldProjectImport, XmlPropertyListReadsLikeTheBinaryOne)
{
    const OldProject binary = read(project("full.bplist"));
    const OldProject xml = read(project("full.xml"));
    ASSERT_TRUE(binary.contact && xml.contact);
    EXPECT_EQ(xml.contact->qrString(), binary.contact->qrString());
    EXPECT_EQ(xml.calendarEvent->qrString(), binary.calendarEvent->qrString());
    EXPECT_EQ(xml.coordinates->qrString(), binary.coordinates->qrString());
    // Encoding both designs compares every setting that is saved in one step, without listing
    // them.
    EXPECT_EQ(test::jsonText(xml.customization->encode()), test::jsonText(binary.customization->encode()));
}

// Missing keys do not simply leave new objects as they were. Numbers and switches are overwritten
// with 0 or false, while colours keep their initial values. The second phone label is an exception
// among the numbers and reads as 2.
TEST_F(OldProjectImport, VersionKeyAloneGivesTheValuesOfMissingKeys)
{
    const OldProject p = read(project("version_only.bplist"));
    ASSERT_TRUE(p.customization);
    EXPECT_EQ(p.phone->callingId(), QString());
    EXPECT_EQ(p.sms->number(), QString());
    EXPECT_EQ(p.sms->text(), QString());
    EXPECT_EQ(p.web->address(), QString());
    EXPECT_EQ(p.wifi->ssid(), QString());
    EXPECT_EQ(p.wifi->password(), QString());
    EXPECT_EQ(p.plain->text(), QString());
    EXPECT_EQ(p.coordinates->coordinate(), QPointF(0, 0));
    EXPECT_EQ(p.contact->formatType(), 0);
    EXPECT_EQ(p.contact->company(), QString());
    EXPECT_EQ(p.contact->phoneNumbers()->label1Type(), 0);
    EXPECT_EQ(p.contact->phoneNumbers()->label2Type(), 2);
    // both times read as the same present instant, so the event keeps its creation times
    EXPECT_EQ(p.calendarEvent->time()->startDate(), instant("2024-02-10T11:00:00Z"));
    EXPECT_EQ(p.calendarEvent->time()->endDate(), instant("2024-02-10T12:00:00Z"));

    const Customization& d = *p.customization;
    // Newly built objects supply the expected colours, so the test follows the defaults if they
    // change.
    const PixelFill initialPixel;
    const BackgroundFill initialBackground;
    const AllignmentPatterns initialPatterns;
    EXPECT_EQ(d.errorCorrectionLevelType(), 0);
    EXPECT_EQ(d.pixelStyleType(), 0);
    EXPECT_EQ(d.pixelSize(), 0);
    EXPECT_EQ(d.cornerRadius(), 0.0f);
    // The casts give both pointers the same type; without them the braced list has no single
    // element type and the loop does not compile.
    for (const Fill* fill : {static_cast<const Fill*>(d.pixelFill()), static_cast<const Fill*>(d.backgroundFill())}) {
        EXPECT_EQ(fill->styleType(), 0);
        EXPECT_EQ(fill->angle(), 0);
    }
    EXPECT_EQ(d.pixelFill()->color1(), initialPixel.color1());
    EXPECT_EQ(d.pixelFill()->color2(), initialPixel.color2());
    EXPECT_EQ(d.backgroundFill()->color1(), initialBackground.color1());
    for (const Shadow* shadow : {d.innerShadow(), d.outerShadow()}) {
        EXPECT_FALSE(shadow->isUsed());
        // A new Shadow starts at 270 degrees, so 0 shows that the missing key was read as zero and
        // passed on, not skipped.
        EXPECT_EQ(shadow->angle(), 0);
        EXPECT_EQ(shadow->length(), 0.0f);
    }
    EXPECT_EQ(d.allignmentPatterns()->styleType(), 0);
    EXPECT_EQ(d.allignmentPatterns()->colorOverrideType(), 0);
    EXPECT_EQ(d.allignmentPatterns()->fillOverrideType(), 0);
    EXPECT_EQ(d.allignmentPatterns()->primaryEyeColor(), initialPatterns.primaryEyeColor());
    EXPECT_TRUE(d.logo()->image().isNull());
    EXPECT_TRUE(d.logo()->svgDocument().isNull());
    EXPECT_EQ(d.logo()->size(), 0);
    EXPECT_EQ(d.logo()->overlayLayoutType(), 0);
}

// Each case must be refused, and the text written to standard output is part of the contract. A
// null diagnostic demands silence, a star accepts any quoted message, and any other text must
// match exactly. An archive that opens but lacks a usable version is refused silently; data that
// cannot be opened as a keyed archive leaves a message.
TEST_F(OldProjectImport, BytesThatAreNoOlderProjectGiveNothing)
{
    const struct
    {
        const char* name;
        QByteArray data;
        const char* diagnostic; // null: nothing written
    } cases[] = {
        {"keyed archive without the version key", project("no_version.bplist"), nullptr},
        {"version key holding a text", project("version_as_text.bplist"), nullptr},
        {"another archiver", project("other_archiver.bplist"), "\"not a keyed archive\"\n"},
        {"JSON document", QByteArray("{\"phone\": {}}"), "*"},
        {"empty file", QByteArray(), "*"},
        {"truncated archive", project("truncated.bplist"), "*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        // This calls readOldProject directly because the fixture's read would report the expected
        // refusal as a failure.
        const bool read = readOldProject(c.data).has_value();
        // Capturing ends before the checks, so their own failure messages still reach the console.
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(read);
        if (!c.diagnostic) {
            EXPECT_EQ(output, "");
        } else if (std::string(c.diagnostic) == "*") {
            // Only the shape is checked: an opening quote, a final newline and more than three
            // characters in total, so the empty message "" with its newline, three characters
            // long, does not pass.
            EXPECT_TRUE(output.size() > 3 && output.front() == '"' && output.back() == '\n') << output;
        } else {
            EXPECT_EQ(output, c.diagnostic);
        }
    }
}

// A value of the wrong kind costs only its own key and does not refuse the project. The message
// text, which is a proper string beside a number that is not, still arrives as "kept".
TEST_F(OldProjectImport, ValuesOfAnotherKindReadAsMissing)
{
    const OldProject p = read(project("wrong_types.bplist"));
    ASSERT_TRUE(p.customization);
    EXPECT_EQ(p.phone->callingId(), QString()); // a number
    EXPECT_EQ(p.sms->number(), QString());      // data
    EXPECT_EQ(p.sms->text(), u"kept");
    EXPECT_EQ(p.web->address(), QString());                // a date object
    EXPECT_EQ(p.wifi->ssid(), QString());                  // a class outside the whitelist
    EXPECT_EQ(p.contact->formatType(), 0);                 // a text
    EXPECT_EQ(p.coordinates->coordinate(), QPointF(0, 0)); // "48,1486" and "17.1077 "

    // a start that is no text keeps the present instant, an end that does not parse becomes it
    EXPECT_EQ(p.calendarEvent->time()->startDate(), instant("2024-02-10T11:00:00Z"));

    const Customization& d = *p.customization;
    const PixelFill initialPixel;
    const BackgroundFill initialBackground;
    EXPECT_EQ(d.pixelFill()->color1(), initialPixel.color1());           // a text
    EXPECT_EQ(d.pixelFill()->color2(), initialPixel.color2());           // a string, no colour
    EXPECT_EQ(d.backgroundFill()->color1(), initialBackground.color1()); // no typed stream
    EXPECT_EQ(d.backgroundFill()->color2(), initialBackground.color2()); // a truncated colour
    EXPECT_EQ(d.pixelSize(), 0);
    EXPECT_EQ(d.errorCorrectionLevelType(), 0);
    // A switch is not on for just any nonzero number: stored values of 2 and -1 both leave the
    // shadow unused.
    EXPECT_FALSE(d.innerShadow()->isUsed());    // 2
    EXPECT_FALSE(d.outerShadow()->isUsed());    // -1
    EXPECT_EQ(d.innerShadow()->length(), 0.0f); // NaN is ignored by the setter
    EXPECT_TRUE(d.logo()->svgDocument().isNull());
    EXPECT_TRUE(d.logo()->image().isNull());
}

// Each archive has damage below some keys and sound values under others. The damaged keys must
// read as missing, without endless recursion, and the sound ones must still arrive, which shows
// that a failed object does not end the reading of the archive.
TEST_F(OldProjectImport, DamageBelowAKeyReadsAsMissingAndSparesTheOtherKeys)
{
    {
        SCOPED_TRACE("reference cycles");
        const OldProject p = read(project("cyclic.bplist"));
        ASSERT_TRUE(p.plain);
        EXPECT_EQ(p.plain->text(), QString());
        EXPECT_EQ(p.web->address(), u"https://example.com/after-cycle");
        // The damaged colour falls back to the one a new fill starts with, just as a missing key
        // does.
        EXPECT_EQ(p.customization->pixelFill()->color1(), PixelFill().color1());
        EXPECT_EQ(p.customization->pixelSize(), 12);
    }
    {
        SCOPED_TRACE("nesting beyond the depth limit");
        const OldProject p = read(project("deep.bplist"));
        ASSERT_TRUE(p.plain);
        EXPECT_EQ(p.plain->text(), QString());
        EXPECT_EQ(p.phone->callingId(), u"555");
    }
    {
        SCOPED_TRACE("references out of range");
        const OldProject p = read(project("out_of_range.bplist"));
        ASSERT_TRUE(p.plain);
        EXPECT_EQ(p.plain->text(), QString());
        EXPECT_EQ(p.web->address(), QString());
        EXPECT_EQ(p.phone->callingId(), u"555");
    }
}

TEST_F(OldProjectImport, AValueWithANulKeyReadsAsMissingAndTheRestAsUsual)
{
    // The full project with its phone number in a string object that has a key holding U+0000.
    const std::unique_ptr<Model> damaged =
        importOldProject(test::readFixture(QStringLiteral("damaged/older-project-nul-key.bplist")));
    // The intact project serves as the reference, read through the same import so that both models
    // are built alike.
    const std::unique_ptr<Model> full = importOldProject(project("full.bplist"));
    ASSERT_TRUE(damaged && full);
    EXPECT_EQ(damaged->phone()->callingId(), QString());
    // Putting back the one lost value should make the two models equal, so any other difference
    // caused by the damaged object shows up in the comparison of the encoded texts.
    damaged->phone()->setCallingId(full->phone()->callingId());
    EXPECT_EQ(test::jsonText(damaged->encode()), test::jsonText(full->encode()));
}

// Setting the pixel style also applies a preset that changes the corner radius, the fill styles
// and the colours. The archive's values must be applied after the style, or the preset would
// overwrite them. Colours absent from the archive keep what the preset gave.
TEST_F(OldProjectImport, PresetOfThePixelStyleIsOverriddenByTheArchive)
{
    const OldProject with = read(project("preset_with_colors.bplist"));
    const OldProject without = read(project("preset_without_colors.bplist"));
    ASSERT_TRUE(with.customization && without.customization);
    // Style 3 set on a new design gives the preset's colours, which are the expected ones for the
    // archive without colours.
    Customization valentine;
    valentine.setPixelStyleType(3);

    // These values hold for both archives, since only the colours differ in what is expected.
    // Numbers end up as the archive has them, or as zero when missing, even where the preset had
    // chosen something else.
    for (const Customization* d : {with.customization.get(), without.customization.get()}) {
        EXPECT_EQ(d->pixelStyleType(), 3);
        EXPECT_FLOAT_EQ(d->cornerRadius(), 0.2f);  // not the preset's 0.5
        EXPECT_EQ(d->pixelFill()->styleType(), 1); // not the preset's 2
        EXPECT_EQ(d->backgroundFill()->styleType(), 0);
        EXPECT_EQ(d->pixelFill()->angle(), 0);
    }
    EXPECT_EQ(with.customization->pixelFill()->color1(), rgb(0, 0, 0));
    EXPECT_EQ(with.customization->pixelFill()->color2(), rgb(1, 1, 1));
    EXPECT_EQ(with.customization->backgroundFill()->color1(), rgb(0, 1, 1));
    EXPECT_EQ(with.customization->backgroundFill()->color2(), rgb(1, 0, 1));
    EXPECT_EQ(without.customization->pixelFill()->color1(), valentine.pixelFill()->color1());
    EXPECT_EQ(without.customization->pixelFill()->color2(), valentine.pixelFill()->color2());
    EXPECT_EQ(without.customization->backgroundFill()->color2(), valentine.backgroundFill()->color2());
}

TEST_F(OldProjectImport, CalendarTakesBothTimesOnlyWhenTheStartIsEarlier)
{
    const QString march5Noon = QStringLiteral("Tuesday, March 5, 2024 at 12:00:00 PM Central European Standard Time");
    const QString march5One = QStringLiteral("Tuesday, March 5, 2024 at 1:00:00 PM Central European Standard Time");
    const QString future = QStringLiteral("Friday, January 1, 2100 at 9:00:00 AM Central European Standard Time");
    // This is noon in Berlin on 10 February, the start of an event whose archived times were not
    // taken; its end is one hour, 3600 seconds, later.
    const QDateTime creationStart = instant("2024-02-10T11:00:00Z");
    // A text that does not parse becomes the present, 2024-01-10T09:00:00Z, before the two times
    // are compared. With an unreadable end and a start in 2100, the end lies earlier, so both are
    // dropped. With an unreadable start and an end on 5 March, the present is earlier, so both are
    // taken. Equal times count as not earlier and are dropped as well.
    const struct
    {
        const char* name;
        QString start;
        QString end;
        QDateTime expectedStart;
        QDateTime expectedEnd;
    } cases[] = {
        {"start earlier", march5Noon, march5One, instant("2024-03-05T11:00:00Z"), instant("2024-03-05T12:00:00Z")},
        {"start equal", march5Noon, march5Noon, creationStart, creationStart.addSecs(3600)},
        {"start later", march5One, march5Noon, creationStart, creationStart.addSecs(3600)},
        {"end unreadable, start in the future", future, QStringLiteral("soon"), creationStart,
         creationStart.addSecs(3600)},
        {"start unreadable becomes now",
         QStringLiteral("Dienstag, 5. März 2024 um 12:00:00 Mitteleuropäische Normalzeit"), march5One,
         instant("2024-01-10T09:00:00Z"), instant("2024-03-05T12:00:00Z")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OldProject p =
            read(withTexts({{"kCalendarControllerStartTime", c.start}, {"kCalendarControllerEndTime", c.end}}));
        ASSERT_TRUE(p.calendarEvent);
        EXPECT_EQ(p.calendarEvent->time()->startDate(), c.expectedStart);
        EXPECT_EQ(p.calendarEvent->time()->endDate(), c.expectedEnd);
    }
}

TEST_F(OldProjectImport, CalendarImporterStartsAtThePresentReadStartFirst)
{
    // This clock moves on by 1000 milliseconds with each reading, which makes the order of the
    // readings visible. With a clock that stands still, start and end would be equal and the event
    // would keep its creation times.
    test::TestClock stepping(instant("2024-01-10T09:00:00Z"), zone("Europe/Berlin"), 1000);
    const KeyedUnarchiver unarchiver(withTexts({}));
    CalendarControllerImport calendar(unarchiver);
    // The values must be read before makeItem builds the event from them. With no time texts in
    // the archive, the start takes the first clock reading, 09:00:00, and the end the second,
    // 09:00:01.
    calendar.readValues();
    EXPECT_EQ(calendar.startTime(), instant("2024-01-10T09:00:00Z"));
    EXPECT_EQ(calendar.endTime(), instant("2024-01-10T09:00:01Z"));
    // with the clock moving on, the two readings make a one-second event
    const std::unique_ptr<CalendarEvent> event = calendar.makeItem();
    EXPECT_EQ(event->time()->startDate(), instant("2024-01-10T09:00:00Z"));
    EXPECT_EQ(event->time()->endDate(), instant("2024-01-10T09:00:01Z"));
}

// The whole text must be a number, or the result is 0. Leading or trailing white space, a decimal
// comma and trailing letters all count as failures, so "12abc" gives 0 and not 12. Since "0" would
// read the same, the result alone does not tell a failure from a real zero.
TEST(OldProjectCoordinate, TextsReadAsWhole32BitNumbersWithAPoint)
{
    const struct
    {
        const char* text;
        double expected;
    } cases[] = {
        {"48.1486", double(48.1486f)},
        {"-17.5", -17.5},
        {"+3", 3.0},
        {"1e2", 100.0},
        {"0.1", double(0.1f)},
        {"48,1486", 0.0},
        {" 48.1", 0.0},
        {"48.1 ", 0.0},
        {"\t1", 0.0},
        {"", 0.0},
        {"abc", 0.0},
        {"12abc", 0.0},
    };
    // German writes a decimal comma, so this default locale shows that the conversion ignores it:
    // "48.1486" still reads and "48,1486" still does not.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LocationControllerImport::coordinateValue(QString::fromUtf8(c.text)), c.expected);
    }
    // No fixture restores the locale for this test, so it sets the C locale itself to keep German
    // from reaching later tests.
    QLocale::setDefault(QLocale::c());
}

TEST(FullDateTimeText, ReadsTheLongFormsOfALocale)
{
    const QTimeZone berlin = zone("Europe/Berlin");
    // The zone named in the text decides the instant, not the Berlin zone passed in. Noon in Japan
    // is 03:00 UTC, noon at GMT+05:30 is 06:30 UTC, and 8:15:30 in Central European Summer Time is
    // 06:15:30 UTC. The word "at" may be missing, and the space before PM may be the narrow
    // no-break space U+202F.
    const struct
    {
        const char* locale;
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"en_US", "Tuesday, March 5, 2024 at 12:00:00 PM Central European Standard Time",
         instant("2024-03-05T11:00:00Z")},
        {"en_US", "Tuesday, March 5, 2024 at 12:00:00\u202fPM Central European Standard Time",
         instant("2024-03-05T11:00:00Z")},
        {"en_US", "Monday, July 1, 2024 at 8:15:30 AM Central European Summer Time", instant("2024-07-01T06:15:30Z")},
        {"en_US", "Tuesday, March 5, 2024 12:00:00 PM CET", instant("2024-03-05T11:00:00Z")},
        {"en_US", "Tuesday, March 5, 2024 at 12:00:00 PM GMT+05:30", instant("2024-03-05T06:30:00Z")},
        {"en_US", "Tuesday, March 5, 2024 at 12:00:00 PM GMT", instant("2024-03-05T12:00:00Z")},
        {"en_US", "Tuesday, March 5, 2024 at 12:00:00 PM Japan Standard Time", instant("2024-03-05T03:00:00Z")},
        {"de_DE", "Dienstag, 5. März 2024 um 12:00:00 Mitteleuropäische Normalzeit", instant("2024-03-05T11:00:00Z")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QDateTime> moment =
            parseFullDateTimeText(QString::fromUtf8(c.text), QLocale(QLatin1String(c.locale)), berlin);
        // This assertion ends the test at the first text that does not read, because dereferencing
        // an empty optional would be undefined.
        ASSERT_TRUE(moment.has_value());
        EXPECT_EQ(*moment, c.expected);
    }
}

// The names a full-style formatter writes for UTC and GMT read whatever zone the computer is in.
TEST(FullDateTimeText, ReadsTheUniversalAndGreenwichNamesInEveryComputerZone)
{
    const struct
    {
        const char* locale;
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"en_US", "Tuesday, March 5, 2024 at 12:00:00 PM Coordinated Universal Time", instant("2024-03-05T12:00:00Z")},
        {"en_US", "Tuesday, March 5, 2024 at 12:00:00\u202fPM Coordinated Universal Time",
         instant("2024-03-05T12:00:00Z")},
        {"en_US", "Tuesday, March 5, 2024 at 12:00:00 PM Greenwich Mean Time", instant("2024-03-05T12:00:00Z")},
        {"en_US", "Monday, July 1, 2024 at 12:00:00 PM Greenwich Mean Time", instant("2024-07-01T12:00:00Z")},
        {"en_US", "Tuesday, March 5, 2024 at 12:00:00 PM UTC", instant("2024-03-05T12:00:00Z")},
        {"en_US", "Tuesday, March 5, 2024 at 12:00:00 PM GMT", instant("2024-03-05T12:00:00Z")},
        {"de_DE", "Dienstag, 5. März 2024 um 12:00:00 Koordinierte Weltzeit", instant("2024-03-05T12:00:00Z")},
        {"de_DE", "Dienstag, 5. März 2024 um 12:00:00 Mittlere Greenwich-Zeit", instant("2024-03-05T12:00:00Z")},
    };
    // Six computer zones with eight texts give 48 readings. The July text matters most for London,
    // where clocks then show UTC+1: Greenwich Mean Time must still mean UTC, so noon stays 12:00
    // UTC and does not become 11:00.
    for (const char* computer : {"Etc/UTC", "UTC", "Etc/GMT", "Europe/London", "America/New_York", "Asia/Tokyo"}) {
        const QTimeZone computerZone = zone(computer);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(computer) + ": " + c.text);
            const std::optional<QDateTime> moment =
                parseFullDateTimeText(QString::fromUtf8(c.text), QLocale(QLatin1String(c.locale)), computerZone);
            ASSERT_TRUE(moment.has_value());
            EXPECT_EQ(*moment, c.expected);
        }
    }
}

TEST(FullDateTimeText, RefusesTextsThatDoNotReadAsAWhole)
{
    const QTimeZone berlin = zone("Europe/Berlin");
    // The locale is fixed to English for every text, so the German one, which reads under de_DE
    // above, must be refused here.
    const QLocale english(QStringLiteral("en_US"));
    for (const char* text : {
             "", "soon", "Tuesday, March 5, 2024",
             "Tuesday, March 5, 2024 at 12:00:00 PM",                                 // no zone
             "Tuesday, March 5, 2024 at 12:00:00 PM Atlantis Standard Time",          // unknown zone
             "Tuesday, March 45, 2024 at 12:00:00 PM Central European Standard Time", // no such day
             "Tuesday, March 5, 2024 at 25:00:00 PM Central European Standard Time",
             "Dienstag, 5. März 2024 um 12:00:00 Mitteleuropäische Normalzeit", // another locale
         }) {
        SCOPED_TRACE(text);
        // The parser answers with nothing instead of guessing: a text without a zone does not
        // borrow the Berlin zone passed in, and day 45 does not roll over into April. Falling back
        // to the present is left to the calendar importer.
        EXPECT_FALSE(parseFullDateTimeText(QString::fromUtf8(text), english, berlin).has_value());
    }
}

} // namespace
