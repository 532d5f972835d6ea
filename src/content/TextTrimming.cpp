/*
 * Strips characters from the ends of a text, or drops line breaks anywhere in it. The two trimming
 * functions share one template and differ only in the predicate they pass; withoutLineBreaks()
 * goes by isLineBreak() instead, one code point at a time.
 */
#include "TextTrimming.h"

#include <QList>

#include <string>

namespace wux {

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isBlankOrLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    // These are control characters by category, so the separator test below would miss them.
    if (u == u'\t' || (u >= 0x0a && u <= 0x0d) || u == 0x85)
        return true;
    const QChar::Category category = c.category();
    return category == QChar::Separator_Space || category == QChar::Separator_Line ||
        category == QChar::Separator_Paragraph;
}

// All these characters lie in the Basic Multilingual Plane, so code units can be tested one by one.
template <typename Predicate> QString trimmed(const QString& text, Predicate isTrimmed)
{
    // For " a b " the loops stop at begin 1 and end 4, which gives "a b". When every character is
    // trimmed, begin meets end and the result is empty.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text[begin]))
        ++begin;
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString trimmedSpacesAndTabs(const QString& text)
{
    return trimmed(text, isSpaceOrTab);
}

QString trimmedBlanksAndLineBreaks(const QString& text)
{
    return trimmed(text, isBlankOrLineBreak);
}

bool isLineBreak(char32_t c)
{
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

QString withoutLineBreaks(const QString& text)
{
    std::u32string kept;
    for (const char32_t c : text.toUcs4())
        if (!isLineBreak(c))
            kept.push_back(c);
    return QString::fromUcs4(kept.data(), qsizetype(kept.size()));
}

} // namespace wux
