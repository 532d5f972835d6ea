/*
 * Renders a QR symbol and its design as layered bitmaps and writes the result to raster, SVG and
 * PDF files. A design setter, called directly or by a bound Customization, stores its value, marks
 * stale layers in m_flags and calls draw(). draw() fixes the sizes, edits the module mask for the
 * logo, repaints stale layers and composes them. Flags and shadow keys decide what is reused; in
 * the draw-once mode the layers are dropped after composing, so the next drawing makes them again.
 * Exports need a finished drawing, and a raster export at another size redraws at that size, then
 * restores the old one.
 */
#include "QRDraw.h"
#include "PixelMath.h"

#include "Fills.h"
#include "FinderShapes.h"
#include "ImageWriters.h"
#include "LogoPlacement.h"
#include "ModulePainter.h"
#include "ModuleShapes.h"
#include "PathRecorder.h"
#include "PdfWriter.h"
#include "SeasonalImages.h"
#include "ShadowEffect.h"
#include "SvgWriter.h"
#include "document/Customization.h"
#include "document/ExportSettings.h"

#include <QDateTime>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace wux {

namespace {

// Pushes the source's current value at once, then on each of its notifications.
template <typename Source, typename Signal, typename Apply>
void follow(std::vector<QMetaObject::Connection>& into, QRDraw* self, Source* source, Signal signal, Apply apply)
{
    // A design object may have held its values long before it was bound, so they are taken now;
    // waiting for the first signal would leave the renderer with stale ones.
    apply(*self, *source);
    // With self as the context object the connection ends when either object is destroyed, so the
    // captured pointers are not used after that. The handle is kept so that one binding group can
    // be cut off without touching the others.
    into.push_back(QObject::connect(source, signal, self, [self, source, apply] { apply(*self, *source); }));
}

// Each value has its own setter for the background and for the modules, because the two mark
// different layers as stale: a background change leaves the module shapes and their colour alone.
template <typename FillObject>
void followFill(std::vector<QMetaObject::Connection>& into, QRDraw* self, FillObject* fill, bool background)
{
    // Without a fill nothing is followed, and the renderer keeps the values it last had.
    if (!fill)
        return;
    if (background) {
        follow(into, self, fill, &Fill::color1Changed, [](QRDraw& d, Fill& f) { d.setBgColor1(f.color1()); });
        follow(into, self, fill, &Fill::color2Changed, [](QRDraw& d, Fill& f) { d.setBgColor2(f.color2()); });
        follow(into, self, fill, &Fill::styleTypeChanged,
               [](QRDraw& d, Fill& f) { d.setBgStyle(qint32(f.styleType())); });
        follow(into, self, fill, &Fill::angleChanged,
               [](QRDraw& d, Fill& f) { d.setBgGradientOrientation(qint32(f.angle())); });
    } else {
        follow(into, self, fill, &Fill::color1Changed, [](QRDraw& d, Fill& f) { d.setColor1(f.color1()); });
        follow(into, self, fill, &Fill::color2Changed, [](QRDraw& d, Fill& f) { d.setColor2(f.color2()); });
        follow(into, self, fill, &Fill::styleTypeChanged,
               [](QRDraw& d, Fill& f) { d.setColorStyle(qint32(f.styleType())); });
        follow(into, self, fill, &Fill::angleChanged,
               [](QRDraw& d, Fill& f) { d.setColorGradientOrientation(qint32(f.angle())); });
    }
}

// Sends the colour, length, use and angle of a shadow to the inner or the outer setters. The
// renderer holds its switches as integers in which non-zero means on, hence the 1 and 0 for
// isUsed.
void followShadow(std::vector<QMetaObject::Connection>& into, QRDraw* self, Shadow* shadow, bool inner)
{
    if (!shadow)
        return;
    if (inner) {
        follow(into, self, shadow, &Shadow::colorChanged,
               [](QRDraw& d, Shadow& s) { d.setInnerShadowColor(s.color()); });
        follow(into, self, shadow, &Shadow::lengthChanged,
               [](QRDraw& d, Shadow& s) { d.setInnerShadowSize(s.length()); });
        follow(into, self, shadow, &Shadow::isUsedChanged,
               [](QRDraw& d, Shadow& s) { d.setHasInnerShadow(s.isUsed() ? 1 : 0); });
        follow(into, self, shadow, &Shadow::angleChanged,
               [](QRDraw& d, Shadow& s) { d.setInnerShadowAngle(qint32(s.angle())); });
    } else {
        follow(into, self, shadow, &Shadow::colorChanged,
               [](QRDraw& d, Shadow& s) { d.setOuterShadowColor(s.color()); });
        follow(into, self, shadow, &Shadow::lengthChanged,
               [](QRDraw& d, Shadow& s) { d.setOuterShadowSize(s.length()); });
        follow(into, self, shadow, &Shadow::isUsedChanged,
               [](QRDraw& d, Shadow& s) { d.setHasOuterShadow(s.isUsed() ? 1 : 0); });
        follow(into, self, shadow, &Shadow::angleChanged,
               [](QRDraw& d, Shadow& s) { d.setOuterShadowAngle(qint32(s.angle())); });
    }
}

// A painter on a layer with the y-up transform and antialiasing.
void beginLayerPainter(QPainter& painter, QImage& layer)
{
    // One QPainter is often begun on several layers in turn, so it has to be ended before the next
    // begin, and also before the pixels of its layer are read directly. The render hints and the
    // transform do not outlast end(), which is why they are set again here.
    painter.begin(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(yUpTransform(layer.height()));
}

// The square is in the drawing's own units, one per pixel of the layer, and covers the layer
// exactly under the y-up transform.
QRectF wholeSquare(const DrawGeometry& g)
{
    return {0, 0, double(g.imageResolution), double(g.imageResolution)};
}

// A transparent layer of the image's size: the old one cleared when it has the size and nobody else
// holds it, so a redraw does not fault in fresh pages. A layer about to be painted over opaquely
// need not be cleared.
void reuseOrNewLayer(QImage& layer, const DrawGeometry& g, bool paintedOpaque = false)
{
    // A null layer has width 0, so it fails the first test and is allocated. isDetached() protects
    // images that share these pixels: painting into them would otherwise force a full copy first.
    if (layer.width() != g.imageResolution || layer.height() != g.imageResolution || !layer.isDetached() ||
        layer.format() != QImage::Format_ARGB32_Premultiplied)
        layer = QImage(g.imageResolution, g.imageResolution, QImage::Format_ARGB32_Premultiplied);
    // An uncleared layer holds old or uninitialised pixels, so a caller that passes paintedOpaque
    // must paint every one of them.
    if (!paintedOpaque)
        layer.fill(Qt::transparent);
}

// Tells from the pixels whether a layer has no translucency at all, for fills whose parameters
// alone do not prove it. It stops at the first row that fails.
bool isOpaqueLayer(const QImage& layer)
{
    if (layer.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const int width = layer.width();
    for (int y = 0; y < layer.height(); ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(layer.constScanLine(y));
        // The bitwise AND keeps alpha 0xff just when each pixel of the row has it. One pixel of
        // alpha 0xfe among opaque ones leaves 0xfe, and the layer counts as translucent. This
        // avoids a branch per pixel.
        std::uint32_t all = 0xff000000u;
        for (int x = 0; x < width; ++x)
            all &= from[x];
        if ((all >> 24) != 0xffu)
            return false;
    }
    return true;
}

// An opaque layer drawn 1:1 over white is the layer itself: copied when it is opaque.
bool copyOpaqueLayer(QImage& into, const QImage& layer, bool opaque)
{
    const auto format = QImage::Format_ARGB32_Premultiplied;
    // On a mismatch nothing has been written yet, so the caller can still fill with white and draw
    // the layer with a painter.
    if (!opaque || into.format() != format || layer.format() != format || layer.size() != into.size())
        return false;
    const int width = into.width();
    for (int y = 0; y < into.height(); ++y)
        std::copy_n(reinterpret_cast<const std::uint32_t*>(layer.constScanLine(y)), width,
                    reinterpret_cast<std::uint32_t*>(into.scanLine(y)));
    return true;
}

// White, the colour layer over it and the module shapes destination-in, in one pass: the picture
// of the three painter steps. False when the layers do not match the target.
bool composeColoredCode(QImage& into, const QImage& color, const QImage& shapes)
{
    // The formats are compared because the rows are reinterpreted as 32-bit premultiplied pixels;
    // another format would be misread. The target may be the colour layer itself, as drawQRCode
    // uses it, since a pixel is read before its result is stored.
    const auto format = QImage::Format_ARGB32_Premultiplied;
    if (into.format() != format || color.format() != format || shapes.format() != format ||
        color.size() != into.size() || shapes.size() != into.size())
        return false;
    const int width = into.width();
    const int height = into.height();
    for (int y = 0; y < height; ++y)
        PixelLines::cutToShapes(reinterpret_cast<std::uint32_t*>(into.scanLine(y)),
                                reinterpret_cast<const std::uint32_t*>(color.constScanLine(y)),
                                reinterpret_cast<const std::uint32_t*>(shapes.constScanLine(y)), width);
    return true;
}

// The hole image (white outside the shapes, transparent inside: 255 minus the shapes' alpha) drawn
// over the colour layer, after the inner shadow when there is one: the picture of the painter
// drawing the shade and the hole image over the layer, in one pass; with `cut`, the colour cut to
// the shapes too, as composeColoredCode makes it. False when the layers do not match.
bool whitenOutsideShapes(QImage& color, const QImage* shade, const QImage& shapes, QImage* cut,
                         const ShadeRows* shadeRows = nullptr)
{
    const auto format = QImage::Format_ARGB32_Premultiplied;
    // A null image counts as matching, because the shade and the cut are optional.
    const auto matches = [&](const QImage* image) {
        return !image || (image->format() == format && image->size() == color.size());
    };
    if (color.format() != format || !matches(&shapes) || !matches(shade) || !matches(cut))
        return false;
    const int width = color.width();
    const auto line = [](const QImage* image, int y) {
        return image ? reinterpret_cast<const std::uint32_t*>(image->constScanLine(y)) : nullptr;
    };
    // Rows of a shade that is not placed are made one at a time.
    std::vector<std::uint32_t> shadeRow(shadeRows ? std::size_t(width) : 0);
    for (int y = 0; y < color.height(); ++y) {
        const std::uint32_t* shadeLine = line(shade, y);
        // Rows take the place of a placed shade when both are given. One row buffer serves the
        // whole image, so no second full-size bitmap is needed.
        if (shadeRows) {
            shadeRows->row(y, shadeRow.data(), width);
            shadeLine = shadeRow.data();
        }
        // The colour layer is changed in place, so it must be freshly painted before the next call
        // or the shade would darken it twice. For example, opaque black under a shape alpha of 128
        // becomes 0xff7f7f7f in the colour layer, and its cut becomes 0x80404040.
        PixelLines::whitenOutside(reinterpret_cast<std::uint32_t*>(color.scanLine(y)), line(&shapes, y), shadeLine,
                                  cut ? reinterpret_cast<std::uint32_t*>(cut->scanLine(y)) : nullptr, width);
    }
    return true;
}

// The shadow layer (when there is one) and the image drawn source-over a picture of their size, in
// one pass; with `under`, over that picture instead, into `into`. False when the images do not
// match.
bool drawOverWithShadow(QImage& into, const QImage* under, const QImage* shade, const QImage& image,
                        const ShadeRows* shadeRows = nullptr)
{
    const auto format = QImage::Format_ARGB32_Premultiplied;
    const auto matches = [&](const QImage* layer) {
        return !layer || (layer->format() == format && layer->size() == into.size());
    };
    // This test comes before the first write, so after a false result the caller can repeat the
    // whole step with a painter.
    if (into.format() != format || !matches(&image) || !matches(under) || !matches(shade))
        return false;
    const auto line = [](const QImage* layer, int y) {
        return layer ? reinterpret_cast<const std::uint32_t*>(layer->constScanLine(y)) : nullptr;
    };
    // Rows of a shade that is not placed are made one at a time.
    std::vector<std::uint32_t> shadeRow(shadeRows ? std::size_t(into.width()) : 0);
    for (int y = 0; y < into.height(); ++y) {
        const std::uint32_t* shadeLine = line(shade, y);
        if (shadeRows) {
            shadeRows->row(y, shadeRow.data(), into.width());
            shadeLine = shadeRow.data();
        }
        // With a picture underneath, the old content of the target is not read, so the target may
        // be uninitialised. Without one, the target is both the backdrop and the result.
        PixelLines::drawOver(reinterpret_cast<std::uint32_t*>(into.scanLine(y)), line(under, y), shadeLine,
                             line(&image, y), into.width());
    }
    return true;
}

// The default seed for placing seasonal images. Drawings made in different seconds get different
// seeds, which also enters the key of the outer shadow.
std::uint32_t currentSeconds()
{
    return std::uint32_t(QDateTime::currentSecsSinceEpoch());
}

} // namespace

QRDraw::QRDraw(QObject* parent)
    : QObject(parent)
    , m_seasonalSeed(currentSeconds)
{
}

QRDraw::~QRDraw()
{
    // QObject would drop these connections too, but its destructor runs after the members of this
    // class are gone. Cutting them here means that no design signal can reach a setter in between.
    unbindCustomization();
}

// --- Symbol and customization -----------------------------------------------------------------

void QRDraw::setQRCode(const QRcode* code, std::shared_ptr<const ControlPoints> controlPoints,
                       std::shared_ptr<const ControlPoints> mainControlPoints)
{
    // The old symbol is dropped before the new one is checked. Null, empty or unusable input
    // therefore leaves the renderer without a symbol: draw() returns a null image and the exports
    // refuse, although the last picture is still held.
    m_qrFilter.reset();
    m_qrCodeData.clear();
    m_qrCode = QRcode {};
    if (!code || !code->data || code->width <= 0)
        return;
    // A symbol has one byte per module, so width 21 means 441 bytes. They are copied, and the
    // caller may free its own symbol afterwards.
    const std::size_t count = std::size_t(code->width) * std::size_t(code->width);
    m_qrCodeData.assign(code->data, code->data + count);
    m_qrCode.version = code->version;
    m_qrCode.width = code->width;
    // The symbol's data pointer leads into m_qrCodeData, so the two are filled and cleared
    // together.
    m_qrCode.data = m_qrCodeData.data();
    m_qrFilter = QRFilter::filterWithQRCode(&m_qrCode);
    if (!m_qrFilter) {
        m_qrCodeData.clear();
        m_qrCode = QRcode {};
        return;
    }
    // The control points are replaced only once the symbol is accepted. If either set is null,
    // draw() stops before it changes anything and the flags stay set for a later drawing.
    m_smallControlPoints = std::move(controlPoints);
    m_mainControlPoints = std::move(mainControlPoints);
    m_flags.qrCodeChanged = true;
    draw();
}

void QRDraw::setCustomization(Customization* customization)
{
    // Setting the same object again neither rebinds nor redraws.
    if (customization == m_customization.data())
        return;
    // The old object must be cut off first, or its later changes would still overwrite the new
    // design. A null customization leaves the renderer on its last values, following nothing.
    unbindCustomization();
    m_customization = customization;
    if (m_customization)
        bindCustomization();
    // Binding has stored the values with drawing held back, so this one call draws them together.
    m_flags.qrCodeChanged = true;
    draw();
}

void QRDraw::bindCustomization()
{
    // The setters called while binding would each start a drawing of a half-loaded design; the
    // reset state stops that. The earlier state is put back instead of false, so that a reset
    // begun by a caller stays in force.
    const bool wasResetting = m_resetInProgress;
    setResetInProgress(true);
    for (std::size_t group = 0; group < BindingGroupCount; ++group)
        bindGroup(BindingGroup(group));
    setResetInProgress(wasResetting);
}

void QRDraw::unbindCustomization()
{
    for (auto& connections : m_bindings) {
        for (const auto& connection : connections)
            QObject::disconnect(connection);
        connections.clear();
    }
}

// Connects one group and pushes its current values into the renderer. It adds to the group's list
// without clearing it, so a group that is already bound has to be emptied first, as rebindGroup
// does; otherwise each signal would be handled twice.
void QRDraw::bindGroup(BindingGroup group)
{
    Customization* c = m_customization.data();
    if (!c)
        return;
    auto& into = m_bindings[group];
    switch (group) {
    case CustomizationGroup:
        follow(into, this, c, &Customization::pixelSizeChanged,
               [](QRDraw& d, Customization& s) { d.setPixelResolution(float(s.pixelSize())); });
        follow(into, this, c, &Customization::cornerRadiusChanged,
               [](QRDraw& d, Customization& s) { d.setRadius(s.cornerRadius()); });
        // The rebinding connections below belong to CustomizationGroup while the groups they
        // rebind are others. A running rebind therefore does not disconnect the connection that
        // called it.
        follow(into, this, c, &Customization::pixelStyleTypeChanged,
               [](QRDraw& d, Customization& s) { d.setPixelStyle(qint32(s.pixelStyleType())); });
        // A replaced design object is followed from then on.
        into.push_back(connect(c, &Customization::pixelFillChanged, this, [this] { rebindGroup(PixelFillGroup); }));
        into.push_back(
            connect(c, &Customization::backgroundFillChanged, this, [this] { rebindGroup(BackgroundFillGroup); }));
        into.push_back(connect(c, &Customization::allignmentPatternsChanged, this,
                               [this] { rebindGroup(AllignmentPatternsGroup); }));
        into.push_back(connect(c, &Customization::logoChanged, this, [this] { rebindGroup(LogoGroup); }));
        into.push_back(connect(c, &Customization::innerShadowChanged, this, [this] { rebindGroup(InnerShadowGroup); }));
        into.push_back(connect(c, &Customization::outerShadowChanged, this, [this] { rebindGroup(OuterShadowGroup); }));
        return;
    case PixelFillGroup:
        followFill(into, this, c->pixelFill(), false);
        return;
    case BackgroundFillGroup:
        followFill(into, this, c->backgroundFill(), true);
        return;
    case AllignmentPatternsGroup: {
        AllignmentPatterns* p = c->allignmentPatterns();
        if (!p)
            return;
        using A = AllignmentPatterns;
        follow(into, this, p, &A::primaryEyeColorChanged,
               [](QRDraw& d, A& s) { d.setControlPointsColor(s.primaryEyeColor()); });
        follow(into, this, p, &A::eyeColor2Changed, [](QRDraw& d, A& s) { d.setControlPointsColor2(s.eyeColor2()); });
        follow(into, this, p, &A::eyeColor3Changed, [](QRDraw& d, A& s) { d.setControlPointsColor3(s.eyeColor3()); });
        follow(into, this, p, &A::colorOverrideTypeChanged,
               [](QRDraw& d, A& s) { d.setControlPoints(qint32(s.colorOverrideType())); });
        follow(into, this, p, &A::styleTypeChanged,
               [](QRDraw& d, A& s) { d.setControlPointsStyle(qint32(s.styleType())); });
        follow(into, this, p, &A::fillOverrideTypeChanged,
               [](QRDraw& d, A& s) { d.setHasControlPointsBorder(qint32(s.fillOverrideType())); });
        return;
    }
    case LogoGroup: {
        Logo* logo = c->logo();
        if (!logo)
            return;
        follow(into, this, logo, &Logo::sizeChanged, [](QRDraw& d, Logo& s) { d.setLogoSizeNum(qint32(s.size())); });
        follow(into, this, logo, &Logo::overlayLayoutTypeChanged,
               [](QRDraw& d, Logo& s) { d.setLogoLayout(qint32(s.overlayLayoutType())); });
        follow(into, this, logo, &Logo::imageChanged, [](QRDraw& d, Logo& s) { d.setNsLogoImage(s.image()); });
        return;
    }
    case InnerShadowGroup:
        followShadow(into, this, c->innerShadow(), true);
        return;
    case OuterShadowGroup:
        followShadow(into, this, c->outerShadow(), false);
        return;
    case BindingGroupCount:
        return;
    }
}

// Runs when a part of the design, such as a fill or the logo, is replaced by another object: the
// old object is released, the values of the new one are taken, and one drawing follows.
void QRDraw::rebindGroup(BindingGroup group)
{
    for (const auto& connection : m_bindings[group])
        QObject::disconnect(connection);
    m_bindings[group].clear();
    const bool wasResetting = m_resetInProgress;
    setResetInProgress(true);
    bindGroup(group);
    setResetInProgress(wasResetting);
    // Inside an outer reset the drawing is left to whoever began it.
    if (!m_resetInProgress)
        draw();
}

// --- Design values ------------------------------------------------------------------------------

template <typename T> void QRDraw::setDesignValue(T& field, const T& value, void (QRDraw::*changed)(), DesignKey key)
{
    // The value is stored before the signal, so observers read the new value, but the picture they
    // see is still the old one because drawing comes last. Equal values are not filtered out:
    // setting the same value again emits and redraws.
    field = value;
    Q_EMIT(this->*changed)();
    designValueChanged(key);
}

// Maps a kind of design value to the layers that depend on it, then redraws unless a reset holds
// that back. The flags are set even when no drawing follows, so changes made during a reset add up
// and the next draw() covers them all. A new setter needs the key whose flags cover each layer its
// value reaches.
void QRDraw::designValueChanged(DesignKey key)
{
    switch (key) {
    case DesignKey::ModuleFill:
        m_flags.qrColorChanged = true;
        break;
    case DesignKey::BackgroundFill:
        m_flags.backgroundChanged = true;
        break;
    case DesignKey::PixelResolution:
        m_flags.qrCodeWidthChanged = true;
        break;
    // The finder style alters the outlines in the shape layer as well as the area that the finder
    // colours fill, so both layers are redone.
    case DesignKey::FinderKind:
        m_flags.controlPointsChanged = true;
        m_flags.qrColorChanged = true;
        m_flags.qrCodeChanged = true;
        break;
    // Finder colours lie in the colour layer alone; the shapes and the mask can stay.
    case DesignKey::FinderColor:
        m_flags.controlPointsChanged = true;
        m_flags.qrColorChanged = true;
        break;
    // Pixel style 4 also makes the colour layer paint finder colours, and the inner shadow is
    // blended into that layer. Redrawing the shapes alone would leave either of them stale.
    case DesignKey::PixelStyle:
    case DesignKey::Shadow:
        m_flags.qrCodeChanged = true;
        m_flags.qrColorChanged = true;
        break;
    case DesignKey::ModuleShape:
        m_flags.qrCodeChanged = true;
        break;
    // Two of the layouts edit the mask in place, so the modules changed for the old size have to
    // be restored before the edits for the new size. The other layouts leave the mask as it is,
    // and their rebuild is saved.
    case DesignKey::LogoSize:
        m_flags.qrCodeChanged = true;
        if (m_qrFilter && (m_logoLayout == LogoClearsModules || m_logoLayout == LogoFillsModules)) {
            m_qrFilter->regenerate();
            ++m_maskRebuilds;
        }
        break;
    // The mask is rebuilt whatever the new layout is, because the old one may have edited it.
    // Going from LogoClearsModules to LogoUnderCode, for example, must bring the erased modules
    // back.
    case DesignKey::LogoLayout:
        m_flags.qrCodeChanged = true;
        if (m_qrFilter) {
            m_qrFilter->regenerate();
            ++m_maskRebuilds;
        }
        break;
    }
    if (hasQRCode() && !m_resetInProgress)
        draw();
}

void QRDraw::setBgColor1(const Color& c)
{
    setDesignValue(m_bgColor1, c, &QRDraw::bgColor1Changed, DesignKey::BackgroundFill);
}
void QRDraw::setBgColor2(const Color& c)
{
    setDesignValue(m_bgColor2, c, &QRDraw::bgColor2Changed, DesignKey::BackgroundFill);
}
void QRDraw::setBgStyle(qint32 v)
{
    setDesignValue(m_bgStyle, v, &QRDraw::bgStyleChanged, DesignKey::BackgroundFill);
}
void QRDraw::setBgGradientOrientation(qint32 v)
{
    setDesignValue(m_bgGradientOrientation, v, &QRDraw::bgGradientOrientationChanged, DesignKey::BackgroundFill);
}
void QRDraw::setColor1(const Color& c)
{
    setDesignValue(m_color1, c, &QRDraw::color1Changed, DesignKey::ModuleFill);
}
void QRDraw::setColor2(const Color& c)
{
    setDesignValue(m_color2, c, &QRDraw::color2Changed, DesignKey::ModuleFill);
}
void QRDraw::setColorStyle(qint32 v)
{
    setDesignValue(m_colorStyle, v, &QRDraw::colorStyleChanged, DesignKey::ModuleFill);
}
void QRDraw::setColorGradientOrientation(qint32 v)
{
    setDesignValue(m_colorGradientOrientation, v, &QRDraw::colorGradientOrientationChanged, DesignKey::ModuleFill);
}
void QRDraw::setControlPointsColor(const Color& c)
{
    setDesignValue(m_controlPointsColor, c, &QRDraw::controlPointsColorChanged, DesignKey::FinderColor);
}
void QRDraw::setControlPointsColor2(const Color& c)
{
    setDesignValue(m_controlPointsColor2, c, &QRDraw::controlPointsColor2Changed, DesignKey::FinderColor);
}
void QRDraw::setControlPointsColor3(const Color& c)
{
    setDesignValue(m_controlPointsColor3, c, &QRDraw::controlPointsColor3Changed, DesignKey::FinderColor);
}
void QRDraw::setControlPoints(qint32 v)
{
    setDesignValue(m_controlPoints, v, &QRDraw::controlPointsChanged, DesignKey::FinderKind);
}
void QRDraw::setControlPointsStyle(qint32 v)
{
    setDesignValue(m_controlPointsStyle, v, &QRDraw::controlPointsStyleChanged, DesignKey::FinderKind);
}
// Filed under the finder colours because it is used when they are painted and is not part of the
// geometry from which the shapes are made.
void QRDraw::setHasControlPointsBorder(qint32 v)
{
    setDesignValue(m_hasControlPointsBorder, v, &QRDraw::hasControlPointsBorderChanged, DesignKey::FinderColor);
}
// Outside a reset this redraws before it returns. saveRaster relies on that, both to get a picture
// at the export size and to return to the old one.
void QRDraw::setPixelResolution(float v)
{
    setDesignValue(m_pixelResolution, v, &QRDraw::pixelResolutionChanged, DesignKey::PixelResolution);
}
// The radius is relative to the module: draw() multiplies it by the module size, so 0.5 at 10
// pixels per module gives a point radius of 5 pixels.
void QRDraw::setRadius(float v)
{
    setDesignValue(m_radius, v, &QRDraw::radiusChanged, DesignKey::ModuleShape);
}
void QRDraw::setPixelStyle(qint32 v)
{
    setDesignValue(m_pixelStyle, v, &QRDraw::pixelStyleChanged, DesignKey::PixelStyle);
}
void QRDraw::setLogoSizeNum(qint32 v)
{
    setDesignValue(m_logoSizeNum, v, &QRDraw::logoSizeNumChanged, DesignKey::LogoSize);
}
void QRDraw::setLogoLayout(qint32 v)
{
    setDesignValue(m_logoLayout, v, &QRDraw::logoLayoutChanged, DesignKey::LogoLayout);
}
void QRDraw::setNsLogoImage(const QImage& image)
{
    setDesignValue(m_nsLogoImage, image, &QRDraw::nsLogoImageChanged, DesignKey::ModuleShape);
}
// An inner shadow that is on but has no colour still whitens the colour layer outside the shapes;
// only the shade is left out.
void QRDraw::setInnerShadowColor(const std::optional<Color>& c)
{
    setDesignValue(m_innerShadowColor, c, &QRDraw::innerShadowColorChanged, DesignKey::Shadow);
}
void QRDraw::setOuterShadowColor(const std::optional<Color>& c)
{
    setDesignValue(m_outerShadowColor, c, &QRDraw::outerShadowColorChanged, DesignKey::Shadow);
}
void QRDraw::setInnerShadowSize(float v)
{
    setDesignValue(m_innerShadowSize, v, &QRDraw::innerShadowSizeChanged, DesignKey::Shadow);
}
void QRDraw::setOuterShadowSize(float v)
{
    setDesignValue(m_outerShadowSize, v, &QRDraw::outerShadowSizeChanged, DesignKey::Shadow);
}
void QRDraw::setInnerShadowAngle(qint32 v)
{
    setDesignValue(m_innerShadowAngle, v, &QRDraw::innerShadowAngleChanged, DesignKey::Shadow);
}
void QRDraw::setOuterShadowAngle(qint32 v)
{
    setDesignValue(m_outerShadowAngle, v, &QRDraw::outerShadowAngleChanged, DesignKey::Shadow);
}
void QRDraw::setHasInnerShadow(qint32 v)
{
    setDesignValue(m_hasInnerShadow, v, &QRDraw::hasInnerShadowChanged, DesignKey::Shadow);
}
void QRDraw::setHasOuterShadow(qint32 v)
{
    setDesignValue(m_hasOuterShadow, v, &QRDraw::hasOuterShadowChanged, DesignKey::Shadow);
}

// --- Plain state ----------------------------------------------------------------------------------

void QRDraw::setDrawToCanvas(bool on)
{
    m_drawToCanvas = on;
    Q_EMIT drawToCanvasChanged();
}

void QRDraw::setResetInProgress(bool on)
{
    m_resetInProgress = on;
    Q_EMIT resetInProgressChanged();
}

void QRDraw::setIsDrawActive(bool on)
{
    m_isDrawActive = on;
    Q_EMIT isDrawActiveChanged();
}

void QRDraw::setImageResolution(qint32 side)
{
    m_imageResolution = side;
    Q_EMIT imageResolutionChanged();
}

void QRDraw::setBorder(float border)
{
    m_border = border;
    Q_EMIT borderChanged();
}

// Called by draw() with the width of the symbol. The exports compare the two to tell whether the
// last drawing belongs to the current symbol.
void QRDraw::setPixelsPerRow(qint32 width)
{
    m_pixelsPerRow = width;
    Q_EMIT pixelsPerRowChanged();
}

void QRDraw::setModuleOutline(const DrawGeometry& g, std::vector<std::uint32_t> draws, QPainterPath finderOutline)
{
    // The same inputs draw the same shapes, so the shadows they cast are kept.
    const std::uint8_t* mask = m_qrFilter->filter();
    // The mask is compared and kept by value because the filter edits and rebuilds it in place; a
    // kept pointer would make each comparison succeed.
    const std::size_t modules = std::size_t(g.width) * std::size_t(g.width);
    const ControlPoints* finders = m_mainControlPoints.get();
    const QRPoint* points = finders ? finders->points() : nullptr;
    const std::size_t pointCount = points ? std::size_t(finders->pointCount()) : 0;
    // Generation 0 means that no shapes have been drawn yet. The size test has to come before
    // std::equal, which reads as many stored bytes as the new mask has. The random draws are
    // compared too, since the same mask with other numbers can give other shapes.
    const bool sameShapes = m_shapesGeneration != 0 && g == m_outlineGeometry && modules == m_outlineMask.size() &&
        std::equal(mask, mask + modules, m_outlineMask.begin()) && draws == m_outlineDraws &&
        std::equal(points, points + pointCount, m_outlineFinders.begin(), m_outlineFinders.end());
    if (!sameShapes)
        ++m_shapesGeneration;
    m_outlineGeometry = g;
    m_outlineMask.assign(mask, mask + modules);
    m_outlineDraws = std::move(draws);
    m_outlineFinders.assign(points, points + pointCount);
    m_finderOutline = std::move(finderOutline);
    // The old path is dropped and not rebuilt: drawing does not need it, and qrCodeBezierPath()
    // makes it when someone asks. The signal says that the path is out of date.
    m_qrCodeBezierPath = QPainterPath();
    m_outlineMade = false;
    Q_EMIT qrCodeBezierPathChanged();
}

const QPainterPath& QRDraw::qrCodeBezierPath() const
{
    // Built on the first request after a drawing and kept until the next one. It works from the
    // stored geometry, mask and draws, so it matches the last drawn shapes even if design values
    // have changed since.
    if (!m_outlineMade) {
        // The module shapes again with the numbers they drew, then the finder outlines.
        ReplayRandomSource replay(m_outlineDraws);
        QPainterPath outline = moduleShapesPath(m_outlineGeometry, m_outlineMask.data(), replay);
        outline.setFillRule(Qt::WindingFill);
        outline.addPath(m_finderOutline);
        m_qrCodeBezierPath = std::move(outline);
        m_outlineMade = true;
    }
    return m_qrCodeBezierPath;
}

void QRDraw::setRandomSource(RandomSource* random)
{
    // The source is not owned and must outlive its use here. Null goes back to the renderer's own
    // source.
    m_random = random;
}

void QRDraw::setSeasonalSeedSource(std::function<std::uint32_t()> seedSource)
{
    // An empty function would throw when called, so it stands for the clock again.
    m_seasonalSeed = seedSource ? std::move(seedSource) : std::function<std::uint32_t()>(currentSeconds);
}

RandomSource& QRDraw::random()
{
    return m_random ? *m_random : m_ownRandom;
}

// --- Drawing --------------------------------------------------------------------------------------

DrawGeometry QRDraw::geometry() const
{
    // Gathers the numbers that the layers of one drawing share. The border, point radius, image
    // size and modules per row are derived by draw(), so a call before draw() has updated them
    // describes the previous drawing.
    DrawGeometry g;
    g.width = m_pixelsPerRow;
    g.pixelResolution = m_pixelResolution;
    g.border = m_border;
    g.radius = m_radius;
    g.pointRadius = m_pointRadius;
    g.imageResolution = m_imageResolution;
    g.pixelStyle = m_pixelStyle;
    g.controlPointsStyle = m_controlPointsStyle;
    return g;
}

QImage QRDraw::newLayer() const
{
    QImage layer(m_imageResolution, m_imageResolution, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    return layer;
}

// Brings the picture up to date and returns it, or returns a null image when a symbol, a set of
// control points or a usable size is missing. Those refusals come before any state is changed, so
// the last picture and the pending flags survive. On success the result shares its pixels with
// m_qrFinalImage.
QImage QRDraw::draw()
{
    if (!m_qrFilter || !m_smallControlPoints || !m_mainControlPoints)
        return {};
    // Sizes are bounded before any bitmap is made.
    const int width = m_qrFilter->width();
    // NaN and infinity are refused here because they would spoil the size test below and the
    // conversion to an integer side.
    if (!std::isfinite(m_pixelResolution) || m_pixelResolution < 1)
        return {};
    // The symbol has a border of two modules on each side, four in all. Width 21 at 10 pixels
    // gives 210 + 40 = 250. Working in double keeps a huge module size from overflowing before it
    // is compared.
    const double side = double(width) * double(m_pixelResolution) + 4.0 * double(m_pixelResolution);
    if (side > maximumImageSide)
        return {};

    setIsDrawActive(true);
    // A symbol of another width changes the size of each layer, the background included, although
    // the setter of the module size was not called.
    if (m_pixelsPerRow != width) {
        m_flags.qrCodeWidthChanged = true;
        setPixelsPerRow(width);
    }
    m_pointRadius = m_radius * m_pixelResolution;
    setBorder(2 * m_pixelResolution);
    // The fraction is cut off: width 21 at 2.5 pixels gives 52.5 + 10 = 62.5, so the layers are 62
    // pixels wide. The border has to be set first, as it enters the sum.
    setImageResolution(qint32(float(width) * m_pixelResolution + 2 * m_border));
    const DrawGeometry g = geometry();

    // The mask edits come before the layers because the module shapes are read from the edited
    // mask.
    applyLogoMaskEdits(g);
    if (drawsOnce()) {
        m_qrFinalImage = drawOnce(g);
    } else {
        if (m_flags.backgroundChanged || m_flags.qrCodeWidthChanged)
            drawBackground(g);
        if (m_flags.qrCodeChanged || m_flags.qrColorChanged || m_flags.qrCodeWidthChanged ||
            m_flags.controlPointsChanged)
            drawQRCode(g);
        m_qrFinalImage = combineLayers(g);
    }
    // Observers get the picture while isDrawActive is still true. If they keep a copy, the next
    // drawing allocates a new picture instead of painting into theirs.
    if (m_drawToCanvas)
        Q_EMIT imageReady(m_qrFinalImage);
    setIsDrawActive(false);
    return m_qrFinalImage;
}

void QRDraw::applyLogoMaskEdits(const DrawGeometry& g)
{
    // The edits last until the mask is rebuilt; apply them whenever the module shapes are redrawn, so
    // the first drawing of a symbol or a design has them too.
    if (!m_flags.qrCodeChanged && !m_flags.qrCodeWidthChanged)
        return;
    // Setting qrCodeChanged matters when just the width has changed: the edited mask then also
    // counts as a change of the symbol for the steps in drawQRCode that test that flag alone.
    if (m_logoLayout == LogoFillsModules) {
        m_logoTransparency = addPixelsUnderLogo(*m_qrFilter, g, m_nsLogoImage, m_logoLayout, m_logoSizeNum);
        m_flags.qrCodeChanged = true;
    } else if (m_logoLayout == LogoClearsModules) {
        m_logoTransparency = erasePixelsUnderLogo(*m_qrFilter, g, m_nsLogoImage, m_logoLayout, m_logoSizeNum);
        m_flags.qrCodeChanged = true;
    }
}

// Repaints the fill layer and notes whether it is opaque, which lets the composition copy it or
// read it directly instead of blending it over white.
void QRDraw::drawBackground(const DrawGeometry& g)
{
    reuseOrNewLayer(m_imgPozadie, g, isOpaqueFill(backgroundFill()));
    QPainter painter;
    beginLayerPainter(painter, m_imgPozadie);
    drawColorForBackground(painter, g);
    painter.end();
    // The fill parameters are asked first, as that is cheap. The pixels are scanned only when the
    // parameters do not settle it.
    m_backgroundOpaque = isOpaqueFill(backgroundFill()) || isOpaqueLayer(m_imgPozadie);
    m_flags.backgroundChanged = false;
    ++m_drawCounts.background;
}

// Makes the coloured code, which is the module colour cut to the module and finder shapes, with
// seasonal images on top for styles 3 and 4. The shapes come first because both the inner shadow
// and the cut read them.
void QRDraw::drawQRCode(const DrawGeometry& g)
{
    if (m_flags.qrCodeChanged || m_flags.qrCodeWidthChanged)
        drawQRPixels(g);
    // Every pixel is written, so a layer of the same size that nobody else holds is drawn over. A
    // renderer that keeps no layer cuts the colour layer to the shapes in place.
    const bool inPlace = drawsOnce();
    const bool reusable = m_imgColoredQRCode.width() == g.imageResolution &&
        m_imgColoredQRCode.height() == g.imageResolution && m_imgColoredQRCode.isDetached() &&
        m_imgColoredQRCode.format() == QImage::Format_ARGB32_Premultiplied;
    if (!reusable && !inPlace)
        m_imgColoredQRCode = QImage(g.imageResolution, g.imageResolution, QImage::Format_ARGB32_Premultiplied);
    bool composed = false;
    // With an inner shadow the colour layer has the whitening and the shade of the old shapes
    // blended in, so new shapes need a fresh one. Without it the layer does not depend on the
    // shapes and is simply cut again.
    if ((m_flags.qrCodeChanged && m_hasInnerShadow) || m_flags.qrColorChanged || m_flags.qrCodeWidthChanged)
        composed = drawQRColor(g);
    // Cleared only now, because drawQRPixels and the colour step above both depend on it.
    m_flags.qrCodeChanged = false;

    if (inPlace) {
        // Without an inner shadow nothing has been cut yet. The colour layer is source and target
        // at once, which saves one full-size image.
        if (!composed)
            composed = composeColoredCode(m_imgFarba, m_imgFarba, m_imgQRPixels);
        m_imgColoredQRCode = composed
            ? std::move(m_imgFarba)
            : QImage(g.imageResolution, g.imageResolution, QImage::Format_ARGB32_Premultiplied);
    }
    if (!composed)
        composed = composeColoredCode(m_imgColoredQRCode, m_imgFarba, m_imgQRPixels);
    QPainter painter;
    beginLayerPainter(painter, m_imgColoredQRCode);
    // The slower way to the same picture, for layers that did not match. Source mode replaces
    // whatever the new layer held, and DestinationIn keeps the colour just where the shapes have
    // alpha. SourceOver is restored for the seasonal images that may follow.
    if (!composed) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(wholeSquare(g), Qt::white);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        drawImageUpright(painter, wholeSquare(g), m_imgFarba);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        drawImageUpright(painter, wholeSquare(g), m_imgQRPixels);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // The alpha of the layer is that of the shapes, with the seasonal images of the seed on top.
    m_codeAlphaKey = std::uint64_t(m_shapesGeneration) << 33;
    if (m_pixelStyle == 3 || m_pixelStyle == 4) {
        const std::uint32_t seed = m_seasonalSeed();
        // The images are decoded once per renderer.
        const SeasonalImageLoader load = [this](const QString& name) {
            // The result is stored whatever it is, so a name that gives a null image is not loaded
            // again by this renderer.
            auto found = m_seasonalImages.constFind(name);
            if (found == m_seasonalImages.constEnd())
                found = m_seasonalImages.insert(name, loadSeasonalResource(name));
            return *found;
        };
        insertImages(painter, g, m_qrFilter->filter(), m_mainControlPoints.get(), seed, load);
        // Bit 0 says that there are seasonal images, bits 1 to 32 hold the seed, and the
        // generation lies above them. Generation 3 with seed 5 gives (3 << 33) + 11. Seed 0 still
        // differs from a drawing without images, by bit 0.
        m_codeAlphaKey |= (std::uint64_t(seed) << 1) | 1;
    }
    painter.end();
    // A renderer that keeps nothing needs just the coloured code from here on, so its inputs are
    // freed before the outer shadow and the background take memory.
    if (drawsOnce()) {
        m_imgFarba = QImage();
        m_imgQRPixels = QImage();
        m_innerShadowLayer.release();
    }
    ++m_drawCounts.coloredCode;
}

void QRDraw::drawQRPixels(const DrawGeometry& g)
{
    reuseOrNewLayer(m_imgQRPixels, g);
    // The shapes go straight to the module painter, which stamps each distinct shape wherever it
    // recurs; the outline is only made when it is asked for.
    std::vector<std::uint32_t> draws;
    // The numbers taken from the random source are written down while the shapes are made. They
    // let the outline be replayed later and show whether two drawings have the same shapes.
    RecordingRandomSource recording(random(), draws);
    PathRecorder outline;
    moduleShapes(outline, g, m_qrFilter->filter(), recording);
    ModulePainter(m_imgQRPixels).fill(outline);
    QPainterPath finderOutline;
    QPainter painter;
    beginLayerPainter(painter, m_imgQRPixels);
    // The finder shapes go into the same layer, so the colour is cut to modules and finders in one
    // step. Their outline is collected on the way for setModuleOutline.
    drawControlPointsStyle(painter, g, m_mainControlPoints.get(), finderOutline);
    painter.end();
    // This has to run before the inner shadow is made, because it settles the generation under
    // which that shadow is kept.
    setModuleOutline(g, std::move(draws), std::move(finderOutline));
    ++m_drawCounts.moduleShapes;
}

// Paints the colour layer and, with an inner shadow, shades and whitens it. It returns true when
// the colour has also been cut to the shapes, so that the caller can skip its own cut.
bool QRDraw::drawQRColor(const DrawGeometry& g)
{
    if (!m_flags.qrColorChanged && !m_flags.qrCodeWidthChanged && !m_hasInnerShadow)
        return false;
    // The hole image, white outside the shapes, drawn with its shadow over the layer casts the
    // shadow into the shapes; without a colour there is only the whitening. The shadow follows the
    // shapes, so it is kept while they are; one drawn once is made before the colour layer, at a
    // whole-pixel offset from its blurred levels a row at a time.
    const QImage* shade = nullptr;
    std::optional<ShadeRows> shadeRows;
    if (m_hasInnerShadow && m_innerShadowColor) {
        const ShadowParameters shadow =
            designShadow(m_innerShadowColor->toQColor(), m_innerShadowSize, m_innerShadowAngle, m_pixelResolution,
                         innerShadowBlurRadius(m_pixelResolution));
        m_innerShadowLayer.setKeepsStages(!drawsOnce());
        shadeRows =
            m_innerShadowLayer.rows(g.imageResolution, wholeSquare(g), m_imgQRPixels, true, m_shapesGeneration, shadow);
        // When the shadow cannot be given as rows, a whole layer is made or reused instead. The
        // pointer leads into m_innerShadowLayer, so that must not be released before the pass
        // below.
        if (!shadeRows)
            shade = &m_innerShadowLayer.layer(g.imageResolution, wholeSquare(g), m_imgQRPixels, true,
                                              m_shapesGeneration, shadow);
    }
    // The fill is painted anew each time, since the last pass may have changed this layer in
    // place.
    reuseOrNewLayer(m_imgFarba, g, isOpaqueFill(moduleFill()));
    QPainter painter;
    beginLayerPainter(painter, m_imgFarba);
    drawColorForForeground(painter, g);
    painter.end();
    bool composed = false;
    if (m_hasInnerShadow) {
        // The same pass cuts the colour to the shapes for the coloured code, in place when drawn
        // once. Every layer of a drawing has its size and format.
        composed =
            whitenOutsideShapes(m_imgFarba, shade, m_imgQRPixels, drawsOnce() ? &m_imgFarba : &m_imgColoredQRCode,
                                shadeRows ? &*shadeRows : nullptr);
    }
    m_flags.qrColorChanged = false;
    ++m_drawCounts.moduleColor;
    return composed;
}

FillParameters QRDraw::moduleFill() const
{
    return {m_colorStyle, m_color1, m_color2, m_colorGradientOrientation};
}

FillParameters QRDraw::backgroundFill() const
{
    return {m_bgStyle, m_bgColor1, m_bgColor2, m_bgGradientOrientation};
}

void QRDraw::drawColorForForeground(QPainter& painter, const DrawGeometry& g)
{
    paintFill(painter, g, moduleFill());
    // The finder colours are painted over the fill, for kinds 1 to 3 and for pixel style 4
    // whatever the kind. They may run past the finder outlines, as the later cut trims them.
    if ((m_controlPoints >= 1 && m_controlPoints <= 3) || m_pixelStyle == 4) {
        const EyeColors colors {m_controlPointsColor.toQColor(), m_controlPointsColor2.toQColor(),
                                m_controlPointsColor3.toQColor(), m_controlPoints, m_hasControlPointsBorder};
        drawColoredControlPoints(painter, g, colors, m_mainControlPoints.get(), m_smallControlPoints.get());
        m_flags.controlPointsChanged = false;
    }
}

void QRDraw::drawColorForBackground(QPainter& painter, const DrawGeometry& g) const
{
    paintFill(painter, g, backgroundFill());
}

std::optional<ShadowParameters> QRDraw::outerShadowParameters() const
{
    // A shadow that is switched on but has no colour counts as none.
    if (!m_hasOuterShadow || !m_outerShadowColor)
        return std::nullopt;
    return designShadow(m_outerShadowColor->toQColor(), m_outerShadowSize, m_outerShadowAngle, m_pixelResolution,
                        outerShadowBlurRadius(m_pixelResolution));
}

// Null means no shadow. Otherwise the pointer leads into m_outerShadowLayer. The key must already
// describe the current coloured code, so this is called after drawQRCode.
const QImage* QRDraw::outerShadow(const DrawGeometry& g)
{
    // The outer shadow follows the alpha of the coloured code, so it is kept while that is.
    const std::optional<ShadowParameters> shadow = outerShadowParameters();
    if (!shadow)
        return nullptr;
    return &m_outerShadowLayer.layer(g.imageResolution, wholeSquare(g), m_imgColoredQRCode, false, m_codeAlphaKey,
                                     *shadow);
}

// Stacks the shadow, the code and the logo on a backdrop. The backdrop is either already in the
// target or given as a separate image that is read in the same pass. The logo is drawn first or
// last by its layout.
void QRDraw::drawCodeAndLogo(QImage& into, const DrawGeometry& g, const QImage* under, const QImage* shade,
                             const ShadeRows* shadeRows)
{
    const bool hasLogo = !m_nsLogoImage.isNull();
    QPainter painter;
    // A logo drawn here lies under the shadow too. It goes into the target, which a separate
    // backdrop would overwrite, so combineLayers passes no backdrop for these layouts.
    if (hasLogo &&
        (m_logoLayout == LogoUnderCode || m_logoLayout == LogoClearsModules || m_logoLayout == LogoCoversImage)) {
        beginLayerPainter(painter, into);
        drawLogo(painter, g, m_nsLogoImage, m_logoLayout, m_logoSizeNum);
        painter.end();
    }
    if (!drawOverWithShadow(into, under, shade, m_imgColoredQRCode, shadeRows)) {
        // The painter blends onto what is already in the target, so a separate backdrop has to be
        // put there first.
        if (under)
            into = *under;
        beginLayerPainter(painter, into);
        if (shadeRows)
            drawImageUpright(painter, wholeSquare(g), shadeRows->image(g.imageResolution));
        else if (shade)
            drawImageUpright(painter, wholeSquare(g), *shade);
        drawImageUpright(painter, wholeSquare(g), m_imgColoredQRCode);
        painter.end();
    }
    if (hasLogo && (m_logoLayout == LogoOverCode || m_logoLayout == LogoFillsModules)) {
        beginLayerPainter(painter, into);
        drawLogo(painter, g, m_nsLogoImage, m_logoLayout, m_logoSizeNum);
        painter.end();
    }
}

// Puts the kept layers together without changing them, so that a later change of one layer does
// not cost a redraw of the others.
QImage QRDraw::combineLayers(const DrawGeometry& g)
{
    // The last picture is drawn over when nobody else holds it.
    QImage final = std::move(m_qrFinalImage);
    // Moving the picture out leaves this function as its only holder, unless a caller, an observer
    // or an export still shares it. In that case a new image is taken and theirs keeps its
    // content.
    if (final.width() != g.imageResolution || final.height() != g.imageResolution || !final.isDetached() ||
        final.format() != QImage::Format_ARGB32_Premultiplied)
        final = QImage(g.imageResolution, g.imageResolution, QImage::Format_ARGB32_Premultiplied);
    // An opaque background over white is the background itself; without a logo under the code it
    // is read straight into the code's pass.
    const bool logoUnder = !m_nsLogoImage.isNull() &&
        (m_logoLayout == LogoUnderCode || m_logoLayout == LogoClearsModules || m_logoLayout == LogoCoversImage);
    // In this branch the target is not filled beforehand: the pass reads the background and writes
    // each pixel, so leftovers of the last picture do not show.
    if (!logoUnder && m_backgroundOpaque && m_imgPozadie.size() == final.size()) {
        drawCodeAndLogo(final, g, &m_imgPozadie, outerShadow(g));
    } else {
        if (!copyOpaqueLayer(final, m_imgPozadie, m_backgroundOpaque)) {
            final.fill(Qt::white);
            QPainter painter;
            beginLayerPainter(painter, final);
            drawImageUpright(painter, wholeSquare(g), m_imgPozadie);
            painter.end();
        }
        drawCodeAndLogo(final, g, nullptr, outerShadow(g));
    }
    // The width flag is shared by the background and the code, so it can be cleared only when both
    // have been redrawn.
    m_flags.qrCodeWidthChanged = false;
    ++m_drawCounts.composition;
    return final;
}

QImage QRDraw::drawOnce(const DrawGeometry& g)
{
    // The code and its shadow first, the background last, each layer dropped once composed: fewer
    // large images live at once.
    drawQRCode(g);
    // A shade at a whole-pixel offset is drawn from its blurred levels, a row at a time.
    m_outerShadowLayer.setKeepsStages(false);
    const std::optional<ShadowParameters> shadow = outerShadowParameters();
    const std::optional<ShadeRows> shadeRows = shadow
        ? m_outerShadowLayer.rows(g.imageResolution, wholeSquare(g), m_imgColoredQRCode, false, m_codeAlphaKey, *shadow)
        : std::nullopt;
    // A whole shadow layer is made only when rows are not possible, since it costs a further
    // full-size image.
    const QImage* shade = shadeRows ? nullptr : outerShadow(g);
    QImage final;
    // The transparent mode skips the background altogether and starts from clear pixels.
    if (m_layers == Layers::DrawnOnceTransparent) {
        final = newLayer();
    } else {
        drawBackground(g);
        // An opaque background over white is the background itself: the code is drawn over it in place.
        if (m_backgroundOpaque && m_imgPozadie.format() == QImage::Format_ARGB32_Premultiplied) {
            final = std::move(m_imgPozadie);
        } else {
            final = QImage(g.imageResolution, g.imageResolution, QImage::Format_ARGB32_Premultiplied);
            final.fill(Qt::white);
            QPainter painter;
            beginLayerPainter(painter, final);
            drawImageUpright(painter, wholeSquare(g), m_imgPozadie);
            painter.end();
        }
        // In the moved case this layer is empty already; in the other it is freed before the code
        // is drawn.
        m_imgPozadie = QImage();
    }
    drawCodeAndLogo(final, g, nullptr, shade, shadeRows ? &*shadeRows : nullptr);
    m_imgColoredQRCode = QImage();
    // Released after the drawing, because the shade pointer leads into this layer.
    m_outerShadowLayer.release();
    // Nothing is kept, so a next drawing draws every layer again.
    m_flags.qrCodeWidthChanged = false;
    m_flags.qrColorChanged = true;
    m_flags.qrCodeChanged = true;
    m_flags.backgroundChanged = true;
    ++m_drawCounts.composition;
    return final;
}

// Composes the code and the logo without a background, scales them to the asked side and records
// the density. It needs the coloured code of the last drawing, so it returns a null image once
// that layer has been dropped or before anything was drawn.
QImage QRDraw::transparentLayersWithDpi(double dpi, quint32 resolution)
{
    if (m_imgColoredQRCode.isNull() || m_imageResolution <= 0)
        return {};
    // Written as a negation so that NaN, for which each comparison is false, also falls back to
    // the default.
    if (!(dpi >= 1))
        dpi = defaultDpi;
    if (resolution < 1)
        resolution = defaultResolution;
    if (resolution > quint32(maximumImageSide))
        return {};
    const DrawGeometry g = geometry();
    QImage layers = newLayer();
    // The shadow is reused from the last composition when the alpha key and its parameters are
    // unchanged.
    drawCodeAndLogo(layers, g, nullptr, outerShadow(g));
    m_flags.qrCodeWidthChanged = false;

    QImage scaled = onTransparent(layers, int(resolution));
    // Size in points: side × internalDpi / dpi.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    // Qt keeps the density as whole dots per metre: 300 dpi is 300 / 0.0254 = 11811.02, stored as
    // 11811.
    scaled.setDotsPerMeterX(dotsPerMeter);
    scaled.setDotsPerMeterY(dotsPerMeter);
    m_transparentQrCode = scaled;
    ++m_drawCounts.transparentComposition;
    return m_transparentQrCode;
}

// The image is resampled with smoothing onto clear pixels, so soft edges keep their alpha and pick
// up no background colour.
QImage QRDraw::onTransparent(const QImage& layers, int side)
{
    QImage scaled(side, side, QImage::Format_ARGB32_Premultiplied);
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, side, side), layers);
    painter.end();
    return scaled;
}

void QRDraw::setLayers(Layers layers)
{
    m_layers = layers;
}

// Describes the drawing by its geometry, mask and design values rather than by its bitmaps, and
// writes the document in one step. A null error pointer is allowed.
bool QRDraw::svgQRGenerate(const QString& path, bool transparent, QString* error, FileSync sync)
{
    // The document is written from the last drawing; nothing is written without one.
    const bool drawn = m_qrFilter && m_mainControlPoints && m_smallControlPoints && !m_qrFinalImage.isNull() &&
        m_pixelsPerRow == m_qrFilter->width() && m_imageResolution > 0 && m_border == 2 * m_pixelResolution;
    // The border is compared exactly because draw() computes it by the same expression. It differs
    // when the module size was changed without a drawing, for example during a reset, and the
    // document would then mix two sizes.
    if (!drawn) {
        if (error)
            *error = tr("There is no code to write.");
        return false;
    }
    SvgDrawing drawing;
    drawing.geometry = geometry();
    drawing.mask = m_qrFilter->filter();
    drawing.mainControlPoints = m_mainControlPoints.get();
    drawing.smallControlPoints = m_smallControlPoints.get();
    drawing.background = {m_bgStyle, m_bgColor1, m_bgColor2, m_bgGradientOrientation};
    drawing.foreground = {m_colorStyle, m_color1, m_color2, m_colorGradientOrientation};
    drawing.outerShadow = {m_hasOuterShadow != 0, m_outerShadowColor, m_outerShadowSize, m_outerShadowAngle};
    drawing.innerShadow = {m_hasInnerShadow != 0, m_innerShadowColor, m_innerShadowSize, m_innerShadowAngle};
    drawing.eyeColors = {m_controlPoints, m_hasControlPointsBorder, m_controlPointsColor, m_controlPointsColor2,
                         m_controlPointsColor3};
    drawing.logo.image = m_nsLogoImage;
    // The renderer itself holds the logo only as a bitmap, so a vector document has to come from
    // the customization's logo.
    if (m_customization && m_customization->logo())
        drawing.logo.document = m_customization->logo()->svgDocument();
    drawing.logo.layout = m_logoLayout;
    drawing.logo.sizePercent = m_logoSizeNum;
    const QByteArray document = svgQRDocument(drawing, transparent, random(), m_seasonalSeed());
    if (document.isEmpty()) {
        if (error)
            *error = tr("There is no code to write.");
        return false;
    }
    return writeFileAtomically(path, document, error, sync);
}

// --- Export ---------------------------------------------------------------------------------------

bool QRDraw::saveTo(const QString& path, const QString& fileType, const ExportSettings& settings, QString* error,
                    FileSync sync)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    // The type names are matched exactly, in lower case. They are checked before the path and the
    // drawing, so a wrong type is the first thing reported.
    const bool svg = fileType == u"svg";
    const bool pdf = fileType == u"pdf";
    if (!svg && !pdf && !isRasterFileType(fileType))
        return fail(tr("Unknown file type \"%1\".").arg(fileType));
    if (path.isEmpty())
        return fail(tr("No file was given to write to."));
    // Only a drawing of the current symbol at the current module size is written.
    const bool drawn = m_qrFilter && m_mainControlPoints && m_smallControlPoints && !m_qrFinalImage.isNull() &&
        m_pixelsPerRow == m_qrFilter->width() && m_imageResolution > 0 && m_border == 2 * m_pixelResolution;
    if (!drawn)
        return fail(tr("There is no code to write."));
    if (svg)
        return svgQRGenerate(path, settings.transparentBackground(), error, sync);
    if (pdf) {
        // The page is made from the drawing as it stands; unlike a raster export, it does not
        // re-render at the resolution in the settings.
        const EncodedImage page = pdfData(*this, settings.transparentBackground());
        if (!page.ok())
            return fail(page.error);
        return writeFileAtomically(path, page.data, error, sync);
    }
    return saveRaster(path, fileType, settings, error, sync);
}

