/*
 * Sizes and centres a logo over the drawn code, paints it, and edits the module mask under it.
 * logoSize is the base: logoRect centres its result for drawLogo, and the mask edits pass it to
 * logoCoverageGrid to find the modules the logo may touch. For an edit, coverage then renders the
 * logo at module scale, and editMaskUnderLogo changes only modules marked "0". Painting rectangles
 * are y-up, while grids, coverage lists and mask rows count from the top.
 */
#include "LogoPlacement.h"

#include "QRFilter.h"
#include "ShadowEffect.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace wux {

namespace {

bool hasLogo(const QImage& logo)
{
    return !logo.isNull() && logo.width() > 0 && logo.height() > 0;
}

// The size with its shorter side set to `side`, keeping the aspect ratio.
QSizeF shorterSideTo(double side, double width, double height)
{
    // With side 50, 200 × 100 gives 100 × 50 and 100 × 200 gives 50 × 100.
    return height >= width ? QSizeF(side, side * height / width) : QSizeF(side * width / height, side);
}

// Draws the logo into a width × height image at one pixel per module and reads the coverage, rows from
// the top. `box` is given in modules from the grid's top-left corner.
QStringList coverage(const QImage& logo, int width, int height, const QRectF& box)
{
    if (!hasLogo(logo) || width <= 0 || height <= 0 || width > maximumCoverageGridSide ||
        height > maximumCoverageGridSide || box.isEmpty())
        return {};

    // The logo is drawn several samples per module and averaged down, so that a module it only partly
    // covers keeps some alpha, as an antialiased drawing at one pixel per module would.
    const int samples = std::clamp(2048 / std::max(width, height), 1, 8);
    QImage fine(width * samples, height * samples, QImage::Format_ARGB32_Premultiplied);
    fine.fill(Qt::transparent);
    {
        const QSize target(std::max(1, int(std::ceil(box.width() * samples))),
                           std::max(1, int(std::ceil(box.height() * samples))));
        QImage source = logo.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // A larger bitmap is shrunk smoothly first, since the painter's own filtering would skip
        // source pixels in a strong reduction and could miss thin details.
        if (source.width() > target.width() || source.height() > target.height())
            source = source.scaled(target.boundedTo(source.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&fine);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // Maps y-up modules to samples, so the box, given from the top, is turned over: its lower
        // edge becomes height - box.bottom().
        painter.setTransform(QTransform(samples, 0, 0, -samples, 0, fine.height()));
        drawImageUpright(painter, QRectF(box.x(), height - box.bottom(), box.width(), box.height()), source);
    }
    const QImage averaged =
        samples == 1 ? fine : fine.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QImage grid(width, height, QImage::Format_ARGB32_Premultiplied);
    grid.fill(Qt::transparent);
    {
        QPainter painter(&grid);
        painter.setTransform(QTransform(1, 0, 0, -1, 0, height));
        drawImageWithShadow(painter, QRectF(0, 0, width, height), averaged,
                            ShadowParameters {QPointF(0, 0), 0.4, QColor(0, 0, 0, 255)});
    }

    QStringList pixels;
    pixels.reserve(qsizetype(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(grid.constScanLine(y));
        // Any alpha above 0 counts as covered, so a module that is barely touched still gives "0".
        for (int x = 0; x < width; ++x)
            pixels.append(qAlpha(line[x]) > 0 ? QStringLiteral("0") : QStringLiteral("1"));
    }
    return pixels;
}

// The grid cut to the symbol and one module around it; a grid of a logo of at most 100 per cent
// never reaches further, so only oversized logos are cut.
LogoCoverageGrid clippedToSymbol(LogoCoverageGrid grid, int width)
{
    // The padding takes up the shift, so the box stays put over the symbol: a grid from -4 with
    // padding 0.5 becomes one from -1 with padding -2.5. The box size is unchanged.
    const int firstColumn = std::max(grid.firstColumn, -1);
    const int firstRow = std::max(grid.firstRow, -1);
    grid.paddingLeft += float(grid.firstColumn - firstColumn);
    grid.paddingTop += float(grid.firstRow - firstRow);
    grid.firstColumn = firstColumn;
    grid.firstRow = firstRow;
    grid.endColumn = std::min(grid.endColumn, width + 1);
    grid.endRow = std::min(grid.endRow, width + 1);
    return grid;
}

enum class MaskEdit { Clear, Fill };

// Shared body of both edits. `g` has to describe the symbol held in `filter`, since the grid comes
// from one and the mask's bounds from the other.
QStringList editMaskUnderLogo(QRFilter& filter, const DrawGeometry& g, const QImage& logo, std::int32_t layout,
                              std::int32_t sizePercent, MaskEdit edit)
{
    // Comes before every early return, so even a call whose layout does not match leaves a rebuilt
    // mask.
    filter.regenerate();
    const std::int32_t wanted = edit == MaskEdit::Clear ? LogoClearsModules : LogoFillsModules;
    if (layout != wanted || !hasLogo(logo))
        return {};
    const int w = filter.width();
    const LogoCoverageGrid grid =
        clippedToSymbol(logoCoverageGrid(g, logoSize(g, logo.size(), layout, sizePercent)), w);
    if (grid.isEmpty())
        return {};
    const QStringList pixels = coverage(logo, grid.columns(), grid.rows(),
                                        QRectF(grid.paddingLeft, grid.paddingTop, grid.boxWidth, grid.boxHeight));
    // coverage answers a grid over maximumCoverageGridSide with an empty list; indexing that below
    // would run past its end, so the mask stays as rebuilt.
    if (pixels.size() != qsizetype(grid.columns()) * grid.rows())
        return pixels;

    std::uint8_t* mask = filter.filter();
    const auto at = [w](int row, int column) { return std::size_t(row) * std::size_t(w) + std::size_t(column); };
    const auto inside = [w](int row, int column) { return row >= 0 && row < w && column >= 0 && column < w; };
    const auto darkAt = [&](int row, int column) {
        return inside(row, column) && mask[at(row, column)] >= QRFilter::Dark;
    };

    // Neighbour offsets with the bit towards the neighbour and the neighbour's bit towards the module.
    struct Link
    {
        int dRow;
        int dColumn;
        std::uint8_t own;
        std::uint8_t theirs;
    };
    static constexpr Link links[] = {
        {0, -1, QRFilter::LeftDark, QRFilter::RightDark},
        {0, 1, QRFilter::RightDark, QRFilter::LeftDark},
        {-1, 0, QRFilter::PreviousRowDark, QRFilter::NextRowDark},
        {1, 0, QRFilter::NextRowDark, QRFilter::PreviousRowDark},
    };

    for (int row = grid.firstRow; row < grid.endRow; ++row) {
        for (int column = grid.firstColumn; column < grid.endColumn; ++column) {
            if (!inside(row, column))
                continue;
            // With first row 7, first column 5 and 11 columns, row 8, column 7 is entry 1 × 11 + 2
            // = 13.
            const qsizetype index = qsizetype(row - grid.firstRow) * grid.columns() + (column - grid.firstColumn);
            if (pixels[index] != u"0")
                continue;
            std::uint8_t& byte = mask[at(row, column)];
            const bool dark = byte >= QRFilter::Dark;
            if (edit == MaskEdit::Clear && dark) {
                // The module's own links go with the byte. Neighbours cleared earlier are no
                // longer dark and are skipped, so the order of the walk does not matter.
                byte = 0;
                for (const Link& link : links) {
                    if (darkAt(row + link.dRow, column + link.dColumn))
                        mask[at(row + link.dRow, column + link.dColumn)] &= std::uint8_t(~link.theirs);
                }
            } else if (edit == MaskEdit::Fill && !dark) {
                // Links are set in both directions. When two adjacent light modules are filled,
                // the first finds the second still light, and the second then makes the link for
                // both.
                byte = QRFilter::Dark;
                for (const Link& link : links) {
                    if (!darkAt(row + link.dRow, column + link.dColumn))
                        continue;
                    mask[at(row + link.dRow, column + link.dColumn)] |= link.theirs;
                    byte |= link.own;
                }
            }
        }
    }
    return pixels;
}

} // namespace

QSizeF logoSize(const DrawGeometry& g, QSizeF imageSize, std::int32_t layout, std::int32_t sizePercent)
{
    const double width = imageSize.width();
    const double height = imageSize.height();
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height) || sizePercent <= 0 ||
        layout < LogoOverCode || layout > LogoCoversImage || g.width <= 0 || !(g.pixelResolution > 0))
        return {0, 0};

