/*
 * Gives bounds-checked, read-only access to a square symbol's mask bytes, which it borrows: the
 * array of width × width bytes must outlive the object.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace wux {

// Mask bytes by row and column; positions outside the symbol read as light.
class ModuleMask
{
public:
    ModuleMask(const std::uint8_t* bytes, int width)
        : m_bytes(bytes)
        , m_width(width)
    {
    }

    std::uint8_t at(int row, int column) const
    {
        if (row < 0 || column < 0 || row >= m_width || column >= m_width)
            return 0;
        return m_bytes[std::size_t(row) * std::size_t(m_width) + std::size_t(column)];
    }
    // The threshold of 16 is repeated in darkCount(), so the two must change together.
    bool dark(int row, int column) const { return at(row, column) >= 16; }
    int width() const { return m_width; }

    // Scans the whole mask on every call; nothing is cached.
    std::size_t darkCount() const
    {
        const std::size_t count = std::size_t(m_width) * std::size_t(m_width);
        return std::size_t(std::count_if(m_bytes, m_bytes + count, [](std::uint8_t b) { return b >= 16; }));
    }

private:
    const std::uint8_t* m_bytes;
    int m_width;
};

} // namespace wux
