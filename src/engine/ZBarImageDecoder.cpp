/*
 * Decides whether a picture holds a QR symbol that ZBar can read. The picture is turned to
 * greyscale, its rows are packed when they carry padding, and a ZBar image that only points at
 * those bytes is scanned with QR as the one enabled symbology. Nothing is kept between calls, as
 * each scan creates and destroys its own scanner. A null grey image, a failed allocation and a
 * scan error give false, just as a picture without a symbol does.
 */
#include "ZBarImageDecoder.h"

#include "ImageFilters.h"
#include "platform/Diagnostics.h"

#include <zbar.h>

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace wux {

namespace {

constexpr int defaultScanDensity = 3;

struct ScannerDeleter
{
    void operator()(zbar::zbar_image_scanner_t* scanner) const { zbar::zbar_image_scanner_destroy(scanner); }
};

struct ImageDeleter
{
    void operator()(zbar::zbar_image_t* image) const { zbar::zbar_image_destroy(image); }
};

// "decoded QR-Code symbol (12 bytes)": the data itself may hold a password.
void reportSymbol(const zbar::zbar_symbol_t* symbol)
{
    QByteArray line = QByteArrayLiteral("decoded ");
    line += zbar::zbar_get_symbol_name(zbar::zbar_symbol_get_type(symbol));
    line += " symbol (";
    line += QByteArray::number(zbar::zbar_symbol_get_data_length(symbol));
    line += " bytes)";
    writeDiagnosticLine(line);
}

} // namespace

bool ZBarImageDecoder::canRecognizeImage(const QImage& image)
{
    return canRecognizeImage(image, defaultScanDensity);
}

bool ZBarImageDecoder::canRecognizeImage(const QImage& image, int scanDensity)
{
    const QImage grey = greyImage(image);
    if (grey.isNull())
        return false;

    // Y800 wants the rows packed without padding; the buffer stays ours.
    const auto width = std::size_t(grey.width());
    const auto height = std::size_t(grey.height());
    std::vector<unsigned char> packed;
    const unsigned char* data = grey.constBits();
    // QImage normally aligns rows to four bytes: at one byte per pixel, a width of 101 has rows of
    // 104 bytes and is copied, while a width of 100 is used in place.
    if (std::size_t(grey.bytesPerLine()) != width) {
        packed.resize(width * height);
        for (std::size_t y = 0; y < height; ++y)
            std::memcpy(packed.data() + y * width, grey.constScanLine(int(y)), width);
        data = packed.data();
    }

    // The image goes before the scanner, and before the buffer it points into.
    std::unique_ptr<zbar::zbar_image_scanner_t, ScannerDeleter> scanner(zbar::zbar_image_scanner_create());
    std::unique_ptr<zbar::zbar_image_t, ImageDeleter> zimage(zbar::zbar_image_create());
    if (!zimage || !scanner)
        return false;
    zbar::zbar_image_set_format(zimage.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(zimage.get(), unsigned(width), unsigned(height));
    // With no cleanup handler ZBar frees nothing, so the bytes still belong to grey or packed.
    zbar::zbar_image_set_data(zimage.get(), data, width * height, nullptr);

    // ZBAR_NONE addresses every symbology, so this must come before QR is enabled, or it would
    // switch QR off again.
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    // Raw bytes: without this, UTF-8 data is taken for Shift-JIS and converted.
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY, 1);
    // In ZBar a density of 0 turns off the scan in that direction, hence the lower bound of 1.
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_X_DENSITY,
                                        std::max(scanDensity, 1));
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_Y_DENSITY,
                                        std::max(scanDensity, 1));

    // The result is the number of symbols, 0 for none, or negative for an error.
    if (zbar::zbar_scan_image(scanner.get(), zimage.get()) <= 0)
        return false;
    bool read = false;
    // The loop goes on after the first hit, so that each QR symbol is reported.
    for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(zimage.get()); symbol != nullptr;
         symbol = zbar::zbar_symbol_next(symbol)) {
        if (zbar::zbar_symbol_get_type(symbol) != zbar::ZBAR_QRCODE)
            continue;
        reportSymbol(symbol);
        read = true;
    }
    return read;
}

} // namespace wux
