/*
 * Turns a symbol's module bytes into a mask of equal size that records, for each dark module,
 * which of its four side neighbours are dark too. The factory copies the bytes and the constructor
 * builds the mask at once.
 */
#include "QRFilter.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <stdexcept>

namespace wux {

std::unique_ptr<QRFilter> QRFilter::filterWithQRCode(const QRcode* code)
{
    if (code == nullptr || code->width <= 0 || code->data == nullptr)
        return nullptr;
    // Running out of memory gives null just as an unusable symbol does, so callers have one
    // failure to test.
    try {
        const std::size_t count = std::size_t(code->width) * std::size_t(code->width);
        std::vector<std::uint8_t> modules(code->data, code->data + count);
        return std::make_unique<QRFilter>(Key {}, code->width, std::move(modules));
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

// The mask takes its size from m_modules because the parameter has been moved from by then.
QRFilter::QRFilter(Key, int width, std::vector<std::uint8_t> modules)
    : m_width(width)
    , m_modules(std::move(modules))
    , m_mask(m_modules.size(), 0)
{
    regenerate();
}

void QRFilter::regenerate()
{
    const int w = m_width;
    const auto at = [w](int row, int column) { return std::size_t(row) * std::size_t(w) + std::size_t(column); };
    // The loop skips light modules, so this clearing is what leaves them 0 on a rebuild.
    std::fill(m_mask.begin(), m_mask.end(), std::uint8_t(0));

    for (int r = 0; r < w; ++r) {
        for (int c = 0; c < w; ++c) {
            if (m_modules[at(r, c)] != 1)
                continue;
            // Dark neighbours only to the left and below give Dark | LeftDark | NextRowDark; the
            // bounds tests count positions outside the symbol as light.
            std::uint8_t value = Dark;
            if (c > 0 && m_modules[at(r, c - 1)] == 1)
                value |= LeftDark;
            if (c < w - 1 && m_modules[at(r, c + 1)] == 1)
                value |= RightDark;
            if (r < w - 1 && m_modules[at(r + 1, c)] == 1)
                value |= NextRowDark;
            if (r > 0 && m_modules[at(r - 1, c)] == 1)
                value |= PreviousRowDark;
            m_mask[at(r, c)] = value;
        }
    }

    // The three finder corners are always dark with two dark neighbours.
    m_mask[at(0, 0)] = Dark | RightDark | NextRowDark;
    m_mask[at(0, w - 1)] = Dark | LeftDark | NextRowDark;
    m_mask[at(w - 1, 0)] = Dark | RightDark | PreviousRowDark;
}

} // namespace wux
