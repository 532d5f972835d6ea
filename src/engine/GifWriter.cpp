// GIF89a through giflib: the exact palette when the image has at most 256 colours, otherwise a
// median-cut palette with Floyd–Steinberg dithering, so gradients keep their hue and show no bands.
#include "ColourTable.h"
#include "ImageWriters.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace wux {

namespace {

// Closes the handle on early returns; the error code is dropped because the caller already reports
// the failure that led there. The success path releases the handle first and closes it itself, so
// it is not closed twice.
struct GifCloser
{
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};
struct GifMapDeleter
{
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// Write callback for giflib: UserData is the QByteArray pointer given to EGifOpen. giflib compares
// the returned count with the one it asked for, so returning anything but length counts as a write
// failure.
int appendGifBytes(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// The palette and the index of every pixel.
struct IndexedPixels
{
    std::vector<GifColorType> palette;
    std::vector<GifByteType> indices;
};

// --- Median cut -----------------------------------------------------------------------------------

// Colours counted in cells of 5 bits a channel; each cell keeps the sums of its full colours, so a
// palette entry is the true mean of the pixels it stands for.
constexpr int cellBits = 5;
// 32 steps a channel, which makes 32 × 32 × 32 = 32768 cells.
constexpr int cellsPerChannel = 1 << cellBits;

struct Cell
{
    std::uint32_t count = 0;
    std::uint64_t red = 0;
    std::uint64_t green = 0;
    std::uint64_t blue = 0;
};

// Keeps the top 5 bits of each channel, red highest. For example (255, 128, 7) gives steps 31, 16
// and 0, so cell 31 × 1024 + 16 × 32 + 0 = 32256.
int cellOf(int r, int g, int b)
{
    return ((r >> (8 - cellBits)) << (2 * cellBits)) | ((g >> (8 - cellBits)) << cellBits) | (b >> (8 - cellBits));
}

// A block of cells in colour space. The count is of pixels, not cells, and holds only after shrink
// has run on the box.
struct Box
{
    std::array<int, 3> low {0, 0, 0};  // inclusive cell coordinates per channel
    std::array<int, 3> high {0, 0, 0}; // inclusive
    std::uint64_t count = 0;
};

// Visits every cell of the box, empty ones included. The index handed to the visitor must be
// packed exactly as in cellOf, since both address the same vector.
template <typename Visit> void forEachCell(const Box& box, Visit visit)
{
    for (int r = box.low[0]; r <= box.high[0]; ++r)
        for (int g = box.low[1]; g <= box.high[1]; ++g)
            for (int b = box.low[2]; b <= box.high[2]; ++b)
                visit(r, g, b, (r << (2 * cellBits)) | (g << cellBits) | b);
}

// Narrows the box to the cells that hold pixels and counts them.
void shrink(Box& box, const std::vector<Cell>& cells)
{
    // Starts outside the valid range 0 to 31 on both ends, so the first occupied cell sets both
    // bounds.
    std::array<int, 3> low {cellsPerChannel, cellsPerChannel, cellsPerChannel};
    std::array<int, 3> high {-1, -1, -1};
    std::uint64_t count = 0;
    forEachCell(box, [&](int r, int g, int b, int cell) {
        if (cells[std::size_t(cell)].count == 0)
            return;
        count += cells[std::size_t(cell)].count;
        const std::array<int, 3> at {r, g, b};
        for (std::size_t c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], at[c]);
            high[c] = std::max(high[c], at[c]);
        }
    });
    // A box without pixels keeps its old bounds; the start values would otherwise leave it with
    // low above high.
    if (count > 0) {
        box.low = low;
        box.high = high;
    }
    box.count = count;
}

// On a tie the earlier channel wins, red before green before blue, because only a strictly longer
// side replaces it.
int longestSide(const Box& box)
{
    int side = 0;
    for (int c = 1; c < 3; ++c) {
        if (box.high[std::size_t(c)] - box.low[std::size_t(c)] >
            box.high[std::size_t(side)] - box.low[std::size_t(side)])
            side = c;
    }
    return side;
}

// Splits the box across its longest side where half of its pixels lie on either side.
std::pair<Box, Box> split(const Box& box, const std::vector<Cell>& cells)
{
    const auto side = std::size_t(longestSide(box));
    // Pixels per step along the chosen side, summed over the other two channels.
    std::vector<std::uint64_t> slices(std::size_t(cellsPerChannel), 0);
    forEachCell(box, [&](int r, int g, int b, int cell) {
        const std::array<int, 3> at {r, g, b};
        slices[std::size_t(at[side])] += cells[std::size_t(cell)].count;
    });
    std::uint64_t below = 0;
    int cut = box.low[side];
    // The cut is the last slice of the first half, and stopping at high - 1 leaves at least one
    // slice for the second. With slices 40, 20, 30, 10 the running sum is 40, then 60; 2 × 60
    // reaches 100, so the first half takes two slices and 60 pixels.
    for (; cut < box.high[side] - 1; ++cut) {
        below += slices[std::size_t(cut)];
        if (2 * below >= box.count)
            break;
    }
    Box first = box;
    Box second = box;
    first.high[side] = cut;
    second.low[side] = cut + 1;
    shrink(first, cells);
    shrink(second, cells);
    return {first, second};
}

// Counts the pixels into cells, splits boxes until there are `size` of them or none can be split,
// then averages each box. The result can hold fewer than `size` entries.
std::vector<GifColorType> medianCutPalette(const QImage& rgb, int size)
{
    std::vector<Cell> cells(std::size_t(1) << (3 * cellBits));
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const int r = qRed(line[x]);
            const int g = qGreen(line[x]);
            const int b = qBlue(line[x]);
            Cell& cell = cells[std::size_t(cellOf(r, g, b))];
            ++cell.count;
            cell.red += std::uint64_t(r);
            cell.green += std::uint64_t(g);
            cell.blue += std::uint64_t(b);
        }
    }
    Box whole;
    whole.high = {cellsPerChannel - 1, cellsPerChannel - 1, cellsPerChannel - 1};
    shrink(whole, cells);
    std::vector<Box> boxes {whole};
    while (int(boxes.size()) < size) {
        // The most crowded box that spans more than one cell, weighted by its extent.
        std::size_t best = boxes.size();
        std::uint64_t bestWeight = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const int side = longestSide(boxes[i]);
            const int extent = boxes[i].high[std::size_t(side)] - boxes[i].low[std::size_t(side)];
            // Extent counts as well as crowding: 300 pixels over an extent of 10 (3000) are split
            // before 1000 pixels over an extent of 2 (2000). A single-cell box has extent 0 and is
            // not split.
            const std::uint64_t weight = boxes[i].count * std::uint64_t(extent);
            if (extent > 0 && weight > bestWeight) {
                best = i;
                bestWeight = weight;
            }
        }
        // No box was chosen, so every occupied box is down to one cell and further splitting is
        // impossible.
        if (best == boxes.size())
            break;
        auto [first, second] = split(boxes[best], cells);
        boxes[best] = first;
        boxes.push_back(second);
    }
    std::vector<GifColorType> palette;
    for (const Box& box : boxes) {
        Cell sum;
        forEachCell(box, [&](int, int, int, int cell) {
            sum.count += cells[std::size_t(cell)].count;
            sum.red += cells[std::size_t(cell)].red;
            sum.green += cells[std::size_t(cell)].green;
            sum.blue += cells[std::size_t(cell)].blue;
        });
        // Guards the division below when the image has no pixels.
        if (sum.count == 0)
            continue;
        // Adding half the count rounds to nearest: a total of 5 over 2 pixels gives (5 + 1) / 2 =
        // 3.
        const auto mean = [&](std::uint64_t total) { return GifByteType((total + sum.count / 2) / sum.count); };
        palette.push_back({mean(sum.red), mean(sum.green), mean(sum.blue)});
    }
    return palette;
}

