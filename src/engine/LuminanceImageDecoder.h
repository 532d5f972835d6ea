#pragma once

class QImage;

namespace wux {

// Reads QR symbols with ZXing's QR reader over the image's luminance, binarised by local averages.
class LuminanceImageDecoder
{
public:
    LuminanceImageDecoder() = delete;

    // True when a QR symbol is read from the image.
    static bool canRecognizeImage(const QImage& image);
};

} // namespace wux
