/*
 * Checks what PixelFill and BackgroundFill have in common: initial values, the angle rule, undo
 * steps and the JSON form. A fill registers undo steps only while it is tied to a living document
 * through setDocument, so starting values that should leave no step are set before that call.
 * Tests that inspect the undo stack first call endEventLoopTurn after a change. Decoding is laxer
 * than the setters about angles but strict about types, and it keeps colour bytes so that they can
 * be written back unchanged.
 */
#include "DesignTestSupport.h"
#include "document/Fill.h"
#include "document/StoredColor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace wux;
using wux::test::endEventLoopTurn;

namespace {

const Color kRed = Color::fromSrgb(1, 0, 0);
const Color kBlue = Color::fromSrgb(0, 0, 1);

// Takes the record by value, so the caller's object stays as it was. The archive goes in as base64
// text, the form in which the colour keys hold bytes.
QJsonObject withArchivedColor(QJsonObject record, const char* key, const QByteArray& archive)
{
    record.insert(QLatin1String(key), QString::fromLatin1(archive.toBase64()));
    return record;
}

} // namespace

// The two kinds differ only in their colours: opaque black for the pixel fill, white for the
// background.
TEST(Fill, InitialValues)
{
    PixelFill pixel;
    EXPECT_EQ(pixel.styleType(), 0);
    EXPECT_EQ(pixel.color1(), Color::fromSrgb(0, 0, 0, 1));
    EXPECT_EQ(pixel.color1().model(), Color::Model::Rgb);
    EXPECT_EQ(pixel.color2(), Color::fromSrgb(0, 0, 0, 1));
    EXPECT_EQ(pixel.angle(), 270);

    BackgroundFill background;
    EXPECT_EQ(background.styleType(), 0);
    EXPECT_EQ(background.color1(), Color::white());
    EXPECT_EQ(background.color2(), Color::white());
    EXPECT_EQ(background.angle(), 270);
}

// The angle is cut towards zero to a multiple of 15 and then reduced by 360 with its sign kept. So
// 719 becomes 705 and then 345, -20 becomes -15, and -370 becomes -360 and then 0. Negative angles
// are not turned into positive ones: -345 stays -345, not 15.
TEST(Fill, AngleIsCutToStepsOf15AndReducedBy360)
{
    const std::pair<qint64, qint64> cases[] = {{270, 270}, {29, 15},     {7, 0},      {100, 90},  {359, 345},
                                               {360, 0},   {375, 15},    {719, 345},  {-20, -15}, {-370, 0},
                                               {14, 0},    {-345, -345}, {-359, -345}};
    PixelFill fill;
    for (const auto& [given, stored] : cases) {
        fill.setAngle(given);
        EXPECT_EQ(fill.angle(), stored) << given;
    }
}

// The first case sets color1 to the value it already has and still expects a step, so the setters
// must not skip equal values. The style and colour names depend on the kind of fill, while the
// angle's name is shared.
TEST(Fill, EverySetIsAnUndoStepWithItsName)
{
    test::TestDocument doc;
    PixelFill pixel;
    BackgroundFill background;
    pixel.setDocument(&doc);
    background.setDocument(&doc);

    struct Case
    {
        std::function<void()> change;
        const char* name;
    };
    const Case cases[] = {
        {[&] { pixel.setColor1(pixel.color1()); }, "Change Pixel Fill Color"},
        {[&] { pixel.setColor2(kRed); }, "Change Pixel Fill Color"},
        {[&] { pixel.setStyleType(3); }, "Change Pixel Fill"},
        {[&] { pixel.setAngle(45); }, "Change Angle"},
        {[&] { background.setStyleType(1); }, "Change Background Fill"},
        {[&] { background.setColor1(kBlue); }, "Change Background Fill Color"},
        {[&] { background.setAngle(90); }, "Change Angle"},
    };
    for (const Case& c : cases) {
        // Both fills register with the same document, so the count is taken anew for each case.
        const int before = doc.undo()->undoCount();
        c.change();
        endEventLoopTurn();
        EXPECT_EQ(doc.undo()->undoCount(), before + 1) << c.name;
        EXPECT_EQ(doc.undo()->undoActionName(), QString::fromLatin1(c.name));
    }
}

// Undo does not always bring back the exact number that was read. The step keeps the decoded 100,
// but undo passes it to setAngle, which cuts it to 6 * 15 = 90. Redo gives 45 again, since 45 is
// already a multiple of 15.
TEST(Fill, UndoGoesThroughTheSetterAgain)
{
    test::TestDocument doc;
    JsonRecord record(test::parseObject(R"({"angle": 100})"));
    auto fill = PixelFill::decode(record);
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->angle(), 100) << "decoding does not normalise";
    fill->setDocument(&doc);
    fill->setAngle(45);
    endEventLoopTurn();
    doc.undo()->undo();
    EXPECT_EQ(fill->angle(), 90) << "undo calls the setter with 100, which normalises";
    doc.undo()->redo();
    EXPECT_EQ(fill->angle(), 45);
}

