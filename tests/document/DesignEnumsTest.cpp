/*
 * Checks the conversions from raw integers to the design enums at the ends of their ranges and
 * just past them, and counts the pixel styles that have a preset.
 */
#include "document/DesignEnums.h"

#include <gtest/gtest.h>

using namespace wux;

TEST(DesignEnums, FileExtensions)
{
    const char* expected[] = {"png", "jpg", "gif", "bmp", "tiff", "heic", "svg", "pdf"};
    for (qint64 raw = 0; raw < 8; ++raw) {
        EXPECT_EQ(fileExtension(raw), QString::fromLatin1(expected[raw]));
        ASSERT_TRUE(fileTypeTagFromRawValue(raw).has_value());
        EXPECT_EQ(rawValue(*fileTypeTagFromRawValue(raw)), raw);
    }
    // The two functions treat a number without a case differently: 8, one past the last case,
    // still gets the extension of case 0, while the conversion to a tag gives an empty optional.
    for (qint64 raw : {8LL, -1LL, 100LL, 9LL}) {
        EXPECT_EQ(fileExtension(raw), QStringLiteral("png")) << raw;
        EXPECT_FALSE(fileTypeTagFromRawValue(raw).has_value()) << raw;
    }
}

TEST(DesignEnums, RangesOfTheCases)
{
    EXPECT_EQ(errorCorrectionLevelFromRawValue(3), ErrorCorrectionLevel::H);
    EXPECT_FALSE(errorCorrectionLevelFromRawValue(4).has_value());
    EXPECT_FALSE(errorCorrectionLevelFromRawValue(-1).has_value());
    EXPECT_EQ(pixelStyleFromRawValue(13), PixelStyle::DIAGONAL_STRIPES2);
    EXPECT_FALSE(pixelStyleFromRawValue(14).has_value());
    EXPECT_FALSE(pixelStyleFromRawValue(-5).has_value());
}

TEST(DesignEnums, PresetStyles)
{
    int withPreset = 0;
    // The dereference needs 0 to 13 to be free of gaps, since a missing case would give an empty
    // optional here.
    for (qint64 raw = 0; raw <= 13; ++raw)
        withPreset += pixelStyleHasPreset(*pixelStyleFromRawValue(raw)) ? 1 : 0;
    EXPECT_EQ(withPreset, 3);
    EXPECT_TRUE(pixelStyleHasPreset(PixelStyle::VALENTINE));
    EXPECT_TRUE(pixelStyleHasPreset(PixelStyle::EASTER));
    EXPECT_TRUE(pixelStyleHasPreset(PixelStyle::TRIANGLED));
}
