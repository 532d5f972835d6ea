#pragma once

// QR readers nobody here wrote, run as users' tools run them: ZBar scanning every line for QR symbols
// (as zbarimg does), ZXing-cpp with its own grey conversion and default hints, and ZXing Java's
// command-line runner (Debian's libzxing-core-java and libzxing-javase-java) where it is installed.
// zbar.h must come before any ZXing header: ZXing's error macros clash with zbar's C++ wrapper.

#include "SvgRenderSupport.h"

#include <zbar.h>

#include <ZXing/ReadBarcode.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wux::test {

// The text ZBar reads from the image, every line scanned and the data taken as raw bytes; empty when
// it reads no QR symbol.
inline std::string zbarText(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage rgb = flattenedOnWhite(image);
    const auto width = std::size_t(rgb.width());
    const auto height = std::size_t(rgb.height());
    std::vector<unsigned char> grey(width * height);
    for (std::size_t y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(int(y)));
        for (std::size_t x = 0; x < width; ++x) {
            const QRgb p = line[x];
            grey[y * width + x] = (unsigned char)((306 * qRed(p) + 601 * qGreen(p) + 117 * qBlue(p) + 512) >> 10);
        }
    }
    const std::unique_ptr<zbar::zbar_image_scanner_t, void (*)(zbar::zbar_image_scanner_t*)> scanner(
        zbar::zbar_image_scanner_create(), zbar::zbar_image_scanner_destroy);
    const std::unique_ptr<zbar::zbar_image_t, void (*)(zbar::zbar_image_t*)> zimage(zbar::zbar_image_create(),
                                                                                    zbar::zbar_image_destroy);
    zbar::zbar_image_set_format(zimage.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(zimage.get(), unsigned(width), unsigned(height));
    zbar::zbar_image_set_data(zimage.get(), grey.data(), grey.size(), nullptr);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY, 1);
    if (zbar::zbar_scan_image(scanner.get(), zimage.get()) <= 0)
        return {};
    const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(zimage.get());
    return symbol ? std::string(zbar::zbar_symbol_get_data(symbol), zbar::zbar_symbol_get_data_length(symbol))
                  : std::string();
}

// The text ZXing-cpp reads from the image with its default hints; empty when it reads none.
inline std::string zxingText(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage rgb = flattenedOnWhite(image);
    const ZXing::ImageView view(rgb.constBits(), rgb.width(), rgb.height(), ZXing::ImageFormat::BGRX,
                                int(rgb.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? result.text() : std::string();
}

inline const QStringList& zxingJavaJars()
{
    static const QStringList jars {QStringLiteral("/usr/share/java/core.jar"),
                                   QStringLiteral("/usr/share/java/javase.jar"),
                                   QStringLiteral("/usr/share/java/jcommander.jar")};
    return jars;
}

// Whether java and the ZXing jars are installed.
inline bool javaReaderAvailable()
{
    if (QStandardPaths::findExecutable(QStringLiteral("java")).isEmpty())
        return false;
    for (const QString& jar : zxingJavaJars()) {
        if (!QFile::exists(jar))
            return false;
    }
    return true;
}

// The text ZXing Java reads from each file (normal mode, as its runner starts), all files in one run;
// files it does not read are absent. Texts of one line only.
inline std::map<QString, std::string> javaTexts(const QStringList& paths)
{
    QProcess java;
    java.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments {QStringLiteral("-Djava.awt.headless=true"), QStringLiteral("-cp"),
                           zxingJavaJars().join(u':'),
                           QStringLiteral("com.google.zxing.client.j2se.CommandLineRunner")};
    arguments += paths;
    java.start(QStringLiteral("java"), arguments);
    std::map<QString, std::string> texts;
    if (!java.waitForFinished(300000))
        return texts;
    // "file:///x.png (format: QR_CODE, type: URI):", "Raw result:", the text; or "file:///x.png: No barcode found".
    const QList<QByteArray> lines = java.readAll().split('\n');
    for (qsizetype i = 0; i + 2 < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype format = line.indexOf(" (format: ");
        if (!line.startsWith("file:") || format < 0 || lines[i + 1] != "Raw result:")
            continue;
        const QString path = QUrl(QString::fromUtf8(line.left(format))).toLocalFile();
        texts[path] = lines[i + 2].toStdString();
    }
    return texts;
}

} // namespace wux::test
