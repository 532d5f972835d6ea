/*
 * Replaces characters outside a permitted ASCII set with escapes of their UTF-8 bytes. Both public
 * encoders run the same loop and differ only in whether an existing escape is copied or has its
 * "%" encoded again. The sets are immutable values built from the unreserved characters plus
 * extras, and encodedQuery() applies the strictest of them to item values.
 */
#include "PercentEncoding.h"

#include <QByteArray>

namespace wux {

namespace {

constexpr char16_t unreservedCharacters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";

AllowedCharacters unreservedWith(QStringView extra)
{
    return AllowedCharacters(unreservedCharacters).with(extra);
}

bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

bool beginsEscape(QStringView text, qsizetype i)
{
    // The bounds test must precede the digit reads: in "%4" at the end of a text there is no
    // second digit to look at.
    return text[i] == u'%' && i + 2 < text.size() && isHexDigit(text[i + 1].unicode()) &&
        isHexDigit(text[i + 2].unicode());
}

// Expects one UTF-16 unit or one whole surrogate pair. "é" has the bytes C3 A9 and gives "%C3%A9".
void appendEscapes(QString& out, QStringView piece)
{
    static const char16_t hex[] = u"0123456789ABCDEF";
    // A lone surrogate has no UTF-8 form; it stands for U+FFFD, as in a decoded text.
    const bool lone = piece.size() == 1 && QChar::isSurrogate(piece[0].unicode());
    const QByteArray utf8 = lone ? QByteArray("\xEF\xBF\xBD") : piece.toUtf8();
    for (const char byte : utf8) {
        // char may be signed; without the cast a byte above 7F could be negative and index outside
        // the digit table.
        const auto b = static_cast<unsigned char>(byte);
        out += u'%';
        out += QChar(hex[b >> 4]);
        out += QChar(hex[b & 0xf]);
    }
}

QString encode(QStringView text, const AllowedCharacters& allowed, bool keepEscapes)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t c = text[i].unicode();
        // The set is asked first, so an escape is looked for only when "%" itself is not
        // permitted.
        if (allowed.contains(c)) {
            out += QChar(c);
            ++i;
        } else if (keepEscapes && beginsEscape(text, i)) {
            // The three characters are copied unchanged, including lower-case digits: "%2f" stays
            // "%2f", whereas without keepEscapes it becomes "%252f".
            out += text.mid(i, 3);
            i += 3;
        } else {
            // Both halves of a pair must be converted together. U+1F600 gives "%F0%9F%98%80";
            // taken singly, each half would count as lone and give U+FFFD.
            const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            const qsizetype length = pair ? 2 : 1;
            appendEscapes(out, text.mid(i, length));
            i += length;
        }
    }
    return out;
}

} // namespace

AllowedCharacters::AllowedCharacters(QStringView characters)
{
    // Characters outside ASCII are dropped silently; bitset::set() would throw for an index of 128
    // or more.
    for (const QChar c : characters)
        if (c.unicode() < 128)
            m_ascii.set(c.unicode());
}

AllowedCharacters AllowedCharacters::with(QStringView characters) const
{
    // Works on a copy, so a shared static set is never altered by deriving another from it.
    AllowedCharacters result = *this;
    result.m_ascii |= AllowedCharacters(characters).m_ascii;
    return result;
}

AllowedCharacters AllowedCharacters::without(QStringView characters) const
{
    AllowedCharacters result = *this;
    result.m_ascii &= ~AllowedCharacters(characters).m_ascii;
    return result;
}

AllowedCharacters AllowedCharacters::unreserved()
{
    return AllowedCharacters(unreservedCharacters);
}

AllowedCharacters AllowedCharacters::urlFragment()
{
    return unreservedWith(u"!$&'()*+,;=:@/?");
}

AllowedCharacters AllowedCharacters::urlHost()
{
    return unreservedWith(u"!$&'()*+,;=:[]");
}

AllowedCharacters AllowedCharacters::urlPassword()
{
    return unreservedWith(u"!$&'()*+,;=");
}

AllowedCharacters AllowedCharacters::urlPath()
{
    return unreservedWith(u"!$&'()*+,=:@/");
}

AllowedCharacters AllowedCharacters::urlQuery()
{
    return unreservedWith(u"!$&'()*+,;=:@/?");
}

AllowedCharacters AllowedCharacters::urlUser()
{
    return unreservedWith(u"!$&'()*+,;=");
}

QString percentEncoded(const QString& text, const AllowedCharacters& allowed)
{
    return encode(text, allowed, false);
}

QString percentEncodedKeepingEscapes(const QString& text, const AllowedCharacters& allowed)
{
    return encode(text, allowed, true);
}

QString encodedQuery(const QList<QueryItem>& items)
{
    static const AllowedCharacters allowed = AllowedCharacters::unreserved();
    QString query;
    for (const QueryItem& item : items) {
        // An empty query reliably means the first item, since even an item with no name and no
        // value adds "=".
        if (!query.isEmpty())
            query += u'&';
        // The name is written unescaped, so the caller must pass one that is already fit for a
        // query. Items ("a", "1+1") and ("b", "") give "a=1%2B1&b=".
        query += item.name;
        query += u'=';
        query += percentEncoded(item.value, allowed);
    }
    return query;
}

} // namespace wux
