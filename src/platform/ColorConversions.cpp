/*
 * Turns bare lists of colour components into a Color, choosing the reading by the length of the
 * list. The longer of the two accepted lengths ends with alpha; without it the colour is opaque.
 * The count is checked before any component is read, so a list of another length gives nothing.
 */
#include "ColorConversions.h"

#include <QColor>

#include <algorithm>

namespace wux::colorforms {

namespace {

double alphaAt(std::span<const double> components, std::size_t index)
{
    return components.size() > index ? components[index] : 1.0;
}

} // namespace

float unitChannel(double value)
{
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

std::optional<Color> srgbFromComponents(std::span<const double> components)
{
    if (components.size() != 3 && components.size() != 4)
        return std::nullopt;
    return Color::fromSrgb(components[0], components[1], components[2], alphaAt(components, 3));
}

std::optional<Color> whiteFromComponents(std::span<const double> components)
{
    if (components.size() != 1 && components.size() != 2)
        return std::nullopt;
    return Color::fromWhite(components[0], alphaAt(components, 1));
}

std::optional<Color> cmykFromComponents(std::span<const double> components)
{
    if (components.size() != 4 && components.size() != 5)
        return std::nullopt;
    // QColor takes CMYK only within 0..1, so 1.2 is clamped to 1.0 first. Alpha bypasses QColor.
    const QColor rgb = QColor::fromCmykF(unitChannel(components[0]), unitChannel(components[1]),
                                         unitChannel(components[2]), unitChannel(components[3]))
                           .toRgb();
    return Color::fromSrgb(rgb.redF(), rgb.greenF(), rgb.blueF(), alphaAt(components, 4));
}

} // namespace wux::colorforms
