#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace wux {

// The bytes of an encoded file, or the reason why there are none.
struct EncodedImage
{
    QByteArray data;
    QString error;

    bool ok() const { return error.isEmpty() && !data.isEmpty(); }
    static EncodedImage failure(const QString& reason) { return {QByteArray(), reason}; }
};

// What the raster writers record besides the pixels.
struct ImageWriteSettings
{
    // Dots per inch, written as dots per metre by PNG, JPEG, BMP and TIFF (GIF and HEIC have no such
    // field). Values below 1 give 72.
    double dotsPerInch = 72;
};

// Side of the box the embedded HEIC thumbnail fits into (images no larger than half of it get none).
inline constexpr int heicThumbnailSide = 256;

// One encoder per format. Each takes the image as it is (alpha kept where the format has it) and
// fails for a null image.
EncodedImage pngData(const QImage& image, const ImageWriteSettings& settings);
EncodedImage jpegData(const QImage& image, const ImageWriteSettings& settings);
EncodedImage bmpData(const QImage& image, const ImageWriteSettings& settings);
EncodedImage tiffData(const QImage& image, const ImageWriteSettings& settings);
// GIF89a without transparency: an exact palette when the image has at most 256 colours, otherwise a
// quantised one of 256.
EncodedImage gifData(const QImage& image, const ImageWriteSettings& settings);
// HEVC at the highest quality, with an alpha plane when the image has an alpha channel, and an
// embedded thumbnail.
EncodedImage heicData(const QImage& image, const ImageWriteSettings& settings);

// The encoder for a raster file type: "png", "jpg", "gif", "bmp", "tiff" or "heic" (compared
// exactly); any other text fails.
EncodedImage encodeImage(const QImage& image, const QString& fileType, const ImageWriteSettings& settings);
bool isRasterFileType(const QString& fileType);

// Replaces the file at path with data through QSaveFile, so a failed write leaves the old file (or
// none) in place. False with the reason in *error for an empty path, empty data, or a file that
// cannot be opened, written or committed.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

} // namespace wux
