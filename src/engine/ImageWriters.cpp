#include "ImageWriters.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QImageWriter>
#include <QSaveFile>

#include <gif_lib.h>
#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace wux {

namespace {

QString trWriter(const char* text)
{
    return QCoreApplication::translate("wux::ImageWriters", text);
}

int dotsPerMeter(double dotsPerInch)
{
    if (!(dotsPerInch >= 1) || !std::isfinite(dotsPerInch))
        dotsPerInch = 72;
    return int(std::lround(dotsPerInch / 0.0254));
}

QImage withDpi(const QImage& image, const ImageWriteSettings& settings)
{
    QImage tagged = image;
    const int dpm = dotsPerMeter(settings.dotsPerInch);
    tagged.setDotsPerMeterX(dpm);
    tagged.setDotsPerMeterY(dpm);
    return tagged;
}

EncodedImage qtImageData(const QImage& image, const ImageWriteSettings& settings, const char* format)
{
    if (image.isNull())
        return EncodedImage::failure(trWriter("There is no image to write."));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(withDpi(image, settings)))
        return EncodedImage::failure(trWriter("The image could not be encoded as %1: %2")
                                         .arg(QString::fromLatin1(format).toUpper(), writer.errorString()));
    if (bytes.isEmpty())
        return EncodedImage::failure(
            trWriter("The %1 encoder produced no data.").arg(QString::fromLatin1(format).toUpper()));
    return {bytes, QString()};
}

// --- GIF ------------------------------------------------------------------------------------------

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

// Every colour of the image when there are at most 256 of them.
bool exactPalette(const QImage& rgb, IndexedPixels& out)
{
    QHash<QRgb, int> lookup;
    out.indices.resize(std::size_t(rgb.width()) * std::size_t(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb colour = line[x] | 0xff000000u;
            auto found = lookup.constFind(colour);
            if (found == lookup.constEnd()) {
                if (lookup.size() == 256)
                    return false;
                found = lookup.insert(colour, int(lookup.size()));
                out.palette.push_back(
                    {GifByteType(qRed(colour)), GifByteType(qGreen(colour)), GifByteType(qBlue(colour))});
            }
            out.indices[std::size_t(y) * std::size_t(rgb.width()) + std::size_t(x)] = GifByteType(found.value());
        }
    }
    return true;
}

bool quantisedPalette(const QImage& rgb, IndexedPixels& out)
{
    const std::size_t count = std::size_t(rgb.width()) * std::size_t(rgb.height());
    std::vector<GifByteType> red(count), green(count), blue(count);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(rgb.width()) + std::size_t(x);
            red[i] = GifByteType(qRed(line[x]));
            green[i] = GifByteType(qGreen(line[x]));
            blue[i] = GifByteType(qBlue(line[x]));
        }
    }
    int size = 256;
    out.palette.assign(256, GifColorType {0, 0, 0});
    out.indices.assign(count, 0);
    if (GifQuantizeBuffer(unsigned(rgb.width()), unsigned(rgb.height()), &size, red.data(), green.data(), blue.data(),
                          out.indices.data(), out.palette.data()) != GIF_OK)
        return false;
    out.palette.resize(std::size_t(std::clamp(size, 1, 256)));
    return true;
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

EncodedImage gifFailure(int error)
{
    const char* reason = GifErrorString(error);
    return EncodedImage::failure(
        trWriter("The image could not be encoded as GIF: %1").arg(QString::fromLatin1(reason ? reason : "?")));
}

// --- HEIC -----------------------------------------------------------------------------------------

void initHeif()
{
    // The library's own reference count; kept for the life of the process.
    static const bool initialised = [] {
        heif_init(nullptr);
        return true;
    }();
    (void)initialised;
}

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

heif_error appendHeifBytes(heif_context*, const void* data, size_t size, void* userdata)
{
    static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error {heif_error_Ok, heif_suberror_Unspecified, "Success"};
}

EncodedImage heifFailure(const heif_error& error)
{
    return EncodedImage::failure(trWriter("The image could not be encoded as HEIC: %1")
                                     .arg(QString::fromUtf8(error.message ? error.message : "?")));
}

} // namespace

EncodedImage pngData(const QImage& image, const ImageWriteSettings& settings)
{
    return qtImageData(image, settings, "png");
}

