#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRgb>
#include <QRectF>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace wux {

// A drop shadow: offset in y-up pixels, blur radius (the Gaussian's sigma is half of it) and the
// colour, whose alpha is used as given.
struct ShadowParameters
{
    QPointF offset;
    double blurRadius = 0;
    QColor color = Qt::black;
};

// Blur radii of the design's outer and inner shadows at module size pixelResolution.
double outerShadowBlurRadius(float pixelResolution);
double innerShadowBlurRadius(float pixelResolution);

// The standard deviation of the Gaussian a blur radius stands for.
double shadowSigma(double blurRadius);

// The shadow of the design: length L and angle A in degrees cast it by (sin A, cos A) × L × pr / 10
// (y up: 0 upward, 90 to the right), in the colour made opaque.
ShadowParameters designShadow(const QColor& color, float length, std::int32_t angle, float pixelResolution,
                              double blurRadius);

// The shadow of an image: its alpha blurred and tinted, on an image grown by `margin` pixels on
// every side so that the blur is not cut off.
QImage shadowImage(const QImage& source, const QColor& color, double blurRadius, int* margin);

// Draws the image into a rectangle given in y-up coordinates (the painter has the y-up transform),
// with the shadow underneath, as a graphics state shadow would.
void drawImageWithShadow(QPainter& painter, const QRectF& rect, const QImage& image, const ShadowParameters& shadow);

// The scratch planes of the blur, kept by their owner so that repeated blurs reuse their memory.
class ShadowBlurScratch;

// The shade of a shadow drawn once, made row by row as it is needed: its blurred alpha levels and
// their tint, lying at a whole-pixel offset and covering the whole square, so that neither the
// shade nor a layer is made. Valid while the ShadowLayer that made it is unchanged.
class ShadeRows
{
public:
    // The pixels of row y of the square's shadow layer, count from its left edge, into `into`.
    void row(int y, std::uint32_t* into, int count) const;
    // The whole layer, side × side.
    QImage image(int side) const;

private:
    friend class ShadowLayer;
    const std::uint8_t* m_levels = nullptr;
    int m_width = 0;
    QPoint m_origin;
    std::array<QRgb, 256> m_tint {};
};

// A shadow kept between drawings. Its three stages are redone only when their own inputs change:
// the blur of the source's alpha, the tint of the blurred alpha with the shadow colour, and the
// tinted shade placed at its offset in a layer of its own. A colour change tints and places again;
// a new offset only places again.
class ShadowLayer
{
public:
    ShadowLayer();
    ~ShadowLayer();
    ShadowLayer(const ShadowLayer&) = delete;
    ShadowLayer& operator=(const ShadowLayer&) = delete;

    // The shadow drawImageWithShadow draws under `source` in `rect` of a side × side picture, alone
    // on a transparent side × side layer, as a painter with antialiasing and smooth transformation
    // draws it; drawn under the image by source-over, the two make the same picture. `key` stands
    // for the source's alpha: a key other than 0 seen at the last blur promises the same alpha, so
    // the blur is kept; 0 always blurs. With invertedAlpha the shadow is cast by 255 minus the
    // source's alpha (the outside of the shapes). A null layer for a null source or an empty side.
    const QImage& layer(int side, const QRectF& rect, const QImage& source, bool invertedAlpha, std::uint64_t key,
                        const ShadowParameters& shadow);

    // Forgets every stage; the next layer blurs.
    void clear();

    // Without kept stages (for a shadow drawn once) the blur's scratch and each stage's memory go as
    // soon as the next stage is made from it; only the placed layer stays, and it is handed out again
    // for the same inputs. The stages are kept by default.
    void setKeepsStages(bool keep);

    // Without kept stages, the rows of the layer for the same arguments when the shade lies at a
    // whole-pixel offset and covers the square: only the blur is done. Nothing otherwise.
    std::optional<ShadeRows> rows(int side, const QRectF& rect, const QImage& source, bool invertedAlpha,
                                  std::uint64_t key, const ShadowParameters& shadow);

    // Forgets every stage and frees the memory of all of them.
    void release();

    // Stages done since creation.
    int blurCount() const { return m_blurs; }
    int tintCount() const { return m_tints; }
    int placementCount() const { return m_placements; }

private:
    // The blur stage of layer: the levels for the source, kept when its inputs are the same.
    void blur(const QRectF& rect, const QImage& source, bool invertedAlpha, std::uint64_t key,
              const ShadowParameters& shadow);

    std::unique_ptr<ShadowBlurScratch> m_scratch;
    bool m_keepsStages = true;

    // Blur: the alpha levels of the shade, (source + 2 margin) pixels on each side.
    std::uint64_t m_key = 0;
    QSize m_sourceSize;
    double m_blurRadius = -1;
    bool m_inverted = false;
    float m_opacity = -1;
    int m_margin = 0;
    int m_levelsWidth = 0;
    int m_levelsHeight = 0;
    std::vector<std::uint8_t> m_levels;
    bool m_hasLevels = false;

    // Tint: the shade in the shadow colour.
    QRgba64 m_color {};
    QImage m_shade;
    bool m_hasShade = false;

    // Placement: the shade drawn at its offset.
    int m_side = 0;
    QRectF m_shadeRect;
    QImage m_layer;
    bool m_hasLayer = false;

    int m_blurs = 0;
    int m_tints = 0;
    int m_placements = 0;
};

} // namespace wux
