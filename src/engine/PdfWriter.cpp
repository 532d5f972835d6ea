/*
 * Writes the renderer's last drawing as a one-page PDF held in memory. pdfData rebuilds the
 * geometry from the QRDraw, refuses when there is no matching drawing, and sets up a y-up painter
 * on the page. drawPage then paints the layers from back to front, with drawForeground colouring
 * the code inside a clip of its outline. Fills and outlines are drawn through the painter
 * directly, while the shadows are made from the renderer's module image.
 */
#include "PdfWriter.h"

#include "Fills.h"
#include "FinderShapes.h"
#include "LogoPlacement.h"
#include "QRDraw.h"
#include "SeasonalImages.h"
#include "ShadowEffect.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace wux {

namespace {

QString trPdf(const char* text)
{
    return QCoreApplication::translate("wux::PdfWriter", text);
}

// The geometry of the renderer's last drawing; the module size follows from its border (2 × pr), so
// a module size set after a refused drawing does not leak in.
DrawGeometry lastDrawingGeometry(const QRDraw& draw)
{
    DrawGeometry g;
    g.width = draw.pixelsPerRow();
    g.border = draw.border();
    // A border of 20 gives modules of 10.
    g.pixelResolution = draw.border() / 2;
    g.radius = draw.radius();
    g.pointRadius = draw.pointRadius();
    g.imageResolution = draw.imageResolution();
    g.pixelStyle = draw.pixelStyle();
    g.controlPointsStyle = draw.controlPointsStyle();
    return g;
}

// Draws the shadow of the image's alpha, offset, as a raster image (the painter has the y-up
// transform).
void placeShadow(QPainter& painter, const QRectF& square, const QImage& source, const ShadowParameters& shadow)
{
    int margin = 0;
    const QImage shade = shadowImage(source, shadow.color, shadow.blurRadius, &margin);
    const QRectF rect(square.x() + shadow.offset.x() - margin, square.y() + shadow.offset.y() - margin,
                      square.width() + 2 * margin, square.height() + 2 * margin);
    drawImageUpright(painter, rect, shade);
}

// White everywhere outside the module and finder shapes: the source of the inner shadow.
QImage outsideShapes(const QImage& moduleShapes)
{
    QImage holes(moduleShapes.size(), QImage::Format_ARGB32_Premultiplied);
    holes.fill(Qt::white);
    QPainter painter(&holes);
    // DestinationOut keeps the white in proportion to what the shapes leave uncovered, so
    // antialiased edges stay soft; only the resulting alpha matters for the shadow.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.drawImage(QPointF(0, 0), moduleShapes);
    painter.end();
    return holes;
}

// Expects the painter to be clipped to the code's outline already; the inner shadow is cast by the
// area around the shapes and would otherwise show there too.
void drawForeground(QPainter& painter, const QRDraw& draw, const DrawGeometry& g, const QRectF& square)
{
    paintFill(painter, g,
              FillParameters {draw.colorStyle(), draw.color1(), draw.color2(), draw.colorGradientOrientation()});
    // Pixel style 4 takes this branch whatever controlPoints() is, even 0.
    if ((draw.controlPoints() >= 1 && draw.controlPoints() <= 3) || draw.pixelStyle() == 4) {
        const EyeColors colors {draw.controlPointsColor().toQColor(), draw.controlPointsColor2().toQColor(),
                                draw.controlPointsColor3().toQColor(), draw.controlPoints(),
                                draw.hasControlPointsBorder()};
        drawColoredControlPoints(painter, g, colors, draw.mainControlPoints().get(), draw.smallControlPoints().get());
    }
    // The colour is optional and dereferenced below, so the flag alone is not enough.
    if (draw.hasInnerShadow() && draw.innerShadowColor()) {
        const ShadowParameters shadow =
            designShadow(draw.innerShadowColor()->toQColor(), draw.innerShadowSize(), draw.innerShadowAngle(),
                         g.pixelResolution, innerShadowBlurRadius(g.pixelResolution));
        placeShadow(painter, square, outsideShapes(draw.imgQRPixels()), shadow);
    }
}

void drawPage(QPainter& painter, const QRDraw& draw, const DrawGeometry& g, bool transparent)
{
    const QRectF square(0, 0, g.imageResolution, g.imageResolution);
    const QImage& logo = draw.nsLogoImage();
    const qint32 layout = draw.logoLayout();
    // Transparency leaves out the background fill only; every later layer is still painted.
    if (!transparent)
        paintFill(painter, g,
                  FillParameters {draw.bgStyle(), draw.bgColor1(), draw.bgColor2(), draw.bgGradientOrientation()});
    // These three layouts put the logo beneath the shadow and the code; the other two named at the
    // end put it on top, so the position of both calls matters.
    if (!logo.isNull() && (layout == LogoUnderCode || layout == LogoClearsModules || layout == LogoCoversImage))
        drawLogo(painter, g, logo, layout, draw.logoSizeNum());

    // The outer shadow falls from the code as a whole.
    if (draw.hasOuterShadow() && draw.outerShadowColor()) {
        const ShadowParameters shadow =
            designShadow(draw.outerShadowColor()->toQColor(), draw.outerShadowSize(), draw.outerShadowAngle(),
                         g.pixelResolution, outerShadowBlurRadius(g.pixelResolution));
        // Painted before the clip is set, because the shadow has to show outside the shapes.
        placeShadow(painter, square, draw.imgQRPixels(), shadow);
    }
    painter.save();
    QPainterPath outline = draw.qrCodeBezierPath();
    // Set on a local copy, so the renderer's path keeps its own rule. With the winding rule,
    // overlapping subpaths that run the same way stay filled instead of cancelling out.
    outline.setFillRule(Qt::WindingFill);
    painter.setClipPath(outline, Qt::IntersectClip);
    drawForeground(painter, draw, g, square);
    // Lifts the clip, so the seasonal images and an upper logo can reach beyond the modules.
    painter.restore();

    if (draw.qrFilter() && (g.pixelStyle == 3 || g.pixelStyle == 4))
        insertImages(painter, g, draw.qrFilter()->filter(), draw.mainControlPoints().get(), draw.seasonalSeed());
    if (!logo.isNull() && (layout == LogoOverCode || layout == LogoFillsModules))
        drawLogo(painter, g, logo, layout, draw.logoSizeNum());
}

} // namespace

