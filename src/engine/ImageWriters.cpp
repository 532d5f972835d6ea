/*
 * Encodes a QImage to file bytes in memory and, as a separate step, puts bytes on disk.
 * encodeImage picks an encoder by file type, and an encoder hands back either bytes or a
 * translated reason. BMP and TIFF share one path through Qt's image writer, while HEIC drives
 * libheif directly. writeFileAtomically knows nothing of formats: it fills a temporary file and
 * renames it over the target. With deferred syncing, syncFileSystem has to follow once the last
 * file is written.
 */
#include "ImageWriters.h"

#include "ColourTable.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QList>
#include <QRandomGenerator>

#include <libheif/heif.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace wux {

namespace {

// Only the implicitly shared copy is changed, so the caller's image keeps its own resolution.
QImage withDpi(const QImage& image, const ImageWriteSettings& settings)
{
    QImage tagged = image;
    const int dpm = settings.dotsPerMeter();
    tagged.setDotsPerMeterX(dpm);
    tagged.setDotsPerMeterY(dpm);
    return tagged;
}

// Shared by BMP and TIFF. A negative compression leaves the format's default in place, and the
// format name also appears in upper case in the messages.
EncodedImage qtImageData(const QImage& image, const ImageWriteSettings& settings, const char* format,
                         int compression = -1)
{
    if (image.isNull())
        return EncodedImage::failure(writerText("There is no image to write."));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (compression >= 0)
        writer.setCompression(compression);
    if (!writer.write(withDpi(image, settings)))
        return EncodedImage::failure(writerText("The image could not be encoded as %1: %2")
                                         .arg(QString::fromLatin1(format).toUpper(), writer.errorString()));
    // Without a reason here, the result would have neither data nor error text, and the caller
    // could show nothing.
    if (bytes.isEmpty())
        return EncodedImage::failure(
            writerText("The %1 encoder produced no data.").arg(QString::fromLatin1(format).toUpper()));
    return {bytes, QString()};
}

// --- HEIC -----------------------------------------------------------------------------------------

void initHeif()
{
    // The library's own reference count; kept for the life of the process.
    static const bool initialised = [] {
        // A function-local static runs this once, even when several threads encode their first
        // image together.
        heif_init(nullptr);
        return true;
    }();
    (void)initialised;
}

// These deleters let every early return in heicData release what it holds. Locals die in reverse
// order, so the context, declared first, is freed last.
struct HeifContextDeleter
{
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HeifEncoderDeleter
{
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
};
struct HeifImageDeleter
{
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct HeifHandleDeleter
{
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};

// libheif may deliver the file in pieces, so each call appends. userdata is the QByteArray given
// to heif_context_write.
heif_error appendHeifBytes(heif_context*, const void* data, size_t size, void* userdata)
{
    static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error {heif_error_Ok, heif_suberror_Unspecified, "Success"};
}

EncodedImage heifFailure(const heif_error& error)
{
    return EncodedImage::failure(writerText("The image could not be encoded as HEIC: %1")
                                     .arg(QString::fromUtf8(error.message ? error.message : "?")));
}

} // namespace

// NaN, infinity and values below 1 fall back to 72. 72 dpi gives 2834.6, stored as 2835; 300 dpi
// gives 11811.
int ImageWriteSettings::dotsPerMeter() const
{
    const double dpi = dotsPerInch >= 1 && std::isfinite(dotsPerInch) ? dotsPerInch : 72.0;
    return int(std::lround(dpi / 0.0254));
}

// All writers share this one translation context; without a translation the source text comes
// back.
QString writerText(const char* text)
{
    return QCoreApplication::translate("wux::ImageWriters", text);
}

EncodedImage bmpData(const QImage& image, const ImageWriteSettings& settings)
{
    return qtImageData(image, settings, "bmp");
}

EncodedImage tiffData(const QImage& image, const ImageWriteSettings& settings)
{
    // Qt's TIFF writer keeps the form of the image it is given: hand it the narrowest one.
    const ColourTable table = colourTable(image);
    QImage narrow;
    // A translucent image skips the palette even when its colours fit, and takes the premultiplied
    // branch below.
    if (table.fits() && table.opaque) {
        narrow = QImage(image.size(), table.grey ? QImage::Format_Grayscale8 : QImage::Format_Indexed8);
        if (!table.grey) {
            QList<QRgb> colours(table.colours.begin(), table.colours.end());
            narrow.setColorTable(colours);
        }
        // The indices are packed without gaps, while QImage pads its rows to four bytes. At width
        // 5, row 2 starts at index 10 but at byte 16 of the image, so each side needs its own row
        // start.
        for (int y = 0; y < narrow.height(); ++y) {
            uchar* line = narrow.scanLine(y);
            const std::uint8_t* index = table.indices.data() + std::size_t(y) * std::size_t(narrow.width());
            // Grayscale8 has no colour table, so the grey level itself is stored, read from the
            // red channel. Indexed8 stores the index.
            for (int x = 0; x < narrow.width(); ++x)
                line[x] = table.grey ? uchar(qRed(table.colours[index[x]])) : index[x];
        }
    } else if (table.opaque) {
        narrow = image.convertToFormat(QImage::Format_RGB32);
    } else {
        narrow = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // Compression 1 is LZW in Qt's TIFF writer.
    return qtImageData(narrow, settings, "tiff", 1);
}

// The settings are unused, as no resolution is recorded. The order is fixed: the image is encoded
// into the context, the thumbnail is attached to its handle, and only then is the context written
// out.
EncodedImage heicData(const QImage& image, const ImageWriteSettings&)
{
    if (image.isNull())
        return EncodedImage::failure(writerText("There is no image to write."));
    initHeif();
    std::unique_ptr<heif_context, HeifContextDeleter> context(heif_context_alloc());
    if (!context)
        return EncodedImage::failure(writerText("The HEIC encoder could not be started."));
    heif_encoder* rawEncoder = nullptr;
    heif_error error = heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder);
    // Ownership is taken before the error check, so the encoder is released on either outcome. The
    // image and both handles below follow the same pattern.
    std::unique_ptr<heif_encoder, HeifEncoderDeleter> encoder(rawEncoder);
    if (error.code != heif_error_Ok || !encoder)
        return heifFailure(error);
    // 100 is the top of the lossy scale; lossless mode is not switched on.
    error = heif_encoder_set_lossy_quality(encoder.get(), 100);
    if (error.code != heif_error_Ok)
        return heifFailure(error);

    // For direct-colour images this depends on the pixel format, not on the pixels: a fully opaque
    // ARGB32 image still gets alpha.
    const bool alpha = image.hasAlphaChannel();
    // These formats store R, G, B (and A) in that byte order, which is what libheif's interleaved
    // chroma expects.
    const QImage source = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    heif_image* rawImage = nullptr;
    error = heif_image_create(source.width(), source.height(), heif_colorspace_RGB,
                              alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &rawImage);
    std::unique_ptr<heif_image, HeifImageDeleter> heifImage(rawImage);
    if (error.code != heif_error_Ok || !heifImage)
        return heifFailure(error);
    error = heif_image_add_plane(heifImage.get(), heif_channel_interleaved, source.width(), source.height(), 8);
    if (error.code != heif_error_Ok)
        return heifFailure(error);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(heifImage.get(), heif_channel_interleaved, &stride);
    if (!plane)
        return EncodedImage::failure(writerText("The HEIC image plane could not be made."));
    // Rows are copied one by one because both sides may pad them. An RGB row of 101 pixels has 303
    // bytes, yet takes 304 in the QImage.
    const std::size_t rowBytes = std::size_t(source.width()) * (alpha ? 4u : 3u);
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(plane + std::size_t(y) * std::size_t(stride), source.constScanLine(y), rowBytes);

    heif_image_handle* rawHandle = nullptr;
    error = heif_context_encode_image(context.get(), heifImage.get(), encoder.get(), nullptr, &rawHandle);
    std::unique_ptr<heif_image_handle, HeifHandleDeleter> handle(rawHandle);
    if (error.code != heif_error_Ok || !handle)
        return heifFailure(error);
    // At most half the longer side, within 8 and heicThumbnailSide: 4000 by 3000 gives 256, 300 by
    // 200 gives 150, and 10 by 10 gives 8.
    const int thumbnailBox = std::max(8, std::min(heicThumbnailSide, std::max(source.width(), source.height()) / 2));
    heif_image_handle* rawThumbnail = nullptr;
    error = heif_context_encode_thumbnail(context.get(), heifImage.get(), handle.get(), encoder.get(), nullptr,
                                          thumbnailBox, &rawThumbnail);
    std::unique_ptr<heif_image_handle, HeifHandleDeleter> thumbnail(rawThumbnail);
    // Only the error code counts here. libheif may succeed without a thumbnail when the image is
    // smaller than the box.
    if (error.code != heif_error_Ok)
        return heifFailure(error);

    QByteArray bytes;
    // The 1 is the version of the writer structure.
    heif_writer writer {1, appendHeifBytes};
    error = heif_context_write(context.get(), &writer, &bytes);
    if (error.code != heif_error_Ok)
        return heifFailure(error);
    // An empty buffer is a failed encode, not an empty file.
    if (bytes.isEmpty())
        return EncodedImage::failure(writerText("The HEIC encoder produced no data."));
    return {bytes, QString()};
}

// These names must match the ones encodeImage handles; "jpeg" or "PNG" is refused by both.
bool isRasterFileType(const QString& fileType)
{
    return fileType == u"png" || fileType == u"jpg" || fileType == u"gif" || fileType == u"bmp" ||
        fileType == u"tiff" || fileType == u"heic";
}

EncodedImage encodeImage(const QImage& image, const QString& fileType, const ImageWriteSettings& settings)
{
    if (fileType == u"png")
        return pngData(image, settings);
    if (fileType == u"jpg")
        return jpegData(image, settings);
    if (fileType == u"gif")
        return gifData(image, settings);
    if (fileType == u"bmp")
        return bmpData(image, settings);
    if (fileType == u"tiff")
        return tiffData(image, settings);
    if (fileType == u"heic")
        return heicData(image, settings);
    return EncodedImage::failure(writerText("Unknown file type \"%1\".").arg(fileType));
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error, FileSync sync)
{
    // *error is set only on failure, so a successful call leaves the caller's text as it was.
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (path.isEmpty())
        return fail(writerText("No file was given to write to."));
    if (data.isEmpty())
        return fail(writerText("There is no data to write."));
    // A link is kept: the file it points to is replaced.
    const QFileInfo given(path);
    // Renaming onto the link itself would replace the link with a plain file.
    const QString target = given.isSymLink() ? given.symLinkTarget() : given.absoluteFilePath();
    const QFileInfo targetInfo(target);

    // A new file beside the target, created with the permissions a new file gets.
    QFile temporary;
    // NewOnly refuses a name that is taken, and then another random one is tried. If the file does
    // not exist after a failed open, the cause is something else, such as a missing folder, and
    // retrying is pointless.
    for (int attempt = 0; attempt < 16 && !temporary.isOpen(); ++attempt) {
        temporary.setFileName(targetInfo.absolutePath() + u'/' + u'.' + targetInfo.fileName() + u'.' +
                              QString::number(QRandomGenerator::global()->generate(), 36) + u'~');
        if (!temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !temporary.exists())
            break;
    }
    if (!temporary.isOpen())
        return fail(writerText("The file %1 could not be opened for writing: %2").arg(path, temporary.errorString()));
    // The reason is built before this runs, so closing and removing the file cannot change the
    // error text or errno it was made from.
    const auto discard = [&temporary](const QString& reason) {
        temporary.close();
        temporary.remove();
        return reason;
    };
    // flush moves Qt's own buffer to the system; fdatasync below would not see bytes still held
    // there.
    if (temporary.write(data) != data.size() || !temporary.flush())
        return fail(discard(writerText("The file %1 could not be written: %2").arg(path, temporary.errorString())));
    // The data has to reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    if (sync == FileSync::EachFile && ::fdatasync(temporary.handle()) != 0)
        return fail(discard(writerText("The file %1 could not be written: %2")
                                .arg(path, QString::fromLocal8Bit(std::strerror(errno)))));
    // Set before the rename, so the target never appears with the temporary file's permissions.
    if (targetInfo.exists())
        temporary.setPermissions(targetInfo.permissions());
    temporary.close();
    if (temporary.error() != QFileDevice::NoError)
        return fail(discard(writerText("The file %1 could not be written: %2").arg(path, temporary.errorString())));
    // rename replaces an existing target in one step, whereas QFile::rename refuses one. Both
    // names are in the same folder, which keeps the move on one file system.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return fail(discard(
            writerText("The file %1 could not be saved: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)))));
    return true;
}

// syncfs covers the whole file system, so one call serves all the deferred writes of a run on it.
bool syncFileSystem(const QString& path, QString* error)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = descriptor >= 0 && ::syncfs(descriptor) == 0;
    // Saved at once because close may overwrite errno.
    const int reason = errno;
    if (descriptor >= 0)
        ::close(descriptor);
    if (!synced && error)
        *error = writerText("The files in %1 could not be flushed to the disk: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(reason)));
    return synced;
}

} // namespace wux
