/*
 * Turns the design settings of the older archive into a Customization in two steps. readValues
 * copies the archived values into members, and makeCustomization passes them through the setters
 * of a new design, so readValues has to come first; before it, the members hold only zeros and
 * empty values. Colours stay optional all the way, which lets an unreadable one leave the new
 * design's own colour in place.
 */
#include "CustomizationControllerImport.h"

#include "Customization.h"
#include "platform/TypedStreamReader.h"

namespace wux {

namespace {

QString key(const char* name)
{
    // The archive prefixes each name: PixelColor is looked up as
    // kCustomizationControllerPixelColor.
    return QStringLiteral("kCustomizationController") + QLatin1String(name);
}

// Style and angle are set in any case, a colour only when the archive had one. A VALENTINE design
// without an archived first pixel colour thus keeps the #ff9999 of the preset.
void setFill(Fill& fill, qint64 style, const std::optional<Color>& color1, const std::optional<Color>& color2,
             qint64 angle)
{
    fill.setStyleType(style);
    if (color1)
        fill.setColor1(*color1);
    if (color2)
        fill.setColor2(*color2);
    fill.setAngle(angle);
}

void setShadow(Shadow& shadow, bool isUsed, const std::optional<Color>& color, qint64 angle, float length)
{
    // Colour, angle and length are passed on even for a shadow that is switched off.
    shadow.setIsUsed(isUsed);
    if (color)
        shadow.setColor(*color);
    shadow.setAngle(angle);
    shadow.setLength(length);
}

} // namespace

std::optional<Color> CustomizationControllerImport::colorValue(const QString& name) const
{
    const std::optional<QByteArray> data = dataValue(name);
    if (!data)
        return std::nullopt;
    TypedStreamColorResult result = unarchiveTypedStreamColor(*data);
    // Data that unarchives to something other than a colour counts the same as a missing key.
    if (result.status != TypedStreamColorStatus::Color)
        return std::nullopt;
    return result.color;
}

void CustomizationControllerImport::readValues()
{
    m_pixelColor = colorValue(key("PixelColor"));
    m_pixelColor2 = colorValue(key("PixelColor2"));
    m_backgroundColor = colorValue(key("BackgroundColor"));
    m_backgroundColor2 = colorValue(key("BackgroundColor2"));
    m_allignmentPatternColor = colorValue(key("AllignmentPatternColor"));
    m_allignmentPatternColor2 = colorValue(key("AllignmentPatternColor2"));
    m_allignmentPatternColor3 = colorValue(key("AllignmentPatternColor3"));
    m_innerShadowColor = colorValue(key("InnerShadowColor"));
    m_outerShadowColor = colorValue(key("OuterShadowColor"));
    m_pixelSize = integerValue(key("PixelSizeNum"));
    m_pixelStyleSize = floatValue(key("PixelStyleSizeNum"));
    m_pixelColorStyle = integerValue(key("PixelColorStyle"));
    m_backgroundColorStyle = integerValue(key("BackgroundColorStyle"));
    m_errorLevel = integerValue(key("ErrorLevel"));
    m_pixelStyle = integerValue(key("PixelStyle"));
    m_pixelGradientOrientation = integerValue(key("PixelGradientOrientation"));
    m_backgroundGradientOrientation = integerValue(key("BackgroundGradientOrientation"));
    m_controlPointsOptions = integerValue(key("ControlPointsOptions"));
    m_controlPointsShape = integerValue(key("ControlPointsShape"));
    // Only 1 switches a shadow on; 0, 2 or any other number leaves it off.
    m_hasInnerShadow = integerValue(key("HasInnerShadow")) == 1;
    m_hasOuterShadow = integerValue(key("HasOuterShadow")) == 1;
    m_innerShadowAngle = integerValue(key("InnerShadowAngle"));
    m_outerShadowAngle = integerValue(key("OuterShadowAngle"));
    m_innerShadowSize = floatValue(key("InnerShadowSize"));
    m_outerShadowSize = floatValue(key("OuterShadowSize"));
    // Kept as a number rather than a bool, because makeCustomization passes it on as the fill
    // override type.
    m_controlPointsBorder = integerValue(key("HasControlPointsBorder"));
    m_logoSizeNum = integerValue(key("LogoSizeNum"));
    m_logoLayout = integerValue(key("LogoLayout"));

    // Cleared first, so reading a second time cannot leave the logo of the earlier read behind.
    m_logoSvgXmlDocument = {};
    if (const std::optional<QByteArray> xml = dataValue(key("LogoSvgXmlDocument")))
        m_logoSvgXmlDocument = SvgDocument::fromData(*xml).value_or(SvgDocument());
    m_logoPicture = {};
    // QImage::fromData gives a null image for data it cannot decode.
    if (const std::optional<QByteArray> picture = dataValue(key("LogoPicture")))
        m_logoPicture = QImage::fromData(*picture);
}

std::unique_ptr<Customization> CustomizationControllerImport::makeCustomization() const
{
    // The design has no document, so its setters find no undo manager and the import leaves no
    // undo steps.
    auto design = std::make_unique<Customization>();
    design->setErrorCorrectionLevelType(m_errorLevel);
    design->setPixelStyleType(m_pixelStyle);
    design->setPixelSize(m_pixelSize);
    // Replaces the radius a preset has just set, such as the 0.5 of EASTER. The setter rounds it,
    // so 0.33 becomes 0.35, and a value that is not finite leaves the preset's radius.
    design->setCornerRadius(m_pixelStyleSize);
    setFill(*design->pixelFill(), m_pixelColorStyle, m_pixelColor, m_pixelColor2, m_pixelGradientOrientation);
    setFill(*design->backgroundFill(), m_backgroundColorStyle, m_backgroundColor, m_backgroundColor2,
            m_backgroundGradientOrientation);
    setShadow(*design->outerShadow(), m_hasOuterShadow, m_outerShadowColor, m_outerShadowAngle, m_outerShadowSize);
    setShadow(*design->innerShadow(), m_hasInnerShadow, m_innerShadowColor, m_innerShadowAngle, m_innerShadowSize);

    AllignmentPatterns& patterns = *design->allignmentPatterns();
    // The control point numbers of the archive become the shape, colour override and fill override
    // here, replacing those of a preset.
    patterns.setStyleType(m_controlPointsShape);
    patterns.setColorOverrideType(m_controlPointsOptions);
    patterns.setFillOverrideType(m_controlPointsBorder);
    if (m_allignmentPatternColor)
        patterns.setPrimaryEyeColor(*m_allignmentPatternColor);
    if (m_allignmentPatternColor2)
        patterns.setEyeColor2(*m_allignmentPatternColor2);
    if (m_allignmentPatternColor3)
        patterns.setEyeColor3(*m_allignmentPatternColor3);

    Logo& logo = *design->logo();
    // Picture and SVG are both handed over, empty when the archive gave none.
    logo.setImage(m_logoPicture);
    logo.setSize(m_logoSizeNum);
    logo.setOverlayLayoutType(m_logoLayout);
    logo.setSvgDocument(m_logoSvgXmlDocument);
    return design;
}

} // namespace wux
