/*
 * Converts the image to greyscale and has ZXing look for a QR code, reporting only whether a valid
 * one was found.
 */
#include "LuminanceImageDecoder.h"

#include "ImageFilters.h"

#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include <QImage>

namespace wux {

bool LuminanceImageDecoder::canRecognizeImage(const QImage& image)
{
    const QImage grey = greyImage(image);
    if (grey.isNull())
        return false;
    // The view borrows the pixels, so `grey` must outlive the read; the row stride is passed
    // because rows may be padded.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setBinarizer(ZXing::Binarizer::LocalAverage);
    try {
        return ZXing::ReadBarcode(view, hints).isValid();
    } catch (...) {
        // A reader failure counts as not read.
        return false;
    }
}

} // namespace wux
