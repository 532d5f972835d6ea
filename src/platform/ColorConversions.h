#pragma once

#include "platform/Color.h"

#include <QtGlobal>

#include <optional>
#include <span>

namespace wux::colorforms {

// Colour-space values of NSColor, shared by the keyed and the typed-stream forms.
inline constexpr qint64 kCalibratedRgb = 1;
inline constexpr qint64 kDeviceRgb = 2;
inline constexpr qint64 kCalibratedWhite = 3;
inline constexpr qint64 kDeviceWhite = 4;
inline constexpr qint64 kDeviceCmyk = 5;
inline constexpr qint64 kCatalog = 6;

// A component as Qt's colour conversions take it: clamped to 0..1.
float unitChannel(double value);

// Red, green, blue and an optional alpha as sRGB; nothing for another count.
std::optional<Color> srgbFromComponents(std::span<const double> components);
// A white level and an optional alpha; nothing for another count.
std::optional<Color> whiteFromComponents(std::span<const double> components);
// Cyan, magenta, yellow, black and an optional alpha, converted to sRGB; nothing for another count.
std::optional<Color> cmykFromComponents(std::span<const double> components);

} // namespace wux::colorforms
