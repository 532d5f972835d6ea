/*
 * Writes a colour as a keyed archive of an NSColor object and reads such archives back.
 * archiveColor() returns the bytes a colour was read from if it has them, and otherwise builds the
 * object from the components in the form its model asks for. On reading, decodeColor() picks the
 * component text that fits the colour space number, parseComponents() turns it into numbers, and
 * rgbColor() or a colorforms function makes the colour. Each result, a failed one included,
 * carries the input bytes, so that archiving its colour can return them.
 */
#include "ColorArchive.h"

#include "platform/ColorConversions.h"

#include <QColor>
#include <QColorSpace>
#include <QColorTransform>

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace wux {

namespace {

using colorforms::kCalibratedRgb;
using colorforms::kCalibratedWhite;
using colorforms::kCatalog;
using colorforms::kDeviceCmyk;
using colorforms::kDeviceRgb;
using colorforms::kDeviceWhite;
using colorforms::unitChannel;
// NSColorSpace value of the keyed component forms.
constexpr qint64 kComponentBased = 10;
// NSID of the sRGB colour space.
constexpr qint64 kSrgbSpaceId = 7;
// No form has more than five components (CMYK and alpha).
constexpr std::size_t kMaxComponents = 5;

const QString kColorClass = QStringLiteral("NSColor");
const QString kColorSpaceClass = QStringLiteral("NSColorSpace");

using Components = std::vector<double>;

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// ASCII decimal numbers separated by blanks, up to the first NUL.
std::optional<Components> parseComponents(const QByteArray& text)
{
    const char* position = text.constData();
    const qsizetype nul = text.indexOf('\0');
    // The text may end with a NUL that counts in its length, as archiveColor() writes it; what
    // follows a NUL is ignored.
    const char* end = position + (nul < 0 ? text.size() : nul);
    Components values;
    for (;;) {
        while (position < end && isAsciiSpace(*position))
            ++position;
        if (position == end)
            break;
        const char* tokenEnd = position;
        while (tokenEnd < end && !isAsciiSpace(*tokenEnd))
            ++tokenEnd;
        double value = 0;
        // from_chars takes "." as the decimal point whatever the locale. It has to use up the
        // whole token, so "0.5x" rejects the entire text, as does a sixth number.
        const auto [last, error] = std::from_chars(position, tokenEnd, value);
        if (error != std::errc() || last != tokenEnd || !std::isfinite(value) || values.size() == kMaxComponents)
            return std::nullopt;
        values.push_back(value);
        position = tokenEnd;
    }
    // Blank text is no colour, so the functions that make one never get an empty list.
    if (values.empty())
        return std::nullopt;
    return values;
}

QByteArray componentText(std::initializer_list<double> values, bool nulTerminated)
{
    QByteArray text;
    for (const double value : values) {
        if (!text.isEmpty())
            text.append(' ');
        // to_chars writes the shortest text that reads back as the same double (1.0 as "1", 0.1 as
        // "0.1"); that needs at most 24 characters.
        char buffer[32];
        // A component that is no number is written as 0, which reads back.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::isfinite(value) ? value : 0.0);
        text.append(buffer, result.ptr - buffer);
    }
    if (nulTerminated)
        text.append('\0');
    return text;
}

enum class IccModel { Unknown, Gray, Rgb, Cmyk };

// The data colour space signature in the profile header.
IccModel iccModel(const QByteArray& profile)
{
    // The signature takes bytes 16 to 19, so a shorter profile has none.
    if (profile.size() < 20)
        return IccModel::Unknown;
    const QByteArray signature = profile.mid(16, 4);
    if (signature == "GRAY")
        return IccModel::Gray;
    // Signatures are four bytes long, hence the blank.
    if (signature == "RGB ")
        return IccModel::Rgb;
    if (signature == "CMYK")
        return IccModel::Cmyk;
    return IccModel::Unknown;
}

std::optional<Color> rgbColor(const Components& values, const QByteArray& profile)
{
    if (values.size() != 3 && values.size() != 4)
        return std::nullopt;
    // Alpha is no part of the profile's colour space: it goes around the transform and is kept as
    // read.
    const double alpha = values.size() == 4 ? values[3] : 1.0;
    if (!profile.isEmpty()) {
        const QColorSpace space = QColorSpace::fromIccProfile(profile);
        // A profile that Qt cannot use is not an error; the components are then read as if there
        // were none.
        if (space.isValid()) {
            const QColorTransform transform = space.transformationToColorSpace(QColorSpace::SRgb);
            const QColor converted =
                transform.map(QColor::fromRgbF(unitChannel(values[0]), unitChannel(values[1]), unitChannel(values[2])));
            return Color::fromSrgb(converted.redF(), converted.greenF(), converted.blueF(), alpha);
        }
    }
    return colorforms::srgbFromComponents(values);
}

std::optional<Color> fromText(const ArchivedObject& color, const QString& key,
                              std::optional<Color> (*make)(std::span<const double>))
{
    const std::optional<Components> values = parseComponents(color.data(key));
    return values ? make(*values) : std::nullopt;
}

std::optional<Color> componentColor(const Components& values, const QByteArray& profile)
{
    // A recognised profile decides how the numbers are read. Otherwise their count does: one or
    // two are a white level and perhaps alpha, three or four are RGB and perhaps alpha, and five
    // are refused by rgbColor().
    switch (iccModel(profile)) {
    case IccModel::Gray:
        return colorforms::whiteFromComponents(values);
    case IccModel::Rgb:
        return rgbColor(values, profile);
    case IccModel::Cmyk:
        return colorforms::cmykFromComponents(values);
    case IccModel::Unknown:
        break;
    }
    return values.size() <= 2 ? colorforms::whiteFromComponents(values) : rgbColor(values, profile);
}

std::optional<Color> decodeColor(const ArchivedObject& color)
{
    const qint64 space = color.integer(QStringLiteral("NSColorSpace"));
    // A catalogue colour is decoded from the colour object nested under its "NSColor" key; without
    // one there is no colour.
    if (space == kCatalog) {
        const ArchivedObject fallback = color.object(QStringLiteral("NSColor"));
        return fallback.isKindOf(kColorClass) ? decodeColor(fallback) : std::nullopt;
    }
    const ArchivedObject customSpace = color.object(QStringLiteral("NSCustomColorSpace"));
    const QByteArray profile =
        customSpace.isKindOf(kColorSpaceClass) ? customSpace.data(QStringLiteral("NSICC")) : QByteArray();

    const QString rgbKey = QStringLiteral("NSRGB");
    const QString whiteKey = QStringLiteral("NSWhite");
    // The component-based space number does not tell RGB from white, so the key that is present
    // decides, with NSRGB tried first. Once a key has been chosen, unreadable text gives no
    // colour; no other key is tried.
    if ((space == kCalibratedRgb || space == kDeviceRgb || space == kComponentBased) && color.contains(rgbKey)) {
        const std::optional<Components> values = parseComponents(color.data(rgbKey));
        return values ? rgbColor(*values, profile) : std::nullopt;
    }
    if ((space == kCalibratedWhite || space == kDeviceWhite || space == kComponentBased) && color.contains(whiteKey))
        return fromText(color, whiteKey, colorforms::whiteFromComponents);
    if (space == kDeviceCmyk && color.contains(QStringLiteral("NSCMYK")))
        return fromText(color, QStringLiteral("NSCMYK"), colorforms::cmykFromComponents);

    const QString componentsKey = QStringLiteral("NSComponents");
    // The last resort, as plain components have a meaning only together with a colour space
    // object.
    if (color.contains(componentsKey) && customSpace.isKindOf(kColorSpaceClass)) {
        const std::optional<Components> values = parseComponents(color.data(componentsKey));
        return values ? componentColor(*values, profile) : std::nullopt;
    }
    return std::nullopt;
}

ColorUnarchiveResult result(ColorUnarchiveStatus status, const Color& color, const QByteArray& data,
                            const QString& error = {})
{
    return ColorUnarchiveResult {status, color.withArchivedData(data), error};
}

} // namespace

QByteArray archiveColor(const Color& color)
{
    // Takes precedence over the components, so a colour that was decoded only roughly or not at
    // all is saved as it was.
    if (!color.archivedData().isEmpty())
        return color.archivedData();

    ArchivedObject object(kColorClass);
    if (color.model() == Color::Model::Gray) {
        object.insert(QStringLiteral("NSColorSpace"), kCalibratedWhite);
        // An alpha of exactly 1 is left out: opaque white is "1", half-transparent white "1 0.5",
        // each followed by a NUL.
        object.insert(QStringLiteral("NSWhite"),
                      color.alpha() == 1.0 ? componentText({color.red()}, true)
                                           : componentText({color.red(), color.alpha()}, true));
    } else {
        object.insert(QStringLiteral("NSColorSpace"), kDeviceRgb);
        object.insert(QStringLiteral("NSRGB"),
                      color.alpha() == 1.0
                          ? componentText({color.red(), color.green(), color.blue()}, true)
                          : componentText({color.red(), color.green(), color.blue(), color.alpha()}, true));
        // Unlike NSRGB, this text always includes alpha and has no NUL. decodeColor() does not get
        // to it for archives written here, as it finds NSRGB first.
        object.insert(QStringLiteral("NSComponents"),
                      componentText({color.red(), color.green(), color.blue(), color.alpha()}, false));
        ArchivedObject srgb(kColorSpaceClass);
        srgb.insert(QStringLiteral("NSID"), kSrgbSpaceId);
        object.insert(QStringLiteral("NSCustomColorSpace"), QVariant::fromValue(srgb));
    }
    KeyedArchiver archiver;
    archiver.encodeRootObject(QVariant::fromValue(object));
    return archiver.encodedData();
}

ColorUnarchiveResult unarchiveColor(const QByteArray& data, const ArchiveLimits& limits)
{
    const KeyedUnarchiver unarchiver(data, limits);
    // Failure means that the archive could not be read; NoColor means that it was read but holds
    // no colour this code can decode. Both show black.
    if (!unarchiver.isValid())
        return result(ColorUnarchiveStatus::Failure, Color::black(), data, unarchiver.errorString());

    // The colour space class must be allowed too, as it occurs inside a colour. It is thereby also
    // accepted as the root, which the class check below turns into NoColor.
    const KeyedDecodeResult root = unarchiver.decodeRootObject({kColorClass, kColorSpaceClass});
    switch (root.status) {
    case KeyedDecodeResult::Status::Failed:
        return result(ColorUnarchiveStatus::Failure, Color::black(), data, root.error);
    case KeyedDecodeResult::Status::Nil:
    case KeyedDecodeResult::Status::Refused:
        return result(ColorUnarchiveStatus::NoColor, Color::black(), data);
    case KeyedDecodeResult::Status::Value:
        break;
    }
    const ArchivedObject object = root.value.value<ArchivedObject>();
    if (!object.isKindOf(kColorClass))
        return result(ColorUnarchiveStatus::NoColor, Color::black(), data);
    if (const std::optional<Color> color = decodeColor(object))
        return result(ColorUnarchiveStatus::Color, *color, data);
    return result(ColorUnarchiveStatus::NoColor, Color::black(), data);
}

} // namespace wux
