/*
 * Reads two coordinate texts from the older format and turns them into a map point, independent of
 * the user's locale. `readValues` must run before `makeItem`, or both texts are empty and the
 * point is 0, 0.
 */
#include "LocationControllerImport.h"

#include "content/Map.h"

#include <QPointF>

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace wux {

namespace {

// The "C" locale, so the user's decimal separator never applies.
locale_t posixLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

} // namespace

void LocationControllerImport::readValues()
{
    m_latitude = textValue(QStringLiteral("kLocationControllerLatitudeTextField"));
    m_longitude = textValue(QStringLiteral("kLocationControllerLongitudeTextField"));
}

double LocationControllerImport::coordinateValue(const QString& text)
{
    // `strtof_l` skips leading white space by itself, so such text has to be refused beforehand.
    if (text.isEmpty() || text.front().isSpace())
        return 0.0;
    const QByteArray bytes = text.toUtf8();
    const locale_t locale = posixLocale();
    if (!locale)
        return 0.0;
    char* end = nullptr;
    const float value = strtof_l(bytes.constData(), &end, locale);
    // The whole text must be consumed: "48.2" passes, while "48,2" stops at the comma and gives 0.
    if (end != bytes.constData() + bytes.size())
        return 0.0;
    return static_cast<double>(value);
}

std::unique_ptr<Map> LocationControllerImport::makeItem() const
{
    auto map = std::make_unique<Map>();
    map->setCoordinate(QPointF(coordinateValue(m_latitude), coordinateValue(m_longitude)));
    return map;
}

} // namespace wux
