/*
 * Rounds in twentieths: 0.33 becomes 6.6, then 7, then 0.35.
 */
#include "DesignNormalization.h"

#include <cmath>

namespace wux {

float roundedToStep(float value)
{
    return std::round(value * 20.0f) / 20.0f;
}

} // namespace wux