EncodedImage jpegData(const QImage& image, const ImageWriteSettings& settings)
{
    return qtImageData(image, settings, "jpeg");
}

EncodedImage bmpData(const QImage& image, const ImageWriteSettings& settings)
{
    return qtImageData(image, settings, "bmp");
}

EncodedImage tiffData(const QImage& image, const ImageWriteSettings& settings)
{
    return qtImageData(image, settings, "tiff");
}

EncodedImage gifData(const QImage& image, const ImageWriteSettings&)
{
    if (image.isNull())
        return EncodedImage::failure(trWriter("There is no image to write."));
    if (image.width() > 65535 || image.height() > 65535)
        return EncodedImage::failure(trWriter("The image is too large for GIF."));
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    IndexedPixels pixels;
    if (!exactPalette(rgb, pixels)) {
        pixels = {};
        if (!quantisedPalette(rgb, pixels))
            return EncodedImage::failure(trWriter("The colours of the image could not be reduced for GIF."));
    }
    const auto map = makeColorMap(pixels.palette);
    if (!map)
        return EncodedImage::failure(trWriter("The GIF colour table could not be made."));

    QByteArray bytes;
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&bytes, appendGifBytes, &error));
    if (!gif)
        return gifFailure(error);
    EGifSetGifVersion(gif.get(), true);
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

EncodedImage heicData(const QImage& image, const ImageWriteSettings&)
{
    if (image.isNull())
        return EncodedImage::failure(trWriter("There is no image to write."));
    initHeif();
    std::unique_ptr<heif_context, HeifContextDeleter> context(heif_context_alloc());
    if (!context)
        return EncodedImage::failure(trWriter("The HEIC encoder could not be started."));
    heif_encoder* rawEncoder = nullptr;
    heif_error error = heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder);
    std::unique_ptr<heif_encoder, HeifEncoderDeleter> encoder(rawEncoder);
    if (error.code != heif_error_Ok || !encoder)
        return heifFailure(error);
    error = heif_encoder_set_lossy_quality(encoder.get(), 100);
    if (error.code != heif_error_Ok)
        return heifFailure(error);

    const bool alpha = image.hasAlphaChannel();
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
        return EncodedImage::failure(trWriter("The HEIC image plane could not be made."));
    const std::size_t rowBytes = std::size_t(source.width()) * (alpha ? 4u : 3u);
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(plane + std::size_t(y) * std::size_t(stride), source.constScanLine(y), rowBytes);

    heif_image_handle* rawHandle = nullptr;
    error = heif_context_encode_image(context.get(), heifImage.get(), encoder.get(), nullptr, &rawHandle);
    std::unique_ptr<heif_image_handle, HeifHandleDeleter> handle(rawHandle);
    if (error.code != heif_error_Ok || !handle)
        return heifFailure(error);
    const int thumbnailBox = std::max(8, std::min(heicThumbnailSide, std::max(source.width(), source.height()) / 2));
    heif_image_handle* rawThumbnail = nullptr;
    error = heif_context_encode_thumbnail(context.get(), heifImage.get(), handle.get(), encoder.get(), nullptr,
                                          thumbnailBox, &rawThumbnail);
    std::unique_ptr<heif_image_handle, HeifHandleDeleter> thumbnail(rawThumbnail);
    if (error.code != heif_error_Ok)
        return heifFailure(error);

    QByteArray bytes;
    heif_writer writer {1, appendHeifBytes};
    error = heif_context_write(context.get(), &writer, &bytes);
    if (error.code != heif_error_Ok)
        return heifFailure(error);
    // An empty buffer is a failed encode, not an empty file.
    if (bytes.isEmpty())
        return EncodedImage::failure(trWriter("The HEIC encoder produced no data."));
    return {bytes, QString()};
}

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
    return EncodedImage::failure(trWriter("Unknown file type \"%1\".").arg(fileType));
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (path.isEmpty())
        return fail(trWriter("No file was given to write to."));
    if (data.isEmpty())
        return fail(trWriter("There is no data to write."));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(trWriter("The file %1 could not be opened for writing: %2").arg(path, file.errorString()));
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(trWriter("The file %1 could not be written: %2").arg(path, reason));
    }
    if (!file.commit())
        return fail(trWriter("The file %1 could not be saved: %2").arg(path, file.errorString()));
    return true;
}

} // namespace wux