// The document exists but is never given to the fill. The values and the change signal must still
// work, and the document's undo stack must stay empty.
TEST(Fill, WithoutADocumentNothingIsRegistered)
{
    test::TestDocument doc;
    PixelFill fill;
    QSignalSpy changed(&fill, &Fill::styleTypeChanged);
    fill.setStyleType(4);
    fill.setColor1(kRed);
    endEventLoopTurn();
    EXPECT_EQ(fill.styleType(), 4);
    EXPECT_EQ(fill.color1(), kRed);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(doc.undo()->canUndo());
}

// The inner block destroys the document before the fill. The fill's pointer has to become null by
// itself, or the setAngle call below would use a dead object.
TEST(Fill, ADocumentThatIsGoneRegistersNothing)
{
    PixelFill fill;
    {
        test::TestDocument doc;
        fill.setDocument(&doc);
    }
    EXPECT_EQ(fill.document(), nullptr);
    fill.setAngle(30);
    EXPECT_EQ(fill.angle(), 30);
}

TEST(Fill, SwapColorsIsOneNamedStepAndSetsColor2First)
{
    test::TestDocument doc;
    BackgroundFill fill;
    // Set before setDocument, so these two changes leave no undo step and the count below can be
    // exactly 1.
    fill.setColor1(kRed);
    fill.setColor2(kBlue);
    fill.setDocument(&doc);

    // Records the order of the signals, since the final colours alone would not show which one was
    // set first.
    QStringList order;
    QObject::connect(&fill, &Fill::color1Changed, [&] { order << QStringLiteral("color1"); });
    QObject::connect(&fill, &Fill::color2Changed, [&] { order << QStringLiteral("color2"); });
    fill.swapColors();
    endEventLoopTurn();

    EXPECT_EQ(fill.color1(), kBlue);
    EXPECT_EQ(fill.color2(), kRed);
    EXPECT_EQ(order, (QStringList {QStringLiteral("color2"), QStringLiteral("color1")}));
    EXPECT_EQ(doc.undo()->undoCount(), 1);
    EXPECT_EQ(doc.undo()->undoActionName(), QStringLiteral("Change Background Fill Color"));
    // A single undo has to restore both colours; with one step per colour the fill would be left
    // half swapped.
    doc.undo()->undo();
    EXPECT_EQ(fill.color1(), kRed);
    EXPECT_EQ(fill.color2(), kBlue);
}

// One infinite channel is enough to have the whole colour ignored, so the fill keeps its initial
// black.
TEST(Fill, NonFiniteColoursAreIgnored)
{
    PixelFill fill;
    fill.setColor1(Color::fromSrgb(std::numeric_limits<double>::infinity(), 0, 0));
    EXPECT_EQ(fill.color1(), Color::fromSrgb(0, 0, 0));
}

// Each colour is written twice, as archived data and as hex text that includes alpha, so opaque
// black gives "#000000ff". The key order is checked on the encoded object itself, before it
// becomes a QJsonObject, which does not keep insertion order.
TEST(Fill, EncodesItsSixKeysInOrder)
{
    PixelFill fill;
    const json::Object encoded = fill.encode();
    EXPECT_EQ(test::keysOf(encoded),
              (QStringList {QStringLiteral("styleType"), QStringLiteral("color1AsData"), QStringLiteral("color2AsData"),
                            QStringLiteral("color1AsHex"), QStringLiteral("color2AsHex"), QStringLiteral("angle")}));
    const QJsonObject json = test::toQJson(encoded);
    EXPECT_EQ(json.value(QStringLiteral("styleType")), QJsonValue(0));
    EXPECT_EQ(json.value(QStringLiteral("color1AsHex")), QJsonValue(QStringLiteral("#000000ff")));
    EXPECT_EQ(json.value(QStringLiteral("color2AsHex")), QJsonValue(QStringLiteral("#000000ff")));
    EXPECT_EQ(json.value(QStringLiteral("angle")), QJsonValue(270));

    JsonRecord record(json);
    auto back = PixelFill::decode(record);
    ASSERT_TRUE(back) << record.error().toStdString();
    EXPECT_EQ(back->color1().toQColor(), fill.color1().toQColor());
    EXPECT_EQ(back->color1().model(), Color::Model::Rgb);
}

