/*
 * Checks how a Map turns a latitude and longitude into a "geo:" text, a short description and a
 * stored JSON record, and how it reads that record back. The point travels as a QPointF with
 * latitude in x and longitude in y, so swapping the two would swap the numbers in the output.
 * Tests of document behaviour attach a ContentTestDocument before they set the coordinate, then
 * read what it counted and displayed. A JsonRecord carries its own error text, so a refused decode
 * is judged by both the empty result and the record.
 */
#include "content/Map.h"
#include "support/TestSupport.h"
#include "ContentTestSupport.h"
#include "StoredFormSupport.h"

#include <QLocale>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

QString geoText(double latitude, double longitude)
{
    Map map;
    map.setCoordinate(QPointF(latitude, longitude));
    return map.qrString();
}

TEST(Map, QrTextHasAtMostSixFractionDigits)
{
    // Trailing zeros and a bare decimal point are dropped and exponents are not used: 17.0 gives
    // 17, and 1e21 gives a 1 with 21 zeros. Values outside the usual degree ranges pass unclamped,
    // such as 91.25 and 540. At a tie the sixth digit decides: 0.1234565 keeps its even 6, while
    // 0.1234575 goes from 7 to 8. Rounding the binary value instead could tip such a tie either
    // way.
    const struct
    {
        double latitude;
        double longitude;
        QString expected;
    } cases[] = {
        {0, 0, u"geo:0,0"_s},
        {48.1234567, 17.1077478, u"geo:48.123457,17.107748"_s},
        {17.5, 17.0, u"geo:17.5,17"_s},
        {-33.8688, -151.2093, u"geo:-33.8688,-151.2093"_s},
        {91.25, 540, u"geo:91.25,540"_s},
        // A negative number that rounds to zero keeps its sign.
        {1e-7, -1e-7, u"geo:0,-0"_s},
        {-0.0, 0.0000004, u"geo:-0,0"_s},
        {-0.0000004, -0.0000005, u"geo:-0,-0"_s},
        {0.0000006, -0.0000006, u"geo:0.000001,-0.000001"_s},
        {0.99999951, -179.9999999, u"geo:1,-180"_s},
        {12345678.9, 1e21, u"geo:12345678.9,1000000000000000000000"_s},
        // Halves round to even on the decimal digits as written.
        {0.0000005, 0.0000015, u"geo:0,0.000002"_s},
        {0.1234565, 0.1234575, u"geo:0.123456,0.123458"_s},
        {2.0000025, -2.0000035, u"geo:2.000002,-2.000004"_s},
        {0.12345650001, 1.5, u"geo:0.123457,1.5"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(geoText(c.latitude, c.longitude), c.expected) << c.latitude << ", " << c.longitude;
    EXPECT_EQ(Map().qrString(), u"geo:0,0"_s);
}

TEST(Map, QrTextIgnoresTheUserLocale)
{
    const QLocale previous;
    // German writes a decimal comma, which could not be told from the comma between the two
    // numbers.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = geoText(-1234.5, 48.25);
    // The default locale is shared by the whole process, so it is put back before the check to
    // keep later tests unaffected.
    QLocale::setDefault(previous);
    EXPECT_EQ(text, u"geo:-1234.5,48.25"_s);
}

TEST(Map, NonFiniteCoordinatesAreIgnored)
{
    test::ContentTestDocument doc;
    Map map;
    map.setDocument(&doc);
    map.setCoordinate(QPointF(1.5, 2));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A single bad component is enough to reject the whole point; the finite half is not taken
    // over.
    for (const QPointF& point : {QPointF(nan, 0), QPointF(0, inf), QPointF(-inf, nan)}) {
        map.setCoordinate(point);
        EXPECT_EQ(map.coordinate(), QPointF(1.5, 2));
    }
    // The one refresh comes from the valid point, so the three rejected calls never reached the
    // document.
    EXPECT_EQ(doc.refreshCount, 1);
    EXPECT_EQ(doc.displayedText, u"geo:1.5,2"_s);
}

TEST(Map, SetterWritesTheQuotedTextAndRefreshesWithoutUndo)
{
    test::ContentTestDocument doc;
    Map map;
    map.setDocument(&doc);
    QSignalSpy spy(&map, &Map::coordinateChanged);

    testing::internal::CaptureStdout();
    map.setCoordinate(QPointF(48.15, 17.11));
    // Setting an equal value is not skipped: it prints, refreshes and signals again, which is why
    // the counts below are 2.
    map.setCoordinate(QPointF(48.15, 17.11));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\"geo:48.15,17.11\"\n\"geo:48.15,17.11\"\n");
    EXPECT_EQ(doc.displayedText, u"geo:48.15,17.11"_s);
    EXPECT_EQ(doc.refreshCount, 2);
    EXPECT_EQ(spy.count(), 2);
    test::endEventLoopTurn();
    EXPECT_EQ(doc.undo()->undoCount(), 0);
}

TEST(Map, DescriptionRoundsToWholeDegrees)
{
    const std::pair<QPointF, QString> cases[] = {
        {QPointF(48.15, 17.11), u"48, 17"_s},
        {QPointF(0, 0), u"0, 0"_s},
        {QPointF(-33.87, 151.5), u"-34, 152"_s},
        {QPointF(2.5, -0.4), u"2, -0"_s},
    };
    for (const auto& [point, expected] : cases) {
        Map map;
        map.setCoordinate(point);
        EXPECT_EQ(map.description(), expected);
    }
}

TEST(Map, StoredFormIsAnArrayOfLatitudeAndLongitude)
{
    Map map;
    map.setCoordinate(QPointF(48.1234567, -17.5));
    const QByteArray written = test::writtenRecord(map.encode());
    // The stored numbers keep their full precision: the seventh digit of 48.1234567 survives here,
    // although the QR text would round it to 48.123457.
    EXPECT_EQ(written, QByteArray("{\n  \"coordinate\": [\n    48.1234567,\n    -17.5\n  ]\n}\n"));
    JsonRecord record = test::recordFrom(written);
    const auto decoded = Map::decode(record);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->coordinate(), map.coordinate());

    JsonRecord whole = test::recordFrom(R"({"coordinate": [1, 2]})");
    const auto wholeDecoded = Map::decode(whole);
    ASSERT_TRUE(wholeDecoded);
    EXPECT_EQ(wholeDecoded->qrString(), u"geo:1,2"_s);
}

