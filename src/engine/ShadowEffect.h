#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace wux {

// A drop shadow: offset in y-up pixels, blur radius (the Gaussian's sigma is half of it) and the
// colour, whose alpha is used as given.
struct ShadowSpec
{
    QPointF offset;
    double blurRadius = 0;
    QColor color = Qt::black;
};

// The shadow of an image: its alpha blurred and tinted, on an image grown by `margin` pixels on
// every side so that the blur is not cut off.
QImage shadowImage(const QImage& source, const QColor& color, double blurRadius, int* margin);

// Draws the image into a rectangle given in y-up coordinates (the painter has the y-up transform),
// with the shadow underneath, as a graphics state shadow would.
void drawImageWithShadow(QPainter& painter, const QRectF& rect, const QImage& image, const ShadowSpec& shadow);

} // namespace wux
