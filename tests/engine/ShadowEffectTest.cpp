#include "engine/DrawGeometry.h"
#include "engine/ShadowEffect.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <array>
#include <cmath>
#include <functional>
#include <optional>

using namespace wux;

namespace {

QImage opaqueSquare(int side, QColor color = Qt::black)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

double alphaAt(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) / 255.0;
}

} // namespace

TEST(ShadowEffectTest, DesignShadowOffsetFollowsTheAngle)
{
    // Length 2.5 at pr 10 casts 2.5 pixels; y is upward.
    struct Case
    {
        int angle;
        QPointF offset;
    };
    const Case cases[] = {
        {0, {0, 2.5}}, {90, {2.5, 0}}, {180, {0, -2.5}}, {270, {-2.5, 0}}, {-90, {-2.5, 0}}, {45, {1.7678, 1.7678}},
    };
    for (const Case& c : cases) {
        const ShadowParameters shadow = designShadow(Qt::black, 2.5f, c.angle, 10, 10.0 / 3);
        EXPECT_NEAR(shadow.offset.x(), c.offset.x(), 1e-4) << c.angle;
        EXPECT_NEAR(shadow.offset.y(), c.offset.y(), 1e-4) << c.angle;
        EXPECT_DOUBLE_EQ(shadow.blurRadius, 10.0 / 3);
    }
}

TEST(ShadowEffectTest, DesignShadowColourIsOpaque)
{
    const ShadowParameters shadow = designShadow(QColor(10, 20, 30, 128), 1, 0, 10, 1);
    EXPECT_EQ(shadow.color, QColor(10, 20, 30, 255));
}

TEST(ShadowEffectTest, UnblurredShadowIsTheTintedAlpha)
{
    QImage source(6, 4, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::transparent);
    source.setPixel(2, 1, qRgba(0, 0, 0, 255));
    source.setPixel(3, 1, qRgba(0, 0, 0, 128));
    int margin = -1;
    const QImage shade = shadowImage(source, QColor(0, 0, 255), 0, &margin);
    EXPECT_EQ(margin, 1);
    ASSERT_EQ(shade.size(), QSize(8, 6));
    EXPECT_EQ(shade.pixel(3, 2), qRgba(0, 0, 255, 255));
    EXPECT_EQ(qAlpha(shade.pixel(4, 2)), 128);
    EXPECT_EQ(qAlpha(shade.pixel(5, 2)), 0);
    EXPECT_EQ(qAlpha(shade.pixel(0, 0)), 0);
}

TEST(ShadowEffectTest, ShadowColourAlphaScalesTheShadow)
{
    const QImage shade = shadowImage(opaqueSquare(3), QColor(0, 0, 0, 64), 0, nullptr);
    EXPECT_EQ(qAlpha(shade.pixel(2, 2)), 64);
}

TEST(ShadowEffectTest, BlurIsAGaussianOfHalfTheRadius)
{
    // A wide opaque block: across its left edge the blurred alpha follows the Gaussian's
    // distribution function with sigma = blur / 2 = 4.
    QImage block(80, 80, QImage::Format_ARGB32_Premultiplied);
    block.fill(Qt::transparent);
    QPainter painter(&block);
    painter.fillRect(40, 0, 40, 80, Qt::black);
    painter.end();
    int margin = 0;
    const QImage shade = shadowImage(block, Qt::black, 8, &margin);
    EXPECT_EQ(margin, 13);
    const int row = 40 + margin;
    const int edge = 40 + margin; // first opaque column
    const auto phi = [](double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); };
    for (const int dx : {-8, -4, 0, 4, 8}) {
        // Column centre relative to the edge.
        const double z = (dx + 0.5) / 4.0;
        EXPECT_NEAR(alphaAt(shade, edge + dx, row), phi(z), 0.04) << dx;
    }
}

