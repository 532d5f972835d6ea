/*
 * Prepares contact values for MECARD and vCard texts in two steps: stripped trims and filters by
 * code point, then the reserved characters get their backslashes. The vCard functions differ only
 * in the character they let stripped keep. Escaping comes last, so that it works on the text that
 * is really written.
 */
#include "content/CardValueCleaning.h"

#include <QList>
#include <QStringView>

namespace wux {

namespace {

bool isBlank(char32_t c)
{
    // Tabs are control characters in Unicode, so the space category alone would miss them. Line
    // feeds are not blanks and stay at the ends unless removed as control characters.
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

bool isControl(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

// Trims blanks, then removes control characters except `kept`; works on code points, so format
// characters outside the basic plane (tags, musical format marks) go too.
QString stripped(const QString& text, char32_t kept)
{
    const QList<uint> points = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = points.size();
    while (begin < end && isBlank(points[begin]))
        ++begin;
    while (end > begin && isBlank(points[end - 1]))
        --end;
    QString result;
    result.reserve(end - begin);
    for (qsizetype i = begin; i < end; ++i) {
        const char32_t c = points[i];
        // The kept character is tested first, since a line feed is itself a control character.
        if (c == kept || !isControl(c))
            result.append(QStringView(QChar::fromUcs4(c)));
    }
    return result;
}

// Lies above U+10FFFF, the last code point, so it equals no character of a text.
constexpr char32_t kNothingKept = 0xFFFFFFFF;

QString escapedVCard(const QString& text, char32_t kept)
{
    QString value = stripped(text, kept);
    if (value.isEmpty())
        return {};
    // The backslash goes first, or those added below would be doubled: "A;B" must become "A\;B",
    // not "A\\;B".
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u';', QStringLiteral("\\;"));
    value.replace(u',', QStringLiteral("\\,"));
    value.replace(u'\n', QStringLiteral("\\n"));
    return value;
}

} // namespace

QString mecardEscaped(const QString& text)
{
    QString value = stripped(text, kNothingKept);
    if (value.isEmpty())
        return {};
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u';', QStringLiteral("\\;"));
    value.replace(u':', QStringLiteral("\\:"));
    return value;
}

QString vCardEscaped(const QString& text)
{
    return escapedVCard(text, U'\n');
}

QString vCardEscapedLine(const QString& text)
{
    return escapedVCard(text, kNothingKept);
}

} // namespace wux
