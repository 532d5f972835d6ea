#pragma once

#include <QVariantMap>

class QImage;

namespace wux {

// Rates how well a rendered code scans, 0, 25 or 100, from two independent QR decoders and two checks:
// the sharpened check image, and the image as it is drawn.
class ImageDecoder
{
public:
    ImageDecoder() = delete;

    // The lower of sharpenedImageChance and drawnImageChance; when they differ, a diagnostic line
    // names the check that failed. params: "modulesCount" (modules per side, quiet zone included),
    // "pixelStyle" and "controlPointsStyle" (read, they do not change the rating). No modules, a null
    // image or a module count whose check image would exceed the largest bitmap rate 0.
    static unsigned scanningChanceOfImage(const QImage& image, const QVariantMap& params);

    // The image redrawn at 4 px a module without interpolation, contrast raised, median-filtered and
    // enlarged three times: 0 when neither decoder reads it, else 100 when either still reads it
    // brightened, 25 when not.
    static unsigned sharpenedImageChance(const QImage& image, int modules);
    // The image as drawn, scaled smoothly to 8 px a module with no other change: 100 when both decoders
    // read it, 25 when one does, 0 when none does.
    static unsigned drawnImageChance(const QImage& image, int modules);

    // Contrast 1.15.
    static QImage newIncreaseContrast(const QImage& image);
    // Brightness +0.3.
    static QImage newBrightenImage(const QImage& image);
    // Contrast raised, then a 3×3 median. A radius above 0 adds, for each started step, one more
    // contrast raise before and one more median after.
    static QImage newMedianBluredImage(const QImage& image, double radius);
};

} // namespace wux