TEST(ShadowEffectTest, BlurKeepsTheAmountOfShadow)
{
    QImage dot(5, 5, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::transparent);
    dot.setPixel(2, 2, qRgba(0, 0, 0, 255));
    dot.setPixel(3, 2, qRgba(0, 0, 0, 255));
    int margin = 0;
    const QImage shade = shadowImage(dot, Qt::black, 6, &margin);
    double total = 0;
    for (int y = 0; y < shade.height(); ++y) {
        for (int x = 0; x < shade.width(); ++x)
            total += alphaAt(shade, x, y);
    }
    EXPECT_NEAR(total, 2.0, 0.1);
    // Spread out: the source pixel keeps only a part.
    EXPECT_LT(alphaAt(shade, 2 + margin, 2 + margin), 0.2);
}

TEST(ShadowEffectTest, NullSourceGivesNullShadow)
{
    int margin = 0;
    EXPECT_TRUE(shadowImage(QImage(), Qt::black, 4, &margin).isNull());
}

TEST(ShadowEffectTest, DrawsTheShadowOffsetUpwardAndTheImageOnTop)
{
    // A 40-pixel canvas with the y-up transform; a red 10-pixel square at (10, 10) with a blue shadow
    // cast (+10, +10): to the right and up, that is to smaller rows of the image.
    QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setTransform(yUpTransform(40));
    ShadowParameters shadow;
    shadow.offset = QPointF(10, 10);
    shadow.blurRadius = 0;
    shadow.color = Qt::blue;
    drawImageWithShadow(painter, QRectF(10, 10, 10, 10), opaqueSquare(10, Qt::red), shadow);
    painter.end();
    // Image rows: the square covers rows 20..29, columns 10..19; the shadow rows 10..19, columns 20..29.
    EXPECT_EQ(canvas.pixel(15, 25), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(25, 15), qRgb(0, 0, 255));
    EXPECT_EQ(canvas.pixel(15, 15), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(25, 25), qRgb(255, 255, 255));
}

