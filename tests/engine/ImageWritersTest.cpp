/*
 * Encodes images as PNG, JPEG, GIF and TIFF and checks both the pixels that come back and how they
 * are stored. Small parsers, libpng and libtiff report the stored form, which a decoded image no
 * longer shows, while Qt's reader supplies a second view of the pixels. Synthetic images go
 * straight to the encoders; designs are set up on a rig, drawn, saved to a file, read back and
 * scanned as QR codes. The remaining tests cover the colour table behind the choice of form, and
 * the writing of files with either sync mode.
 */
#include "ExportTestSupport.h"
#include "QRDrawTestSupport.h"
#include "engine/ColourTable.h"
#include "engine/ImageWriters.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <png.h>
#include <tiffio.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace wux;
using namespace wux::test;

namespace {

const std::string kText = "https://example.com/wux";
constexpr int kModules = 29; // 25 modules and the quiet zone

// --- Independent readers --------------------------------------------------------------------------

// A PNG as libpng reads it, with the header fields and the chunk types in file order.
struct ReadPng
{
    int bitDepth = 0;
    // Starts at -1 because 0 is a real colour type, plain grey.
    int colourType = -1;
    std::vector<std::string> chunks;
    QImage image; // straight RGBA as libpng decodes it; null when libpng refuses the file
};

// The header and chunks are read by hand because libpng's simplified reader converts everything to
// the requested RGBA and so hides the stored form.
ReadPng readPng(const QByteArray& bytes)
{
    ReadPng out;
    // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, checksum 4),
    // so 33 is the least that makes the fixed offsets below readable.
    if (bytes.size() < 33 || !bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return out;
    // IHDR data begins at 16 with width and height, 4 bytes each, which puts the bit depth at 24
    // and the colour type at 25.
    out.bitDepth = quint8(bytes.at(24));
    out.colourType = quint8(bytes.at(25));
    for (qsizetype at = 8; at + 8 <= bytes.size();) {
        // Lengths are big-endian. The casts to quint8 keep bytes above 127 from turning negative
        // where char is signed.
        const quint32 length = (quint32(quint8(bytes.at(at))) << 24) | (quint32(quint8(bytes.at(at + 1))) << 16) |
            (quint32(quint8(bytes.at(at + 2))) << 8) | quint32(quint8(bytes.at(at + 3)));
        out.chunks.push_back(bytes.mid(at + 4, 4).toStdString());
        // The length counts the data alone; the other 12 bytes are the length, type and checksum
        // fields. IHDR has 13, so the walk goes from 8 to 33.
        at += 12 + qsizetype(length);
    }
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    // On a refusal the header fields and chunks found so far are still returned, with a null
    // image.
    if (!png_image_begin_read_from_memory(&image, bytes.constData(), std::size_t(bytes.size())))
        return out;
    // Set after the header is read, this asks libpng to convert any stored form to four 8-bit
    // channels, in the byte order of Format_RGBA8888.
    image.format = PNG_FORMAT_RGBA;
    QImage decoded(int(image.width), int(image.height), QImage::Format_RGBA8888);
    if (png_image_finish_read(&image, nullptr, decoded.bits(), png_int_32(decoded.bytesPerLine()), nullptr))
        out.image = decoded;
    png_image_free(&image);
    return out;
}

// The TIFF fields that say how the pixels are stored, as libtiff reads them.
struct TiffLayout
{
    int compression = 0;
    int samplesPerPixel = 0;
    int bitsPerSample = 0;
    // Starts at -1 because 0 is a valid photometric value, in which zero means white.
    int photometric = -1;
    int extraSamples = 0;
};

// A file that libtiff cannot open gives the untouched defaults, which then fail the callers'
// comparisons.
TiffLayout readTiffLayout(const QString& path)
{
    TiffLayout out;
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tiff)
        return out;
    // libtiff writes through untyped variable arguments, so the variable must have exactly the
    // 16-bit type these tags use.
    uint16_t value = 0;
    // The defaulted call also answers for tags left out of the file because they hold their
    // standard value. Photometric has no such default and is asked for plainly below.
    if (TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &value))
        out.compression = value;
    if (TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &value))
        out.samplesPerPixel = value;
    if (TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &value))
        out.bitsPerSample = value;
    if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &value))
        out.photometric = value;
    uint16_t count = 0;
    // This array belongs to the open TIFF and dies with it, so only the count is taken out.
    uint16_t* kinds = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds))
        out.extraSamples = count;
    TIFFClose(tiff);
    return out;
}