// --- Dithering ------------------------------------------------------------------------------------

// The nearest palette entry of a colour, looked up once per cell of 6 bits a channel.
class NearestColour
{
public:
    explicit NearestColour(const std::vector<GifColorType>& palette)
        : m_palette(palette)
        , m_cache(std::size_t(1) << 18, -1)
    {
    }

    int operator()(int r, int g, int b)
    {
        const std::size_t key = std::size_t(((r >> 2) << 12) | ((g >> 2) << 6) | (b >> 2));
        // The search uses the middle of the cell, so the answer does not depend on which of its
        // colours came first: red 200 to 203 all search as 202. -1 marks a cell not yet looked up.
        if (m_cache[key] < 0)
            m_cache[key] = std::int16_t(search((r & ~3) + 2, (g & ~3) + 2, (b & ~3) + 2));
        return m_cache[key];
    }

private:
    // Squared distance over the three channels, at most 3 × 255² = 195075, well below the start
    // value. Equal distances keep the lower index.
    int search(int r, int g, int b) const
    {
        int best = 0;
        int bestDistance = 1 << 30;
        for (std::size_t i = 0; i < m_palette.size(); ++i) {
            const int dr = r - m_palette[i].Red;
            const int dg = g - m_palette[i].Green;
            const int db = b - m_palette[i].Blue;
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                best = int(i);
                bestDistance = distance;
            }
        }
        return best;
    }

    const std::vector<GifColorType>& m_palette;
    std::vector<std::int16_t> m_cache;
};