TEST(Map, DecodingRequiresAPointOfTwoNumbers)
{
    const char* wrongType = "coordinate: expected a point (an array of two numbers)";
    // A missing key and a null value have their own messages, but a null inside the array counts
    // as a wrong type. Numbers held as text are not converted.
    const std::pair<const char*, const char*> refused[] = {
        {"{}", "coordinate: the key is missing"},   {R"({"coordinate": null})", "coordinate: the value is null"},
        {R"({"coordinate": "1,2"})", wrongType},    {R"({"coordinate": {"x": 1, "y": 2}})", wrongType},
        {R"({"coordinate": [1]})", wrongType},      {R"({"coordinate": [1, 2, 3]})", wrongType},
        {R"({"coordinate": [1, "2"]})", wrongType}, {R"({"coordinate": [null, 2]})", wrongType},
        {R"({"coordinate": []})", wrongType},
    };
    for (const auto& [json, error] : refused) {
        JsonRecord bad = test::recordFrom(json);
        EXPECT_FALSE(Map::decode(bad)) << json;
        EXPECT_EQ(bad.error().toStdString(), error) << json;
    }
}

TEST(Map, DecodingKeepsAnEarlierError)
{
    JsonRecord record = test::recordFrom(R"({"other": 1, "coordinate": [1, 2]})");
    // Reading the number 1 as a text fails and leaves an error in the record. The coordinate that
    // follows is valid, yet decoding must still fail and must not replace that first message.
    EXPECT_FALSE(record.requiredString(u"other"_s));
    EXPECT_FALSE(Map::decode(record));
    EXPECT_EQ(record.error(), u"other: expected a text"_s);
}

} // namespace
} // namespace wux
