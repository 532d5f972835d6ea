/*
 * Checks where hearts and eggs are placed on a QR symbol, which picture each spot gets and how the
 * pictures are painted. The placement tests feed a small hand-made mask, finder points and a
 * scripted or seeded random source to seasonalPlacements, then compare rectangles and names. The
 * painting test repeats that call with the seed it hands to insertImages, so the returned
 * rectangles tell it which pixels to sample. The last two tests compare the picture files in the
 * source tree with fixed sizes and with the compiled-in resources.
 */
#include "EngineTestSupport.h"
#include "engine/ControlPoints.h"
#include "engine/DrawGeometry.h"
#include "engine/RandomSource.h"
#include "engine/SeasonalImages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <vector>

using namespace wux;

namespace {

// Hands out a fixed sequence, each value taken modulo the bound.
class SequenceRandom : public RandomSource
{
public:
    // The list must not be empty, because uniform takes the running index modulo its size.
    explicit SequenceRandom(std::vector<std::uint32_t> values)
        : m_values(std::move(values))
    {
    }
    std::uint32_t uniform(std::uint32_t bound) override
    {
        // The index wraps, so a short list repeats. A value is used up even when the bound is 0,
        // where the result is 0 instead of a division by zero.
        const std::uint32_t value = m_values[m_next++ % m_values.size()];
        return bound ? value % bound : 0;
    }

private:
    std::vector<std::uint32_t> m_values;
    std::size_t m_next = 0;
};

// A 21-module mask with isolated dark modules at (10, 12) and (15, 10), a linked pair at (5, 8)-(5, 9).
std::vector<std::uint8_t> sampleMask()
{
    // Cells are stored row by row from the top, at row * 21 + column. An isolated dark module is
    // 16 alone; the linked pair carries 16 plus 2 and 16 plus 1, and must get no picture.
    std::vector<std::uint8_t> mask(21 * 21, 0);
    mask[10 * 21 + 12] = 16;
    mask[15 * 21 + 10] = 16;
    mask[5 * 21 + 8] = 18;
    mask[5 * 21 + 9] = 17;
    return mask;
}

std::shared_ptr<const ControlPoints> finderPoints()
{
    const QRPoint points[] = {{2, 4}, {2, 18}, {16, 4}};
    return ControlPoints::pointsWithQRPoints(points, 3);
}

QStringList allNames()
{
    QStringList names;
    for (int i = 1; i <= 4; ++i)
        names << QStringLiteral("heart_%1.png").arg(i);
    for (int shape = 1; shape <= 3; ++shape)
        for (int pattern = 1; pattern <= 3; ++pattern)
            names << QStringLiteral("egg_%1_%2.png").arg(shape).arg(pattern);
    return names;
}

// Reads the picture from the source tree, not from the compiled-in resources, so the two can be
// compared.
QString sourceImagePath(const QString& name)
{
    return test::fixturePath(QStringLiteral("../../src/resources/seasonal/") + name);
}

} // namespace

TEST(SeasonalImages, HeartsOnIsolatedModulesAndFinderCentres)
{
    const DrawGeometry g = DrawGeometry::make(21, 10, 0, 3);
    const std::vector<std::uint8_t> mask = sampleMask();
    const auto points = finderPoints();
    // With four hearts each value picks value % 4 + 1, so 1, 0, 3, 2, 5 give hearts 2, 1, 4, 3 and
    // 2.
    SequenceRandom random({1, 0, 3, 2, 5});
    const std::vector<SeasonalPlacement> placements = seasonalPlacements(g, mask.data(), points.get(), random);
    // Order matters: modules come first in mask order, then the finder centres. Rectangles have y
    // pointing up, with a border of 20: row 15, column 10 starts at x = 20 + 100 and y = 20 + (20
    // - 15) * 10 = 70, and growing it by 1 on each side gives (119, 69, 12, 12). Finder hearts are
    // 40 wide, centred for example on (55, 195).
    EXPECT_EQ(placements,
              (std::vector<SeasonalPlacement> {
                  {QRectF(139, 119, 12, 12), QStringLiteral("heart_2.png")},
                  {QRectF(119, 69, 12, 12), QStringLiteral("heart_1.png")},
                  {QRectF(35, 175, 40, 40), QStringLiteral("heart_4.png")},
                  {QRectF(35, 35, 40, 40), QStringLiteral("heart_3.png")},
                  {QRectF(175, 175, 40, 40), QStringLiteral("heart_2.png")},
              }));
}

TEST(SeasonalImages, EggsOnIsolatedModulesOnly)
{
    const DrawGeometry g = DrawGeometry::make(21, 14, 0, 4);
    const std::vector<std::uint8_t> mask = sampleMask();
    const auto points = finderPoints();
    // One draw picks among nine eggs: 0 is shape 1, pattern 1, and 8 is shape 8 / 3 + 1 = 3,
    // pattern 8 % 3 + 1 = 3.
    SequenceRandom random({0, 8, 4});
    const std::vector<SeasonalPlacement> placements = seasonalPlacements(g, mask.data(), points.get(), random);
    // Finder points are passed but add no eggs. The count is asserted because the lines below
    // index the vector.
    ASSERT_EQ(placements.size(), 2u);
    // Cell (10, 12) at pr 14: (28 + 168, 28 + 140); the egg is 16 wide, 9 × 16 / 7 high, 2 pixels lower.
    EXPECT_EQ(placements[0].name, u"egg_1_1.png");
    EXPECT_DOUBLE_EQ(placements[0].rect.x(), 195);
    // 168 less 1 for the wider egg and 2 for the shift, with y pointing up.
    EXPECT_DOUBLE_EQ(placements[0].rect.y(), 165);
    EXPECT_DOUBLE_EQ(placements[0].rect.width(), 16);
    EXPECT_DOUBLE_EQ(placements[0].rect.height(), 9.0 * 16 / 7);
    EXPECT_EQ(placements[1].name, u"egg_3_3.png");
}