// The horizontal and vertical sampling factors of each component of a baseline JPEG, and its first
// quantisation table's first value.
struct JpegLayout
{
    std::vector<std::pair<int, int>> sampling;
    int firstQuantiser = -1;
    bool baseline = false;
};

// Walks the marker segments up to the start of scan. The compressed data after that has no segment
// lengths to follow.
JpegLayout readJpegLayout(const QByteArray& bytes)
{
    JpegLayout out;
    // Starts at 2, behind the two-byte start-of-image marker, which has no length field.
    for (qsizetype at = 2; at + 4 <= bytes.size();) {
        if (quint8(bytes.at(at)) != 0xff)
            break;
        const int marker = quint8(bytes.at(at + 1));
        const int length = (quint8(bytes.at(at + 2)) << 8) | quint8(bytes.at(at + 3));
        // Byte at + 4 holds the table's precision and number, so the first 8-bit value is at + 5.
        // Only the first table found counts.
        if (marker == 0xdb && out.firstQuantiser < 0)
            out.firstQuantiser = quint8(bytes.at(at + 5));
        // 0xc0 starts a baseline frame and 0xc2 a progressive one. Marker, length, precision,
        // height and width fill 9 bytes, so the component count is at + 9, followed by 3 bytes for
        // each component with the sampling factors in the middle one.
        if (marker == 0xc0 || marker == 0xc2) {
            out.baseline = marker == 0xc0;
            const int components = quint8(bytes.at(at + 9));
            for (int c = 0; c < components; ++c) {
                const int factors = quint8(bytes.at(at + 10 + 3 * c + 1));
                // The high half is horizontal and the low half vertical: 0x21 gives (2, 1), and
                // 0x11 means no reduction.
                out.sampling.emplace_back(factors >> 4, factors & 15);
            }
        }
        if (marker == 0xda)
            break;
        // The length includes its own two bytes but not the two of the marker.
        at += 2 + length;
    }
    return out;
}

// The reader recognises the format from the bytes, since none is named. Auto-transform is off so
// that pixels stay in their stored orientation. Data that cannot be decoded gives a null image.
QImage decode(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    return reader.read();
}

// Comparing QImages also compares their formats, so both sides are brought to one format with
// unpremultiplied colour first.
QImage straight(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// What Qt's own PNG writer makes of the image with its defaults.
QByteArray qtPng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

// An image of the given colours, one per pixel in turn.
QImage stripes(int width, int height, const std::vector<QRgb>& colours,
               QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    // Each row starts one colour further on, so three colours give 0 1 2 0 1, then 1 2 0 1 2. For
    // all n colours to appear, width + height - 1 must be at least n. Values are stored as given,
    // so translucent ones must be passed in premultiplied.
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colours[std::size_t(x + y) % colours.size()]);
    }
    return image;
}

std::vector<QRgb> threeHundredColours()
{
    // Red wraps after 255 and green then steps by 40: entry 255 is (255, 0, 7) and entry 256 is
    // (0, 40, 7). All 300 differ, which is more than a 256-entry palette holds.
    std::vector<QRgb> colours;
    for (int i = 0; i < 300; ++i)
        colours.push_back(qRgb(i % 256, i / 256 * 40, 7));
    return colours;
}

// Red and blue run against each other across the width, and green rises down the height. Both
// sides must be at least 2, or the divisions are by zero.
QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / (width - 1), 40 + y * 100 / (height - 1), 200 - x * 150 / (width - 1)));
    }
    return image;
}

