#pragma once

#include <QVariantMap>

class QImage;

namespace wux {

// Rates how well a rendered code scans: 0 (unreadable), 25 (readable only before brightening) or
// 100 (readable also when brightened), from two independent QR decoders.
class ImageDecoder
{
public:
    ImageDecoder() = delete;

    // params: "modulesCount" (modules per side, quiet zone included), "pixelStyle" and
    // "controlPointsStyle" (read, they do not change the rating).
    static unsigned scanningChanceOfImage(const QImage& image, const QVariantMap& params);

    // Contrast 1.15.
    static QImage newIncreaseContrast(const QImage& image);
    // Brightness +0.3.
    static QImage newBrightenImage(const QImage& image);
    // Contrast raised, then a 3×3 median. A radius above 0 adds, for each started step, one more
    // contrast raise before and one more median after.
    static QImage newMedianBluredImage(const QImage& image, double radius);
};

} // namespace wux
