#pragma once

#include "ControlPoints.h"
#include "QRDraw.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace wux {

// A copy of what a renderer draws: its symbol, both point lists and every design value, taken on the
// renderer's own thread. A renderer of its own draws it again at any size on any thread, so a large
// export neither holds up the window nor touches the window's renderer. The copy shares nothing that
// changes; copies of it are cheap.
class RenderSnapshot
{
public:
    // Nothing when the renderer has no symbol.
    static std::optional<RenderSnapshot> of(const QRDraw& draw);

    // Modules per side, the quiet zone of two on each side included.
    int modules() const { return m_width + 4; }

    // A new renderer with the design that has drawn the symbol at the module size.
    std::unique_ptr<QRDraw> draw(float pixelResolution, QRDraw::Layers layers = QRDraw::Layers::Kept) const;

    // The code drawn anew for a side of `side` pixels (at most QRDraw::maximumImageSide): at the even
    // module size of QRDraw::exportModuleSize, scaled to the side when that differs, without the
    // background when transparent, tagged with the dpi. Only the result is kept once it is made. A
    // null image when the side is out of bounds or the drawing fails.
    QImage image(int side, double dpi, bool transparent) const;

private:
    RenderSnapshot() = default;

    int m_width = 0;
    int m_version = 0;
    std::vector<unsigned char> m_modules;
    std::shared_ptr<const ControlPoints> m_controlPoints;
    std::shared_ptr<const ControlPoints> m_mainControlPoints;
    // The renderer's writable properties (its design), by name.
    std::vector<std::pair<QByteArray, QVariant>> m_design;
};

// A raster file of the snapshot: `fileType` one of "png", "jpg", "gif", "bmp", "tiff", "heic", drawn
// at side pixels, recording dpi, without the background when transparent (PNG, TIFF and HEIC only),
// written atomically. Runs on the calling thread. False with the reason in *error.
bool writeRasterExport(const RenderSnapshot& snapshot, const QString& path, const QString& fileType, int side,
                       double dpi, bool transparent, QString* error = nullptr);

} // namespace wux