TEST(ShadowEffectTest, ImageCoversItsOwnShadow)
{
    QImage canvas(30, 30, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setTransform(yUpTransform(30));
    ShadowParameters shadow;
    shadow.offset = QPointF(3, 0);
    shadow.blurRadius = 0;
    shadow.color = Qt::blue;
    drawImageWithShadow(painter, QRectF(10, 10, 10, 10), opaqueSquare(10, Qt::red), shadow);
    painter.end();
    EXPECT_EQ(canvas.pixel(19, 15), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(21, 15), qRgb(0, 0, 255));
    EXPECT_EQ(canvas.pixel(8, 15), qRgb(255, 255, 255));
}

// Shadows of one size drawn in turn (a full block, then a lone dot far from where the block was)
// look exactly like each shadow made on its own and drawn with the image over it.
TEST(ShadowEffectTest, ShadowsDrawnInTurnLookLikeFreshOnes)
{
    QImage block(60, 50, QImage::Format_ARGB32_Premultiplied);
    block.fill(Qt::transparent);
    for (int y = 5; y < 45; ++y) {
        for (int x = 5; x < 55; ++x)
            block.setPixel(x, y, qRgba(0, 0, 0, 255));
    }
    QImage dot(60, 50, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::transparent);
    dot.setPixel(57, 2, qRgba(0, 0, 128, 128));
    const QImage empty = [] {
        QImage image(60, 50, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    }();
    ShadowParameters shadow;
    shadow.offset = QPointF(2.5, 1);
    shadow.blurRadius = 10.0 / 3;
    shadow.color = Qt::black;
    const QRectF rect(0, 0, 60, 50);
    const auto canvasWith = [&rect](const std::function<void(QPainter&)>& paint) {
        QImage canvas(60, 50, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(yUpTransform(50));
        paint(painter);
        painter.end();
        return canvas;
    };
    for (const QImage& image : {block, dot, empty, block}) {
        const QImage drawn = canvasWith([&](QPainter& p) { drawImageWithShadow(p, rect, image, shadow); });
        const QImage expected = canvasWith([&](QPainter& p) {
            int margin = 0;
            const QImage shade = shadowImage(image, shadow.color, shadow.blurRadius, &margin);
            drawImageUpright(p, QRectF(2.5 - margin, 1 - margin, 60 + 2 * margin, 50 + 2 * margin), shade);
            drawImageUpright(p, rect, image);
        });
        EXPECT_EQ(drawn, expected);
    }
}

namespace {

// Shapes with soft edges: a few discs and a square on transparent.
QImage softShapes(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 40, 200));
    painter.drawEllipse(QPointF(side * 0.3, side * 0.35), side * 0.17, side * 0.2);
    painter.drawEllipse(QPointF(side * 0.7, side * 0.6), side * 0.1, side * 0.12);
    painter.fillRect(QRectF(side * 0.15, side * 0.7, side * 0.3, side * 0.13), QColor(200, 0, 0, 180));
    painter.end();
    return image;
}

// A white side × side canvas with the y-up transform, smooth drawing, painted by `paint`.
QImage paintedCanvas(int side, const std::function<void(QPainter&)>& paint)
{
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(yUpTransform(side));
    paint(painter);
    painter.end();
    return canvas;
}

} // namespace

// The kept shadow layer drawn under the image makes the very picture of drawImageWithShadow, for an
// image drawn at its own size and one drawn twice as large, with offsets off the pixel grid.
TEST(ShadowEffectTest, ShadowLayerUnderTheImageIsTheShadowedPicture)
{
    const int side = 90;
    struct Case
    {
        QRectF rect;
        int imageSide;
        ShadowParameters shadow;
    };
    const Case cases[] = {
        {QRectF(0, 0, side, side), side, {QPointF(2.5, -1.25), 10.0 / 3, QColor(0, 0, 0)}},
        {QRectF(0, 0, side, side), side, {QPointF(-3.1, 4.7), 20.0 / 3, QColor(120, 0, 40)}},
        {QRectF(10, 6, 70, 70), 35, {QPointF(1.5, 1.5), 4, QColor(0, 90, 0, 128)}},
    };
    for (const Case& c : cases) {
        const QImage image = softShapes(c.imageSide);
        const QImage expected =
            paintedCanvas(side, [&](QPainter& p) { drawImageWithShadow(p, c.rect, image, c.shadow); });
        ShadowLayer layer;
        const QImage& shade = layer.layer(side, c.rect, image, false, 1, c.shadow);
        ASSERT_EQ(shade.size(), QSize(side, side));
        const QImage actual = paintedCanvas(side, [&](QPainter& p) {
            drawImageUpright(p, QRectF(0, 0, side, side), shade);
            drawImageUpright(p, c.rect, image);
        });
        EXPECT_TRUE(actual == expected) << c.rect.x() << " " << c.imageSide;
    }
}

// Each stage is done again only when its own inputs change: the colour tints and places again, the
// offset only places again, and another key, blur or source size blurs again; a key of 0 always
// blurs.
TEST(ShadowEffectTest, ShadowLayerRedoesOnlyTheStagesWhoseInputsChanged)
{
    const int side = 60;
    const QImage image = softShapes(side);
    const QRectF rect(0, 0, side, side);
    ShadowParameters shadow {QPointF(2, 1), 10.0 / 3, QColor(0, 0, 0)};
    ShadowLayer layer;
    // Blurs, tints and placements so far.
    const auto counts = [&] {
        return std::array<int, 3> {layer.blurCount(), layer.tintCount(), layer.placementCount()};
    };
    const auto drawn = [&](std::uint64_t key, const ShadowParameters& s) {
        const QImage picture = layer.layer(side, rect, image, false, key, s);
        ShadowLayer fresh;
        EXPECT_TRUE(picture == fresh.layer(side, rect, image, false, key, s));
    };
    drawn(7, shadow);
    EXPECT_EQ(counts(), (std::array<int, 3> {1, 1, 1}));
    drawn(7, shadow);
    EXPECT_EQ(counts(), (std::array<int, 3> {1, 1, 1})) << "nothing changed";
    shadow.color = QColor(200, 0, 0);
    drawn(7, shadow);
    EXPECT_EQ(counts(), (std::array<int, 3> {1, 2, 2})) << "colour";
    shadow.offset = QPointF(-1.5, 3.25);
    drawn(7, shadow);
    EXPECT_EQ(counts(), (std::array<int, 3> {1, 2, 3})) << "offset";
    shadow.blurRadius = 20.0 / 3;
    drawn(7, shadow);
    EXPECT_EQ(counts(), (std::array<int, 3> {2, 3, 4})) << "blur";
    drawn(8, shadow);
    EXPECT_EQ(counts(), (std::array<int, 3> {3, 4, 5})) << "key";
    drawn(0, shadow);
    drawn(0, shadow);
    EXPECT_EQ(counts(), (std::array<int, 3> {5, 6, 7})) << "key 0";
    layer.clear();
    drawn(8, shadow);
    EXPECT_EQ(layer.blurCount(), 6) << "cleared";
    EXPECT_TRUE(layer.layer(side, rect, QImage(), false, 8, shadow).isNull());
}

// A layer that keeps no stages gives the same layer, again after a change that needs a dropped
// stage; its rows, made only for a shade at a whole-pixel offset that covers the square, are that
// layer too.
TEST(ShadowEffectTest, AShadowDrawnOnceIsTheKeptOne)
{
    const int side = 60;
    struct Case
    {
        QRectF rect;
        int imageSide;
        QPointF offset;
        bool rows;
    };
    const Case cases[] = {
        {QRectF(0, 0, side, side), side, QPointF(2, -3), true},
        {QRectF(0, 0, side, side), side, QPointF(0, 0), true},
        {QRectF(0, 0, side, side), side, QPointF(2.5, 1), false},
        {QRectF(0, 0, side, side), side, QPointF(1, 40), false}, // beyond the blur's margin
        {QRectF(10, 6, 40, 40), 20, QPointF(1, 1), false},       // scaled
    };
    for (const Case& c : cases) {
        const QImage image = softShapes(c.imageSide);
        ShadowParameters shadow {c.offset, 10.0 / 3, QColor(0, 0, 90)};
        ShadowLayer kept;
        ShadowLayer once;
        once.setKeepsStages(false);
        const std::optional<ShadeRows> rows = once.rows(side, c.rect, image, false, 3, shadow);
        ASSERT_EQ(rows.has_value(), c.rows) << c.offset.x() << ", " << c.offset.y();
        const QImage expected = kept.layer(side, c.rect, image, false, 3, shadow);
        if (rows) {
            EXPECT_TRUE(rows->image(side) == expected) << c.offset.x() << ", " << c.offset.y();
        }
        EXPECT_TRUE(once.layer(side, c.rect, image, false, 3, shadow) == expected);
        EXPECT_TRUE(once.layer(side, c.rect, image, false, 3, shadow) == expected) << "handed out again";
        shadow.color = QColor(200, 0, 0);
        EXPECT_TRUE(once.layer(side, c.rect, image, false, 3, shadow) ==
                    kept.layer(side, c.rect, image, false, 3, shadow))
            << "another colour";
        once.release();
        EXPECT_TRUE(once.layer(side, c.rect, image, false, 3, shadow) ==
                    kept.layer(side, c.rect, image, false, 3, shadow))
            << "released";
    }
}

// With inverted alpha the layer is the shadow of the shapes cut out of white, which the inner
// shadow is cast by.
TEST(ShadowEffectTest, InvertedAlphaCastsTheShadowOfTheOutside)
{
    const int side = 64;
    const QImage shapes = softShapes(side);
    QImage holes(side, side, QImage::Format_ARGB32_Premultiplied);
    holes.fill(Qt::white);
    QPainter painter(&holes);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.drawImage(QPointF(0, 0), shapes);
    painter.end();
    const ShadowParameters shadow {QPointF(1.5, -2.5), 20.0 / 3, QColor(10, 20, 30)};
    const QRectF rect(0, 0, side, side);
    ShadowLayer inverted;
    ShadowLayer plain;
    EXPECT_TRUE(inverted.layer(side, rect, shapes, true, 1, shadow) ==
                plain.layer(side, rect, holes, false, 1, shadow));
}
