#pragma once

#include "engine/QRGenerator.h"

#include <qrencode.h>

#include <QString>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace wux {

inline void PrintTo(const QRPoint& point, std::ostream* out)
{
    *out << "(" << point.x << ", " << point.y << ")";
}

} // namespace wux

namespace wux::test {

// A hand-made symbol record over its own module bytes.
class MatrixSymbol
{
public:
    // One text per row; '#' is a dark module, anything else light.
    explicit MatrixSymbol(const std::vector<std::string>& rows)
        : m_data(rows.size() * rows.size(), 0)
    {
        const std::size_t w = rows.size();
        for (std::size_t r = 0; r < w; ++r) {
            for (std::size_t c = 0; c < w && c < rows[r].size(); ++c)
                m_data[r * w + c] = rows[r][c] == '#' ? 1 : 0;
        }
        m_code.version = 1;
        m_code.width = int(w);
        m_code.data = m_data.data();
    }
    // The record points into the object's own bytes.
    MatrixSymbol(const MatrixSymbol&) = delete;
    MatrixSymbol& operator=(const MatrixSymbol&) = delete;

    // A light square matrix of the given width.
    static MatrixSymbol light(int width)
    {
        return MatrixSymbol(std::vector<std::string>(std::size_t(width), std::string()));
    }

    void setDark(int row, int column)
    {
        m_data[std::size_t(row) * std::size_t(m_code.width) + std::size_t(column)] = 1;
    }
    const QRcode* code() const { return &m_code; }

private:
    std::vector<unsigned char> m_data;
    QRcode m_code {};
};

// Sets the generator's text to the shortest run of 'a' that needs the given version at the current
// level (byte mode capacity grows with every version; a text that fits no symbol counts as too long).
// False when no such text was found.
inline bool encodeTextOfVersion(QRGenerator& generator, int version)
{
    int low = 1;
    int high = 3000;
    while (low < high) {
        const int mid = (low + high) / 2;
        generator.setStringToEncode(QString(mid, u'a'));
        if (!generator.qrCode() || generator.qrCode()->version >= version)
            high = mid;
        else
            low = mid + 1;
    }
    generator.setStringToEncode(QString(low, u'a'));
    return generator.qrCode() && generator.qrCode()->version == version;
}

// The neighbour mask worked out over a matrix framed by one light module on every side.
inline std::vector<std::uint8_t> neighbourMaskOf(const std::uint8_t* modules, int width)
{
    const int framed = width + 2;
    std::vector<std::uint8_t> frame(std::size_t(framed * framed), 0);
    for (int r = 0; r < width; ++r) {
        for (int c = 0; c < width; ++c)
            frame[std::size_t((r + 1) * framed + c + 1)] = modules[r * width + c] == 1 ? 1 : 0;
    }
    const auto dark = [&](int r, int c) { return frame[std::size_t((r + 1) * framed + c + 1)] == 1; };
    std::vector<std::uint8_t> mask(std::size_t(width * width), 0);
    for (int r = 0; r < width; ++r) {
        for (int c = 0; c < width; ++c) {
            if (!dark(r, c))
                continue;
            mask[std::size_t(r * width + c)] = std::uint8_t(16 + (dark(r, c - 1) ? 1 : 0) + (dark(r, c + 1) ? 2 : 0) +
                                                            (dark(r + 1, c) ? 4 : 0) + (dark(r - 1, c) ? 8 : 0));
        }
    }
    return mask;
}

} // namespace wux::test
