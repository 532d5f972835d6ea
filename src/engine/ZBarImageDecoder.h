#pragma once

class QImage;

namespace wux {

// Reads QR symbols with ZBar. Only QR symbols count; every symbol read is reported on standard output
// by its type and data length ("decoded QR-Code symbol (12 bytes)"), never by its data.
class ZBarImageDecoder
{
public:
    ZBarImageDecoder() = delete;

    // True when at least one QR symbol is read from the image, scanning every third line in each
    // direction (enough from about four pixels per module up).
    static bool canRecognizeImage(const QImage& image);
    // The same, scanning every scanDensity-th line (1 scans every line, as ZBar's own tools do).
    static bool canRecognizeImage(const QImage& image, int scanDensity);
};

} // namespace wux
