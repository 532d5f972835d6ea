#include "platform/PersonNameFormatter.h"

#include <QStringList>

namespace wux {

QString PersonNameFormatter::fullName(const PersonNameComponents& name)
{
    QStringList parts;
    for (const QString* part :
         {&name.namePrefix, &name.givenName, &name.middleName, &name.familyName, &name.nameSuffix}) {
        const QString trimmed = part->trimmed();
        if (!trimmed.isEmpty())
            parts.append(trimmed);
    }
    return parts.join(u' ');
}

QString PersonNameFormatter::fullName(const PersonNameComponents& name, const QString& organization)
{
    const QString full = fullName(name);
    return full.isEmpty() ? organization.trimmed() : full;
}

} // namespace wux
