/*
 * Converts colours between floating-point components, QColor and hexadecimal text. Components are
 * stored as given, also outside 0 to 1; limits are applied only on the way out, by channelByte()
 * for hex text and by toQColor() for QColor. The methods that attach archived bytes or kept text
 * return a copy and leave the components alone.
 */
#include "Color.h"

#include <QFloat16>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace wux {

namespace {

// One channel as an 8-bit value: rounded, halves away from zero, then clamped.
std::uint32_t channelByte(double component)
{
    // NaN and minus infinity give 0, plus infinity 255.
    if (!std::isfinite(component))
        return component > 0 ? 255u : 0u;
    // 0.5 becomes 127.5 and then 128. The range is checked before the cast, as casting a double
    // that does not fit is undefined.
    const double rounded = std::round(component * 255.0);
    if (rounded <= 0.0)
        return 0u;
    if (rounded >= 255.0)
        return 255u;
    return static_cast<std::uint32_t>(rounded);
}

QString hexDigits(std::uint32_t value, int digits)
{
    // Leading zeros are filled in: pure blue is 0xff and gives "#0000ff" with six digits.
    return QStringLiteral("#") + QString::number(value, 16).rightJustified(digits, QLatin1Char('0'));
}

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

Color Color::fromSrgb(double red, double green, double blue, double alpha)
{
    Color c;
    c.m_red = red;
    c.m_green = green;
    c.m_blue = blue;
    c.m_alpha = alpha;
    c.m_model = Model::Rgb;
    return c;
}

Color Color::fromWhite(double white, double alpha)
{
    Color c;
    // With all three equal, red() can serve as the white level when the colour is archived.
    c.m_red = c.m_green = c.m_blue = white;
    c.m_alpha = alpha;
    c.m_model = Model::Gray;
    return c;
}

Color Color::fromQColor(const QColor& color)
{
    // Components outside 0..1 survive only in the extended form; others convert at 16 bits.
    const QColor extended = color.toExtendedRgb();
    const auto inRange = [](float c) { return c >= 0.0f && c <= 1.0f; };
    const bool narrow = inRange(extended.redF()) && inRange(extended.greenF()) && inRange(extended.blueF());
    const QColor rgb = narrow ? color.toRgb() : extended;
    return fromSrgb(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

Color Color::fromHexString(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype i = trimmed.startsWith(QLatin1Char('#')) ? 1 : 0;
    // Only the low 24 bits are used, so longer texts simply shift older digits out.
    std::uint32_t number = 0;
    for (; i < trimmed.size(); ++i) {
        const int digit = hexDigitValue(trimmed.at(i));
        if (digit < 0)
            break;
        // Each digit moves the earlier ones up by four bits: "1234567" leaves 0x234567. Shorter
        // text fills the low end, so "f00" is 0x000f00, a dark green, and not the three-digit
        // short form of red.
        number = ((number << 4) | static_cast<std::uint32_t>(digit)) & 0xffffffu;
    }
    return fromSrgb(((number >> 16) & 0xff) / 255.0, ((number >> 8) & 0xff) / 255.0, (number & 0xff) / 255.0, 1.0);
}

bool Color::isFinite() const
{
    return std::isfinite(m_red) && std::isfinite(m_green) && std::isfinite(m_blue) && std::isfinite(m_alpha);
}

QColor Color::toQColor() const
{
    // One component that is not finite turns the whole colour into opaque black.
    if (!isFinite())
        return QColor(Qt::black);
    // QColor keeps components outside 0..1 as 16-bit floats; larger ones would become infinite.
    const auto component = [](double value) {
        const double largest = double(std::numeric_limits<qfloat16>::max());
        return static_cast<float>(std::clamp(value, -largest, largest));
    };
    return QColor::fromRgbF(component(m_red), component(m_green), component(m_blue), static_cast<float>(m_alpha));
}

QString Color::hexStringWithAlpha() const
{
    // Red takes the highest byte and alpha the lowest: red at alpha 0.5 gives "#ff000080".
    const std::uint32_t value =
        (channelByte(m_red) << 24) | (channelByte(m_green) << 16) | (channelByte(m_blue) << 8) | channelByte(m_alpha);
    return hexDigits(value, 8);
}

QString Color::toHexString() const
{
    const std::uint32_t value = (channelByte(m_red) << 16) | (channelByte(m_green) << 8) | channelByte(m_blue);
    return hexDigits(value, 6);
}

Color Color::withArchivedData(const QByteArray& data) const
{
    Color c = *this;
    c.m_archivedData = data;
    return c;
}

Color Color::withKeptHexText(const QString& text) const
{
    Color c = *this;
    c.m_keptHexText = text;
    return c;
}

} // namespace wux
