#pragma once

#include <cstdint>

namespace wux {

// A module position in matrix coordinates: x is the column, y the row (row 0 at the top).
struct QRPoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const QRPoint&, const QRPoint&) = default;
};

} // namespace wux
