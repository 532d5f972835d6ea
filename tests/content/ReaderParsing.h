#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <cctype>
#include <optional>

// Payload texts read back the way phone readers and banking apps read them, to check that the
// values typed come back. Written from the formats, independent of the code that writes them.
namespace wux::test {

// URL percent-decoding: %XX escapes give bytes read as UTF-8. As form decoders (ZXing's among them)
// do, "+" is read as a space. Nothing for a malformed escape or bytes that are not UTF-8.
inline std::optional<QString> percentDecoded(const QString& text)
{
    QByteArray bytes;
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%') {
            const QByteArray hex = utf8.mid(i + 1, 2);
            if (hex.size() != 2 || !std::isxdigit(uchar(hex[0])) || !std::isxdigit(uchar(hex[1])))
                return std::nullopt;
            bytes += QByteArray::fromHex(hex);
            i += 2;
        } else {
            bytes += c;
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

// A link with a query ("scheme:head?name=value&..."), split as RFC 6068 and BIP 21 readers do: at
// the first "?", the query at every "&", each item at its first "=", the values percent-decoded.
struct ReadQuery
{
    QString head;
    QStringList names;
    QHash<QString, QString> values;
    bool decoded = true; // every value decoded

    QString value(const QString& name) const { return values.value(name); }
};

inline ReadQuery readQuery(const QString& text)
{
    ReadQuery read;
    const qsizetype question = text.indexOf(u'?');
    read.head = text.left(question);
    if (question < 0)
        return read;
    for (const QString& item : text.mid(question + 1).split(u'&')) {
        const qsizetype equals = item.indexOf(u'=');
        const QString name = item.left(equals);
        const std::optional<QString> value = percentDecoded(equals < 0 ? QString() : item.mid(equals + 1));
        read.names.append(name);
        read.decoded = read.decoded && value.has_value();
        read.values.insert(name, value.value_or(QString()));
    }
    return read;
}

// The fields of a "WIFI:" text: split at every ";" that no backslash escapes, each field a letter
// code, ":" and a value whose backslash escapes are removed.
inline QHash<QString, QString> readWifiFields(const QString& text)
{
    QHash<QString, QString> fields;
    if (!text.startsWith(u"WIFI:"))
        return fields;
    QString field;
    bool escaped = false;
    const auto finish = [&] {
        const qsizetype colon = field.indexOf(u':');
        if (colon > 0)
            fields.insert(field.left(colon), field.mid(colon + 1));
        field.clear();
    };
    for (const QChar c : QStringView(text).mid(5)) {
        if (escaped) {
            field += c;
            escaped = false;
        } else if (c == u'\\') {
            escaped = true;
        } else if (c == u';') {
            finish();
        } else {
            field += c;
        }
    }
    finish();
    return fields;
}

// The lines of an EPC credit-transfer text as a line-by-line reader sees them: a new line at every
// LF, CR, CR LF and every other line break a text library knows (VT, FF, U+0085, U+2028, U+2029).
inline QStringList readEpcLines(const QString& text)
{
    QStringList lines(1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool lineBreak =
            c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == 0x85 || c == 0x2028 || c == 0x2029;
        if (!lineBreak) {
            lines.last() += QChar(c);
            continue;
        }
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        lines.append(QString());
    }
    return lines;
}

} // namespace wux::test
