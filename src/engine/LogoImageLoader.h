#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

namespace wux {

// The largest side of a logo bitmap, in pixels: the largest image the renderer draws.
inline constexpr int largestLogoSide = 16384;

// Shorter side, in pixels, of the bitmap a PDF or EPS logo is redrawn into.
inline constexpr double redrawnLogoShorterSide = 2000;

// The pixel size of a bitmap of `width` × `height` points: each side truncated towards zero; none
// when a side is not finite, below one pixel or above largestLogoSide.
std::optional<QSize> redrawPixelSize(double width, double height);

// `source` drawn whole, replacing what is under it, into a transparent bitmap of redrawPixelSize;
// a null image when that size is refused or the bitmap cannot be made. Safe on any thread.
QImage redrawImage(const QImage& source, double width, double height);

// A page of a PDF or PostScript file, drawn at any size.
class LogoPage
{
public:
    virtual ~LogoPage();
    // In points.
    virtual QSizeF size() const = 0;
    // The page filling a bitmap of exactly `pixels`; a null image on failure.
    virtual QImage render(const QSize& pixels) const = 0;
};

// What a logo file holds: a bitmap, or a page that is drawn at the size wanted.
struct DecodedLogo
{
    QImage image;
    std::shared_ptr<const LogoPage> page;
    // Why the file gave nothing; empty on success.
    QString error;

    bool ok() const { return !image.isNull() || page; }
    // Points of a page, pixels of a bitmap.
    QSizeF size() const;
};

// Reads a logo file by its content, whatever its name: PDF through poppler, PostScript and EPS
// through Ghostscript in its safe mode, HEIF and HEIC through libheif, the rest through Qt's image
// readers (the first image of a file that holds several). A bitmap with a side above
// largestLogoSide is refused before it is decoded.
DecodedLogo decodeLogoFile(const QString& path);

// The logo image of a file that is not drawn as SVG, as the logo pane loads it. A file whose name
// ends in exactly "eps" or "pdf" is redrawn so that its shorter side is redrawnLogoShorterSide
// pixels; a page read from a file of any other name is drawn at one pixel per point, and a bitmap
// is kept at its own size. A size with one zero side, or a side above largestLogoSide, gives no
// image. `error` is set when the result is a null image.
QImage loadLogoImage(const QString& path, QString* error = nullptr);

} // namespace wux
