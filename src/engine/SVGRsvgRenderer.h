#pragma once

#include "SVGRenderer.h"

namespace wux {

// The normal SVG logo rasteriser: librsvg into a cairo image surface, the handle made from the bytes
// alone with no base file, so nothing outside the file is ever loaded.
class SVGRsvgRenderer : public SVGRenderer
{
    Q_OBJECT

public:
    explicit SVGRsvgRenderer(QObject* parent = nullptr);
    ~SVGRsvgRenderer() override;

    // The SVG text drawn to fill a transparent bitmap of `pixels`; null on failure. Any thread.
    static QImage rasterise(const QByteArray& svg, const QSize& pixels);
};

} // namespace wux