EncodedImage pdfData(const QRDraw& draw, bool transparent)
{
    const DrawGeometry g = lastDrawingGeometry(draw);
    // The width check also ensures that one pixel of the module image is one painter unit, which
    // the shadow placement relies on.
    if (!draw.hasQRCode() || g.imageResolution <= 0 || g.pixelResolution <= 0 || draw.imgQRPixels().isNull() ||
        draw.imgQRPixels().width() != g.imageResolution)
        return EncodedImage::failure(trPdf("There is no drawn code to write."));
    // For 25 modules of 10 with a border of 20 this is 40 + 250 = 290 points.
    const double side = double(2 * g.border + float(g.width) * g.pixelResolution);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the painter and then the writer before bytes is examined, so
        // the output is complete by then.
        QPdfWriter writer(&buffer);
        writer.setResolution(72); // one device unit per point
        writer.setCreator(QString());
        // ExactMatch keeps Qt from swapping the size for a standard page of nearly the same
        // dimensions.
        const QPageLayout layout(QPageSize(QSizeF(side, side), QPageSize::Point, QString(), QPageSize::ExactMatch),
                                 QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
        if (!writer.setPageLayout(layout))
            return EncodedImage::failure(trPdf("The PDF page could not be set up."));
        QPainter painter;
        if (!painter.begin(&writer))
            return EncodedImage::failure(trPdf("The PDF could not be started."));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Maps y to side - y: with a side of 290, y = 0 lands on the bottom edge and y = 290 on
        // the top. It must be set before drawPage, whose helpers expect y to point up.
        painter.setTransform(QTransform(1, 0, 0, -1, 0, side));
        drawPage(painter, draw, g, transparent);
        // Ended explicitly because the painter's destructor could not report a failure.
        if (!painter.end())
            return EncodedImage::failure(trPdf("The PDF could not be finished."));
    }
    if (bytes.isEmpty())
        return EncodedImage::failure(trPdf("The PDF writer produced no data."));
    return {bytes, QString()};
}

} // namespace wux
