#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <cstdint>

class QPainter;

namespace wux {

// A drop shadow: offset in y-up pixels, blur radius (the Gaussian's sigma is half of it) and the
// colour, whose alpha is used as given.
struct ShadowParameters
{
    QPointF offset;
    double blurRadius = 0;
    QColor color = Qt::black;
};

// Blur radii of the design's outer and inner shadows at module size pixelResolution.
double outerShadowBlurRadius(float pixelResolution);
double innerShadowBlurRadius(float pixelResolution);

// The standard deviation of the Gaussian a blur radius stands for.
double shadowSigma(double blurRadius);

// The shadow of the design: length L and angle A in degrees cast it by (sin A, cos A) × L × pr / 10
// (y up: 0 upward, 90 to the right), in the colour made opaque.
ShadowParameters designShadow(const QColor& color, float length, std::int32_t angle, float pixelResolution,
                              double blurRadius);

// The shadow of an image: its alpha blurred and tinted, on an image grown by `margin` pixels on
// every side so that the blur is not cut off.
QImage shadowImage(const QImage& source, const QColor& color, double blurRadius, int* margin);

// Draws the image into a rectangle given in y-up coordinates (the painter has the y-up transform),
// with the shadow underneath, as a graphics state shadow would.
void drawImageWithShadow(QPainter& painter, const QRectF& rect, const QImage& image, const ShadowParameters& shadow);

} // namespace wux