    QSizeF size;
    const double R = g.imageResolution;
    if (layout == LogoCoversImage) {
        size = shorterSideTo(R, width, height);
    } else {
        // At 100 per cent the shorter side spans width - 16 modules: 21 modules of 10 pixels give
        // 50 pixels. A width of 16 or less yields nothing above 0, which the last check turns into
        // (0, 0).
        const double between = double(g.width - 16) * double(g.pixelResolution);
        const double symbol = R - 2.0 * double(g.border);
        size = shorterSideTo(between, width, height);
        // Long logos are held to the symbol with their aspect ratio kept: in a symbol of 210
        // pixels, a logo of 500 × 50 becomes 210 × 21.
        if (size.width() > symbol)
            size = QSizeF(symbol, symbol * height / width);
        if (size.height() > symbol)
            size = QSizeF(symbol * width / height, symbol);
    }
    // Applied after the limit, so more than 100 per cent can reach past the symbol.
    size *= double(sizePercent) / 100.0;
    if (!(size.width() > 0) || !(size.height() > 0))
        return {0, 0};
    return size;
}

QRectF logoRect(const DrawGeometry& g, QSizeF imageSize, std::int32_t layout, std::int32_t sizePercent)
{
    const QSizeF size = logoSize(g, imageSize, layout, sizePercent);
    if (size.isEmpty())
        return {};
    const double R = g.imageResolution;
    // Equal margins above and below make the rectangle the same in y-up and y-down. With R 290, a
    // 100 × 50 logo lies at (95, 120).
    return {(R - size.width()) / 2, (R - size.height()) / 2, size.width(), size.height()};
}

