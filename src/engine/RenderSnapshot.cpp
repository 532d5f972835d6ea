/*
 * Copies a renderer's symbol, control points and design properties into a value, then applies them
 * to a fresh QRDraw to make pictures and raster files. of() takes the copy, draw() rebuilds a
 * renderer from it, image() draws once and brings the picture to the wanted side, and
 * writeRasterExport() checks its arguments, encodes that image and writes the bytes. A snapshot
 * exists only when the source had a symbol and both point lists, so draw() passes them on without
 * checking.
 */
#include "RenderSnapshot.h"

#include "ImageWriters.h"
#include "QRDraw.h"
#include "QRFilter.h"

#include <QCoreApplication>
#include <QMetaProperty>

#include <cmath>

namespace wux {

namespace {

QString trSnapshot(const char* text)
{
    return QCoreApplication::translate("wux::RenderSnapshot", text);
}

// Not part of the design: where the drawing goes, and the module size each copy draws at.
bool isDesignProperty(const QMetaProperty& property)
{
    const QByteArray name = property.name();
    return property.isWritable() && name != "drawToCanvas" && name != "pixelResolution" && name != "objectName";
}

} // namespace

std::optional<RenderSnapshot> RenderSnapshot::of(const QRDraw& draw)
{
    const QRFilter* filter = draw.qrFilter();
    if (!filter || !draw.smallControlPoints() || !draw.mainControlPoints())
        return std::nullopt;
    RenderSnapshot snapshot;
    snapshot.m_width = filter->width();
    // The filter keeps no version, so it is worked out from the width, which grows by 4 modules
    // per version from 21: a width of 29 gives (29 - 17) / 4 = 3.
    snapshot.m_version = (filter->width() - 17) / 4;
    const std::size_t count = std::size_t(filter->width()) * std::size_t(filter->width());
    snapshot.m_modules.assign(filter->modules(), filter->modules() + count);
    snapshot.m_controlPoints = draw.smallControlPoints();
    snapshot.m_mainControlPoints = draw.mainControlPoints();
    // Every design value the renderer has, whichever it gains later.
    const QMetaObject* meta = draw.metaObject();
    // Starting at propertyOffset() skips the properties inherited from base classes.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (isDesignProperty(property))
            snapshot.m_design.emplace_back(property.name(), property.read(&draw));
    }
    return snapshot;
}

std::unique_ptr<QRDraw> RenderSnapshot::draw(float pixelResolution, QRDraw::Layers layers) const
{
    auto renderer = std::make_unique<QRDraw>();
    renderer->setDrawToCanvas(false);
    renderer->setLayers(layers);
    // Without a symbol nothing is drawn yet: the design and the size first, then one drawing.
    const QMetaObject* meta = renderer->metaObject();
    // Properties are found by name and set in the order they were read.
    for (const auto& [name, value] : m_design)
        meta->property(meta->indexOfProperty(name.constData())).write(renderer.get(), value);
    renderer->setPixelResolution(pixelResolution);
    QRcode code {};
    code.version = m_version;
    code.width = m_width;
    // QRcode has a non-const data pointer, hence the cast. The record borrows the snapshot's bytes
    // and lives only until this function returns.
    code.data = const_cast<unsigned char*>(m_modules.data());
    renderer->setQRCode(&code, m_controlPoints, m_mainControlPoints);
    return renderer;
}

QImage RenderSnapshot::image(int side, double dpi, bool transparent) const
{
    if (side < 1 || side > QRDraw::maximumImageSide)
        return {};
    const int moduleSize = QRDraw::exportModuleSize(side, modules());
    QImage image;
    {
        // Drawn once: the renderer keeps no layer beside the picture.
        std::unique_ptr<QRDraw> renderer =
            draw(float(moduleSize), transparent ? QRDraw::Layers::DrawnOnceTransparent : QRDraw::Layers::DrawnOnce);
        // The renderer is destroyed at the end of this block, before the scaling below needs
        // memory for a second picture.
        image = renderer->qrFinalImage();
    }
    if (image.isNull())
        return {};
    // onTransparent() is given the side itself, so only the opaque picture is scaled here, and
    // only when its size differs.
    if (transparent)
        image = QRDraw::onTransparent(image, side);
    else if (image.width() != side || image.height() != side)
        image = image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // QImage stores its resolution per metre and an inch is 0.0254 m: 300 dpi becomes 11811.02,
    // rounded to 11811.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

bool writeRasterExport(const RenderSnapshot& snapshot, const QString& path, const QString& fileType, int side,
                       double dpi, bool transparent, QString* error)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!isRasterFileType(fileType))
        return fail(trSnapshot("Unknown file type \"%1\".").arg(fileType));
    if (path.isEmpty())
        return fail(trSnapshot("No file was given to write to."));
    if (side < 1 || side > QRDraw::maximumImageSide)
        return fail(trSnapshot("The requested size of %1 pixels is larger than the largest possible size of %2 pixels.")
                        .arg(side)
                        .arg(QRDraw::maximumImageSide));
    // Written as a negation so that NaN falls back to the default as well.
    if (!(dpi >= 1))
        dpi = QRDraw::defaultDpi;
    // For the other file types a wish for transparency is dropped without an error, and the
    // background is drawn.
    const bool withoutBackground = transparent && (fileType == u"png" || fileType == u"tiff" || fileType == u"heic");
    // Declared outside the block so that the bitmap is released before the file is written.
    EncodedImage encoded;
    {
        const QImage image = snapshot.image(side, dpi, withoutBackground);
        if (image.isNull())
            return fail(trSnapshot("The code could not be drawn at %1 pixels.").arg(side));
        encoded = encodeImage(image, fileType, ImageWriteSettings {dpi});
    }
    if (!encoded.ok())
        return fail(encoded.error);
    return writeFileAtomically(path, encoded.data, error);
}

} // namespace wux
