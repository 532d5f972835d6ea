#include "PhoneNumberFormatter.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <string>

namespace wux {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace {

// The library's name of a region it cannot tell.
constexpr char kUnknownRegion[] = "ZZ";

} // namespace

PhoneNumberFormatter::PhoneNumberFormatter(const QLocale& locale, QObject* parent)
    : QObject(parent)
    , m_defaultRegion(defaultRegionForLocale(locale))
    , m_currentRegion(m_defaultRegion)
{
}

PhoneNumberFormatter::~PhoneNumberFormatter() = default;

QString PhoneNumberFormatter::defaultRegionForLocale(const QLocale& locale)
{
    const QString code = QLocale::territoryToCode(locale.territory()).toUpper();
    const bool twoLetters =
        code.size() == 2 && code[0] >= u'A' && code[0] <= u'Z' && code[1] >= u'A' && code[1] <= u'Z';
    return twoLetters ? code : QStringLiteral("US");
}

void PhoneNumberFormatter::setDefaultRegion(const QString& region)
{
    m_defaultRegion = region;
    Q_EMIT defaultRegionChanged();
}

QString PhoneNumberFormatter::recognizeRegion(const QString& number)
{
    const PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
    const std::string defaultRegion = m_defaultRegion.toStdString();
    PhoneNumber parsed;
    if (util->Parse(number.toStdString(), defaultRegion, &parsed) != PhoneNumberUtil::NO_PARSING_ERROR)
        return m_currentRegion;
    std::string region;
    util->GetRegionCodeForNumber(parsed, &region);
    if (region.empty() || region == kUnknownRegion) {
        // Too short to tell the regions of one calling code apart: the default region when it has
        // that code (a national number typed on), else the code's main region.
        if (util->GetCountryCodeForRegion(defaultRegion) == parsed.country_code())
            region = defaultRegion;
        else
            util->GetRegionCodeForCountryCode(parsed.country_code(), &region);
    }
    if (!region.empty() && region != kUnknownRegion)
        m_currentRegion = QString::fromStdString(region);
    return m_currentRegion;
}

} // namespace wux
