#pragma once

#include "ImageWriters.h"

namespace wux {

class QRDraw;

// The renderer's last drawing as one PDF page of S × S points (S = 2 × border + w × pr, one point per
// pixel): the background fill unless transparent, the logo under or over the code by its layout, the
// module fill and the finder colours clipped to the outline of the module and finder shapes, and the
// seasonal images, all as vector graphics; the shadows are placed as raster images. Fails when the
// renderer has no drawing. Changes nothing in the renderer.
EncodedImage pdfData(const QRDraw& draw, bool transparent);

} // namespace wux
