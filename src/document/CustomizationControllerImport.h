/*
 * Holds the design values of the older format between reading the archive and building a new
 * design. readValues fills the members, the getters show them as they were read, and
 * makeCustomization builds a separate design from them without changing this object. Rounding and
 * presets happen only in the new design, so a getter here can differ from the matching getter
 * there.
 */
#pragma once

#include "Importer.h"
#include "SvgDocument.h"
#include "platform/Color.h"

#include <QImage>

#include <memory>
#include <optional>

namespace wux {

// A forward declaration is enough for the return type below, but code that calls makeCustomization
// needs the full class, since the unique_ptr has to delete it.
class Customization;

// The design of the older format: colours archived with the older, non-keyed archiver, style
// numbers, shadows, finder-pattern settings and the logo.
class CustomizationControllerImport : public Importer
{
public:
    using Importer::Importer;

    // The colour getters return references into this object, so they must not outlive it, and
    // another readValues changes what they refer to.
    const std::optional<Color>& pixelColor() const { return m_pixelColor; }
    const std::optional<Color>& pixelColor2() const { return m_pixelColor2; }
    const std::optional<Color>& backgroundColor() const { return m_backgroundColor; }
    const std::optional<Color>& backgroundColor2() const { return m_backgroundColor2; }
    const std::optional<Color>& allignmentPatternColor() const { return m_allignmentPatternColor; }
    const std::optional<Color>& allignmentPatternColor2() const { return m_allignmentPatternColor2; }
    const std::optional<Color>& allignmentPatternColor3() const { return m_allignmentPatternColor3; }
    const std::optional<Color>& innerShadowColor() const { return m_innerShadowColor; }
    const std::optional<Color>& outerShadowColor() const { return m_outerShadowColor; }
    // The number as archived: 11 here becomes 10 in the new design, which keeps its pixel size
    // even.
    qint64 pixelSize() const { return m_pixelSize; }
    // Becomes the corner radius of the new design.
    float pixelStyleSize() const { return m_pixelStyleSize; }
    qint64 pixelColorStyle() const { return m_pixelColorStyle; }
    qint64 backgroundColorStyle() const { return m_backgroundColorStyle; }
    qint64 errorLevel() const { return m_errorLevel; }
    qint64 pixelStyle() const { return m_pixelStyle; }
    qint64 pixelGradientOrientation() const { return m_pixelGradientOrientation; }
    qint64 backgroundGradientOrientation() const { return m_backgroundGradientOrientation; }
    // Becomes the colour override type of the finder patterns.
    qint64 controlPointsOptions() const { return m_controlPointsOptions; }
    qint64 controlPointsShape() const { return m_controlPointsShape; }
    bool hasInnerShadow() const { return m_hasInnerShadow; }
    bool hasOuterShadow() const { return m_hasOuterShadow; }
    qint64 innerShadowAngle() const { return m_innerShadowAngle; }
    qint64 outerShadowAngle() const { return m_outerShadowAngle; }
    float innerShadowSize() const { return m_innerShadowSize; }
    float outerShadowSize() const { return m_outerShadowSize; }
    // Becomes their fill override type, hence a number and not a bool.
    qint64 controlPointsBorder() const { return m_controlPointsBorder; }
    qint64 logoSizeNum() const { return m_logoSizeNum; }
    qint64 logoLayout() const { return m_logoLayout; }
    const SvgDocument& logoSvgXmlDocument() const { return m_logoSvgXmlDocument; }
    const QImage& logoPicture() const { return m_logoPicture; }

    // Data that holds no colour, no XML or no image gives none.
    void readValues() override;
    // A new design without a document, set through the setters: the pixel style (and its preset)
    // first, so every archived value after it overrides the preset.
    std::unique_ptr<Customization> makeCustomization() const;

private:
    // Gives none both for a missing key and for data that holds no colour; callers cannot tell the
    // two apart.
    std::optional<Color> colorValue(const QString& key) const;

    // None differs from any real colour such as black: makeCustomization skips the setter for it
    // and keeps the colour of the new design.
    std::optional<Color> m_pixelColor;
    std::optional<Color> m_pixelColor2;
    std::optional<Color> m_backgroundColor;
    std::optional<Color> m_backgroundColor2;
    std::optional<Color> m_allignmentPatternColor;
    std::optional<Color> m_allignmentPatternColor2;
    std::optional<Color> m_allignmentPatternColor3;
    std::optional<Color> m_innerShadowColor;
    std::optional<Color> m_outerShadowColor;
    // These zeros only stand until readValues runs. They are not the defaults of a new design,
    // whose pixel size is 10.
    qint64 m_pixelSize = 0;
    float m_pixelStyleSize = 0.0f;
    qint64 m_pixelColorStyle = 0;
    qint64 m_backgroundColorStyle = 0;
    qint64 m_errorLevel = 0;
    qint64 m_pixelStyle = 0;
    qint64 m_pixelGradientOrientation = 0;
    qint64 m_backgroundGradientOrientation = 0;
    qint64 m_controlPointsOptions = 0;
    qint64 m_controlPointsShape = 0;
    bool m_hasInnerShadow = false;
    bool m_hasOuterShadow = false;
    qint64 m_innerShadowAngle = 0;
    qint64 m_outerShadowAngle = 0;
    float m_innerShadowSize = 0.0f;
    float m_outerShadowSize = 0.0f;
    qint64 m_controlPointsBorder = 0;
    qint64 m_logoSizeNum = 0;
    qint64 m_logoLayout = 0;
    // Empty when the archive has no readable SVG; the picture below is read separately, so either,
    // both or neither can be present.
    SvgDocument m_logoSvgXmlDocument;
    QImage m_logoPicture;
};

} // namespace wux
