#pragma once

#include <QImage>
#include <QRgb>

#include <cstdint>
#include <vector>

namespace wux {

// What the colours of an image allow a lossless writer to drop: the alpha channel, the colour
// channels, or all but an index into a palette.
struct ColourTable
{
    static constexpr int maximumColours = 256;

    // The distinct pixel values (premultiplied ARGB) in the order they first appear, and the index of
    // every pixel into them, row by row; both empty when there are more than maximumColours.
    std::vector<QRgb> colours;
    std::vector<std::uint8_t> indices;
    bool opaque = true; // every alpha is 255
    bool grey = true;   // red, green and blue are equal in every pixel

    bool fits() const { return !colours.empty(); }
};

// The colour table of an image of any format (others than ARGB32_Premultiplied, ARGB32 and RGB32 are
// converted first). An empty image gives an empty table.
ColourTable colourTable(const QImage& image);

// The fewest bits of a palette index for count entries: 1, 2, 4 or 8.
int paletteBitDepth(std::size_t count);

// The fewest bits of a grey sample that hold each of the given levels (0..255) exactly: 1, 2, 4 or 8.
int greyBitDepth(const std::vector<int>& levels);

} // namespace wux