TEST(SeasonalImages, NothingForOtherStylesOrWithoutAMask)
{
    const std::vector<std::uint8_t> mask = sampleMask();
    const auto points = finderPoints();
    SequenceRandom random({0});
    // Styles 3 and 4 are the ones that place pictures in these tests; -1 and 14 check values just
    // outside 0 to 13.
    for (const std::int32_t style : {0, 1, 5, -1, 14})
        EXPECT_TRUE(seasonalPlacements(DrawGeometry::make(21, 10, 0, style), mask.data(), points.get(), random).empty())
            << style;
    EXPECT_TRUE(seasonalPlacements(DrawGeometry::make(21, 10, 0, 3), nullptr, points.get(), random).empty());
    // Without reference points only the modules get hearts.
    EXPECT_EQ(seasonalPlacements(DrawGeometry::make(21, 10, 0, 3), mask.data(), nullptr, random).size(), 2u);
}

TEST(SeasonalImages, SameSeedSamePicks)
{
    const DrawGeometry g = DrawGeometry::make(21, 10, 0, 4);
    std::vector<std::uint8_t> mask(21 * 21, 0);
    // 21 is odd, so every second index gives a checkerboard, in which no two dark cells share a
    // side.
    for (std::size_t i = 0; i < mask.size(); i += 2)
        mask[i] = 16;
    DefaultRandomSource first(42);
    DefaultRandomSource second(42);
    const auto a = seasonalPlacements(g, mask.data(), nullptr, first);
    const auto b = seasonalPlacements(g, mask.data(), nullptr, second);
    EXPECT_EQ(a, b);
    QSet<QString> seen;
    for (const SeasonalPlacement& placement : a) {
        EXPECT_TRUE(allNames().contains(placement.name)) << placement.name.toStdString();
        seen.insert(placement.name);
    }
    EXPECT_EQ(seen.size(), 9); // 221 picks reach every egg
}

TEST(SeasonalImages, DrawsLoadedImagesUprightAndSkipsTheOthers)
{
    const DrawGeometry g = DrawGeometry::make(21, 10, 0, 3);
    const std::vector<std::uint8_t> mask = sampleMask();
    const auto points = finderPoints();
    // Top half red, bottom half blue; only heart_1 and heart_2 load.
    QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            picture.setPixel(x, y, QColor(Qt::red).rgba());
    QStringList asked;
    const auto load = [&](const QString& name) {
        asked << name;
        return name == u"heart_1.png" || name == u"heart_2.png" ? picture : QImage();
    };

    DefaultRandomSource random(7);
    // The seed must equal the 7 given to insertImages below, or the names and rectangles would not
    // match what is painted.
    const auto placements = seasonalPlacements(g, mask.data(), points.get(), random);
    QImage image(g.imageResolution, g.imageResolution, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; clearing it makes a skipped picture read back as 0.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        painter.setTransform(yUpTransform(g.imageResolution));
        insertImages(painter, g, mask.data(), points.get(), 7, load);
    }
    for (const SeasonalPlacement& placement : placements) {
        const QPointF centre = placement.rect.center();
        const int column = int(centre.x());
        // In y-up coordinates the rectangle's bottom() is its upper edge on screen. For a heart
        // from y = 119 to 131 in a 250 pixel image, the samples are rows 250 - 129 = 121, which
        // must be red, and 250 - 121 = 129, which must be blue. Staying 2 pixels inside avoids the
        // edges.
        const QRgb top = image.pixel(column, int(g.imageResolution - (placement.rect.bottom() - 2)));
        const QRgb bottom = image.pixel(column, int(g.imageResolution - (placement.rect.top() + 2)));
        const bool loads = placement.name == u"heart_1.png" || placement.name == u"heart_2.png";
        EXPECT_EQ(top, loads ? QColor(Qt::red).rgba() : 0u) << placement.name.toStdString();
        EXPECT_EQ(bottom, loads ? QColor(Qt::blue).rgba() : 0u) << placement.name.toStdString();
    }
    // Each name is loaded once per pass.
    EXPECT_EQ(asked.size(), QSet<QString>(asked.begin(), asked.end()).size());
}

TEST(SeasonalImages, CommittedImagesAreSmallAndTransparentAroundTheShape)
{
    for (const QString& name : allNames()) {
        const QImage image(sourceImagePath(name));
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        // The egg's 56 by 72 has the 7 to 9 ratio of the egg rectangles, so drawing does not
        // distort it.
        const QSize expected = name.startsWith(u"heart") ? QSize(64, 64) : QSize(56, 72);
        EXPECT_EQ(image.size(), expected) << name.toStdString();
        EXPECT_TRUE(image.hasAlphaChannel()) << name.toStdString();
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << name.toStdString();
        EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255) << name.toStdString();
    }
}

TEST(SeasonalImages, EveryImageIsCompiledIn)
{
    if (!QFile::exists(QStringLiteral(":/seasonal/heart_1.png")))
        GTEST_SKIP() << "the resources are not linked into this test binary";
    for (const QString& name : allNames()) {
        const QImage image = loadSeasonalResource(name);
        // Two null images compare equal, so the comparison below would not notice a picture
        // missing from both places.
        EXPECT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_EQ(image, QImage(sourceImagePath(name))) << name.toStdString();
    }
    // An unknown name must give a null image, which the drawing skips.
    EXPECT_TRUE(loadSeasonalResource(QStringLiteral("heart_5.png")).isNull());
}
