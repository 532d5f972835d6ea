/*
 * Decides whether a text is too long for a QR code, and which limit to report. One pass over the
 * code points sorts the text into a class, the class gives the limit, and the user-perceived
 * characters are counted against it. A second test measures UTF-8 bytes for texts the symbol's
 * compact sets cannot express. Cheap length comparisons come before both counts, so short texts
 * skip them.
 */
#include "TextCapacity.h"

#include <QTextBoundaryFinder>

namespace wux {

namespace {

// Calls `visit` with each code point of the text until it returns false.
template <typename Visitor> void forEachCodePoint(const QString& text, Visitor visit)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = text[i].unicode();
        // Joins a surrogate pair into one code point, D83D DE00 into 1F600, and steps over its
        // second half. An unpaired surrogate is visited as it is.
        if (QChar::isHighSurrogate(c) && i + 1 < size && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        if (!visit(c))
            return;
    }
}

bool isAlphanumericSymbol(char32_t c)
{
    switch (c) {
    case U' ':
    case U'$':
    case U'%':
    case U'*':
    case U'+':
    case U'-':
    case U'.':
    case U'/':
    case U':':
        return true;
    default:
        return false;
    }
}

struct TextClass
{
    bool numeric = true;
    bool alphanumeric = true;
    // Every character lies in the symbol's own numeric or alphanumeric set (ASCII only).
    bool encodableWithoutBytes = true;
};

TextClass classify(const QString& text)
{
    TextClass result;
    forEachCodePoint(text, [&result](char32_t c) {
        const QChar::Category category = QChar::category(c);
        const bool digit = category == QChar::Number_DecimalDigit;
        const bool upper = category == QChar::Letter_Uppercase || category == QChar::Letter_Titlecase;
        result.numeric = result.numeric && digit;
        result.alphanumeric = result.alphanumeric && (digit || upper || isAlphanumericSymbol(c));
        const bool asciiSet = (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || isAlphanumericSymbol(c);
        result.encodableWithoutBytes = result.encodableWithoutBytes && asciiSet;
        // Once both flags are false the result is settled, since a text that is not alphanumeric
        // is not numeric either. "Ä" clears just the second flag, so the pass goes on.
        return result.alphanumeric || result.encodableWithoutBytes;
    });
    return result;
}

int limitOf(const TextClass& textClass)
{
    if (textClass.numeric)
        return kNumericCapacity;
    if (textClass.alphanumeric)
        return kAlphanumericCapacity;
    return kByteCapacity;
}

qsizetype graphemeCount(const QString& text, qsizetype stopAfter)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Stops at stopAfter + 1, which is enough to show that the limit is passed without walking
    // through a huge text.
    while (finder.toNextBoundary() >= 0 && count <= stopAfter)
        ++count;
    return count;
}

qsizetype utf8Length(const QString& text)
{
    qsizetype length = 0;
    forEachCodePoint(text, [&length](char32_t c) {
        length += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        return true;
    });
    return length;
}

} // namespace

int capacityLimit(const QString& text)
{
    return limitOf(classify(text));
}

std::optional<int> exceededCapacityLimit(const QString& text)
{
    const TextClass textClass = classify(text);
    const int limit = limitOf(textClass);
    // Every character is at least one UTF-16 unit, so a shorter text cannot exceed the limit.
    if (text.size() > limit && graphemeCount(text, limit) > limit)
        return limit;
    // One UTF-16 unit takes at most three bytes in UTF-8, so up to 984 units (2952 bytes) need no
    // count. 1500 Arabic-Indic digits class as numeric, far below 7089, yet take 3000 bytes and
    // exceed the byte capacity.
    if (!textClass.encodableWithoutBytes && text.size() * 3 > kByteCapacity && utf8Length(text) > kByteCapacity)
        return kByteCapacity;
    return std::nullopt;
}

} // namespace wux
