#include "platform/PersonNameFormatter.h"

#include <QStringList>

namespace wux {

namespace {

bool isEastAsianScript(QChar::Script script)
{
    return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana ||
        script == QChar::Script_Hangul;
}

// A part written in Han, Kana or Hangul: at least one letter of those scripts and no letter of any
// other (marks, digits and shared signs such as the prolonged sound mark do not count).
bool isEastAsian(const QString& part)
{
    bool found = false;
    for (const char32_t c : part.toUcs4()) {
        if (!QChar::isLetter(c))
            continue;
        const QChar::Script script = QChar::script(c);
        if (isEastAsianScript(script))
            found = true;
        else if (script != QChar::Script_Common && script != QChar::Script_Inherited)
            return false;
    }
    return found;
}

// "family middle given", no space between neighbours that are both Han, Kana or Hangul.
QString eastAsianFullName(const QStringList& parts)
{
    QString full;
    bool previousEastAsian = false;
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        const bool eastAsian = isEastAsian(part);
        if (!full.isEmpty() && !(eastAsian && previousEastAsian))
            full += u' ';
        full += part;
        previousEastAsian = eastAsian;
    }
    return full;
}

} // namespace

QString PersonNameFormatter::fullName(const PersonNameComponents& name)
{
    const QString prefix = name.namePrefix.trimmed();
    const QString given = name.givenName.trimmed();
    const QString middle = name.middleName.trimmed();
    const QString family = name.familyName.trimmed();
    const QString suffix = name.nameSuffix.trimmed();

    bool eastAsian = false;
    for (const QString* part : {&family, &middle, &given}) {
        if (part->isEmpty())
            continue;
        eastAsian = isEastAsian(*part);
        if (!eastAsian)
            break;
    }
    if (eastAsian)
        return eastAsianFullName({prefix, family, middle, given, suffix});

    QStringList parts;
    for (const QString* part : {&prefix, &given, &middle, &family, &suffix})
        if (!part->isEmpty())
            parts.append(*part);
    return parts.join(u' ');
}

QString PersonNameFormatter::fullName(const PersonNameComponents& name, const QString& organization)
{
    const QString full = fullName(name);
    return full.isEmpty() ? organization.trimmed() : full;
}

} // namespace wux
