/*
 * Scans an image to find what a lossless writer can leave out of its pixels, and picks sample
 * depths for palettes and grey levels. colourTable walks the rows, hands each change of colour to
 * ColourIndex, and writes one palette index per pixel while the palette has room. Past that limit
 * the scan goes on for the opaque and grey flags alone, until both are false.
 */
#include "ColourTable.h"

#include <array>
#include <cstring>

namespace wux {

namespace {

// Open addressing over twice the largest palette; a slot holds an index into the colours or -1.
class ColourIndex
{
public:
    ColourIndex() { m_slots.fill(-1); }

    // The index of colour, added when new; -1 once more than maximumColours are known.
    int indexOf(QRgb colour, std::vector<QRgb>& colours)
    {
        // The product wraps modulo 2^32 and its top 9 bits pick a slot from 0 to 511.
        std::uint32_t slot = (colour * 2654435761u) >> (32 - bits);
        // Linear probing stops at the colour or at a free slot; one is always left, as at most 256
        // of the 512 slots get filled.
        while (m_slots[slot] >= 0) {
            if (colours[std::size_t(m_slots[slot])] == colour)
                return m_slots[slot];
            slot = (slot + 1) & (size - 1);
        }
        // Tested after the search, so a full palette still finds the colours it holds.
        if (colours.size() == std::size_t(ColourTable::maximumColours))
            return -1;
        m_slots[slot] = std::int16_t(colours.size());
        colours.push_back(colour);
        return m_slots[slot];
    }

private:
    static constexpr int bits = 9;
    static constexpr std::uint32_t size = 1u << bits;
    std::array<std::int16_t, size> m_slots;
};

} // namespace

ColourTable colourTable(const QImage& image)
{
    ColourTable table;
    if (image.isNull())
        return table;
    const QImage::Format format = image.format();
    const QImage source = format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_ARGB32 ||
            format == QImage::Format_RGB32
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // RGB32 promises an alpha of 255; make sure of it.
    const QRgb alphaMask = format == QImage::Format_RGB32 ? 0xff000000u : 0u;
    const int width = source.width();
    const int height = source.height();
    table.indices.resize(std::size_t(width) * std::size_t(height));
    ColourIndex lookup;
    bool counting = true;
    // The flipped bit makes the first pixel count as a change, so it is looked up and tested too.
    QRgb last = (reinterpret_cast<const QRgb*>(source.constScanLine(0))[0] | alphaMask) ^ 1u; // not the first pixel
    int lastIndex = 0;
    std::uint8_t* out = table.indices.data();
    const std::size_t rowBytes = std::size_t(width) * sizeof(QRgb);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        // Drawn codes repeat each row for the height of a module.
        if (y > 0 && alphaMask == 0 && std::memcmp(line, source.constScanLine(y - 1), rowBytes) == 0) {
            if (counting) {
                // last and lastIndex stay valid across a copied row, because both rows end in the
                // same pixel.
                std::memcpy(out, out - width, std::size_t(width));
                out += width;
            }
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const QRgb colour = line[x] | alphaMask;
            if (colour != last) {
                last = colour;
                table.opaque = table.opaque && qAlpha(colour) == 255;
                table.grey = table.grey && qRed(colour) == qGreen(colour) && qGreen(colour) == qBlue(colour);
                if (counting) {
                    lastIndex = lookup.indexOf(colour, table.colours);
                    counting = lastIndex >= 0;
                }
                // After the palette overflows, going on is worthwhile only while one of the flags
                // is still true.
                if (!counting && !table.opaque && !table.grey)
                    break;
            }
            if (counting)
                *out++ = std::uint8_t(lastIndex);
        }
        if (!counting && !table.opaque && !table.grey)
            break;
    }
    // An overflow leaves a partial palette behind; emptying it makes fits() return false.
    if (!counting) {
        table.colours.clear();
        table.indices.clear();
        table.indices.shrink_to_fit();
    }
    return table;
}

int paletteBitDepth(std::size_t count)
{
    if (count <= 2)
        return 1;
    if (count <= 4)
        return 2;
    if (count <= 16)
        return 4;
    return 8;
}

int greyBitDepth(const std::vector<int>& levels)
{
    // A sample of d bits holds the levels that are multiples of 255 / (2^d − 1).
    for (const int depth : {1, 2, 4}) {
        // The steps are 255, 85 and 17. Levels 0, 85 and 170 fail at 255 and pass at 85, giving 2
        // bits; an empty list passes at once and gives 1.
        const int step = 255 / ((1 << depth) - 1);
        bool exact = true;
        for (const int level : levels)
            exact = exact && level % step == 0;
        if (exact)
            return depth;
    }
    return 8;
}

} // namespace wux