// --- Colour table ---------------------------------------------------------------------------------

TEST(ColourTableTest, CountsColoursInOrderAndGivesUpPast256)
{
    const QImage three = stripes(5, 3, {qRgb(9, 9, 9), qRgb(200, 10, 10), qRgb(255, 255, 255)});
    const ColourTable table = colourTable(three);
    ASSERT_TRUE(table.fits());
    EXPECT_EQ(table.colours, (std::vector<QRgb> {qRgb(9, 9, 9), qRgb(200, 10, 10), qRgb(255, 255, 255)}));
    // Indices follow first appearance and are packed row after row without padding: 15 entries for
    // 5 × 3.
    EXPECT_EQ(table.indices, (std::vector<std::uint8_t> {0, 1, 2, 0, 1, 1, 2, 0, 1, 2, 2, 0, 1, 2, 0}));
    EXPECT_TRUE(table.opaque);
    EXPECT_FALSE(table.grey);

    // Repeated rows take the row above's indices.
    QImage rows(4, 6, QImage::Format_RGB32);
    // y / 3 keeps rows 0 to 2 alike and flips the pattern for rows 3 to 5, so copying from above
    // must stop at the change.
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 4; ++x)
            rows.setPixel(x, y, (y / 3 + x) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    const ColourTable repeated = colourTable(rows);
    EXPECT_TRUE(repeated.grey);
    EXPECT_EQ(repeated.indices,
              (std::vector<std::uint8_t> {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}));

    std::vector<QRgb> many;
    // Entry 256 is (0, 1, 0), the first that does not fit. A row of 256 pixels stops just before
    // it and a row of 257 reaches it.
    for (int i = 0; i < 257; ++i)
        many.push_back(qRgba(i % 256, i / 256, 0, 255));
    EXPECT_TRUE(colourTable(stripes(256, 1, many)).fits());
    const ColourTable over = colourTable(stripes(257, 2, many));
    EXPECT_FALSE(over.fits());
    EXPECT_TRUE(over.indices.empty());
    EXPECT_TRUE(over.opaque);

    // Translucency is seen after the table is given up, and in any format.
    QImage late = stripes(300, 2, many);
    late.setPixel(299, 1, qRgba(0, 0, 0, 0));
    EXPECT_FALSE(colourTable(late).opaque);
    EXPECT_FALSE(colourTable(late.convertToFormat(QImage::Format_RGBA8888)).opaque);
    EXPECT_TRUE(colourTable(late.convertToFormat(QImage::Format_RGB32)).opaque);
    EXPECT_FALSE(colourTable(QImage()).fits());
}

TEST(ColourTableTest, BitDepthsAreTheFewestThatHoldTheValues)
{
    // The available depths are 1, 2, 4 and 8 bits, holding 2, 4, 16 and 256 entries, so 17 colours
    // jump straight to 8.
    EXPECT_EQ(paletteBitDepth(1), 1);
    EXPECT_EQ(paletteBitDepth(2), 1);
    EXPECT_EQ(paletteBitDepth(3), 2);
    EXPECT_EQ(paletteBitDepth(16), 4);
    EXPECT_EQ(paletteBitDepth(17), 8);
    // A grey fits in n bits when it is a multiple of 255 / (2^n - 1), that is 255, 85 or 17. So
    // 17, 34 and 238 are steps 1, 2 and 14 of the 4-bit scale, while 128 lies between 119 and 136
    // and needs all 8 bits.
    EXPECT_EQ(greyBitDepth({0, 255}), 1);
    EXPECT_EQ(greyBitDepth({0, 85, 170, 255}), 2);
    EXPECT_EQ(greyBitDepth({17, 34, 238}), 4);
    EXPECT_EQ(greyBitDepth({0, 128}), 8);
    EXPECT_EQ(greyBitDepth({255, 1}), 8);
}

// --- PNG ------------------------------------------------------------------------------------------

