#pragma once

#include "SVGRenderer.h"

namespace wux {

// The older SVG logo rasteriser, chosen by the setting "SVGRenderingUseLegacy": Qt's SVG renderer
// (SVG Tiny 1.2).
class SVGQtSvgRenderer : public SVGRenderer
{
    Q_OBJECT

public:
    explicit SVGQtSvgRenderer(QObject* parent = nullptr);
    ~SVGQtSvgRenderer() override;

    // The SVG text drawn to fill a transparent bitmap of `pixels`; null on failure. Any thread.
    static QImage rasterise(const QByteArray& svg, const QSize& pixels);
};

} // namespace wux