// Picks an even module size near the wanted side, so that saveRaster has little left to scale. The
// modules include the four of the border.
int QRDraw::exportModuleSize(int side, int modules)
{
    if (modules <= 0)
        return 2;
    // For 25 modules, side 512 gives 20, which is even and stays. Side 775 gives 31 and goes up to
    // 32, or down to 30 if 32 × 25 = 800 exceeded the largest side.
    int p = side / modules;
    if (p % 2 != 0)
        p = (p + 1) * modules <= maximumImageSide ? p + 1 : p - 1;
    // Small sides give 0 or 1 before rounding, so 2 is the lowest result: side 30 with 25 modules
    // draws 50 pixels and is scaled down.
    return std::max(p, 2);
}

// Draws the code at the requested side if it differs from the current one, encodes it, returns the
// renderer to its old size and only then writes the file. The drawing is therefore restored when
// encoding or writing fails as well.
bool QRDraw::saveRaster(const QString& path, const QString& fileType, const ExportSettings& settings, QString* error,
                        FileSync sync)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    // Read once: observers of the size may write into the settings while the code is re-rendered.
    const bool transparent = settings.transparentBackground();
    const double dpi = settings.dpi() >= 1 ? double(settings.dpi()) : defaultDpi;
    // A negative resolution means the default one, while 0 means the size of the current drawing.
    // The value stays 64 bits wide until it has been checked against the largest side.
    const qint64 requested = settings.resolution() >= 0 ? settings.resolution() : qint64(defaultResolution);
    if (requested > maximumImageSide)
        return fail(tr("The requested size of %1 pixels is larger than the largest possible size of %2 pixels.")
                        .arg(requested)
                        .arg(maximumImageSide));

    const qint32 savedResolution = m_imageResolution;
    const float savedPixelResolution = m_pixelResolution;
    const bool savedDrawToCanvas = m_drawToCanvas;
    const int side = requested == 0 ? savedResolution : int(requested);
    const bool resize = side != savedResolution;

    QImage finalImage = m_qrFinalImage;
    QString reason;
    if (resize) {
        // Observers of imageReady should not receive the picture at the export size.
        setDrawToCanvas(false);
        // Two modules of border on each side, as in draw(), so p × modules is exactly the side
        // that draw() arrives at.
        const int modules = m_qrFilter->width() + 4;
        const int p = exportModuleSize(side, modules);
        setPixelResolution(float(p));
        setImageResolution(p * modules);
        m_flags.qrCodeWidthChanged = true;
        // If draw() refused or was held back by a reset, the picture still has its old side. That
        // is how a failed drawing is noticed, since the setter returns nothing.
        if (m_qrFinalImage.isNull() || m_qrFinalImage.width() != p * modules)
            reason = tr("The code could not be drawn at %1 pixels.").arg(side);
        else
            m_qrFinalImage = m_qrFinalImage.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // With 21 modules and side 512 the code is drawn at 20 × 25 = 500 pixels and then scaled
        // to 512, so the file has the exact size asked for.
        finalImage = m_qrFinalImage;
    }

    EncodedImage encoded;
    if (reason.isEmpty()) {
        // Transparency applies to PNG, TIFF and HEIC; the others take the final bitmap at one point
        // per pixel when it is asked for.
        const bool withoutBackground =
            transparent && (fileType == u"png" || fileType == u"tiff" || fileType == u"heic");
        // The transparent picture is composed anew from the layers, because the final bitmap
        // already has the background in it. This must happen before the old size is restored,
        // while the layers still have the export size.
        QImage image = withoutBackground ? transparentLayersWithDpi(dpi, quint32(side)) : finalImage;
        const double recordedDpi = transparent && !withoutBackground ? 72.0 : 72.0 * dpi / double(m_internalDpi);
        encoded = image.isNull() ? EncodedImage::failure(tr("The code could not be drawn at %1 pixels.").arg(side))
                                 : encodeImage(image, fileType, ImageWriteSettings {recordedDpi});
    }

    if (resize) {
        // Setting the module size redraws at the old size, which replaces the scaled picture.
        // Drawing to the canvas is switched back on last, so that this redraw is not sent out as a
        // new picture.
        setImageResolution(savedResolution);
        setPixelResolution(savedPixelResolution);
        setDrawToCanvas(savedDrawToCanvas);
    }
    // Failures are reported only here, after the restoring steps, so an early return cannot leave
    // the renderer at the export size.
    if (!reason.isEmpty())
        return fail(reason);
    if (!encoded.ok())
        return fail(encoded.error);
    return writeFileAtomically(path, encoded.data, error, sync);
}

} // namespace wux
