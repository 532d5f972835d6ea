/*
 * Lets librsvg draw SVG text through cairo straight into the memory of a QImage, so the finished
 * pixels need no copying. The constructor hands the static rasterise function to the base class,
 * which calls it with the text and the bitmap size. No state is kept between calls, and each
 * library object has a local owner, so every early return frees what was made so far.
 */
#include "SVGRsvgRenderer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <memory>

namespace wux {

namespace {

struct GObjectUnref
{
    void operator()(void* object) const { g_object_unref(object); }
};
struct CairoSurfaceDestroy
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDestroy
{
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
struct GErrorFree
{
    void operator()(GError* error) const { g_error_free(error); }
};

} // namespace

SVGRsvgRenderer::SVGRsvgRenderer(QObject* parent)
    : SVGRenderer(&SVGRsvgRenderer::rasterise, "librsvg", parent)
{
}

SVGRsvgRenderer::~SVGRsvgRenderer() = default;

QImage SVGRsvgRenderer::rasterise(const QByteArray& svg, const QSize& pixels)
{
    if (svg.isEmpty() || pixels.isEmpty())
        return {};
    GError* rawError = nullptr;
    std::unique_ptr<RsvgHandle, GObjectUnref> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.constData()), gsize(svg.size()), &rawError));
    // Owns the error before the handle is tested, so a failed parse frees it too. After a
    // successful parse rawError is still null and can be passed to the drawing call.
    std::unique_ptr<GError, GErrorFree> error(rawError);
    if (!handle)
        return {};

    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // A new QImage holds undefined pixels, and the drawing is blended over whatever is there.
    image.fill(Qt::transparent);
    // Cairo's ARGB32 is Qt's premultiplied ARGB32: one native-endian 32-bit word a pixel.
    std::unique_ptr<cairo_surface_t, CairoSurfaceDestroy> surface(cairo_image_surface_create_for_data(
        image.bits(), CAIRO_FORMAT_ARGB32, image.width(), image.height(), int(image.bytesPerLine())));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return {};
    std::unique_ptr<cairo_t, CairoDestroy> context(cairo_create(surface.get()));
    const RsvgRectangle viewport {0, 0, double(pixels.width()), double(pixels.height())};
    const bool drawn = rsvg_handle_render_document(handle.get(), context.get(), &viewport, &rawError);
    error.reset(rawError);
    // The context holds a reference to the surface, so it goes first. The flush completes pending
    // writes, and the surface must be gone before the image whose memory it borrows is handed out.
    context.reset();
    cairo_surface_flush(surface.get());
    surface.reset();
    if (!drawn)
        return {};
    return image;
}

} // namespace wux
