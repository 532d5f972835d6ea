#include "ImageDecoder.h"

#include "ImageFilters.h"
#include "LuminanceImageDecoder.h"
#include "ZBarImageDecoder.h"
#include "platform/Diagnostics.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <thread>

namespace wux {

namespace {

constexpr int pixelsPerModule = 4;
constexpr int enlargement = 3;
// The enlarged image stays within the largest side the engine makes.
constexpr int largestSide = 16384;
constexpr int mostModules = largestSide / (pixelsPerModule * enlargement);
// The drawn image is read at 8 px a module: readers that fail on the drawing at its export size fail
// there too, and larger modules only cost time.
constexpr int drawnPixelsPerModule = 8;
// Every second line: four lines cross each module in each direction.
constexpr int drawnScanDensity = 2;
// Repeated contrast raises and medians settle long before this; it only bounds absurd radii.
constexpr int mostRounds = 1024;

const ColorControls contrastRaise {0, 1.15, 1};
const ColorControls brightening {0.3, 1, 1};

// The image redrawn at four pixels per module, without interpolation.
QImage checkImage(const QImage& image, int side)
{
    QImage check(side, side, QImage::Format_ARGB32_Premultiplied);
    if (check.isNull())
        return {};
    check.fill(Qt::transparent);
    QPainter painter(&check);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(0, 0, side, side), image);
    return check;
}

// The image over black, without alpha (premultiplied colour already is the colour over black).
QImage opaqueImage(const QImage& image)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = result.width();
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] |= 0xff000000u;
    }
    result.reinterpretAsFormat(QImage::Format_RGB32);
    return result;
}

// The image's grey, every pixel repeated factor × factor times. Grey and enlargement commute, so
// the grey is taken before the enlargement, on a ninth of the pixels.
QImage enlargedGreyImage(const QImage& image, int factor)
{
    const QImage grey = greyImage(image);
    if (grey.isNull())
        return {};
    QImage result(grey.width() * factor, grey.height() * factor, QImage::Format_Grayscale8);
    if (result.isNull())
        return {};
    const int width = grey.width();
    for (int y = 0; y < grey.height(); ++y) {
        const std::uint8_t* in = grey.constScanLine(y);
        std::uint8_t* first = result.scanLine(y * factor);
        for (int x = 0; x < width; ++x)
            std::fill_n(first + x * factor, factor, in[x]);
        for (int k = 1; k < factor; ++k)
            std::copy_n(first, width * factor, result.scanLine(y * factor + k));
    }
    return result;
}

int roundsOf(double radius)
{
    if (!(radius > 0))
        return 1;
    return int(std::min(std::ceil(radius) + 1, double(mostRounds)));
}

// Applies the step up to `rounds` times, stopping early once it changes nothing.
template <typename Step> QImage repeated(QImage image, int rounds, Step step)
{
    for (int i = 0; i < rounds && !image.isNull(); ++i) {
        QImage next = step(image);
        const bool settled = i + 1 < rounds && next == image;
        image = std::move(next);
        if (settled)
            break;
    }
    return image;
}

bool readByEither(const QImage& image)
{
    return ZBarImageDecoder::canRecognizeImage(image) || LuminanceImageDecoder::canRecognizeImage(image);
}

// Runs `side` on a thread of its own while `main` runs on the calling one, and waits for both; when
// no thread can be started, both run here, one after the other.
template <typename Side, typename Main> void runTogether(Side&& side, Main&& main)
{
    std::thread thread;
    try {
        thread = std::thread([&side] { side(); });
    } catch (const std::system_error&) {
        side();
    }
    main();
    if (thread.joinable())
        thread.join();
}

bool isRateable(const QImage& image, int modules)
{
    return modules > 0 && modules <= mostModules && !image.isNull();
}

// The drawn image in grey, scaled smoothly to 8 px a module on its shorter side.
QImage drawnCheckImage(const QImage& image, int modules)
{
    const int side = std::min(image.width(), image.height());
    const int target = modules * drawnPixelsPerModule;
    if (side == target)
        return greyImage(image);
    const double factor = double(target) / side;
    const int width = std::max(1, int(std::lround(image.width() * factor)));
    const int height = std::max(1, int(std::lround(image.height() * factor)));
    return greyImage(image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace

unsigned ImageDecoder::scanningChanceOfImage(const QImage& image, const QVariantMap& params)
{
    // "pixelStyle" and "controlPointsStyle" are part of the call but do not change the rating.
    const int modules = params.value(QStringLiteral("modulesCount")).toInt();
    if (!isRateable(image, modules))
        return 0;
    unsigned sharpened = 0;
    unsigned drawn = 0;
    runTogether([&] { sharpened = sharpenedImageChance(image, modules); },
                [&] { drawn = drawnImageChance(image, modules); });
    if (sharpened != drawn) {
        // Which check failed, and the two ratings; never what the code holds.
        const bool drawnFailed = drawn < sharpened;
        writeDiagnosticLine(QByteArray("scannability: ") +
                            (drawnFailed ? "the check of the drawn image" : "the sharpened check") + " failed (" +
                            QByteArray::number(std::min(sharpened, drawn)) + "), " +
                            (drawnFailed ? "the sharpened check" : "the check of the drawn image") + " rated " +
                            QByteArray::number(std::max(sharpened, drawn)));
    }
    return std::min(sharpened, drawn);
}

unsigned ImageDecoder::sharpenedImageChance(const QImage& image, int modules)
{
    if (!isRateable(image, modules))
        return 0;

    // Brightening works pixel by pixel, so it is done before the enlargement too.
    const QImage check = checkImage(image, modules * pixelsPerModule);
    const QImage filtered = opaqueImage(newMedianBluredImage(check, 0));
    QImage prepared;
    QImage brightened;
    bool read = false;
    bool readBrightened = false;
    // The two passes are independent: each reads its own image on its own thread.
    runTogether(
        [&] {
            prepared = enlargedGreyImage(filtered, enlargement);
            read = readByEither(prepared);
        },
        [&] {
            brightened = enlargedGreyImage(newBrightenImage(filtered), enlargement);
            readBrightened = readByEither(brightened);
        });
    if (prepared.isNull() || brightened.isNull() || !read)
        return 0;
    return readBrightened ? 100 : 25;
}

unsigned ImageDecoder::drawnImageChance(const QImage& image, int modules)
{
    if (!isRateable(image, modules))
        return 0;
    const QImage grey = drawnCheckImage(image, modules);
    if (grey.isNull())
        return 0;
    bool zbar = false;
    bool luminance = false;
    runTogether([&] { zbar = ZBarImageDecoder::canRecognizeImage(grey, drawnScanDensity); },
                [&] { luminance = LuminanceImageDecoder::canRecognizeImage(grey); });
    if (zbar && luminance)
        return 100;
    return zbar || luminance ? 25 : 0;
}

QImage ImageDecoder::newIncreaseContrast(const QImage& image)
{
    return colorControlledImage(image, contrastRaise);
}

QImage ImageDecoder::newBrightenImage(const QImage& image)
{
    return colorControlledImage(image, brightening);
}

QImage ImageDecoder::newMedianBluredImage(const QImage& image, double radius)
{
    // The radius recurses into the raised image before the median, so all raises come first.
    const int rounds = roundsOf(radius);
    const QImage raised = repeated(image, rounds, newIncreaseContrast);
    return repeated(raised, rounds, medianFilteredImage);
}

} // namespace wux
