/*
 * Checks the three type numbers and three eye colours of AllignmentPatterns: their starting
 * values, their undo steps and their stored form. Undo is tested with a document attached, where
 * ending an event loop turn closes the step that the setters before it opened. The storage tests
 * need no document; they pass records through encode and decode, covering missing, damaged and
 * mistyped values.
 */
#include "DesignTestSupport.h"
#include "document/AllignmentPatterns.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace wux;
using wux::test::endEventLoopTurn;

TEST(AllignmentPatterns, InitialValues)
{
    AllignmentPatterns patterns;
    EXPECT_EQ(patterns.colorOverrideType(), 0);
    EXPECT_EQ(patterns.fillOverrideType(), 0);
    EXPECT_EQ(patterns.styleType(), 0);
    EXPECT_EQ(patterns.primaryEyeColor(), Color::black());
    EXPECT_EQ(patterns.eyeColor2(), Color::black());
    EXPECT_EQ(patterns.eyeColor3(), Color::black());
}

TEST(AllignmentPatterns, SettersStoreAnyValueAsUnnamedSteps)
{
    test::TestDocument doc;
    AllignmentPatterns patterns;
    patterns.setDocument(&doc);
    // A single change in its own turn gives one step with an empty action name, and undoing it
    // makes it available for redo.
    patterns.setColorOverrideType(3);
    endEventLoopTurn();
    EXPECT_EQ(doc.undo()->undoCount(), 1);
    EXPECT_EQ(doc.undo()->undoActionName(), QString());
    doc.undo()->undo();
    EXPECT_EQ(patterns.colorOverrideType(), 0);
    EXPECT_TRUE(doc.undo()->canRedo());

    patterns.setStyleType(12);
    // 12 is stored as given, with no clamping to a known range.
    EXPECT_EQ(patterns.styleType(), 12);
    // Sets the colour it already has, in the middle of real changes, which must not disturb the
    // undo below.
    patterns.setEyeColor2(patterns.eyeColor2());
    patterns.setFillOverrideType(-4);
    patterns.setPrimaryEyeColor(Color::fromSrgb(1, 0, 0));
    patterns.setEyeColor3(Color::fromSrgb(0, 0, 1));
    endEventLoopTurn();
    // One undo takes back everything set since the last turn ended, so all four changed fields
    // return to their starting values together.
    doc.undo()->undo();
    EXPECT_EQ(patterns.styleType(), 0);
    EXPECT_EQ(patterns.fillOverrideType(), 0);
    EXPECT_EQ(patterns.primaryEyeColor(), Color::black());
    EXPECT_EQ(patterns.eyeColor3(), Color::black());
}

TEST(AllignmentPatterns, Decoding)
{
    // A missing key is no error: the field keeps its starting value, here 0 or black.
    JsonRecord record(test::parseObject(R"({"styleType": 4})"));
    auto patterns = AllignmentPatterns::decode(record);
    ASSERT_TRUE(patterns);
    EXPECT_EQ(patterns->styleType(), 4);
    EXPECT_EQ(patterns->colorOverrideType(), 0);
    EXPECT_EQ(patterns->fillOverrideType(), 0);
    EXPECT_EQ(patterns->eyeColor3(), Color::black());

    // Bytes that cannot be read as a stored colour fail the whole object, and the error names the
    // key at fault.
    JsonRecord damaged(test::parseObject(R"({"eyeColor3AsData": "aGVsbG8gd29ybGQ="})"));
    EXPECT_FALSE(AllignmentPatterns::decode(damaged));
    EXPECT_TRUE(damaged.error().contains(QStringLiteral("eyeColor3AsData")));

    // An archive that can be read but holds a string instead of a colour is treated differently
    // from damaged bytes: decoding succeeds and the colour becomes black.
    const QByteArray archivedString = test::readFixture(QStringLiteral("archives/string.bplist"));
    QJsonObject noColour;
    noColour.insert(QStringLiteral("eyeColor3AsData"), QString::fromLatin1(archivedString.toBase64()));
    JsonRecord noColourRecord(noColour);
    auto black = AllignmentPatterns::decode(noColourRecord);
    ASSERT_TRUE(black);
    EXPECT_EQ(black->eyeColor3().toHexString(), QStringLiteral("#000000"));

    // Numbers in quotes are not converted.
    JsonRecord wrongType(test::parseObject(R"({"colorOverrideType": "1"})"));
    EXPECT_FALSE(AllignmentPatterns::decode(wrongType));
}

TEST(AllignmentPatterns, EncodingKeepsTheKeyOrder)
{
    AllignmentPatterns patterns;
    const json::Object encoded = patterns.encode();
    // Taken from the encoded object itself, because QJsonObject sorts its keys and would hide the
    // order. Each colour is written twice, first as data and later as hex.
    EXPECT_EQ(test::keysOf(encoded),
              (QStringList {QStringLiteral("colorOverrideType"), QStringLiteral("fillOverrideType"),
                            QStringLiteral("styleType"), QStringLiteral("primaryEyeColorAsData"),
                            QStringLiteral("eyeColor2AsData"), QStringLiteral("eyeColor3AsData"),
                            QStringLiteral("primaryEyeColorAsHex"), QStringLiteral("eyeColor2AsHex"),
                            QStringLiteral("eyeColor3AsHex")}));
    const QJsonObject json = test::toQJson(encoded);
    for (const char* key : {"primaryEyeColorAsHex", "eyeColor2AsHex", "eyeColor3AsHex"})
        EXPECT_EQ(json.value(QLatin1String(key)), QJsonValue(QStringLiteral("#000000ff"))) << key;
    for (const char* key : {"colorOverrideType", "fillOverrideType", "styleType"})
        EXPECT_EQ(json.value(QLatin1String(key)), QJsonValue(0)) << key;
}

TEST(AllignmentPatterns, RoundTrip)
{
    AllignmentPatterns patterns;
    patterns.setColorOverrideType(3);
    patterns.setFillOverrideType(2);
    patterns.setStyleType(9);
    // Upper-case digits are accepted on input, while toHexString answers in lower case, as the
    // comparisons below expect. The three colours differ, so a mix-up between their keys would
    // show.
    patterns.setPrimaryEyeColor(Color::fromHexString(QStringLiteral("#D59600")));
    patterns.setEyeColor2(Color::fromHexString(QStringLiteral("#D35794")));
    patterns.setEyeColor3(Color::fromHexString(QStringLiteral("#2B96C5")));
    JsonRecord record(test::toQJson(patterns.encode()));
    auto back = AllignmentPatterns::decode(record);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->styleType(), 9);
    EXPECT_EQ(back->fillOverrideType(), 2);
    EXPECT_EQ(back->primaryEyeColor().toHexString(), QStringLiteral("#d59600"));
    EXPECT_EQ(back->eyeColor2().toHexString(), QStringLiteral("#d35794"));
    EXPECT_EQ(back->eyeColor3().toHexString(), QStringLiteral("#2b96c5"));
}
