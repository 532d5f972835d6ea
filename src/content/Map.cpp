#include "Map.h"

#include "platform/JsonRecord.h"

#include <QJsonArray>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace wux {

namespace {

constexpr int fractionDigits = 6;

// Rounds the decimal digits of `value` to six fraction digits, halves to even. The digits are
// the shortest ones that read back as `value`, so 0.1234565 rounds as the decimal it looks like.
// Gives no text for a number that is not finite. A negative number keeps its sign also when it
// rounds to zero ("-0"), as the platform's number formatter writes it.
QString formattedDegrees(double value)
{
    if (!std::isfinite(value))
        return {};
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);

    // "-d.ddde+XX": the sign, the digits and the exponent of the first digit.
    const bool negative = scientific.front() == '-';
    const std::size_t exponentAt = scientific.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < exponentAt; ++i)
        if (scientific[i] != '.')
            digits += scientific[i];
    const long exponent = std::stol(scientific.substr(exponentAt + 1));

    // The digits kept, as a whole number of millionths.
    const long kept = exponent + 1 + fractionDigits;
    std::string millionths;
    if (kept > 0) {
        const auto keptSize = static_cast<std::size_t>(kept);
        if (keptSize >= digits.size()) {
            millionths = digits + std::string(keptSize - digits.size(), '0');
        } else {
            millionths = digits.substr(0, keptSize);
            const char first = digits[keptSize];
            const bool moreAfter = digits.find_first_not_of('0', keptSize + 1) != std::string::npos;
            const bool oddBefore = (millionths.back() - '0') % 2 == 1;
            if (first > '5' || (first == '5' && (moreAfter || oddBefore))) {
                std::size_t i = millionths.size();
                while (i > 0 && millionths[i - 1] == '9')
                    millionths[--i] = '0';
                if (i == 0)
                    millionths.insert(millionths.begin(), '1');
                else
                    ++millionths[i - 1];
            }
        }
    } else if (kept == 0) {
        // Only the first digit decides: a half rounds to the even 0.
        const bool moreAfter = digits.find_first_not_of('0', 1) != std::string::npos;
        millionths = (digits[0] > '5' || (digits[0] == '5' && moreAfter)) ? "1" : "0";
    } else {
        millionths = "0";
    }

    if (millionths.size() <= std::size_t(fractionDigits))
        millionths.insert(0, std::size_t(fractionDigits) + 1 - millionths.size(), '0');
    std::string text = millionths.substr(0, millionths.size() - fractionDigits);
    std::string fraction = millionths.substr(millionths.size() - fractionDigits);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    if (!fraction.empty())
        text += '.' + fraction;
    if (negative)
        text.insert(text.begin(), '-');
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

QString Map::degreesText(double value)
{
    const QString text = formattedDegrees(value);
    return text.isEmpty() ? u"0"_s : text;
}

Map::Map(QObject* parent)
    : ContentItem(parent)
{
}

void Map::setCoordinate(const QPointF& coordinate)
{
    // A non-finite number has no stored form and would make the document unsaveable.
    if (!std::isfinite(coordinate.x()) || !std::isfinite(coordinate.y()))
        return;
    m_coordinate = coordinate;
    Q_EMIT coordinateChanged();
    postChange();
}

QString Map::qrString() const
{
    return u"geo:"_s + degreesText(m_coordinate.x()) + u',' + degreesText(m_coordinate.y());
}

QString Map::description() const
{
    // printf rounding: the exact binary value, halves to even.
    char buffer[700];
    const int length = std::snprintf(buffer, sizeof buffer, "%.0f, %.0f", m_coordinate.x(), m_coordinate.y());
    return QString::fromLatin1(buffer, qBound(0, length, int(sizeof buffer) - 1));
}

json::Object Map::encode() const
{
    return {{u"coordinate"_s, json::Array {m_coordinate.x(), m_coordinate.y()}}};
}

std::unique_ptr<Map> Map::decode(JsonRecord& record)
{
    const QString key = u"coordinate"_s;
    std::optional<QPointF> coordinate;
    if (!record.failed()) {
        if (!record.has(key)) {
            record.fail(key, record.object().contains(key) ? u"the value is null"_s : u"the key is missing"_s);
        } else {
            const QJsonValue value = record.object().value(key);
            const QJsonArray pair = value.toArray();
            const bool valid = value.isArray() && pair.size() == 2 && pair[0].isDouble() && pair[1].isDouble() &&
                std::isfinite(pair[0].toDouble()) && std::isfinite(pair[1].toDouble());
            if (valid)
                coordinate = QPointF(pair[0].toDouble(), pair[1].toDouble());
            else
                record.fail(key, u"expected a point (an array of two numbers)"_s);
        }
    }
    if (record.failed())
        return nullptr;
    auto map = std::make_unique<Map>();
    map->m_coordinate = *coordinate;
    return map;
}

} // namespace wux
