#pragma once

#include <QtGlobal>

namespace wux {

// Angles become multiples of 15 degrees by truncation toward zero, reduced by a truncating
// remainder of 360, so negative angles stay negative: -20 gives -15, 375 gives 15.
constexpr qint64 normalizedAngle(qint64 angle)
{
    return (angle / 15 * 15) % 360;
}

// Lengths and the corner radius are kept in steps of 0.05, in 32-bit floating point, halves
// rounded away from zero.
float roundedToStep(float value);

// The module size drops its remainder by 2: 11 gives 10, -3 gives -2.
constexpr qint64 evenPixelSize(qint64 size)
{
    return size - size % 2;
}

} // namespace wux
