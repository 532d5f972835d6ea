#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace wux {

// The meaning of a phone number's label, as the address book knows it.
enum class PhoneLabel {
    None,
    Work,
    Home,
    Mobile,
    Main,
    IPhone,
    HomeFax,
    WorkFax,
    OtherFax,
    Pager,
    Other,
    Custom, // the text is in VCardPhoneNumber::customLabel
};

struct VCardPhoneNumber
{
    QString number;
    PhoneLabel label = PhoneLabel::None;
    QString customLabel;

    bool operator==(const VCardPhoneNumber&) const = default;
};

struct VCardSocialProfile
{
    QString service; // as written in the card ("twitter", "Skype", "xmpp"), may be empty
    QString userName;
    QString url; // empty when the card gives only a user name

    bool operator==(const VCardSocialProfile&) const = default;
};

struct VCardPostalAddress
{
    QString street; // street, extended address and post-office box, one per line
    QString city;
    QString state;
    QString postalCode;
    QString country;
    QString isoCountryCode;

    bool operator==(const VCardPostalAddress&) const = default;
};

// One contact read from vCard data: the values as the card holds them, unescaped and decoded,
// neither trimmed nor cleaned. Lists keep the order of the card.
struct VCardContact
{
    QString namePrefix;
    QString givenName;
    QString middleName;
    QString familyName;
    QString nameSuffix;
    QString nickname;
    QString phoneticGivenName;
    QString phoneticMiddleName;
    QString phoneticFamilyName;
    QString formattedName; // the FN line

    QString organizationName;
    QString jobTitle;

    std::vector<VCardPhoneNumber> phoneNumbers;
    QStringList emailAddresses;
    QStringList urlAddresses;
    std::vector<VCardSocialProfile> socialProfiles;
    std::vector<VCardPostalAddress> postalAddresses;
    QString note;

    bool operator==(const VCardContact&) const = default;
};

} // namespace wux
