/*
 * Pins down how a Color is written as hex text, read back from it, compared and handed to Qt as a
 * QColor. Tables of edge cases drive the two text directions, while the remaining tests cover what
 * equality takes into account beyond the visible channels. Writing clamps and rounds each channel
 * to a byte; reading is lenient and gives an opaque RGB colour for every listed text, even an
 * empty one.
 */
#include "platform/Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using wux::Color;

TEST(ColorText, HexTexts)
{
    struct Case
    {
        Color color;
        const char* withAlpha;
        const char* withoutAlpha;
    };
    // The fraction 0x12 / 255.0 has to return to exactly 12 in hex, so a byte survives the trip
    // through a double. NaN fits no range comparison, yet its channel must print as 00.
    const Case cases[] = {
        {Color::fromSrgb(1, 0, 0, 1), "#ff0000ff", "#ff0000"},
        {Color::white(), "#ffffffff", "#ffffff"},
        {Color::fromWhite(0, 0), "#00000000", "#000000"},
        {Color::fromSrgb(0.5, 0.5, 0.5, 0.5), "#80808080", "#808080"}, // 127.5 rounds away from zero
        {Color::fromSrgb(0x12 / 255.0, 0xab / 255.0, 0x0c / 255.0), "#12ab0cff", "#12ab0c"},
        {Color::fromSrgb(1.2, -0.3, 2.0, 1.5), "#ff00ffff", "#ff00ff"}, // out of range clamps
        {Color::fromSrgb(std::numeric_limits<double>::quiet_NaN(), 0, 0, 1), "#000000ff", "#000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.color.hexStringWithAlpha(), QString::fromLatin1(c.withAlpha)) << c.withAlpha;
        EXPECT_EQ(c.color.toHexString(), QString::fromLatin1(c.withoutAlpha)) << c.withoutAlpha;
    }
}

TEST(ColorText, ReadingHexText)
{
    struct Case
    {
        const char* text;
        int red, green, blue;
    };
    // The digits form one number whose lowest byte is blue, so the short text 12 gives blue 0x12
    // and not red. The last text has 22 digits, more than 64 bits can hold, and must still give
    // white.
    const Case cases[] = {
        {"ffc7fe", 0xff, 0xc7, 0xfe},
        {"#ffc7fe", 0xff, 0xc7, 0xfe},
        {" #D59600\n", 0xd5, 0x96, 0x00},
        {"aabbccdd", 0xbb, 0xcc, 0xdd}, // only the low 24 bits count
        {"#12zz", 0x00, 0x00, 0x12},    // reading stops at the first non-digit
        {"#xyz", 0, 0, 0},
        {"", 0, 0, 0},
        {"#", 0, 0, 0},
        {"ffffffffffffffffffffff", 0xff, 0xff, 0xff},
    };
    for (const Case& c : cases) {
        const Color color = Color::fromHexString(QString::fromLatin1(c.text));
        EXPECT_EQ(color.model(), Color::Model::Rgb) << c.text;
        EXPECT_DOUBLE_EQ(color.red(), c.red / 255.0) << c.text;
        EXPECT_DOUBLE_EQ(color.green(), c.green / 255.0) << c.text;
        EXPECT_DOUBLE_EQ(color.blue(), c.blue / 255.0) << c.text;
        EXPECT_DOUBLE_EQ(color.alpha(), 1.0) << c.text;
    }
}

TEST(ColorText, DesktopBlackAndWhiteAreWhiteLevels)
{
    EXPECT_EQ(Color(), Color::black());
    EXPECT_EQ(Color::black().model(), Color::Model::Gray);
    EXPECT_EQ(Color::white().toHexString(), QStringLiteral("#ffffff"));
    EXPECT_NE(Color::black(), Color::fromSrgb(0, 0, 0)) << "same hex text, different colour model";
}

TEST(ColorText, ArchivedDataTravelsWithTheColourAndCounts)
{
    const QByteArray bytes("archive");
    // The bytes take part in equality but leave the visible colour alone: the two colours differ,
    // while their QColors are the same.
    const Color kept = Color::fromSrgb(0.1, 0.2, 0.3).withArchivedData(bytes);
    EXPECT_EQ(kept.archivedData(), bytes);
    EXPECT_NE(kept, Color::fromSrgb(0.1, 0.2, 0.3));
    EXPECT_EQ(kept.toQColor(), Color::fromSrgb(0.1, 0.2, 0.3).toQColor());
}

TEST(ColorText, QColorsOfHugeComponentsStayFinite)
{
    // An archived colour may hold any float; QColor keeps components beyond 0..1 as 16-bit floats.
    const QColor huge = Color::fromSrgb(0.2, 2.67e20, -1e30).toQColor();
    EXPECT_TRUE(huge.isValid());
    // 65504 is the largest finite 16-bit float, so larger magnitudes must stop there instead of
    // turning into infinity.
    EXPECT_EQ(huge.greenF(), 65504.0f);
    EXPECT_EQ(huge.blueF(), -65504.0f);
    // 0.2 has no exact 16-bit float, hence the tolerance; 1.5 below has one and is compared
    // exactly.
    EXPECT_NEAR(huge.redF(), 0.2f, 1e-3f);
    EXPECT_EQ(Color::fromSrgb(0.25, 1.5, 0).toQColor().greenF(), 1.5f);
}
