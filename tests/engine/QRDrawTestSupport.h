#pragma once

#include "EngineTestSupport.h"
#include "engine/QRDraw.h"

#include <QImage>

#include <ZXing/ReadBarcode.h>

#include <string>

namespace wux::test {

// Empty point lists: enough for the renderer to draw a hand-made matrix.
inline std::shared_ptr<const ControlPoints> noPoints()
{
    return ControlPoints::pointsWithQRPoints(nullptr, 0);
}

// Hands a hand-made matrix to the renderer with empty point lists.
inline void setMatrix(QRDraw& draw, const MatrixSymbol& symbol)
{
    draw.setQRCode(symbol.code(), noPoints(), noPoints());
}

// Hands the generator's current symbol to the renderer.
inline void setSymbol(QRDraw& draw, const QRGenerator& generator)
{
    draw.setQRCode(generator.qrCode(), generator.controlPoints(), generator.mainControlPoints());
}

// The image pixel at the centre of module (row, column), rows counted from the top.
inline QRgb moduleCentre(const QRDraw& draw, const QImage& image, int row, int column)
{
    const float pr = draw.pixelResolution();
    const int x = int(draw.border() + float(column) * pr + pr / 2);
    const int y = int(draw.border() + float(row) * pr + pr / 2);
    return image.pixel(x, y);
}

// The text ZXing reads from the image as it is, empty when it reads none.
inline std::string readQRTextAtItsSize(const QImage& image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? result.text() : std::string();
}

// The text ZXing reads from the image scaled to 4 pixels per module (quiet zone included), empty
// when it reads none.
inline std::string readQRText(const QImage& image, int modules)
{
    return readQRTextAtItsSize(image.scaled(modules * 4, modules * 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// A full design that still scans: a dark linear fill, a light radial background, both shadows and
// rounded corners.
inline void applyDesignedLook(QRDraw& draw)
{
    draw.setColorStyle(1);
    draw.setColor1(Color::fromSrgb(0.1, 0.1, 0.4));
    draw.setColor2(Color::black());
    draw.setBgStyle(2);
    draw.setBgColor1(Color::white());
    draw.setBgColor2(Color::fromSrgb(0.9, 0.9, 1));
    draw.setOuterShadowColor(Color::black());
    draw.setOuterShadowSize(2.5f);
    draw.setHasOuterShadow(1);
    draw.setInnerShadowColor(Color::black());
    draw.setInnerShadowSize(2.5f);
    draw.setHasInnerShadow(1);
    draw.setRadius(0.25f);
}

} // namespace wux::test