// Floyd–Steinberg error diffusion, row by row in alternating directions.
std::vector<GifByteType> ditheredIndices(const QImage& rgb, const std::vector<GifColorType>& palette)
{
    const int width = rgb.width();
    const int height = rgb.height();
    std::vector<GifByteType> indices(std::size_t(width) * std::size_t(height));
    NearestColour nearest(palette);
    // Errors in sixteenths, one pixel of margin on each side: the current row and the next.
    std::vector<int> current(std::size_t(width + 2) * 3, 0);
    std::vector<int> next(std::size_t(width + 2) * 3, 0);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        const bool forward = y % 2 == 0;
        const int step = forward ? 1 : -1;
        // After the swap this buffer still holds the errors of the row just finished, which must
        // not be added again.
        std::fill(next.begin(), next.end(), 0);
        for (int i = 0; i < width; ++i) {
            const int x = forward ? i : width - 1 - i;
            const std::size_t at = std::size_t(x + 1) * 3;
            // Adding 8 rounds the carried sixteenths: 40 becomes 48 / 16 = 3. The clamp keeps the
            // lookup key in range and limits the error passed on, which is measured from the
            // clamped value.
            const std::array<int, 3> wanted {
                std::clamp(qRed(line[x]) + (current[at] + 8) / 16, 0, 255),
                std::clamp(qGreen(line[x]) + (current[at + 1] + 8) / 16, 0, 255),
                std::clamp(qBlue(line[x]) + (current[at + 2] + 8) / 16, 0, 255),
            };
            const int index = nearest(wanted[0], wanted[1], wanted[2]);
            indices[std::size_t(y) * std::size_t(width) + std::size_t(x)] = GifByteType(index);
            const std::array<int, 3> got {palette[std::size_t(index)].Red, palette[std::size_t(index)].Green,
                                          palette[std::size_t(index)].Blue};
            // Ahead and behind follow the direction of travel, so the error pattern is mirrored on
            // odd rows. At the row ends they fall into the margin, which is written but not read.
            const std::size_t ahead = std::size_t(x + 1 + step) * 3;
            const std::size_t behind = std::size_t(x + 1 - step) * 3;
            for (std::size_t c = 0; c < 3; ++c) {
                // The shares 7, 3, 5 and 1 add up to 16, so the whole error is passed on. Wanted
                // 120 and got 104 leaves 16, which hands on 7, 3, 5 and 1 levels.
                const int error = wanted[c] - got[c];
                current[ahead + c] += error * 7;
                next[behind + c] += error * 3;
                next[at + c] += error * 5;
                next[ahead + c] += error;
            }
        }
        std::swap(current, next);
    }
    return indices;
}

