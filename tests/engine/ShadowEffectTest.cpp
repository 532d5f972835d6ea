#include "engine/DrawGeometry.h"
#include "engine/ShadowEffect.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>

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
