/*
 * Turns stored integers into enum cases and file types into extensions. The conversions share one
 * range check and give none outside it, so callers choose their own fallback.
 */
#include "DesignEnums.h"

namespace wux {

namespace {

// Works only for enums numbered from 0 to the last case without gaps. With PDF as the last, 7
// passes while 8 and -1 give none.
template <typename Enum> std::optional<Enum> caseInRange(qint64 raw, qint64 last)
{
    if (raw < 0 || raw > last)
        return std::nullopt;
    return static_cast<Enum>(raw);
}

} // namespace

std::optional<ErrorCorrectionLevel> errorCorrectionLevelFromRawValue(qint64 raw)
{
    return caseInRange<ErrorCorrectionLevel>(raw, rawValue(ErrorCorrectionLevel::H));
}

std::optional<PixelStyle> pixelStyleFromRawValue(qint64 raw)
{
    // A style added after DIAGONAL_STRIPES2 has to take its place here, or it reads as none.
    return caseInRange<PixelStyle>(raw, rawValue(PixelStyle::DIAGONAL_STRIPES2));
}

std::optional<FileTypeTag> fileTypeTagFromRawValue(qint64 raw)
{
    return caseInRange<FileTypeTag>(raw, rawValue(FileTypeTag::PDF));
}

bool pixelStyleHasPreset(PixelStyle style)
{
    // Has to name the same styles as the switch in Customization::setPixelStyleType.
    return style == PixelStyle::VALENTINE || style == PixelStyle::EASTER || style == PixelStyle::TRIANGLED;
}

QString fileExtension(FileTypeTag type)
{
    switch (type) {
    case FileTypeTag::PNG:
        return QStringLiteral("png");
    case FileTypeTag::JPG:
        return QStringLiteral("jpg");
    case FileTypeTag::GIF:
        return QStringLiteral("gif");
    case FileTypeTag::BMP:
        return QStringLiteral("bmp");
    case FileTypeTag::TIFF:
        return QStringLiteral("tiff");
    case FileTypeTag::HEIC:
        return QStringLiteral("heic");
    case FileTypeTag::SVG:
        return QStringLiteral("svg");
    case FileTypeTag::PDF:
        return QStringLiteral("pdf");
    }
    return QStringLiteral("png");
}

QString fileExtension(qint64 fileTypeTagType)
{
    const auto type = fileTypeTagFromRawValue(fileTypeTagType);
    return type ? fileExtension(*type) : QStringLiteral("png");
}

} // namespace wux
