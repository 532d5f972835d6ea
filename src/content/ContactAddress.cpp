/*
 * Keeps the five texts of a postal address and turns them into a MECARD field, a vCard line or a
 * JSON object. A setter passes its field to storeText, which swaps in the text, registers the old
 * one for undo, emits the field's signal and then calls partDidChange. The import constructor,
 * setValues and decode write m_values directly and register no undo. Both card writers clean the
 * values first and judge by the cleaned texts whether there is anything to write.
 */
#include "ContactAddress.h"

#include "CardValueCleaning.h"

#include "platform/JsonRecord.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace wux {

namespace {

// Keys shared by encode and decode. If one is renamed, records stored under the old key read that
// text as empty, without an error.
const QString kStreet = u"street"_s;
const QString kCity = u"city"_s;
const QString kZip = u"zip"_s;
const QString kRegion = u"region"_s;
const QString kCountry = u"country"_s;

} // namespace

ContactAddress::ContactAddress(QObject* parent)
    : ContentItem(parent)
{
}

ContactAddress::ContactAddress(const std::vector<VCardPostalAddress>& postalAddresses, QObject* parent)
    : ContentItem(parent)
{
    if (postalAddresses.empty())
        return;
    const VCardPostalAddress& first = postalAddresses.front();
    // Filled by position, so the order must follow Values: postal code before state. All five
    // members are QString, so a swap would still compile.
    m_values = {first.street, first.city, first.postalCode, first.state, first.country};
}

ContactAddress::~ContactAddress() = default;

// There is no test for an equal text: setting the same value again still registers an undo step
// and emits the signal. A null text is stored as an empty one.
void ContactAddress::storeText(QString& field, const QString& text, TextSetter setter, TextSignal changed)
{
    QString previous = std::exchange(field, text.isNull() ? u""_s : text);
    registerUndo(setter, std::move(previous));
    Q_EMIT(this->*changed)();
    partDidChange();
}

void ContactAddress::setStreet(const QString& street)
{
    storeText(m_values.street, street, &ContactAddress::setStreet, &ContactAddress::streetChanged);
}

void ContactAddress::setCity(const QString& city)
{
    storeText(m_values.city, city, &ContactAddress::setCity, &ContactAddress::cityChanged);
}

void ContactAddress::setZip(const QString& zip)
{
    storeText(m_values.zip, zip, &ContactAddress::setZip, &ContactAddress::zipChanged);
}

void ContactAddress::setRegion(const QString& region)
{
    storeText(m_values.region, region, &ContactAddress::setRegion, &ContactAddress::regionChanged);
}

void ContactAddress::setCountry(const QString& country)
{
    storeText(m_values.country, country, &ContactAddress::setCountry, &ContactAddress::countryChanged);
}

void ContactAddress::setValues(const Values& values)
{
    // All fields are in place before the first signal, so a slot that reads several of them sees
    // one consistent address.
    m_values = values;
    Q_EMIT streetChanged();
    Q_EMIT cityChanged();
    Q_EMIT zipChanged();
    Q_EMIT regionChanged();
    Q_EMIT countryChanged();
}

QString ContactAddress::mecardAddress() const
{
    const QString street = mecardEscaped(m_values.street);
    const QString city = mecardEscaped(m_values.city);
    const QString region = mecardEscaped(m_values.region);
    const QString zip = mecardEscaped(m_values.zip);
    const QString country = mecardEscaped(m_values.country);
    if (street.isEmpty() && city.isEmpty() && region.isEmpty() && zip.isEmpty() && country.isEmpty())
        return {};
    // The two leading commas stand for the empty post-office box and extended address.
    return u"ADR:,,"_s + street + u',' + city + u',' + region + u',' + zip + u',' + country + u';';
}

QString ContactAddress::vCardAddress() const
{
    const QString street = vCardEscaped(m_values.street);
    const QString city = vCardEscapedLine(m_values.city);
    const QString region = vCardEscapedLine(m_values.region);
    const QString zip = vCardEscapedLine(m_values.zip);
    const QString country = vCardEscapedLine(m_values.country);
    if (street.isEmpty() && city.isEmpty() && region.isEmpty() && zip.isEmpty() && country.isEmpty())
        return {};
    // Empty values keep their semicolons because a reader finds each part by position: street
    // "Main 1" and city "Bonn" alone give "ADR:;;Main 1;Bonn;;;".
    return u"ADR:;;"_s + street + u';' + city + u';' + region + u';' + zip + u';' + country + u"\r\n"_s;
}

json::Object ContactAddress::encode() const
{
    return {
        {kStreet, json::Value(street())}, {kCity, json::Value(city())},       {kZip, json::Value(zip())},
        {kRegion, json::Value(region())}, {kCountry, json::Value(country())},
    };
}

std::unique_ptr<ContactAddress> ContactAddress::decode(JsonRecord& record)
{
    auto part = std::make_unique<ContactAddress>();
    Values& values = part->m_values;
    values.street = record.string(kStreet).value_or(QString());
    values.city = record.string(kCity).value_or(QString());
    values.zip = record.string(kZip).value_or(QString());
    values.region = record.string(kRegion).value_or(QString());
    values.country = record.string(kCountry).value_or(QString());
    // value_or turns a wrongly typed value into an empty text just like a missing one, so only
    // this check tells them apart. The half-filled part is then discarded.
    if (record.failed())
        return nullptr;
    return part;
}

} // namespace wux
