#include "QRDrawTestSupport.h"
#include "engine/QRDraw.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace wux;
using namespace wux::test;

namespace {

// White, the background and the coloured code drawn over it by the painter: the final picture of a
// design without shadows or logo.
QImage paintedComposition(const QRDraw& draw)
{
    QImage expected(draw.imgPozadie().size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    painter.drawImage(QPointF(0, 0), draw.imgPozadie());
    painter.drawImage(QPointF(0, 0), draw.imgColoredQRCode());
    painter.end();
    return expected;
}

TEST(QRDrawCompositionTest, FinalPictureIsTheBackgroundAndCodeOverWhite)
{
    struct Case
    {
        const char* name;
        qint32 style;
        Color first;
        Color second;
    };
    // Opaque backgrounds and ones with some translucent pixels go through the same picture.
    const Case cases[] = {
        {"opaque plain", 0, Color::fromSrgb(0.9, 0.8, 0.7), Color::white()},
        {"opaque radial", 2, Color::white(), Color::fromSrgb(0.2, 0.3, 0.9)},
        {"translucent plain", 0, Color::fromSrgb(0.9, 0.1, 0.1, 0.5), Color::white()},
        {"radial to translucent", 2, Color::white(), Color::fromSrgb(0.2, 0.3, 0.9, 0.4)},
        {"linear from transparent", 1, Color::fromSrgb(0, 0, 0, 0), Color::black()},
    };
    QRGenerator generator;
    for (const Case& c : cases) {
        QRDraw draw;
        draw.setDrawToCanvas(false);
        draw.setBgStyle(c.style);
        draw.setBgColor1(c.first);
        draw.setBgColor2(c.second);
        draw.setBgGradientOrientation(30);
        setSymbol(draw, generator);
        ASSERT_FALSE(draw.qrFinalImage().isNull()) << c.name;
        EXPECT_EQ(draw.qrFinalImage(), paintedComposition(draw)) << c.name;
        // A change of the background alone composes again from the new layer.
        draw.setBgColor1(Color::fromSrgb(0.3, 0.6, 0.3, c.first.toQColor().alphaF()));
        EXPECT_EQ(draw.qrFinalImage(), paintedComposition(draw)) << c.name << " after a change";
    }
}

} // namespace
