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
    // Dots per inch, written by PNG, JPEG, BMP and TIFF (GIF and HEIC have no such field). Values
    // below 1 give 72.
    double dotsPerInch = 72;

    int dotsPerMeter() const;
};

// Quality of the JPEG writer (libjpeg's scale, 1 to 100).
inline constexpr int jpegQuality = 92;

// Side of the box the embedded HEIC thumbnail fits into (images no larger than half of it get none).
inline constexpr int heicThumbnailSide = 256;

// One encoder per format. Each takes the image as it is (alpha kept where the format has it and the
// image has translucent pixels) and fails for a null image.
// PNG in the narrowest lossless form: grey of 1, 2, 4 or 8 bits or a palette of 1, 2, 4 or 8 bits
// (with an alpha table when needed) when the colours fit, otherwise RGB, or RGBA with translucency.
EncodedImage pngData(const QImage& image, const ImageWriteSettings& settings);
// Baseline JPEG at jpegQuality with full-resolution chroma (4:4:4); alpha is dropped.
EncodedImage jpegData(const QImage& image, const ImageWriteSettings& settings);
EncodedImage bmpData(const QImage& image, const ImageWriteSettings& settings);
// LZW-compressed TIFF: grey, a palette, RGB, or premultiplied RGBA only with translucency.
EncodedImage tiffData(const QImage& image, const ImageWriteSettings& settings);
// GIF89a without transparency: an exact palette when the image has at most 256 colours, otherwise a
// median-cut palette of up to 256 with Floyd–Steinberg dithering.
EncodedImage gifData(const QImage& image, const ImageWriteSettings& settings);
// HEVC at the highest quality, with an alpha plane when the image has an alpha channel, and an
// embedded thumbnail.
EncodedImage heicData(const QImage& image, const ImageWriteSettings& settings);

// The encoder for a raster file type: "png", "jpg", "gif", "bmp", "tiff" or "heic" (compared
// exactly); any other text fails.
EncodedImage encodeImage(const QImage& image, const QString& fileType, const ImageWriteSettings& settings);
bool isRasterFileType(const QString& fileType);

// Whether a written file is flushed to the disk before it replaces the old one. A run that writes
// many files may defer it and call syncFileSystem once at the end; either way the replace is atomic.
enum class FileSync { EachFile, Deferred };

// Replaces the file at path with data: written to a new file in the same folder, which is then
// renamed over the old one, so a failed write leaves the old file (or none) in place. An existing
// file's permissions are kept. False with the reason in *error for an empty path, empty data, or a
// file that cannot be opened, written or committed.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr,
                         FileSync sync = FileSync::EachFile);

// Flushes everything written to the file system that holds path (a file or a folder) to the disk.
bool syncFileSystem(const QString& path, QString* error = nullptr);

// The translated text of a writer's message.
QString writerText(const char* text);

} // namespace wux