TEST(PngWriterTest, SyntheticImagesTakeTheNarrowestFormAndReadBackExactly)
{
    const std::vector<QRgb> many = threeHundredColours();
    struct Case
    {
        const char* name;
        QImage image;
        int colourType;
        int bitDepth;
        bool alphaTable;
    };
    // Grey wins only when it is no wider than a palette: 0 and 100 would need 8 bits as grey but 1
    // bit as two palette entries. Any translucency rules out plain grey, so clear and black
    // becomes a palette with alpha.
    const std::vector<Case> cases {
        {"black and white", stripes(13, 5, {qRgb(0, 0, 0), qRgb(255, 255, 255)}), PNG_COLOR_TYPE_GRAY, 1, false},
        {"four greys", stripes(7, 3, {qRgb(0, 0, 0), qRgb(85, 85, 85), qRgb(170, 170, 170)}), PNG_COLOR_TYPE_GRAY, 2,
         false},
        {"grey not on a 4-bit step", stripes(9, 2, {qRgb(0, 0, 0), qRgb(100, 100, 100)}), PNG_COLOR_TYPE_PALETTE, 1,
         false},
        {"two colours", stripes(11, 4, {qRgb(255, 0, 0), qRgb(255, 255, 0)}), PNG_COLOR_TYPE_PALETTE, 1, false},
        {"three colours", stripes(5, 5, {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(1, 2, 3)}), PNG_COLOR_TYPE_PALETTE, 2,
         false},
        {"300 colours", stripes(300, 3, many), PNG_COLOR_TYPE_RGB, 8, false},
        {"RGB32 input", stripes(300, 3, many, QImage::Format_RGB32), PNG_COLOR_TYPE_RGB, 8, false},
        {"clear and black", stripes(10, 3, {qRgba(0, 0, 0, 0), qRgb(0, 0, 0)}), PNG_COLOR_TYPE_PALETTE, 1, true},
        {"half-clear red", stripes(6, 6, {qRgb(0, 0, 0), qPremultiply(qRgba(255, 0, 0, 128)), qRgb(9, 9, 9)}),
         PNG_COLOR_TYPE_PALETTE, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EncodedImage png = pngData(c.image, {});
        ASSERT_TRUE(png.ok()) << png.error.toStdString();
        const ReadPng read = readPng(png.data);
        EXPECT_EQ(read.colourType, c.colourType);
        EXPECT_EQ(read.bitDepth, c.bitDepth);
        // front() and back() below need at least one chunk.
        ASSERT_FALSE(read.chunks.empty());
        EXPECT_EQ(read.chunks.front(), "IHDR");
        EXPECT_EQ(read.chunks.back(), "IEND");
        // tRNS carries the alpha of palette entries. With more than 256 colours the alpha sits in
        // the pixels instead, as in the RGBA case below.
        EXPECT_EQ(std::count(read.chunks.begin(), read.chunks.end(), "tRNS"), c.alphaTable ? 1 : 0);
        ASSERT_FALSE(read.image.isNull()) << "libpng refused the file";
        // Two decoders must agree with the source, so a file that only one of them reads correctly
        // still fails.
        EXPECT_EQ(straight(read.image), straight(c.image));
        EXPECT_EQ(straight(decode(png.data)), straight(c.image));
    }

    // A translucent image with more than 256 colours keeps straight alpha.
    QImage translucent = stripes(300, 2, many);
    // The new pixel makes the image translucent while far more than 256 colours remain, so a
    // palette is impossible and each pixel needs its own alpha.
    translucent.setPixel(3, 1, qPremultiply(qRgba(200, 100, 50, 100)));
    const ReadPng rgba = readPng(pngData(translucent, {}).data);
    EXPECT_EQ(rgba.colourType, PNG_COLOR_TYPE_RGB_ALPHA);
    EXPECT_EQ(straight(rgba.image), straight(translucent));
}

void blackOnWhite(QRDraw& draw)
{
    draw.setColor1(Color::black());
    draw.setBgColor1(Color::white());
}

// Designs drawn and exported at the drawn size: the form follows what the pixels need, the pixels
// are those drawn, and the file is no larger than Qt's own writer makes it.
TEST(PngWriterTest, ExportedDesignsAreLosslessInTheirNarrowestForm)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, which takes named functions and lambdas alike as long as the
        // lambdas capture nothing.
        void (*design)(QRDraw&);
        bool transparent;
        int colourType;
        int bitDepth;
    };
    // Sharp modules leave two colours and need 1 bit. Rounding adds blends along the edges, so the
    // same designs then need 8 bits, still as grey or palette. Gradients and shadows exceed 256
    // colours and fall back to full RGB, with alpha when the background is left out.
    const std::vector<Case> cases {
        {"black on white", blackOnWhite, false, PNG_COLOR_TYPE_GRAY, 1},
        {"red on yellow",
         [](QRDraw& d) {
             d.setColor1(Color::fromSrgb(0.8, 0, 0));
             d.setBgColor1(Color::fromSrgb(1, 1, 0.6));
         },
         false, PNG_COLOR_TYPE_PALETTE, 1},
        {"rounded black on white",
         [](QRDraw& d) {
             blackOnWhite(d);
             d.setPixelStyle(5);
             d.setRadius(0.5f);
         },
         false, PNG_COLOR_TYPE_GRAY, 8},
        {"rounded red on yellow",
         [](QRDraw& d) {
             d.setPixelStyle(5);
             d.setRadius(0.5f);
             d.setColor1(Color::fromSrgb(0.8, 0, 0));
             d.setBgColor1(Color::fromSrgb(1, 1, 0.6));
         },
         false, PNG_COLOR_TYPE_PALETTE, 8},
        {"gradient and shadows", applyDesignedLook, false, PNG_COLOR_TYPE_RGB, 8},
        {"transparent red", [](QRDraw&) {}, true, PNG_COLOR_TYPE_PALETTE, 1},
        {"transparent gradient and shadows", applyDesignedLook, true, PNG_COLOR_TYPE_RGB_ALPHA, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig for each case keeps one design's settings out of the next. The design must
        // be applied before drawSymbol for the drawing to show it.
        ExportRig f(kText);
        c.design(f.draw);
        f.drawSymbol();
        f.settings.setResolution(0);
        f.settings.setTransparentBackground(c.transparent);
        const QString path = f.path(QStringLiteral("code.png"));
        QString error;
        ASSERT_TRUE(f.draw.saveTo(path, QStringLiteral("png"), f.settings, &error)) << error.toStdString();
        const QByteArray bytes = readBytes(path);
        const ReadPng read = readPng(bytes);
        EXPECT_EQ(read.colourType, c.colourType);
        EXPECT_EQ(read.bitDepth, c.bitDepth);
        // Without a background the final image is the wrong reference, so the layers drawn on
        // transparency are compared instead.
        const QImage drawn = c.transparent ? f.draw.transparentLayersWithDpi(72, 290) : f.draw.qrFinalImage();
        ASSERT_FALSE(read.image.isNull());
        EXPECT_EQ(straight(read.image), straight(drawn));
        // Clear areas are laid on white first, since the scan needs light modules to tell from
        // dark ones.
        EXPECT_EQ(readQRText(onWhite(read.image), kModules), kText);
        EXPECT_LE(bytes.size(), qtPng(drawn).size());
    }
}

