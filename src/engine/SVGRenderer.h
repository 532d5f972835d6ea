#pragma once

#include "SVGRenderable.h"

#include <QByteArray>
#include <QObject>
#include <QSize>

#include <optional>

namespace wux {

// The common part of the SVG logo rasterisers: reads the file's root element, gives it a usable
// width and height, and draws it, magnified by a whole-number zoom that brings its longer side to
// at least minimumDimension pixels at the main screen's scale, into a transparent bitmap. The
// drawing runs on a worker thread; its result comes back to the main thread.
class SVGRenderer : public QObject, public SVGRenderable
{
    Q_OBJECT

public:
    static constexpr double minimumDimension = 1000;

    ~SVGRenderer() override;

    // ceil(ceil(minimumDimension / longerSide) / scale): at least 1, so a large SVG is never made
    // smaller. Both values must be above 0.
    static int zoom(double longerSide, double scale);
    // The bitmap an SVG of `width` × `height` units is drawn into at the screen scale `scale`:
    // (width × zoom × scale) × (height × zoom × scale), rounded up; none when a side is not above 0
    // or the bitmap would have a side above the largest logo.
    static std::optional<QSize> renderPixelSize(double width, double height, double scale);
    // The main screen's device pixel ratio; 1 without a screen.
    static double backingScaleFactor();

    // Reads the SVG file at `url`: its root element must be "svg" (in any namespace). The width and
    // height are the leading numbers of the root's attributes; when either is 0, a viewBox of
    // exactly four numbers gives both (and the attributes), else both are 300. Reports nothing;
    // afterwards hasSVGNode() tells whether the file can be drawn.
    void parseSVG(const QUrl& url);
    bool hasSVGNode() const { return !m_svgXML.isEmpty(); }
    // The root element's XML text (no declaration, no document type) with its width and height as
    // set, without scripts, processing instructions or references to anything outside the file.
    const QByteArray& svgXML() const { return m_svgXML; }
    double svgNodeWidth() const { return m_svgNodeWidth; }
    double svgNodeHeight() const { return m_svgNodeHeight; }

    void render(const QUrl& url, Completion completion) override;

protected:
    // Draws SVG text into a transparent bitmap of `pixels`; null on failure. Runs on a worker
    // thread.
    using Rasteriser = QImage (*)(const QByteArray& svg, const QSize& pixels);

    SVGRenderer(Rasteriser rasteriser, const char* name, QObject* parent);

private:
    void finish(quint64 generation, const QImage& image);

    Rasteriser m_rasteriser;
    const char* m_name;
    QByteArray m_svgXML;
    double m_svgNodeWidth = 0;
    double m_svgNodeHeight = 0;
    Completion m_completion;
    // Counts the calls of render(); a result of an earlier call is dropped.
    quint64 m_generation = 0;
};

} // namespace wux
