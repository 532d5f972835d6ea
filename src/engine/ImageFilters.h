#pragma once

#include <QImage>

namespace wux {

// Colour controls applied to every pixel, in this order, on values from 0 to 1:
// saturation mixes each channel with the pixel's luma (0.2125 R + 0.7154 G + 0.0721 B),
// brightness is added to R, G and B, and contrast scales them about 0.5. Results are clamped and
// rounded to the nearest byte, halves up.
struct ColorControls
{
    double brightness = 0;
    double contrast = 1;
    double saturation = 1;
};

// A new image with the colour controls applied to the colour of every pixel; alpha is kept.
// An RGB32 image stays RGB32, anything else comes back as ARGB32_Premultiplied; null stays null.
QImage colorControlledImage(const QImage& image, const ColorControls& controls);

// A new image in which every channel of a pixel (alpha too) is the median of that channel over the
// pixel and its eight neighbours; pixels outside the image repeat the nearest edge pixel. Same
// format rules as colorControlledImage.
QImage medianFilteredImage(const QImage& image);

// A new image of the same size, one luma byte per pixel (0.30 R + 0.59 G + 0.11 B, Format_Grayscale8),
// with every pixel composited over black first; a grey image is returned as it is, null stays null.
QImage greyImage(const QImage& image);

} // namespace wux