void drawLogo(QPainter& painter, const DrawGeometry& g, const QImage& logo, std::int32_t layout,
              std::int32_t sizePercent)
{
    if (!hasLogo(logo))
        return;
    const QRectF rect = logoRect(g, logo.size(), layout, sizePercent);
    if (rect.isEmpty())
        return;
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1);
    drawImageUpright(painter, rect, logo);
    painter.restore();
}

LogoCoverageGrid logoCoverageGrid(const DrawGeometry& g, QSizeF logoPixelSize)
{
    LogoCoverageGrid grid;
    const double pr = g.pixelResolution;
    if (logoPixelSize.isEmpty() || !(pr > 0))
        return grid;
    const double R = g.imageResolution;
    const double border = g.border;
    const double logoWidth = logoPixelSize.width();
    const double logoHeight = logoPixelSize.height();

    // The origin moves back by half a module and the far edges below gain a whole one. With pr 10,
    // border 40 and a 100 × 50 logo at (95, 120), columns run from 5 to 16 and rows from 7.5 to
    // 13.5, widened to 7 to 14.
    const double gx = (R - logoWidth) / 2 - pr / 2;
    const double gy = (R - logoHeight) / 2 - pr / 2;
    // Edges far beyond any symbol are pulled in so that they fit an int; such a box still covers it all.
    const auto bounded = [](double value) {
        constexpr double limit = 1 << 24;
        return std::clamp(value, -limit, limit);
    };
    const double left = bounded((gx - border) / pr);
    const double top = bounded((gy - border) / pr);
    const double right = bounded((gx + logoWidth + pr - border) / pr);
    const double bottom = bounded((gy + logoHeight + pr - border) / pr);
    // clamp passes NaN through, and converting NaN to int is undefined, so it is stopped here.
    if (std::isnan(left) || std::isnan(top) || std::isnan(right) || std::isnan(bottom))
        return grid;

    grid.firstColumn = int(std::floor(left));
    grid.endColumn = int(std::ceil(right));
    grid.firstRow = int(std::floor(top));
    grid.endRow = int(std::ceil(bottom));
    grid.paddingLeft = float(left - grid.firstColumn);
    grid.paddingTop = float(top - grid.firstRow);
    // One padding serves both sides because the logo is centred: when the symbol spans a whole
    // number of modules, the near and far gaps are equal. Rows 7 to 14 with padding 0.5 give a box
    // 6 high, the logo's 5 plus 1.
    grid.boxWidth = float(grid.columns()) - 2 * grid.paddingLeft;
    grid.boxHeight = float(grid.rows()) - 2 * grid.paddingTop;
    return grid;
}

// The padding is taken off both sides, so the box is centred in the grid; a negative padding makes
// it larger than the grid.
QStringList transparentImagePixels(const QImage& logo, int width, int height, float paddingLeft, float paddingTop)
{
    return coverage(logo, width, height,
                    QRectF(paddingLeft, paddingTop, width - 2.0 * paddingLeft, height - 2.0 * paddingTop));
}

QStringList erasePixelsUnderLogo(QRFilter& filter, const DrawGeometry& g, const QImage& logo, std::int32_t layout,
                                 std::int32_t sizePercent)
{
    return editMaskUnderLogo(filter, g, logo, layout, sizePercent, MaskEdit::Clear);
}

QStringList addPixelsUnderLogo(QRFilter& filter, const DrawGeometry& g, const QImage& logo, std::int32_t layout,
                               std::int32_t sizePercent)
{
    return editMaskUnderLogo(filter, g, logo, layout, sizePercent, MaskEdit::Fill);
}

} // namespace wux
