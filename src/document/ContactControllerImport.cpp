/*
 * Carries the fields of an archived contact editor over into a new Contact. readValues() copies
 * the texts and the format number into members, and makeItem() then spreads them over the contact
 * and its name, phone and address parts. Called before readValues(), makeItem() would have no
 * archived values to pass on.
 */
#include "ContactControllerImport.h"

#include "content/Contact.h"

namespace wux {

namespace {

constexpr qint64 kNoLabel = 0;
constexpr qint64 kCellLabel = 2;

} // namespace

void ContactControllerImport::readValues()
{
    // The keys are the names used inside the archives, so their spelling has to stay even if a
    // member is renamed.
    m_company = textValue(QStringLiteral("kContactControllerCompanyTextField"));
    m_jobtitle = textValue(QStringLiteral("kContactControllerJobtitleTextField"));
    m_firstname = textValue(QStringLiteral("kContactControllerFirstnameTextField"));
    m_lastname = textValue(QStringLiteral("kContactControllerLastnameTextField"));
    m_street = textValue(QStringLiteral("kContactControllerStreetTextField"));
    m_city = textValue(QStringLiteral("kContactControllerCityTextField"));
    m_zip = textValue(QStringLiteral("kContactControllerZipTextField"));
    m_state = textValue(QStringLiteral("kContactControllerStateTextField"));
    m_country = textValue(QStringLiteral("kContactControllerCountryTextField"));
    m_phone = textValue(QStringLiteral("kContactControllerPhoneTextField"));
    m_mobile = textValue(QStringLiteral("kContactControllerMobileTextField"));
    m_fax = textValue(QStringLiteral("kContactControllerFaxTextField"));
    m_email = textValue(QStringLiteral("kContactControllerEmailTextField"));
    m_website = textValue(QStringLiteral("kContactControllerWebsiteTextField"));
    m_note = textValue(QStringLiteral("kContactControllerNoteTextField"));
    // The one number among the texts; makeItem() hands it on as the format type without checking
    // its range.
    m_format = integerValue(QStringLiteral("kContactControllerFormat"));
}

std::unique_ptr<Contact> ContactControllerImport::makeItem() const
{
    auto contact = std::make_unique<Contact>();
    contact->setCompany(m_company);
    contact->setJobTitle(m_jobtitle);
    contact->setEmail(m_email);
    contact->setWebsite(m_website);
    contact->setNote(m_note);
    contact->setFormatType(m_format);

    ContactNameComponents* name = contact->nameComponents();
    name->setGivenName(m_firstname);
    name->setFamilyName(m_lastname);

    // The three separate fields land in numbered slots: phone in 1, mobile in 2, fax in 3. Only
    // the first two are given a label type here; the third keeps the one a new Contact starts
    // with.
    ContactPhoneNumbers* numbers = contact->phoneNumbers();
    numbers->setPhone1(m_phone);
    numbers->setLabel1Type(kNoLabel);
    numbers->setPhone2(m_mobile);
    numbers->setLabel2Type(kCellLabel);
    numbers->setPhone3(m_fax);

    ContactAddress* address = contact->address();
    address->setStreet(m_street);
    address->setCity(m_city);
    address->setZip(m_zip);
    // The archived state is kept as the region of the address.
    address->setRegion(m_state);
    address->setCountry(m_country);
    return contact;
}

} // namespace wux