// --- JPEG -----------------------------------------------------------------------------------------

TEST(JpegWriterTest, FullResolutionChromaAtQuality92)
{
    // A red line one pixel wide on white: with halved chroma it would turn pink.
    QImage image(32, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // Column 11 would share its chroma sample with column 10 if chroma were halved, so the red
    // would be averaged with white.
    for (int y = 0; y < 16; ++y)
        image.setPixel(11, y, qRgb(220, 0, 0));
    const EncodedImage jpeg = jpegData(image, ImageWriteSettings {300});
    ASSERT_TRUE(jpeg.ok()) << jpeg.error.toStdString();
    const JpegLayout layout = readJpegLayout(jpeg.data);
    EXPECT_TRUE(layout.baseline);
    // One factor pair for each component; all being 1 × 1 means that chroma is stored at full
    // resolution.
    EXPECT_EQ(layout.sampling, (std::vector<std::pair<int, int>> {{1, 1}, {1, 1}, {1, 1}}));
    // The luminance table's DC value at quality 92: 16 × (200 − 2 × 92) / 100, rounded.
    EXPECT_EQ(layout.firstQuantiser, 3);

    const QImage back = decode(jpeg.data);
    ASSERT_EQ(back.size(), image.size());
    // JPEG keeps dots per inch and Qt reports whole dots per metre: 300 becomes 11811, and 11811 ×
    // 0.0254 = 299.999, hence the rounding.
    EXPECT_EQ(std::lround(back.dotsPerMeterX() * 0.0254), 300);
    // The rows fall in both of the image's 8-row blocks. The limits leave room for coding loss
    // around (220, 0, 0), and column 13, in the same block as the line, must stay close to white.
    for (const int y : {3, 8, 12}) {
        const QColor line = back.pixelColor(11, y);
        EXPECT_GT(line.red(), 180) << y;
        EXPECT_LT(line.green(), 50) << y;
        EXPECT_LT(line.blue(), 50) << y;
        EXPECT_GT(back.pixelColor(13, y).green(), 215) << y;
    }
}

TEST(JpegWriterTest, ExportedCodeScans)
{
    ExportRig f(kText);
    applyDesignedLook(f.draw);
    f.drawSymbol();
    const QString path = f.path(QStringLiteral("code.jpg"));
    ASSERT_TRUE(f.draw.saveTo(path, QStringLiteral("jpg"), f.settings));
    const QByteArray bytes = readBytes(path);
    // JPEG loses detail, so this design is checked by its three components and by scanning, not
    // pixel by pixel.
    EXPECT_EQ(readJpegLayout(bytes).sampling.size(), 3u);
    EXPECT_EQ(readQRText(decode(bytes), kModules), kText);
}

// --- GIF ------------------------------------------------------------------------------------------

// Mean of each channel over a block of the image.
std::array<double, 3> blockMean(const QImage& image, int left, int top, int side)
{
    // The block must lie wholly inside the image, as nothing is clamped here.
    std::array<double, 3> sum {0, 0, 0};
    for (int y = top; y < top + side; ++y) {
        for (int x = left; x < left + side; ++x) {
            const QRgb pixel = image.pixel(x, y);
            sum[0] += qRed(pixel);
            sum[1] += qGreen(pixel);
            sum[2] += qBlue(pixel);
        }
    }
    for (double& channel : sum)
        channel /= side * side;
    return sum;
}

TEST(GifWriterTest, GradientsAreDitheredWithoutBandsOrHueShift)
{
    // 64 000 colours: each 8 × 8 block of the GIF keeps the mean colour of the original, which
    // neither a banded palette nor a biased one does. Only the outermost blocks may fall short of
    // the extremes, which no palette of means reaches.
    const QImage image = gradient(320, 200);
    const EncodedImage gif = gifData(image, {});
    ASSERT_TRUE(gif.ok()) << gif.error.toStdString();
    const QImage back = decode(gif.data).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(back.size(), image.size());
    double worstInside = 0;
    double worstAtTheEdge = 0;
    // 320 × 200 divides evenly into 40 × 25 blocks, so no pixels are left over.
    for (int y = 0; y + 8 <= image.height(); y += 8) {
        for (int x = 0; x + 8 <= image.width(); x += 8) {
            const auto want = blockMean(image, x, y, 8);
            const auto got = blockMean(back, x, y, 8);
            const bool edge = x == 0 || y == 0 || x + 8 == image.width() || y + 8 == image.height();
            // The reference sends each difference to the record that fits the block, so the looser
            // edge limit cannot hide an error inside.
            double& worst = edge ? worstAtTheEdge : worstInside;
            for (std::size_t c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(want[c] - got[c]));
        }
    }
    // giflib's own quantiser is 20 levels off without dithering and 11 with it.
    EXPECT_LT(worstInside, 3.0);
    EXPECT_LT(worstAtTheEdge, 8.0);
}

TEST(GifWriterTest, ExportedDesignsScanAndFewColoursStayExact)
{
    for (const bool designed : {false, true}) {
        SCOPED_TRACE(designed ? "designed" : "plain");
        ExportRig f(kText);
        if (designed)
            applyDesignedLook(f.draw);
        f.drawSymbol();
        f.settings.setResolution(0);
        const QString path = f.path(QStringLiteral("code.gif"));
        ASSERT_TRUE(f.draw.saveTo(path, QStringLiteral("gif"), f.settings));
        const QImage back = decode(readBytes(path));
        EXPECT_EQ(readQRText(back, kModules), kText);
        // The plain design has few enough colours for a GIF palette to hold them exactly. The
        // designed one has more than 256, so it only has to scan.
        if (!designed) {
            EXPECT_EQ(straight(back), straight(f.draw.qrFinalImage()));
        }
    }
}

// --- TIFF -----------------------------------------------------------------------------------------

TEST(TiffWriterTest, CompressedWithoutAlphaWhenOpaqueAndLossless)
{
    const std::vector<QRgb> many = threeHundredColours();
    struct Case
    {
        const char* name;
        QImage image;
        int samples;
        int photometric;
        int extra;
    };
    // Samples stay 8 bits wide even for two colours; what shrinks is their number: one for grey or
    // palette, three for RGB, and four with one extra sample once there is alpha.
    const std::vector<Case> cases {
        {"greys", stripes(13, 5, {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(7, 7, 7)}), 1, PHOTOMETRIC_MINISBLACK, 0},
        {"two colours", stripes(11, 4, {qRgb(255, 0, 0), qRgb(255, 255, 0)}), 1, PHOTOMETRIC_PALETTE, 0},
        {"300 colours", stripes(300, 3, many), 3, PHOTOMETRIC_RGB, 0},
        {"translucent", stripes(10, 3, {qRgba(0, 0, 0, 0), qRgb(0, 0, 0), qPremultiply(qRgba(250, 0, 0, 90))}), 4,
         PHOTOMETRIC_RGB, 1},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EncodedImage tiff = tiffData(c.image, ImageWriteSettings {144});
        ASSERT_TRUE(tiff.ok()) << tiff.error.toStdString();
        // libtiff is given a path here, so the encoded bytes go to disk first. The folder is
        // removed when dir goes out of scope.
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".tiff"));
        ASSERT_TRUE(writeFileAtomically(path, tiff.data));
        const TiffLayout layout = readTiffLayout(path);
        EXPECT_EQ(layout.compression, COMPRESSION_LZW);
        EXPECT_EQ(layout.samplesPerPixel, c.samples);
        EXPECT_EQ(layout.bitsPerSample, 8);
        EXPECT_EQ(layout.photometric, c.photometric);
        EXPECT_EQ(layout.extraSamples, c.extra);
        const QImage back = decode(tiff.data);
        EXPECT_EQ(std::lround(back.dotsPerMeterX() * 0.0254), 144);
        // The sources are held premultiplied, so the comparison is made in that form, without a
        // rounding step back to straight colour.
        EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  c.image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

TEST(TiffWriterTest, ExportedDesignScansAndKeepsItsPixels)
{
    ExportRig f(kText);
    applyDesignedLook(f.draw);
    f.drawSymbol();
    f.settings.setResolution(0);
    const QString path = f.path(QStringLiteral("code.tiff"));
    ASSERT_TRUE(f.draw.saveTo(path, QStringLiteral("tiff"), f.settings));
    // Three samples show that an opaque design is stored without an alpha channel.
    EXPECT_EQ(readTiffLayout(path).samplesPerPixel, 3);
    const QImage back = decode(readBytes(path));
    EXPECT_EQ(straight(back), straight(f.draw.qrFinalImage()));
    EXPECT_EQ(readQRText(back, kModules), kText);
}

// --- Writing files --------------------------------------------------------------------------------

TEST(FileWriteTest, BothSyncModesReplaceAtomicallyAndKeepPermissionsAndLinks)
{
    for (const FileSync sync : {FileSync::EachFile, FileSync::Deferred}) {
        SCOPED_TRACE(sync == FileSync::EachFile ? "sync each file" : "deferred sync");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("code.png"));
        QString error;
        // The first content is longer than the second, so bytes left over from an overwrite in
        // place would show up in the later comparison.
        ASSERT_TRUE(writeFileAtomically(path, "first, longer", &error, sync)) << error.toStdString();
        // A new file gets the permissions any new file gets.
        const QString plain = dir.filePath(QStringLiteral("plain"));
        {
            // The inner block closes the file before its permissions are read. It is removed
            // afterwards because the listing below expects code.png alone.
            QFile file(plain);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(QFileInfo(path).permissions(), QFileInfo(plain).permissions());
        QFile::remove(plain);

        // These permissions, 0640, are set by hand so that the next write has something particular
        // to carry over to the replacement.
        ASSERT_TRUE(
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        ASSERT_TRUE(writeFileAtomically(path, "second", &error, sync));
        EXPECT_EQ(readBytes(path), QByteArray("second"));
        // Qt also reports what the current user may do as separate flags. The mask leaves only the
        // nine owner, group and other bits.
        const QFileDevice::Permissions modeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
            QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        EXPECT_EQ(QFileInfo(path).permissions() & modeBits,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        // Hidden files are listed too, so a temporary file left beside the target would be caught.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("code.png")});

        // Writing through a link replaces the file it points to and keeps the link.
        const QString link = dir.filePath(QStringLiteral("link.png"));
        ASSERT_TRUE(QFile::link(path, link));
        ASSERT_TRUE(writeFileAtomically(link, "third", &error, sync));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(readBytes(path), QByteArray("third"));

        // A missing folder is an error and is not created. The message must name the path, so the
        // user can tell which file failed.
        EXPECT_FALSE(writeFileAtomically(dir.filePath(QStringLiteral("no/such/f.png")), "x", &error, sync));
        EXPECT_TRUE(error.contains(QStringLiteral("no/such"))) << error.toStdString();
        // The two entries are code.png and link.png; the failed write must add nothing. The System
        // filter also brings in links whose target is gone.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
        EXPECT_TRUE(syncFileSystem(dir.path(), &error)) << error.toStdString();
    }
    QString error;
    EXPECT_FALSE(syncFileSystem(QStringLiteral("/no/such/folder"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("/no/such/folder")));
}

TEST(FileWriteTest, DeferredSyncExportsWriteTheSameFiles)
{
    for (const char* type : {"png", "jpg", "pdf", "svg"}) {
        SCOPED_TRACE(type);
        ExportRig f(kText);
        f.drawSymbol();
        const QString first = f.path(QStringLiteral("a.") + QString::fromLatin1(type));
        const QString second = f.path(QStringLiteral("b.") + QString::fromLatin1(type));
        // Both files come from one drawing and the same settings, so the sync mode is the only
        // thing that differs.
        ASSERT_TRUE(f.draw.saveTo(first, QString::fromLatin1(type), f.settings, nullptr, FileSync::EachFile));
        ASSERT_TRUE(f.draw.saveTo(second, QString::fromLatin1(type), f.settings, nullptr, FileSync::Deferred));
        // Wrapping in std::string compares the text; == on two char pointers would compare
        // addresses. PDF and SVG are only required to have content.
        if (std::string(type) == "png" || std::string(type) == "jpg") {
            EXPECT_EQ(readBytes(first), readBytes(second));
        } else {
            EXPECT_FALSE(readBytes(second).isEmpty());
        }
    }
}

} // namespace
