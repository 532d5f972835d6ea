// PNG in the narrowest lossless form the pixels allow, with one row filter, compressed by libdeflate:
// its level 6 packs tighter than zlib's default level in less time than zlib's fastest.
#include "ColourTable.h"
#include "ImageWriters.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace wux {

namespace {

constexpr int deflateLevel = 6;
// Largest data of one IDAT chunk; any split is valid.
constexpr std::size_t idatChunkSize = std::size_t(1) << 20;

enum ColourType : std::uint8_t { Grey = 0, Rgb = 2, Palette = 3, Rgba = 6 };
enum RowFilter : std::uint8_t { NoFilter = 0, UpFilter = 2 };

struct CompressorDeleter
{
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// One compressor per thread, made on first use.
libdeflate_compressor* compressor()
{
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> kept(
        libdeflate_alloc_compressor(deflateLevel));
    return kept.get();
}

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(std::uint8_t(value >> 24));
    out.push_back(std::uint8_t(value >> 16));
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}

void appendChunk(QByteArray& out, const char (&type)[5], const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> head;
    appendBigEndian(head, std::uint32_t(size));
    head.insert(head.end(), type, type + 4);
    std::uint32_t crc = libdeflate_crc32(0, type, 4);
    if (size > 0)
        crc = libdeflate_crc32(crc, data, size);
    out.append(reinterpret_cast<const char*>(head.data()), qsizetype(head.size()));
    if (size > 0)
        out.append(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<std::uint8_t> tail;
    appendBigEndian(tail, crc);
    out.append(reinterpret_cast<const char*>(tail.data()), 4);
}

void appendChunk(QByteArray& out, const char (&type)[5], const std::vector<std::uint8_t>& data)
{
    appendChunk(out, type, data.data(), data.size());
}

// Bytes a thread keeps from one image to the next, so that a batch of exports neither clears nor
// faults in fresh pages for every file. Their values are left as they were; a buffer grown beyond
// what a usual export needs is let go once the image is written.
class KeptBytes
{
public:
    static constexpr std::size_t keptLimit = std::size_t(4) << 20;

    std::uint8_t* reserve(std::size_t size)
    {
        if (m_capacity < size) {
            m_bytes.reset(); // the old bytes go before the new are taken
            m_bytes.reset(new std::uint8_t[size]);
            m_capacity = size;
        }
        return m_bytes.get();
    }

    void trim()
    {
        if (m_capacity > keptLimit) {
            m_bytes.reset();
            m_capacity = 0;
        }
    }

private:
    std::unique_ptr<std::uint8_t[]> m_bytes;
    std::size_t m_capacity = 0;
};

// The filtered rows and their compressed bytes.
struct PngBuffers
{
    KeptBytes filtered;
    KeptBytes packed;
};

PngBuffers& keptBuffers()
{
    thread_local PngBuffers kept;
    return kept;
}

// The image data of a PNG before compression: each row a filter byte and its samples, in the
// thread's filtered bytes.
struct FilteredRows
{
    std::uint8_t colourType = Rgb;
    int bitDepth = 8;
    std::vector<std::uint8_t> palette; // PLTE: red, green, blue per entry
    std::vector<std::uint8_t> alphas;  // tRNS: the alphas of the first palette entries
    std::uint8_t* data = nullptr;
    std::size_t size = 0;

    std::uint8_t* take(std::size_t bytes)
    {
        data = keptBuffers().filtered.reserve(bytes);
        size = bytes;
        return data;
    }
};

// Samples of depth bits (one per pixel, each below 2^depth), packed with the first pixel in the
// highest bits; each row starts on a byte and is written unfiltered.
void packRows(const ColourTable& table, const std::vector<std::uint8_t>& sampleOf, int width, int height,
              FilteredRows& rows)
{
    const int depth = rows.bitDepth;
    const std::size_t rowBytes = (std::size_t(width) * std::size_t(depth) + 7) / 8;
    const std::size_t stride = rowBytes + 1;
    const std::size_t size = stride * std::size_t(height);
    std::memset(rows.take(size), 0, size);
    const int perByteShift = depth == 1 ? 3 : depth == 2 ? 2 : depth == 4 ? 1 : 0;
    const int perByteMask = (1 << perByteShift) - 1;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* index = table.indices.data() + std::size_t(y) * std::size_t(width);
        std::uint8_t* row = rows.data + std::size_t(y) * stride;
        row[0] = NoFilter;
        // Drawn codes repeat each row for the height of a module.
        if (y > 0 && std::memcmp(index, index - width, std::size_t(width)) == 0) {
            std::memcpy(row, row - stride, stride);
            continue;
        }
        std::uint8_t* samples = row + 1;
        if (depth == 8) {
            for (int x = 0; x < width; ++x)
                samples[x] = sampleOf[index[x]];
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const int shift = 8 - depth * ((x & perByteMask) + 1);
            samples[x >> perByteShift] = std::uint8_t(samples[x >> perByteShift] | (sampleOf[index[x]] << shift));
        }
    }
}

// A grey level per colour, or a palette with the translucent entries first so that the alpha
// table ends at the last of them; whichever needs fewer bits, grey on a tie.
FilteredRows indexedRows(const ColourTable& table, int width, int height)
{
    FilteredRows rows;
    std::vector<std::uint8_t> sampleOf(table.colours.size());
    std::vector<int> levels;
    for (const QRgb colour : table.colours)
        levels.push_back(qRed(colour));
    const int greyDepth = table.opaque && table.grey ? greyBitDepth(levels) : 0;
    const int paletteDepth = paletteBitDepth(table.colours.size());
    if (greyDepth != 0 && greyDepth <= paletteDepth) {
        rows.colourType = Grey;
        rows.bitDepth = greyDepth;
        const int step = 255 / ((1 << greyDepth) - 1);
        for (std::size_t i = 0; i < levels.size(); ++i)
            sampleOf[i] = std::uint8_t(levels[i] / step);
    } else {
        rows.colourType = Palette;
        rows.bitDepth = paletteDepth;
        std::vector<std::size_t> order(table.colours.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_partition(order.begin(), order.end(),
                              [&](std::size_t i) { return qAlpha(table.colours[i]) != 255; });
        for (std::size_t position = 0; position < order.size(); ++position) {
            const QRgb colour = qUnpremultiply(table.colours[order[position]]);
            rows.palette.insert(
                rows.palette.end(),
                {std::uint8_t(qRed(colour)), std::uint8_t(qGreen(colour)), std::uint8_t(qBlue(colour))});
            if (qAlpha(colour) != 255)
                rows.alphas.push_back(std::uint8_t(qAlpha(colour)));
            sampleOf[order[position]] = std::uint8_t(position);
        }
    }
    packRows(table, sampleOf, width, height, rows);
    return rows;
}

// 8-bit RGB or RGBA rows, each the difference to the row above (the Up filter): a drawn code's
// rows repeat for the height of a module, and a smooth fill changes little from row to row. Rows
// are converted one at a time, so a large image is not copied whole; an opaque pixel's channels are
// its straight colour, read as they are.
FilteredRows directRows(const QImage& image, bool opaque)
{
    FilteredRows rows;
    rows.colourType = opaque ? Rgb : Rgba;
    const QImage::Format format = image.format();
    const QImage source = format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_ARGB32 ||
            format == QImage::Format_RGB32
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage::Format target = opaque ? QImage::Format_RGB888 : QImage::Format_RGBA8888; // straight alpha
    const int width = source.width();
    const std::size_t rowBytes = std::size_t(width) * (opaque ? 3u : 4u);
    const std::size_t stride = rowBytes + 1;
    rows.take(stride * std::size_t(source.height()));
    std::vector<std::uint8_t> above(rowBytes, 0);
    std::vector<std::uint8_t> opaqueRow(opaque ? rowBytes : 0);
    for (int y = 0; y < source.height(); ++y) {
        std::uint8_t* row = rows.data + std::size_t(y) * stride;
        row[0] = UpFilter;
        if (y > 0 && std::memcmp(source.constScanLine(y), source.constScanLine(y - 1), std::size_t(width) * 4u) == 0) {
            std::memset(row + 1, 0, rowBytes);
            continue;
        }
        const std::uint8_t* current = nullptr;
        QImage converted;
        if (opaque) {
            const auto* pixels = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            std::uint8_t* to = opaqueRow.data();
            for (int x = 0; x < width; ++x, to += 3) {
                to[0] = std::uint8_t(qRed(pixels[x]));
                to[1] = std::uint8_t(qGreen(pixels[x]));
                to[2] = std::uint8_t(qBlue(pixels[x]));
            }
            current = opaqueRow.data();
        } else {
            const QImage line(source.constScanLine(y), width, 1, source.bytesPerLine(), source.format());
            converted = line.convertToFormat(target);
            current = converted.constScanLine(0);
        }
        for (std::size_t i = 0; i < rowBytes; ++i)
            row[1 + i] = std::uint8_t(current[i] - above[i]);
        std::memcpy(above.data(), current, rowBytes);
    }
    return rows;
}

} // namespace

EncodedImage pngData(const QImage& image, const ImageWriteSettings& settings)
{
    if (image.isNull())
        return EncodedImage::failure(writerText("There is no image to write."));
    libdeflate_compressor* packer = compressor();
    if (!packer)
        return EncodedImage::failure(writerText("The PNG encoder could not be started."));
    const ColourTable table = colourTable(image);
    const FilteredRows rows =
        table.fits() ? indexedRows(table, image.width(), image.height()) : directRows(image, table.opaque);

    KeptBytes& packedKept = keptBuffers().packed;
    const std::size_t bound = libdeflate_zlib_compress_bound(packer, rows.size);
    std::uint8_t* packed = packedKept.reserve(bound);
    const std::size_t packedSize = libdeflate_zlib_compress(packer, rows.data, rows.size, packed, bound);
    keptBuffers().filtered.trim();
    if (packedSize == 0) {
        packedKept.trim();
        return EncodedImage::failure(writerText("The image could not be compressed for PNG."));
    }

    QByteArray bytes;
    bytes.reserve(qsizetype(packedSize + rows.palette.size() + rows.alphas.size() + 128));
    bytes.append("\x89PNG\r\n\x1a\n", 8);
    std::vector<std::uint8_t> header;
    appendBigEndian(header, std::uint32_t(image.width()));
    appendBigEndian(header, std::uint32_t(image.height()));
    // Bit depth, colour type, deflate compression, adaptive filtering, no interlace.
    header.insert(header.end(), {std::uint8_t(rows.bitDepth), rows.colourType, 0, 0, 0});
    appendChunk(bytes, "IHDR", header);
    std::vector<std::uint8_t> density;
    appendBigEndian(density, std::uint32_t(settings.dotsPerMeter()));
    appendBigEndian(density, std::uint32_t(settings.dotsPerMeter()));
    density.push_back(1); // the unit is the metre
    appendChunk(bytes, "pHYs", density);
    if (!rows.palette.empty())
        appendChunk(bytes, "PLTE", rows.palette);
    if (!rows.alphas.empty())
        appendChunk(bytes, "tRNS", rows.alphas);
    for (std::size_t offset = 0; offset < packedSize; offset += idatChunkSize)
        appendChunk(bytes, "IDAT", packed + offset, std::min(idatChunkSize, packedSize - offset));
    appendChunk(bytes, "IEND", nullptr, 0);
    packedKept.trim();
    return {bytes, QString()};
}

} // namespace wux
