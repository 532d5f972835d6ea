#pragma once

#include "ControlPoints.h"
#include "DrawGeometry.h"
#include "Fills.h"
#include "ImageWriters.h"
#include "QRFilter.h"
#include "RandomSource.h"
#include "ShadowEffect.h"
#include "document/Customization.h"
#include "platform/Color.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QStringList>

#include <qrencode.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace wux {

class ExportSettings;

// The renderer of one document window. It keeps a copy of one symbol with its point lists and
// neighbour mask, a copy of every design value it draws with (bound to a Customization), change
// flags and the layers it draws into. Every change that can be drawn is drawn at once; each finished
// drawing is handed out through imageReady().
class QRDraw : public QObject
{
    Q_OBJECT

    Q_PROPERTY(wux::Color bgColor1 READ bgColor1 WRITE setBgColor1 NOTIFY bgColor1Changed)
    Q_PROPERTY(wux::Color bgColor2 READ bgColor2 WRITE setBgColor2 NOTIFY bgColor2Changed)
    Q_PROPERTY(qint32 bgStyle READ bgStyle WRITE setBgStyle NOTIFY bgStyleChanged)
    Q_PROPERTY(qint32 bgGradientOrientation READ bgGradientOrientation WRITE setBgGradientOrientation NOTIFY
                   bgGradientOrientationChanged)
    Q_PROPERTY(wux::Color color1 READ color1 WRITE setColor1 NOTIFY color1Changed)
    Q_PROPERTY(wux::Color color2 READ color2 WRITE setColor2 NOTIFY color2Changed)
    Q_PROPERTY(qint32 colorStyle READ colorStyle WRITE setColorStyle NOTIFY colorStyleChanged)
    Q_PROPERTY(qint32 colorGradientOrientation READ colorGradientOrientation WRITE setColorGradientOrientation NOTIFY
                   colorGradientOrientationChanged)
    Q_PROPERTY(wux::Color controlPointsColor READ controlPointsColor WRITE setControlPointsColor NOTIFY
                   controlPointsColorChanged)
    Q_PROPERTY(wux::Color controlPointsColor2 READ controlPointsColor2 WRITE setControlPointsColor2 NOTIFY
                   controlPointsColor2Changed)
    Q_PROPERTY(wux::Color controlPointsColor3 READ controlPointsColor3 WRITE setControlPointsColor3 NOTIFY
                   controlPointsColor3Changed)
    Q_PROPERTY(qint32 controlPoints READ controlPoints WRITE setControlPoints NOTIFY controlPointsChanged)
    Q_PROPERTY(
        qint32 controlPointsStyle READ controlPointsStyle WRITE setControlPointsStyle NOTIFY controlPointsStyleChanged)
    Q_PROPERTY(qint32 hasControlPointsBorder READ hasControlPointsBorder WRITE setHasControlPointsBorder NOTIFY
                   hasControlPointsBorderChanged)
    Q_PROPERTY(float pixelResolution READ pixelResolution WRITE setPixelResolution NOTIFY pixelResolutionChanged)
    Q_PROPERTY(float radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(qint32 pixelStyle READ pixelStyle WRITE setPixelStyle NOTIFY pixelStyleChanged)
    Q_PROPERTY(qint32 logoSizeNum READ logoSizeNum WRITE setLogoSizeNum NOTIFY logoSizeNumChanged)
    Q_PROPERTY(qint32 logoLayout READ logoLayout WRITE setLogoLayout NOTIFY logoLayoutChanged)
    Q_PROPERTY(QImage nsLogoImage READ nsLogoImage WRITE setNsLogoImage NOTIFY nsLogoImageChanged)
    Q_PROPERTY(std::optional<wux::Color> innerShadowColor READ innerShadowColor WRITE setInnerShadowColor NOTIFY
                   innerShadowColorChanged)
    Q_PROPERTY(std::optional<wux::Color> outerShadowColor READ outerShadowColor WRITE setOuterShadowColor NOTIFY
                   outerShadowColorChanged)
    Q_PROPERTY(float innerShadowSize READ innerShadowSize WRITE setInnerShadowSize NOTIFY innerShadowSizeChanged)
    Q_PROPERTY(float outerShadowSize READ outerShadowSize WRITE setOuterShadowSize NOTIFY outerShadowSizeChanged)
    Q_PROPERTY(qint32 innerShadowAngle READ innerShadowAngle WRITE setInnerShadowAngle NOTIFY innerShadowAngleChanged)
    Q_PROPERTY(qint32 outerShadowAngle READ outerShadowAngle WRITE setOuterShadowAngle NOTIFY outerShadowAngleChanged)
    Q_PROPERTY(qint32 hasInnerShadow READ hasInnerShadow WRITE setHasInnerShadow NOTIFY hasInnerShadowChanged)
    Q_PROPERTY(qint32 hasOuterShadow READ hasOuterShadow WRITE setHasOuterShadow NOTIFY hasOuterShadowChanged)

    Q_PROPERTY(qint32 pixelsPerRow READ pixelsPerRow NOTIFY pixelsPerRowChanged)
    Q_PROPERTY(float border READ border NOTIFY borderChanged)
    Q_PROPERTY(qint32 imageResolution READ imageResolution NOTIFY imageResolutionChanged)
    Q_PROPERTY(bool isDrawActive READ isDrawActive NOTIFY isDrawActiveChanged)
    Q_PROPERTY(bool drawToCanvas READ drawToCanvas WRITE setDrawToCanvas NOTIFY drawToCanvasChanged)
    Q_PROPERTY(bool resetInProgress READ resetInProgress NOTIFY resetInProgressChanged)
    Q_PROPERTY(QPainterPath qrCodeBezierPath READ qrCodeBezierPath NOTIFY qrCodeBezierPathChanged)

public:
    // Drawings per layer since creation.
    struct DrawCounts
    {
        int background = 0;
        int moduleShapes = 0;
        int moduleColor = 0;
        int coloredCode = 0;
        int composition = 0;
        int transparentComposition = 0;

        friend bool operator==(const DrawCounts&, const DrawCounts&) = default;
    };

    // Change flags; all are set on creation so that the first drawing draws everything.
    struct ChangeFlags
    {
        bool qrCodeChanged = true;
        bool qrCodeWidthChanged = true;
        bool qrColorChanged = true;
        bool backgroundChanged = true;
        bool controlPointsChanged = true;
    };

    // Largest side of an image the renderer makes.
    static constexpr int maximumImageSide = 16384;
    static constexpr double defaultDpi = 72;
    static constexpr quint32 defaultResolution = 500;

    // How much of a drawing a renderer keeps. The live renderer keeps every layer for fast redraws;
    // one that draws a single export keeps none: each layer goes once what is made from it is
    // composed, and the picture is the only large image left. Once without the background, the
    // picture is the composition transparentLayersWithDpi scales (at the module size). A renderer
    // that keeps no layer has none for transparentLayersWithDpi.
    enum class Layers { Kept, DrawnOnce, DrawnOnceTransparent };

    explicit QRDraw(QObject* parent = nullptr);
    ~QRDraw() override;

    // Copies the symbol (the caller keeps its own), keeps both point lists, rebuilds the mask and
    // draws. A null record leaves the renderer without a symbol.
    void setQRCode(const QRcode* code, std::shared_ptr<const ControlPoints> controlPoints,
                   std::shared_ptr<const ControlPoints> mainControlPoints);

    // Binds the design values to another Customization (or to none) and draws once; the same object
    // again does nothing. Not owned; the binding ends when the object goes away.
    void setCustomization(Customization* customization);
    Customization* customization() const { return m_customization; }

    // Redraws the dirty layers, composes and hands out the result; a null image when there is nothing
    // to draw (no symbol, point list or mask, a module size below 1, or an image side over
    // maximumImageSide).
    QImage draw();

    // The composition without background, scaled to resolution × resolution pixels and tagged with
    // dpi; a null image before the first drawing or for a side over maximumImageSide. A dpi or a
    // resolution below 1 gives its default.
    QImage transparentLayersWithDpi(double dpi, quint32 resolution);

    // The composition without background drawn scaled onto a transparent side × side picture.
    static QImage onTransparent(const QImage& layers, int side);

    // Set before the symbol; Kept by default.
    void setLayers(Layers layers);

    // Writes the last drawing as an SVG document at the module size, without the background when
    // transparent. False, with the reason in error, when nothing is drawn or the file is not written.
    bool svgQRGenerate(const QString& path, bool transparent, QString* error = nullptr,
                       FileSync sync = FileSync::EachFile);

    // Writes the current design to path as fileType, compared exactly: "png", "jpg", "gif", "bmp",
    // "tiff", "heic" (re-rendered at the settings' resolution when it differs from the drawn size, 0
    // meaning the drawn size, and tagged with their dpi), "pdf" or "svg" (at the drawn size). A dpi
    // below 1 gives defaultDpi and a negative resolution defaultResolution. True only when the file
    // was written; otherwise false with the reason in error and the file left as it was. The drawn
    // state and the canvas are as before afterwards. With FileSync::Deferred the file is replaced
    // atomically but not flushed to the disk (see writeFileAtomically).
    bool saveTo(const QString& path, const QString& fileType, const ExportSettings& settings, QString* error = nullptr,
                FileSync sync = FileSync::EachFile);
    // The module size a raster export of side pixels re-renders a symbol of modules − 4 modules at:
    // ⌊side / modules⌋ made even by rounding up (down when that would pass maximumImageSide), at
    // least 2.
    static int exportModuleSize(int side, int modules);

    // Design values.
    const Color& bgColor1() const { return m_bgColor1; }
    const Color& bgColor2() const { return m_bgColor2; }
    qint32 bgStyle() const { return m_bgStyle; }
    qint32 bgGradientOrientation() const { return m_bgGradientOrientation; }
    const Color& color1() const { return m_color1; }
    const Color& color2() const { return m_color2; }
    qint32 colorStyle() const { return m_colorStyle; }
    qint32 colorGradientOrientation() const { return m_colorGradientOrientation; }
    const Color& controlPointsColor() const { return m_controlPointsColor; }
    const Color& controlPointsColor2() const { return m_controlPointsColor2; }
    const Color& controlPointsColor3() const { return m_controlPointsColor3; }
    qint32 controlPoints() const { return m_controlPoints; }
    qint32 controlPointsStyle() const { return m_controlPointsStyle; }
    qint32 hasControlPointsBorder() const { return m_hasControlPointsBorder; }
    float pixelResolution() const { return m_pixelResolution; }
    float radius() const { return m_radius; }
    qint32 pixelStyle() const { return m_pixelStyle; }
    qint32 logoSizeNum() const { return m_logoSizeNum; }
    qint32 logoLayout() const { return m_logoLayout; }
    const QImage& nsLogoImage() const { return m_nsLogoImage; }
    const std::optional<Color>& innerShadowColor() const { return m_innerShadowColor; }
    const std::optional<Color>& outerShadowColor() const { return m_outerShadowColor; }
    float innerShadowSize() const { return m_innerShadowSize; }
    float outerShadowSize() const { return m_outerShadowSize; }
    qint32 innerShadowAngle() const { return m_innerShadowAngle; }
    qint32 outerShadowAngle() const { return m_outerShadowAngle; }
    qint32 hasInnerShadow() const { return m_hasInnerShadow; }
    qint32 hasOuterShadow() const { return m_hasOuterShadow; }

    void setBgColor1(const Color& color);
    void setBgColor2(const Color& color);
    void setBgStyle(qint32 style);
    void setBgGradientOrientation(qint32 angle);
    void setColor1(const Color& color);
    void setColor2(const Color& color);
    void setColorStyle(qint32 style);
    void setColorGradientOrientation(qint32 angle);
    void setControlPointsColor(const Color& color);
    void setControlPointsColor2(const Color& color);
    void setControlPointsColor3(const Color& color);
    void setControlPoints(qint32 type);
    void setControlPointsStyle(qint32 style);
    void setHasControlPointsBorder(qint32 type);
    void setPixelResolution(float size);
    void setRadius(float radius);
    void setPixelStyle(qint32 style);
    void setLogoSizeNum(qint32 size);
    void setLogoLayout(qint32 layout);
    void setNsLogoImage(const QImage& image);
    void setInnerShadowColor(const std::optional<Color>& color);
    void setOuterShadowColor(const std::optional<Color>& color);
    void setInnerShadowSize(float length);
    void setOuterShadowSize(float length);
    void setInnerShadowAngle(qint32 angle);
    void setOuterShadowAngle(qint32 angle);
    void setHasInnerShadow(qint32 on);
    void setHasOuterShadow(qint32 on);

    // Geometry of the last drawing.
    qint32 pixelsPerRow() const { return m_pixelsPerRow; }
    float pointRadius() const { return m_pointRadius; }
    float border() const { return m_border; }
    qint32 imageResolution() const { return m_imageResolution; }
    float internalDpi() const { return m_internalDpi; }

    bool isDrawActive() const { return m_isDrawActive; }
    bool drawToCanvas() const { return m_drawToCanvas; }
    void setDrawToCanvas(bool on);
    bool resetInProgress() const { return m_resetInProgress; }
    const ChangeFlags& changeFlags() const { return m_flags; }

    // Symbol inputs.
    bool hasQRCode() const { return m_qrFilter != nullptr; }
    const QRFilter* qrFilter() const { return m_qrFilter.get(); }
    const std::shared_ptr<const ControlPoints>& smallControlPoints() const { return m_smallControlPoints; }
    const std::shared_ptr<const ControlPoints>& mainControlPoints() const { return m_mainControlPoints; }

    // The layers of the last drawing, each imageResolution pixels square.
    const QImage& imgPozadie() const { return m_imgPozadie; }
    const QImage& imgFarba() const { return m_imgFarba; }
    const QImage& imgQRPixels() const { return m_imgQRPixels; }
    const QImage& imgColoredQRCode() const { return m_imgColoredQRCode; }
    const QImage& qrFinalImage() const { return m_qrFinalImage; }
    const QImage& transparentQrCode() const { return m_transparentQrCode; }
    // Union of all module and finder outlines of the last drawing, in y-up pixels; made when first
    // asked for after a drawing.
    const QPainterPath& qrCodeBezierPath() const;
    // Logo coverage per module of the last mask edit: "0" covered, "1" not.
    const QStringList& logoTransparency() const { return m_logoTransparency; }

    const DrawCounts& drawCounts() const { return m_drawCounts; }
    // Number of times the neighbour mask was rebuilt for a logo change.
    int maskRebuildCount() const { return m_maskRebuilds; }
    // Number of times a shadow was blurred anew.
    int shadowBlurCount() const { return m_innerShadowLayer.blurCount() + m_outerShadowLayer.blurCount(); }

    // Test seams: the random source of the rotated style (not owned; null restores the own one) and
    // the seed of the seasonal images (by default the current time in seconds).
    void setRandomSource(RandomSource* random);
    void setSeasonalSeedSource(std::function<std::uint32_t()> seedSource);
    // The seed the next placement of seasonal images is made with.
    std::uint32_t seasonalSeed() const { return m_seasonalSeed(); }

Q_SIGNALS:
    void bgColor1Changed();
    void bgColor2Changed();
    void bgStyleChanged();
    void bgGradientOrientationChanged();
    void color1Changed();
    void color2Changed();
    void colorStyleChanged();
    void colorGradientOrientationChanged();
    void controlPointsColorChanged();
    void controlPointsColor2Changed();
    void controlPointsColor3Changed();
    void controlPointsChanged();
    void controlPointsStyleChanged();
    void hasControlPointsBorderChanged();
    void pixelResolutionChanged();
    void radiusChanged();
    void pixelStyleChanged();
    void logoSizeNumChanged();
    void logoLayoutChanged();
    void nsLogoImageChanged();
    void innerShadowColorChanged();
    void outerShadowColorChanged();
    void innerShadowSizeChanged();
    void outerShadowSizeChanged();
    void innerShadowAngleChanged();
    void outerShadowAngleChanged();
    void hasInnerShadowChanged();
    void hasOuterShadowChanged();

    void pixelsPerRowChanged();
    void borderChanged();
    void imageResolutionChanged();
    void isDrawActiveChanged();
    void drawToCanvasChanged();
    void resetInProgressChanged();
    void qrCodeBezierPathChanged();

    // Each finished drawing while drawToCanvas is on: what the image view shows.
    void imageReady(const QImage& image);

private:
    // The design keys, for the flags each one sets.
    enum class DesignKey {
        ModuleFill,
        BackgroundFill,
        PixelResolution,
        FinderKind,
        FinderColor,
        PixelStyle,
        ModuleShape,
        LogoSize,
        LogoLayout,
        Shadow,
    };
    // The groups of bindings, one per object of the Customization.
    enum BindingGroup : std::size_t {
        CustomizationGroup,
        PixelFillGroup,
        BackgroundFillGroup,
        AllignmentPatternsGroup,
        LogoGroup,
        InnerShadowGroup,
        OuterShadowGroup,
        BindingGroupCount,
    };

    template <typename T> void setDesignValue(T& field, const T& value, void (QRDraw::*changed)(), DesignKey key);
    void designValueChanged(DesignKey key);

    void bindCustomization();
    void unbindCustomization();
    void bindGroup(BindingGroup group);
    void rebindGroup(BindingGroup group);
    void setResetInProgress(bool on);
    void setIsDrawActive(bool on);
    void setImageResolution(qint32 side);
    void setBorder(float border);
    void setPixelsPerRow(qint32 width);
    void setModuleOutline(const DrawGeometry& g, std::vector<std::uint32_t> draws, QPainterPath finderOutline);

    DrawGeometry geometry() const;
    QImage newLayer() const;
    void applyLogoMaskEdits(const DrawGeometry& g);
    void drawBackground(const DrawGeometry& g);
    void drawQRCode(const DrawGeometry& g);
    void drawQRPixels(const DrawGeometry& g);
    bool drawQRColor(const DrawGeometry& g);
    FillParameters moduleFill() const;
    FillParameters backgroundFill() const;
    void drawColorForForeground(QPainter& painter, const DrawGeometry& g);
    void drawColorForBackground(QPainter& painter, const DrawGeometry& g) const;
    // The logo and the coloured code with its outer shadow over `into`, or over `under` into `into`.
    // The shadow is the layer `shade` or, when given, made from shadeRows.
    void drawCodeAndLogo(QImage& into, const DrawGeometry& g, const QImage* under, const QImage* shade,
                         const ShadeRows* shadeRows = nullptr);
    std::optional<ShadowParameters> outerShadowParameters() const;
    // The outer shadow layer of the coloured code, or null without one.
    const QImage* outerShadow(const DrawGeometry& g);
    QImage combineLayers(const DrawGeometry& g);
    // Every layer drawn and composed for a renderer that keeps none.
    QImage drawOnce(const DrawGeometry& g);
    bool drawsOnce() const { return m_layers != Layers::Kept; }
    RandomSource& random();
    bool saveRaster(const QString& path, const QString& fileType, const ExportSettings& settings, QString* error,
                    FileSync sync);

    // Design values.
    Color m_bgColor1 = Color::white();
    Color m_bgColor2 = Color::fromWhite(2.0 / 3.0);
    qint32 m_bgStyle = 0;
    qint32 m_bgGradientOrientation = 0;
    Color m_color1 = Color::fromSrgb(1, 0, 0);
    Color m_color2 = Color::black();
    qint32 m_colorStyle = 0;
    qint32 m_colorGradientOrientation = 0;
    Color m_controlPointsColor = Color::fromSrgb(1, 0, 0);
    Color m_controlPointsColor2 = Color::fromSrgb(1, 0, 0);
    Color m_controlPointsColor3 = Color::fromSrgb(1, 0, 0);
    qint32 m_controlPoints = 0;
    qint32 m_controlPointsStyle = 0;
    qint32 m_hasControlPointsBorder = 0;
    float m_pixelResolution = 10;
    float m_radius = 0;
    qint32 m_pixelStyle = 0;
    qint32 m_logoSizeNum = 0;
    qint32 m_logoLayout = 0;
    QImage m_nsLogoImage;
    std::optional<Color> m_innerShadowColor;
    std::optional<Color> m_outerShadowColor;
    float m_innerShadowSize = 0;
    float m_outerShadowSize = 0;
    qint32 m_innerShadowAngle = 0;
    qint32 m_outerShadowAngle = 0;
    qint32 m_hasInnerShadow = 0;
    qint32 m_hasOuterShadow = 0;

    // Geometry of the last drawing.
    qint32 m_pixelsPerRow = 0;
    float m_pointRadius = 0;
    float m_border = 0;
    qint32 m_imageResolution = 0;
    float m_internalDpi = 72;

    ChangeFlags m_flags;
    bool m_backgroundOpaque = false;
    bool m_drawToCanvas = true;
    bool m_isDrawActive = false;
    bool m_resetInProgress = false;
    Layers m_layers = Layers::Kept;

    // The own copy of the symbol: its record over its own module bytes.
    QRcode m_qrCode {};
    std::vector<unsigned char> m_qrCodeData;
    std::unique_ptr<QRFilter> m_qrFilter;
    std::shared_ptr<const ControlPoints> m_smallControlPoints;
    std::shared_ptr<const ControlPoints> m_mainControlPoints;

    QImage m_imgPozadie;
    QImage m_imgFarba;
    QImage m_imgQRPixels;
    QImage m_imgColoredQRCode;
    QImage m_qrFinalImage;
    QImage m_transparentQrCode;
    // What the module shapes of the last drawing are made from: the geometry, the mask, the random
    // numbers they drew and the finder positions; and the finder outlines. The outline is made from
    // them when asked for.
    DrawGeometry m_outlineGeometry;
    std::vector<std::uint8_t> m_outlineMask;
    std::vector<std::uint32_t> m_outlineDraws;
    std::vector<QRPoint> m_outlineFinders;
    QPainterPath m_finderOutline;
    mutable QPainterPath m_qrCodeBezierPath;
    mutable bool m_outlineMade = true;
    QStringList m_logoTransparency;

    // The shadows, kept while what casts them stays: the shapes (counted by their changes) for the
    // inner one, the alpha of the coloured code (the shapes and the seasonal images) for the outer.
    std::uint32_t m_shapesGeneration = 0;
    std::uint64_t m_codeAlphaKey = 0;
    ShadowLayer m_innerShadowLayer;
    ShadowLayer m_outerShadowLayer;

    QPointer<Customization> m_customization;
    std::array<std::vector<QMetaObject::Connection>, BindingGroupCount> m_bindings;

    QHash<QString, QImage> m_seasonalImages;
    DefaultRandomSource m_ownRandom;
    RandomSource* m_random = nullptr;
    std::function<std::uint32_t()> m_seasonalSeed;
    DrawCounts m_drawCounts;
    int m_maskRebuilds = 0;
};

} // namespace wux
