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
// The name is written in the Western order "prefix given middle family suffix" whatever the
// locale or script: one space between parts, parts that are empty or blank left out, each part
// trimmed of surrounding white space and otherwise taken as it is (so escapes pass through). The
// nickname is not part of the full name. No comma is put before the suffix.
class PersonNameFormatter
{
public:
    static QString fullName(const PersonNameComponents& name);
    // The full name, or the trimmed organisation when the name has no part.
    static QString fullName(const PersonNameComponents& name, const QString& organization);
};

} // namespace wux
