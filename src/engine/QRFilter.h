#pragma once

#include <qrencode.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace wux {

// A copy of one symbol's modules and its neighbour mask: one byte per module, row by row from the top,
// 0 for a light module, 16 for a dark one plus 1, 2, 4, 8 for a dark left, right, next-row and
// previous-row neighbour. The filter never reads the symbol again after it is made.
class QRFilter
{
    struct Key
    {
        explicit Key() = default;
    };

public:
    enum : std::uint8_t {
        Dark = 16,
        LeftDark = 1,
        RightDark = 2,
        NextRowDark = 4,
        PreviousRowDark = 8,
    };

    // Null for a null record, a record without modules, or when the copies cannot be allocated.
    static std::unique_ptr<QRFilter> filterWithQRCode(const QRcode* code);

    QRFilter(Key, int width, std::vector<std::uint8_t> modules);

    int width() const { return m_width; }

    // Rebuilds the whole mask from the module copy; edits made to the mask are lost.
    void regenerate();

    // The mask, width × width bytes; writable in place.
    std::uint8_t* filter() { return m_mask.data(); }
    const std::uint8_t* filter() const { return m_mask.data(); }

    // The module copy: 1 dark, 0 light.
    const std::uint8_t* modules() const { return m_modules.data(); }

private:
    int m_width = 0;
    std::vector<std::uint8_t> m_modules;
    std::vector<std::uint8_t> m_mask;
};

} // namespace wux