// For tables that fit only. The colours are copied in table order, so the table's indices stay
// valid as they are.
IndexedPixels exactPixels(const ColourTable& table)
{
    IndexedPixels out;
    for (const QRgb colour : table.colours)
        out.palette.push_back({GifByteType(qRed(colour)), GifByteType(qGreen(colour)), GifByteType(qBlue(colour))});
    out.indices.assign(table.indices.begin(), table.indices.end());
    return out;
}

// giflib wants a power of two of at least 2 entries.
std::unique_ptr<ColorMapObject, GifMapDeleter> makeColorMap(std::vector<GifColorType> palette)
{
    std::size_t entries = 2;
    while (entries < palette.size())
        entries *= 2;
    palette.resize(entries, GifColorType {0, 0, 0});
    return std::unique_ptr<ColorMapObject, GifMapDeleter>(GifMakeMapObject(int(entries), palette.data()));
}

// GifErrorString returns null for a code it does not know, hence the question mark.
EncodedImage gifFailure(int error)
{
    const char* reason = GifErrorString(error);
    return EncodedImage::failure(
        writerText("The image could not be encoded as GIF: %1").arg(QString::fromLatin1(reason ? reason : "?")));
}

} // namespace

// Picks the palette and indices first, then writes header, image descriptor and rows in the order
// giflib requires. The write settings have no effect here.
EncodedImage gifData(const QImage& image, const ImageWriteSettings&)
{
    if (image.isNull())
        return EncodedImage::failure(writerText("There is no image to write."));
    // GIF stores width and height in 16 bits.
    if (image.width() > 65535 || image.height() > 65535)
        return EncodedImage::failure(writerText("The image is too large for GIF."));
    // The palette and dithering code reads scan lines as 32-bit QRgb, so the format must be fixed
    // first. RGB32 has no alpha, so transparency is not kept.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const ColourTable table = colourTable(rgb);
    IndexedPixels pixels;
    if (table.fits()) {
        pixels = exactPixels(table);
    } else {
        pixels.palette = medianCutPalette(rgb, 256);
        pixels.indices = ditheredIndices(rgb, pixels.palette);
    }
    const auto map = makeColorMap(pixels.palette);
    if (!map)
        return EncodedImage::failure(writerText("The GIF colour table could not be made."));

    // Declared before the handle so that it is destroyed after it: closing on an early return can
    // still append bytes here.
    QByteArray bytes;
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&bytes, appendGifBytes, &error));
    if (!gif)
        return gifFailure(error);
    // Must come before the screen descriptor, which writes the version into the header.
    EGifSetGifVersion(gif.get(), true);
    // The map goes in as the global one; the null local map makes the image use it. Rows are
    // written without interlacing, which the top-to-bottom loop below relies on.
    if (EGifPutScreenDesc(gif.get(), rgb.width(), rgb.height(), 8, 0, map.get()) != GIF_OK ||
        EGifPutImageDesc(gif.get(), 0, 0, rgb.width(), rgb.height(), false, nullptr) != GIF_OK)
        return gifFailure(gif->Error);
    for (int y = 0; y < rgb.height(); ++y) {
        GifPixelType* line = pixels.indices.data() + std::size_t(y) * std::size_t(rgb.width());
        if (EGifPutLine(gif.get(), line, rgb.width()) != GIF_OK)
            return gifFailure(gif->Error);
    }
    // Closing writes the trailer and frees the handle, also when it fails.
    if (EGifCloseFile(gif.release(), &error) != GIF_OK)
        return gifFailure(error);
    return {bytes, QString()};
}

} // namespace wux
