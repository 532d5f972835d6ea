#pragma once

#include <QString>

namespace wux {

// The parts of a person's name.
struct PersonNameComponents
{
    QString namePrefix;
    QString givenName;
    QString middleName;
    QString familyName;
    QString nameSuffix;
    QString nickname;
};

// The full name of a person as one line of text.
//
// A name written in Han, Kana or Hangul takes the order "family middle given" with no space between
// them ("王小明"); every other name the Western order "prefix given middle family suffix" with one
// space between parts. Prefix and suffix stand before and after, joined without a space only where
// they too are Han, Kana or Hangul next to such a part. Parts that are empty or blank are left out,
// each part is trimmed of surrounding white space and otherwise taken as it is (so escapes pass
// through). The nickname is not part of the full name. No comma is put before the suffix.
class PersonNameFormatter
{
public:
    static QString fullName(const PersonNameComponents& name);
    // The full name, or the trimmed organisation when the name has no part.
    static QString fullName(const PersonNameComponents& name, const QString& organization);
};

} // namespace wux