TEST(Fill, RoundTripKeepsEveryValue)
{
    BackgroundFill fill;
    fill.setStyleType(4);
    fill.setColor1(Color::fromSrgb(0.25, 0.5, 0.75, 0.5));
    fill.setColor2(Color::fromHexString(QStringLiteral("#123456")));
    fill.setAngle(135);
    JsonRecord record(test::toQJson(fill.encode()));
    auto back = BackgroundFill::decode(record);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->styleType(), 4);
    // The tight tolerance shows that the value does not come from the hex text. With two digits
    // per channel, 0.75 would be stored as 191 and read back as 191 / 255, about 0.749.
    EXPECT_NEAR(back->color1().blue(), 0.75, 1e-12);
    EXPECT_NEAR(back->color1().alpha(), 0.5, 1e-12);
    EXPECT_EQ(back->color2().toHexString(), QStringLiteral("#123456"));
    EXPECT_EQ(back->angle(), 135);
    // A colour read from the file is written back with the same bytes.
    EXPECT_EQ(test::jsonText(back->encode()), test::jsonText(fill.encode()));
}

// Unlike the export settings, a fill has no required keys: a missing key and a null one both leave
// the initial value in place.
TEST(Fill, DecodingAnEmptyRecordGivesTheInitialValues)
{
    JsonRecord pixelRecord(QJsonObject {});
    auto pixel = PixelFill::decode(pixelRecord);
    ASSERT_TRUE(pixel);
    EXPECT_EQ(test::jsonText(pixel->encode()), test::jsonText(PixelFill().encode()));
    JsonRecord backgroundRecord(test::parseObject(R"({"styleType": null, "color1AsData": null})"));
    auto background = BackgroundFill::decode(backgroundRecord);
    ASSERT_TRUE(background);
    EXPECT_EQ(background->color1(), Color::white());
    EXPECT_EQ(background->angle(), 270);
}

// The archive says red and the hex text says green, and red wins. The hex text is written beside
// the archive but does not decide the colour on reading.
TEST(Fill, ReadsOnlyTheArchivedColour)
{
    BackgroundFill source;
    source.setColor1(kRed);
    QJsonObject json = test::toQJson(source.encode());
    json.insert(QStringLiteral("color1AsHex"), QStringLiteral("#00ff00ff"));
    JsonRecord record(json);
    auto fill = BackgroundFill::decode(record);
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->color1().toHexString(), QStringLiteral("#ff0000"));

    // A hex key alone changes nothing.
    JsonRecord hexOnly(test::parseObject(R"({"color1AsHex": "#ff0000ff"})"));
    auto initial = BackgroundFill::decode(hexOnly);
    ASSERT_TRUE(initial);
    EXPECT_EQ(initial->color1(), Color::white());
}

// An archive that can be read but holds no colour is not an error. It gives black instead of the
// background's initial white, which still applies to color2 because its key is missing.
TEST(Fill, AnArchiveWithoutAColourReadsBlackEvenForTheBackground)
{
    const QByteArray archivedString = test::readFixture(QStringLiteral("archives/string.bplist"));
    // An empty fixture would turn this into a test of some other input, so it stops here.
    ASSERT_FALSE(archivedString.isEmpty());
    JsonRecord record(withArchivedColor({}, "color1AsData", archivedString));
    auto fill = BackgroundFill::decode(record);
    ASSERT_TRUE(fill) << record.error().toStdString();
    EXPECT_EQ(fill->color1().toHexString(), QStringLiteral("#000000"));
    EXPECT_EQ(fill->color2(), Color::white());
    // The bytes that held no colour are written back unchanged, and so is the hex text beside them.
    const QJsonObject written = test::toQJson(fill->encode());
    EXPECT_EQ(written.value(QStringLiteral("color1AsData")).toString(), QString::fromLatin1(archivedString.toBase64()));
    EXPECT_EQ(written.value(QStringLiteral("color1AsHex")).toString(), QStringLiteral("#000000ff"))
        << "no hex text was read, so black's is written";

    // The second round adds a hex text that does not match black. It must come back as it was
    // read, not recomputed from the colour in use.
    QJsonObject withHex = withArchivedColor({}, "color1AsData", archivedString);
    withHex.insert(QStringLiteral("color1AsHex"), QStringLiteral("#12ab34ff"));
    JsonRecord hexRecord(withHex);
    auto kept = BackgroundFill::decode(hexRecord);
    ASSERT_TRUE(kept);
    EXPECT_EQ(test::toQJson(kept->encode()).value(QStringLiteral("color1AsHex")).toString(),
              QStringLiteral("#12ab34ff"));
}

// Wrong types fail without conversion, as do text that is not base64 and bytes that are not an
// archive. This is the limit of the leniency above, where a readable archive without a colour
// still passes. A failure has to show both as a null result and in the record's failed().
TEST(Fill, RecordsThatFailTheRead)
{
    const char* cases[] = {
        R"({"styleType": "2"})",
        R"({"styleType": 1.5})",
        R"({"angle": true})",
        R"({"color1AsData": 12})",
        R"({"color2AsData": "not base64 !"})",
        R"({"color1AsData": "aGVsbG8gd29ybGQ="})", // base64 of bytes that are no archive
    };
    for (const char* text : cases) {
        JsonRecord record(test::parseObject(text));
        EXPECT_FALSE(PixelFill::decode(record)) << text;
        EXPECT_TRUE(record.failed()) << text;
    }
}
