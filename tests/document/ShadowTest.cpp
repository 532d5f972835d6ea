/*
 * Checks a shadow's switch, colour, length and angle along the two ways they can be changed. The
 * setters round lengths and angles and register undo steps with the document, while decoding from
 * JSON stores numbers as found. Colours have their own rule when decoded: one that cannot be read
 * shows as black but its original data is written back until a new colour is set. Tests that need
 * undo attach a test document first and end an event loop turn to close the step.
 */
#include "DesignTestSupport.h"
#include "document/Shadow.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace wux;
using wux::test::endEventLoopTurn;

TEST(Shadow, Construction)
{
    Shadow outer(2.5f);
    EXPECT_FLOAT_EQ(outer.length(), 2.5f);
    EXPECT_EQ(outer.angle(), 270);
    EXPECT_EQ(outer.color(), Color::black());
    EXPECT_FALSE(outer.isUsed());
    // The constructor rounds like the setter: 0.07 is 1.4 steps of 0.05, which gives one step.
    EXPECT_FLOAT_EQ(Shadow(0.07f).length(), 0.05f);
}

TEST(Shadow, LengthIsRoundedToStepsOf005)
{
    // Halves round away from zero: 0.025 is half a step and becomes 0.05, while 0.024 becomes 0.
    // Negative lengths are allowed. The last pair leaves -0.05 behind, which the check after the
    // loop relies on.
    const std::pair<float, float> cases[] = {{0.07f, 0.05f}, {0.12f, 0.1f},  {0.025f, 0.05f},
                                             {2.5f, 2.5f},   {0.024f, 0.0f}, {-0.03f, -0.05f}};
    Shadow shadow(0.0f);
    for (const auto& [given, stored] : cases) {
        shadow.setLength(given);
        EXPECT_FLOAT_EQ(shadow.length(), stored) << given;
    }
    shadow.setLength(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(shadow.length(), -0.05f) << "a number that is not finite is ignored";
}

TEST(Shadow, AngleIsNormalised)
{
    Shadow shadow(0.0f);
    // Angles drop to a multiple of 15 towards zero, so 100 gives 90, not the nearer 105, and -20
    // gives -15. Full turns are removed, so 360 becomes 0 and 375 becomes 15.
    for (const auto& [given, stored] : {std::pair<qint64, qint64> {100, 90}, {-20, -15}, {360, 0}, {375, 15}}) {
        shadow.setAngle(given);
        EXPECT_EQ(shadow.angle(), stored) << given;
    }
}

TEST(Shadow, ChangesAreUnnamedSteps)
{
    test::TestDocument doc;
    Shadow shadow(0.0f);
    shadow.setDocument(&doc);
    shadow.setIsUsed(true);
    // Changes made within one turn of the event loop share a step, so the turn must end before the
    // steps are counted.
    endEventLoopTurn();
    EXPECT_EQ(doc.undo()->undoCount(), 1);
    EXPECT_EQ(doc.undo()->undoMenuItemTitle(), QStringLiteral("Undo"));
    doc.undo()->undo();
    EXPECT_FALSE(shadow.isUsed());
    EXPECT_TRUE(doc.undo()->canRedo());

    // The undo above left no steps, so the count of 1 below comes from this call alone.
    shadow.setLength(shadow.length());
    endEventLoopTurn();
    EXPECT_EQ(doc.undo()->undoCount(), 1) << "the same length registers a step too";
    shadow.setColor(Color::fromSrgb(0, 1, 0));
    shadow.setAngle(45);
    endEventLoopTurn();
    // Colour and angle were set in the same turn, so a single undo takes back both.
    doc.undo()->undo();
    EXPECT_EQ(shadow.color(), Color::black());
    EXPECT_EQ(shadow.angle(), 270);
}

TEST(Shadow, DecodingStoresValuesAsFound)
{
    // The setters would turn 0.33 into 0.35 and 100 into 90; decoding keeps both unchanged.
    JsonRecord record(test::parseObject(R"({"isUsed": true, "length": 0.33, "angle": 100})"));
    auto shadow = Shadow::decode(record);
    ASSERT_TRUE(shadow);
    EXPECT_TRUE(shadow->isUsed());
    EXPECT_FLOAT_EQ(shadow->length(), 0.33f);
    EXPECT_EQ(shadow->angle(), 100);
}

TEST(Shadow, DecodingAnEmptyRecord)
{
    JsonRecord record(QJsonObject {});
    auto shadow = Shadow::decode(record);
    ASSERT_TRUE(shadow);
    EXPECT_FALSE(shadow->isUsed());
    EXPECT_EQ(shadow->color(), Color::black());
    EXPECT_FLOAT_EQ(shadow->length(), 0.0f);
    EXPECT_EQ(shadow->angle(), 270);
}

TEST(Shadow, ColourProblemsReadAsBlackAndNeverFail)
{
    // The colour is in turn a number, bytes that hold no colour, text that is not Base64, and
    // null. The length beside it shows that the rest of the record is still read.
    const char* cases[] = {
        R"({"colorAsData": 5, "length": 1})",
        R"({"colorAsData": "aGVsbG8gd29ybGQ=", "length": 1})",
        R"({"colorAsData": "%%%", "length": 1})",
        R"({"colorAsData": null, "length": 1})",
    };
    for (const char* text : cases) {
        JsonRecord record(test::parseObject(text));
        auto shadow = Shadow::decode(record);
        ASSERT_TRUE(shadow) << text;
        EXPECT_EQ(shadow->color().toHexString(), QStringLiteral("#000000")) << text;
        EXPECT_FLOAT_EQ(shadow->length(), 1.0f) << text;
    }
}

TEST(Shadow, UndecodableColourBytesAreWrittenBackUnchanged)
{
    JsonRecord record(test::parseObject(R"({"colorAsData": "aGVsbG8gd29ybGQ=", "colorAsHex": "#336699cc"})"));
    auto shadow = Shadow::decode(record);
    ASSERT_TRUE(shadow);
    const QJsonObject kept = test::toQJson(shadow->encode());
    EXPECT_EQ(kept.value(QStringLiteral("colorAsData")).toString(), QStringLiteral("aGVsbG8gd29ybGQ="));
    EXPECT_EQ(kept.value(QStringLiteral("colorAsHex")).toString(), QStringLiteral("#336699cc"))
        << "the hex text beside the kept bytes is kept too";
    // Setting a colour drops the kept bytes and the kept hex text together, so the two cannot
    // disagree.
    shadow->setColor(Color::fromSrgb(1, 0, 0));
    const QJsonObject replaced = test::toQJson(shadow->encode());
    EXPECT_NE(replaced.value(QStringLiteral("colorAsData")).toString(), QStringLiteral("aGVsbG8gd29ybGQ="))
        << "a colour the user set replaces the kept bytes";
    EXPECT_EQ(replaced.value(QStringLiteral("colorAsHex")).toString(), QStringLiteral("#ff0000ff"));
}

TEST(Shadow, WrongTypesFailTheRead)
{
    // Unlike a bad colour, a wrong type here refuses the whole shadow: there is no conversion from
    // text to number, from 1 to true, or from 1.5 to an integer.
    for (const char* text : {R"({"length": "1"})", R"({"isUsed": 1})", R"({"angle": 1.5})"}) {
        JsonRecord record(test::parseObject(text));
        EXPECT_FALSE(Shadow::decode(record)) << text;
    }
}

TEST(Shadow, EncodingANewOuterShadow)
{
    Shadow shadow(2.5f);
    const json::Object encoded = shadow.encode();
    // The key order is part of the check, so it is taken from the encoded object; QJsonObject
    // sorts its keys and would lose it.
    EXPECT_EQ(test::keysOf(encoded),
              (QStringList {QStringLiteral("isUsed"), QStringLiteral("colorAsHex"), QStringLiteral("colorAsData"),
                            QStringLiteral("length"), QStringLiteral("angle")}));
    const QJsonObject json = test::toQJson(encoded);
    EXPECT_EQ(json.value(QStringLiteral("isUsed")), QJsonValue(false));
    EXPECT_EQ(json.value(QStringLiteral("colorAsHex")), QJsonValue(QStringLiteral("#000000ff")));
    EXPECT_EQ(json.value(QStringLiteral("length")), QJsonValue(2.5));
    EXPECT_EQ(json.value(QStringLiteral("angle")), QJsonValue(270));
    JsonRecord record(json);
    auto back = Shadow::decode(record);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->color().model(), Color::Model::Gray) << "the desktop's black is archived as a white level";
    EXPECT_DOUBLE_EQ(back->color().red(), 0.0);
}
