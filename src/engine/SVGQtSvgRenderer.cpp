/*
 * Parses SVG text with QSvgRenderer and paints it, stretched to fill, onto a bitmap of the
 * requested size.
 */
#include "SVGQtSvgRenderer.h"

#include <QPainter>
#include <QSvgRenderer>

namespace wux {

SVGQtSvgRenderer::SVGQtSvgRenderer(QObject* parent)
    : SVGRenderer(&SVGQtSvgRenderer::rasterise, "Qt SVG", parent)
{
}

SVGQtSvgRenderer::~SVGQtSvgRenderer() = default;

QImage SVGQtSvgRenderer::rasterise(const QByteArray& svg, const QSize& pixels)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid() || pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // A new QImage holds uninitialised memory; without this, places the drawing leaves bare would
    // show garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return image;
}

} // namespace wux
