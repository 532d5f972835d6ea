#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace wux {

// The design keeps these as plain integers, so a value that names no case survives a save; code
// that needs a case builds it from the integer and handles "none".

enum class ErrorCorrectionLevel : qint64 { L = 0, M = 1, Q = 2, H = 3 };

enum class PixelStyle : qint64 {
    BASIC = 0,
    SEPARATED = 1,
    CHAINED = 2,
    VALENTINE = 3,
    EASTER = 4,
    FULLROUNDED = 5,
    TILED = 6,
    ROTATED = 7,
    TRIANGLED = 8,
    QUARTERCIRCLE = 9,
    HORIZONTAL_STRIPES = 10,
    VERTICAL_STRIPES = 11,
    DIAGONAL_STRIPES = 12,
    DIAGONAL_STRIPES2 = 13,
};

enum class FileTypeTag : qint64 { PNG = 0, JPG = 1, GIF = 2, BMP = 3, TIFF = 4, HEIC = 5, SVG = 6, PDF = 7 };

std::optional<ErrorCorrectionLevel> errorCorrectionLevelFromRawValue(qint64 raw);
std::optional<PixelStyle> pixelStyleFromRawValue(qint64 raw);
std::optional<FileTypeTag> fileTypeTagFromRawValue(qint64 raw);

template <typename Enum> constexpr qint64 rawValue(Enum value)
{
    return static_cast<qint64>(value);
}

// Whether choosing the style first applies a design preset (VALENTINE, EASTER, TRIANGLED).
bool pixelStyleHasPreset(PixelStyle style);

// The file extension of a file type; "png" for every value that names no file type.
QString fileExtension(FileTypeTag type);
QString fileExtension(qint64 fileTypeTagType);

} // namespace wux
