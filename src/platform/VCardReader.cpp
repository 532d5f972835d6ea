/*
 * Turns vCard bytes into contacts in stages: the data is brought to UTF-8 where it was UTF-16, cut
 * into physical lines, joined into content lines and parsed into name, parameters and raw value.
 * One loop tracks BEGIN and END, gathers the properties of the outermost card and hands them to a
 * CardBuilder at its END. Values stay undecoded bytes until then, because encoding and character
 * set are given line by line. The line views point into the normalised bytes, which must outlive
 * them. A failure gives a message and no cards, even when earlier cards were complete.
 */
#include "platform/VCardReader.h"

#include <QByteArrayList>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUrl>

#include <array>

namespace wux {

namespace {

// Two things depend on this: 2.1 keeps the whitespace of folded lines, and 4.0 treats phone
// numbers as possible URIs without being told.
enum class Version { V21, V30, V40 };

QString tr(const char* text)
{
    return QCoreApplication::translate("VCardReader", text);
}

struct Parameter
{
    QByteArray name; // upper case; bare vCard 2.1 parameters get the name they imply
    // Still has its quotes; the ContentLine functions remove them when reading.
    QByteArray value;
};

struct ContentLine
{
    QByteArray group; // upper case, empty without a group
    QByteArray name;  // upper case
    std::vector<Parameter> parameters;
    // The bytes after the colon, still encoded and escaped. CardBuilder decodes them.
    QByteArray value;

    // Every value of the parameter, comma lists split (also inside quotes, as in
    // TYPE="work,voice"), quotes removed.
    QByteArrayList parameterValues(QByteArrayView parameter) const
    {
        QByteArrayList values;
        // Repeated parameters add up, so TYPE=HOME;TYPE=FAX gives the same two values as
        // TYPE=HOME,FAX. The name is compared as it is, so callers pass it in upper case.
        for (const Parameter& p : parameters) {
            if (p.name != parameter)
                continue;
            for (const QByteArray& piece : p.value.split(',')) {
                const QByteArray item = unquoted(piece);
                if (!item.isEmpty())
                    values.append(item);
            }
        }
        return values;
    }

    // The whole value of the first such parameter, quotes removed.
    QByteArray firstParameter(QByteArrayView parameter) const
    {
        // Does not split at commas, so a user name containing one stays whole.
        for (const Parameter& p : parameters)
            if (p.name == parameter)
                return unquoted(p.value);
        return {};
    }

    static QByteArray unquoted(const QByteArray& text)
    {
        // Each end is handled alone, because splitting "work,voice" leaves one piece with just an
        // opening quote and one with just a closing quote. The first trim brings the quotes to the
        // edge, the last removes blanks that were inside them.
        QByteArray value = text.trimmed();
        if (value.startsWith('"'))
            value.remove(0, 1);
        if (value.endsWith('"'))
            value.chop(1);
        return value.trimmed();
    }

    // TYPE values in lower case.
    QByteArrayList types() const
    {
        QByteArrayList values = parameterValues("TYPE");
        for (QByteArray& type : values)
            type = type.toLower();
        return values;
    }
};

// --- Splitting and unfolding -------------------------------------------------------------------

// The data as UTF-8: UTF-16 data (with or without a byte-order mark) is converted and a UTF-8 mark
// dropped. `utf16` names the encoding the data came in when it was converted; the bytes then no
// longer are those of the card, so CHARSET no longer applies.
QByteArray normalizedData(const QByteArray& data, std::optional<QStringConverter::Encoding>& utf16)
{
    utf16.reset();
    if (data.startsWith("\xEF\xBB\xBF"))
        return data.mid(3);
    // Without a mark, the zero byte beside the first ASCII character tells the order: the B of
    // BEGIN is 00 42 in big-endian and 42 00 in little-endian data.
    if (data.startsWith("\xFF\xFE"))
        utf16 = QStringConverter::Utf16LE;
    else if (data.startsWith("\xFE\xFF"))
        utf16 = QStringConverter::Utf16BE;
    else if (data.size() >= 2 && data[0] == '\0' && data[1] != '\0')
        utf16 = QStringConverter::Utf16BE;
    else if (data.size() >= 2 && data[0] != '\0' && data[1] == '\0')
        utf16 = QStringConverter::Utf16LE;
    // Data in another 8-bit encoding also passes unchanged; decodeBytes() deals with it for each
    // value.
    if (!utf16)
        return data;
    // The decoder drops the byte-order mark. In the UTF-8 result, separators such as colon and
    // semicolon are single bytes, which the byte-wise parsing relies on.
    QStringDecoder decoder(*utf16);
    const QString text = decoder(data);
    return text.toUtf8();
}

// The bytes of one card cut from the normalised data, in the encoding the data came in; UTF-16
// with its byte-order mark, so the card reads alone as it read in the whole data.
QByteArray cardBytes(QByteArrayView normalized, std::optional<QStringConverter::Encoding> utf16)
{
    // A real copy, because the view points into a buffer that is local to readCards().
    if (!utf16)
        return normalized.toByteArray();
    QStringEncoder encoder(*utf16, QStringConverter::Flag::WriteBom);
    return encoder(QString::fromUtf8(normalized));
}

// Physical lines, ended by CR LF, LF or CR.
std::optional<std::vector<QByteArrayView>> physicalLines(const QByteArray& data, qsizetype maxLines)
{
    // These are views, so the data passed in must stay alive and unchanged while they are used.
    // Empty lines are kept, so index plus one is the physical line number.
    std::vector<QByteArrayView> lines;
    const QByteArrayView bytes(data);
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r')
            continue;
        lines.push_back(bytes.sliced(start, i - start));
        // CR LF is one line end; without the skip, each such line would be followed by an empty
        // one and the line numbers would be off.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
        // Checked while collecting, so data made mostly of line breaks stops early instead of
        // filling the vector.
        if (qsizetype(lines.size()) > maxLines)
            return std::nullopt;
    }
    // The last line may lack a line break; it can also be the one that exceeds the limit, hence
    // the second check.
    if (start < bytes.size())
        lines.push_back(bytes.sliced(start));
    if (qsizetype(lines.size()) > maxLines)
        return std::nullopt;
    return lines;
}

// Finds the end of a content line's name and parameters (the first colon outside quotes),
// scanning each byte once while the line grows.
class HeaderScan
{
public:
    bool isQuotedPrintable(const QByteArray& line)
    {
        if (m_quotedPrintable)
            return *m_quotedPrintable;
        // Resumes where the last call stopped. That position stays valid because the line only
        // grows until the colon is found; the reader chops it only after the answer is known to be
        // true.
        for (; m_position < line.size(); ++m_position) {
            const char c = line[m_position];
            if (c == '"') {
                m_quoted = !m_quoted;
            } else if (c == ':' && !m_quoted) {
                // Searches the whole header, so both NOTE;ENCODING=QUOTED-PRINTABLE: and the bare
                // NOTE;QUOTED-PRINTABLE: match.
                m_quotedPrintable = line.first(m_position).toUpper().contains("QUOTED-PRINTABLE");
                return *m_quotedPrintable;
            }
        }
        // Not remembered: the header has no colon yet, and a folded continuation may still bring
        // it.
        return false;
    }

private:
    qsizetype m_position = 0;
    bool m_quoted = false;
    std::optional<bool> m_quotedPrintable;
};

// Joins physical lines into content lines: a line that starts with a space or tab continues the
// previous one, and so does the line after a quoted-printable value ending in a soft break ("=").
class ContentLineReader
{
public:
    explicit ContentLineReader(const std::vector<QByteArrayView>& lines)
        : m_lines(lines)
    {
    }

    // vCard 2.1 unfolds by removing the line break only; later versions also drop the one
    // space or tab that starts the continuation.
    bool next(QByteArray& line, qsizetype& lineNumber, bool keepFoldWhitespace)
    {
        // Skips empty lines only; lines of blanks are returned and dropped by the caller.
        while (m_index < m_lines.size() && m_lines[m_index].isEmpty())
            ++m_index;
        if (m_index >= m_lines.size())
            return false;
        // Counted from 1 and taken before joining, so messages and card offsets refer to the line
        // where the content line starts.
        lineNumber = qsizetype(m_index) + 1;
        line = m_lines[m_index++].toByteArray();
        HeaderScan scan;
        while (m_index < m_lines.size()) {
            const QByteArrayView following = m_lines[m_index];
            // Tested before folding, so the next line is joined with its leading blank in every
            // version: "Hello=" followed by " world" gives "Hello world". A base64 value ending in
            // "=" is not joined this way, because its header does not name quoted-printable.
            if (line.endsWith('=') && scan.isQuotedPrintable(line)) {
                line.chop(1);
                line.append(following);
            } else if (!following.isEmpty() && (following[0] == ' ' || following[0] == '\t')) {
                // "NOTE:foo" followed by " bar" becomes "foo bar" with the whitespace kept and
                // "foobar" without.
                line.append(keepFoldWhitespace ? following : following.sliced(1));
            } else {
                break;
            }
            ++m_index;
        }
        return true;
    }

    // The physical line that the next content line starts at, or the count at the end.
    std::size_t nextLineIndex() const { return m_index; }

private:
    // Held by reference, so the vector must outlive the reader.
    const std::vector<QByteArrayView>& m_lines;
    std::size_t m_index = 0;
};

// --- Content lines -----------------------------------------------------------------------------

bool isNameCharacter(char c)
{
    // Plain ASCII ranges, so the result does not depend on the locale.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool isName(QByteArrayView name)
{
    if (name.isEmpty())
        return false;
    for (const char c : name)
        if (!isNameCharacter(c))
            return false;
    return true;
}

// Splits at `separator` outside double quotes.
QByteArrayList splitOutsideQuotes(QByteArrayView text, char separator)
{
    QByteArrayList pieces;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (text[i] == separator && !quoted) {
            pieces.append(text.sliced(start, i - start).toByteArray());
            start = i + 1;
        }
    }
    // The last piece is added even when empty, so the list has at least one element and
    // parseContentLine() can take the first.
    pieces.append(text.sliced(start).toByteArray());
    return pieces;
}

Parameter parameterFrom(const QByteArray& text)
{
    // Splits at the first equals sign; later ones belong to the value.
    const qsizetype equals = text.indexOf('=');
    if (equals >= 0)
        return {text.first(equals).trimmed().toUpper(), text.sliced(equals + 1).trimmed()};
    // vCard 2.1 names encodings and types without the parameter name.
    const QByteArray bare = text.trimmed();
    // A bare "quoted-printable" becomes ENCODING=QUOTED-PRINTABLE, and a bare "HOME" becomes
    // TYPE=HOME, so the readers need to know one form only.
    const QByteArray upper = bare.toUpper();
    if (upper == "QUOTED-PRINTABLE" || upper == "BASE64" || upper == "8BIT" || upper == "7BIT")
        return {"ENCODING", upper};
    return {"TYPE", bare};
}

// Nothing for a line without a colon or with a malformed name; such lines are skipped.
std::optional<ContentLine> parseContentLine(const QByteArray& text)
{
    // A colon inside quotes belongs to a parameter. A quote that is not closed hides the colons
    // after it, and the line then counts as malformed.
    qsizetype colon = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (text[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon < 0)
        return std::nullopt;
    const QByteArrayList header = splitOutsideQuotes(QByteArrayView(text).first(colon), ';');
    ContentLine line;
    QByteArray name = header.first().trimmed();
    // "item1.TEL" gives group ITEM1 and name TEL. Upper case lets lines of one group find each
    // other however they are written. An empty group, as in ".TEL", is rejected by isName().
    const qsizetype dot = name.indexOf('.');
    if (dot >= 0) {
        line.group = name.first(dot).toUpper();
        name = name.sliced(dot + 1);
        if (!isName(line.group))
            return std::nullopt;
    }
    if (!isName(name))
        return std::nullopt;
    line.name = name.toUpper();
    for (qsizetype i = 1; i < header.size(); ++i) {
        // Doubled semicolons, as in "TEL;;HOME:", leave blank pieces that carry nothing.
        if (!header[i].trimmed().isEmpty())
            line.parameters.push_back(parameterFrom(header[i]));
    }
    // Further colons stay in the value, as web addresses need.
    line.value = text.sliced(colon + 1);
    return line;
}

// --- Values ------------------------------------------------------------------------------------

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Soft line breaks are already joined; an "=" without two hexadecimal digits stays as it is.
QByteArray decodeQuotedPrintable(const QByteArray& encoded)
{
    QByteArray decoded;
    decoded.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        // Two more bytes must follow, so "=4" at the end is copied as it stands.
        if (encoded[i] == '=' && i + 2 < encoded.size()) {
            const int high = hexDigit(encoded[i + 1]);
            const int low = hexDigit(encoded[i + 2]);
            if (high >= 0 && low >= 0) {
                // Produces bytes, not characters: "=C3=A9" becomes two bytes, which decodeBytes()
                // then reads as one UTF-8 letter.
                decoded.append(static_cast<char>(high * 16 + low));
                // Skips the two digits; the loop itself steps over the equals sign.
                i += 2;
                continue;
            }
        }
        decoded.append(encoded[i]);
    }
    return decoded;
}

QString decodeWindows1252(QByteArrayView bytes)
{
    // 0x80 to 0x9F; the five unassigned bytes keep their C1 code points.
    static constexpr std::array<char16_t, 32> high = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes outside 0x80 to 0x9F equal their code points, so 0xE9 becomes U+00E9, while 0x85
        // takes entry 5 of the table. Every byte yields a character, so this cannot fail.
        text.append(byte >= 0x80 && byte <= 0x9F ? QChar(high[byte - 0x80]) : QChar(char16_t(byte)));
    }
    return text;
}

// ISO-8859-1 is read as windows-1252, its superset in practice (as web browsers do). Any other
// or no character set is read as UTF-8 when the bytes are valid UTF-8, else as windows-1252.
QString decodeBytes(const QByteArray& bytes, const QByteArray& charset)
{
    // Dashes and underscores are removed so that spellings agree: "ISO-8859-1" and "iso_8859-1"
    // both become "iso88591".
    QByteArray name = charset.toLower();
    name.replace('-', "").replace('_', "");
    const bool latin =
        name == "iso88591" || name == "latin1" || name == "l1" || name == "windows1252" || name == "cp1252";
    if (!latin) {
        // Stateless makes a sequence cut off at the end count as an error instead of waiting for
        // more input.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString text = utf8(bytes);
        // Has to be asked after the conversion to QString, which is when errors are found. A lone
        // byte 0xE9 fails here and is read as windows-1252.
        if (!utf8.hasError())
            return text;
    }
    return decodeWindows1252(bytes);
}

// Splits at `separator` where no backslash escapes it; the pieces keep their escapes.
QStringList splitUnescaped(const QString& text, QChar separator)
{
    QStringList pieces;
    QString piece;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Copies the backslash with the character after it, so an escaped separator does not
        // split: "a\;b;c" gives "a\;b" and "c". Callers must therefore split first and unescape
        // each piece afterwards.
        if (c == u'\\' && i + 1 < text.size()) {
            piece.append(c);
            piece.append(text[++i]);
        } else if (c == separator) {
            pieces.append(piece);
            piece.clear();
        } else {
            piece.append(c);
        }
    }
    pieces.append(piece);
    return pieces;
}

// Resolves \n, \N, \\, \, \; and \: (written by some programs); other backslashes stay.
QString unescaped(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            result.append(c);
            continue;
        }
        // Each pair is consumed in a single pass, so an escaped backslash followed by n gives a
        // backslash and an n, not a line break. Replacing one escape after another would get this
        // wrong.
        const QChar next = text[++i];
        if (next == u'n' || next == u'N')
            result.append(u'\n');
        else if (next == u'\\' || next == u',' || next == u';' || next == u':')
            result.append(next);
        else
            result.append(c).append(next);
    }
    return result;
}

// --- Building a contact ------------------------------------------------------------------------

class CardBuilder
{
public:
    CardBuilder(Version version, bool wholeDataDecoded)
        : m_version(version)
        , m_wholeDataDecoded(wholeDataDecoded)
    {
    }

    VCardContact build(const std::vector<ContentLine>& lines) const;

private:
    QString decoded(const ContentLine& line) const;
    // Decoding comes first, because the escapes may themselves be written in quoted-printable.
    QString text(const ContentLine& line) const { return unescaped(decoded(line)); }
    QStringList components(const ContentLine& line, qsizetype count) const;
    QString parameterText(const ContentLine& line, QByteArrayView parameter) const
    {
        // Parameters carry no CHARSET or transfer encoding of their own, so their bytes are read
        // as UTF-8 or, failing that, windows-1252.
        return decodeBytes(line.firstParameter(parameter), {});
    }

    VCardPhoneNumber phoneNumber(const ContentLine& line, const QHash<QByteArray, QString>& groupLabels) const;
    VCardSocialProfile socialProfile(const ContentLine& line) const;
    VCardPostalAddress postalAddress(const ContentLine& line, const QHash<QByteArray, QString>& groupCountries) const;

    Version m_version;
    bool m_wholeDataDecoded;
};

QString CardBuilder::decoded(const ContentLine& line) const
{
    // The transfer encoding is undone before the character set is applied, since the latter
    // describes the bytes underneath. The blanks that folding leaves in 2.1 base64 do not matter,
    // as fromBase64() skips them.
    QByteArray bytes = line.value;
    const QByteArray encoding = line.firstParameter("ENCODING").toUpper();
    if (encoding == "QUOTED-PRINTABLE")
        bytes = decodeQuotedPrintable(bytes);
    else if (encoding == "BASE64" || encoding == "B")
        bytes = QByteArray::fromBase64(bytes);
    // After a conversion from UTF-16 the bytes are UTF-8 whatever the line claims, so its CHARSET
    // is ignored.
    return decodeBytes(bytes, m_wholeDataDecoded ? QByteArray() : line.firstParameter("CHARSET"));
}

QStringList CardBuilder::components(const ContentLine& line, qsizetype count) const
{
    // Split before unescaping, otherwise an escaped semicolon would start a new component.
    QStringList parts = splitUnescaped(decoded(line), u';');
    for (QString& part : parts)
        part = unescaped(part);
    // Pads short values so that callers can index up to count - 1 without a check: "a;b" with a
    // count of 5 gives a, b and three empty strings. Surplus components are kept.
    while (parts.size() < count)
        parts.append(QString());
    return parts;
}

PhoneLabel labelFromTypes(const QByteArrayList& types)
{
    // Compares exactly, so the types must already be in lower case. The order of the tests sets
    // the priority: "home" with "fax" is a home fax, "work" with "cell" is a mobile number, and
    // "voice" alone gives no label.
    const auto has = [&](const char* type) { return types.contains(type); };
    if (has("fax"))
        return has("home") ? PhoneLabel::HomeFax : has("work") ? PhoneLabel::WorkFax : PhoneLabel::OtherFax;
    if (has("iphone"))
        return PhoneLabel::IPhone;
    if (has("cell") || has("mobile"))
        return PhoneLabel::Mobile;
    if (has("main"))
        return PhoneLabel::Main;
    if (has("pager"))
        return PhoneLabel::Pager;
    if (has("work"))
        return PhoneLabel::Work;
    if (has("home"))
        return PhoneLabel::Home;
    if (has("other"))
        return PhoneLabel::Other;
    return PhoneLabel::None;
}

// An X-ABLabel text: a standard label written as "_$!<Name>!$_", or a label of the user's own.
std::pair<PhoneLabel, QString> labelFromText(const QString& label)
{
    const QString open = QStringLiteral("_$!<");
    const QString close = QStringLiteral(">!$_");
    if (!label.startsWith(open) || !label.endsWith(close) || label.size() < open.size() + close.size())
        return {PhoneLabel::Custom, label};
    // For "_$!<HomeFAX>!$_" the size is 15, so 7 characters are taken from position 4: "HomeFAX".
    const QString name = label.sliced(open.size(), label.size() - open.size() - close.size());
    static const std::array<std::pair<const char16_t*, PhoneLabel>, 10> standard = {{
        {u"Work", PhoneLabel::Work},
        {u"Home", PhoneLabel::Home},
        {u"Mobile", PhoneLabel::Mobile},
        {u"Main", PhoneLabel::Main},
        {u"iPhone", PhoneLabel::IPhone},
        {u"HomeFAX", PhoneLabel::HomeFax},
        {u"WorkFAX", PhoneLabel::WorkFax},
        {u"OtherFAX", PhoneLabel::OtherFax},
        {u"Pager", PhoneLabel::Pager},
        {u"Other", PhoneLabel::Other},
    }};
    // A standard name leaves the custom text empty, since the label says it already.
    for (const auto& [text, meaning] : standard)
        if (name.compare(QStringView(text), Qt::CaseInsensitive) == 0)
            return {meaning, QString()};
    // An unknown name between the markers becomes a custom label without them.
    return {PhoneLabel::Custom, name};
}

VCardPhoneNumber CardBuilder::phoneNumber(const ContentLine& line, const QHash<QByteArray, QString>& groupLabels) const
{
    VCardPhoneNumber phone;
    phone.number = text(line);
    // Version 4.0 numbers may be URIs without saying so; in older versions VALUE=uri has to be
    // present, otherwise a leading "tel:" is kept as text. What follows the prefix stays
    // unchanged.
    const bool uri = m_version == Version::V40 || line.firstParameter("VALUE").toLower() == "uri";
    if (uri && phone.number.startsWith(u"tel:", Qt::CaseInsensitive))
        phone.number.remove(0, 4);
    phone.label = labelFromTypes(line.types());
    const QString label = line.group.isEmpty() ? QString() : groupLabels.value(line.group);
    // A label line in the same group overrides the TYPE values: item1.TEL;TYPE=work with
    // item1.X-ABLabel:Office gives a custom label "Office".
    if (!label.isEmpty())
        std::tie(phone.label, phone.customLabel) = labelFromText(label);
    return phone;
}

// The scheme of a URI ("skype" of "skype:jdoe"), or nothing.
std::optional<QString> schemeOf(const QString& uri)
{
    const qsizetype colon = uri.indexOf(u':');
    // No colon, or one at the very start, means no scheme.
    if (colon <= 0 || !uri[0].isLetter())
        return std::nullopt;
    for (qsizetype i = 0; i < colon; ++i) {
        const QChar c = uri[i];
        // Limits the scheme to ASCII letters, digits, plus, minus and dot. Text such as "see
        // http:" is refused because of its blank.
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'+' && c != u'-' && c != u'.')
            return std::nullopt;
    }
    return uri.first(colon);
}

// The user name in a profile address: what follows an opaque scheme ("skype:jdoe"), or the last
// path segment of a web address without a leading "@" ("https://example.com/@jdoe").
QString userNameFromUri(const QString& uri)
{
    QString rest = uri;
    const std::optional<QString> scheme = schemeOf(uri);
    bool opaque = false;
    if (scheme) {
        rest = uri.sliced(scheme->size() + 1);
        if (rest.startsWith(u"//")) {
            rest = rest.sliced(2);
            const qsizetype slash = rest.indexOf(u'/');
            // An address that has just a host gives no user name; the host is not mistaken for
            // one.
            rest = slash < 0 ? QString() : rest.sliced(slash);
        } else {
            opaque = true;
        }
    }
    const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (end >= 0)
        rest.truncate(end);
    // An opaque rest is kept whole, slashes included. Without a scheme the text is treated as a
    // path, so a plain "jdoe" comes back as it is.
    if (!opaque) {
        // Empty parts are skipped, so "/jdoe/" and "/jdoe" give the same name.
        const QStringList segments = rest.split(u'/', Qt::SkipEmptyParts);
        rest = segments.isEmpty() ? QString() : segments.last();
        if (rest.startsWith(u'@'))
            rest.remove(0, 1);
    }
    // Percent codes are decoded last, so an encoded slash or question mark in a name is not taken
    // for a separator: "a%2Fb" gives "a/b".
    return QUrl::fromPercentEncoding(rest.toUtf8());
}

VCardSocialProfile CardBuilder::socialProfile(const ContentLine& line) const
{
    VCardSocialProfile profile;
    const QString value = text(line);
    // Read with their case intact, since the first one may become the service name. "pref" is
    // removed because it states a preference, not a service.
    QByteArrayList types = line.parameterValues("TYPE");
    types.removeIf([](const QByteArray& type) { return type.toLower() == "pref"; });
    if (line.name == "IMPP") {
        profile.service = parameterText(line, "X-SERVICE-TYPE");
        if (profile.service.isEmpty())
            profile.service = parameterText(line, "SERVICE-TYPE");
        // For IMPP the scheme of the address comes after both service parameters, and TYPE is used
        // further down only if this gives nothing either.
        if (profile.service.isEmpty())
            profile.service = schemeOf(value).value_or(QString());
        profile.url = value;
    } else if (line.name == "SOCIALPROFILE") {
        profile.service = parameterText(line, "SERVICE-TYPE");
        profile.userName = parameterText(line, "USERNAME");
        // With VALUE=text the value is a user name, not an address, so the URL stays empty. A
        // USERNAME parameter still takes precedence.
        if (line.firstParameter("VALUE").toLower() == "text") {
            if (profile.userName.isEmpty())
                profile.userName = value;
        } else {
            profile.url = value;
        }
    } else {
        profile.url = value;
    }
    if (profile.service.isEmpty() && !types.isEmpty())
        profile.service = decodeBytes(types.first(), {});
    if (profile.userName.isEmpty())
        profile.userName = parameterText(line, "X-USER");
    // The last resort, after the parameters. An empty URL leaves the name empty.
    if (profile.userName.isEmpty())
        profile.userName = userNameFromUri(profile.url);
    return profile;
}

VCardPostalAddress CardBuilder::postalAddress(const ContentLine& line,
                                              const QHash<QByteArray, QString>& groupCountries) const
{
    // Post-office box; extended address; street; locality; region; postal code; country.
    const QStringList parts = components(line, 7);
    VCardPostalAddress address;
    QStringList streetLines;
    // The street goes first, then the extended address, then the box, skipping empty ones: ";Apt
    // 4;12 Elm St" becomes "12 Elm St" and "Apt 4" on two lines.
    for (const qsizetype index : {2, 1, 0})
        if (!parts[index].isEmpty())
            streetLines.append(parts[index]);
    address.street = streetLines.join(u'\n');
    address.city = parts[3];
    address.state = parts[4];
    address.postalCode = parts[5];
    address.country = parts[6];
    address.isoCountryCode = parameterText(line, "CC");
    // The CC parameter on the address itself wins over the country line of its group.
    if (address.isoCountryCode.isEmpty() && !line.group.isEmpty())
        address.isoCountryCode = groupCountries.value(line.group);
    return address;
}

VCardContact CardBuilder::build(const std::vector<ContentLine>& lines) const
{
    // Labels and country codes travel as lines of their own in the group of the value they belong to.
    QHash<QByteArray, QString> groupLabels;
    QHash<QByteArray, QString> groupCountries;
    // Needs its own pass, because a label may come after the value it belongs to. The first label
    // and the first country of a group win.
    for (const ContentLine& line : lines) {
        if (line.group.isEmpty())
            continue;
        if (line.name == "X-ABLABEL" && !groupLabels.contains(line.group))
            groupLabels.insert(line.group, text(line));
        else if (line.name == "X-ABADR" && !groupCountries.contains(line.group))
            groupCountries.insert(line.group, text(line));
    }

    VCardContact contact;
    bool hasName = false;
    bool hasOrganization = false;
    bool hasTitle = false;
    // Tests the text, not the line: an empty first line gives way to a later one with content. The
    // flags above work differently, so an empty first N still shuts out a second N.
    const auto setOnce = [this](QString& field, const ContentLine& line) {
        if (field.isEmpty())
            field = text(line);
    };
    for (const ContentLine& line : lines) {
        const QByteArray& name = line.name;
        if (name == "N" && !hasName) {
            hasName = true;
            // The components come in the order family, given, middle, prefix, suffix.
            const QStringList parts = components(line, 5);
            contact.familyName = parts[0];
            contact.givenName = parts[1];
            contact.middleName = parts[2];
            contact.namePrefix = parts[3];
            contact.nameSuffix = parts[4];
        } else if (name == "FN") {
            setOnce(contact.formattedName, line);
        } else if (name == "NICKNAME") {
            setOnce(contact.nickname, line);
        } else if (name == "X-PHONETIC-FIRST-NAME") {
            setOnce(contact.phoneticGivenName, line);
        } else if (name == "X-PHONETIC-MIDDLE-NAME") {
            setOnce(contact.phoneticMiddleName, line);
        } else if (name == "X-PHONETIC-LAST-NAME") {
            setOnce(contact.phoneticFamilyName, line);
        } else if (name == "ORG" && !hasOrganization) {
            hasOrganization = true;
            // Keeps the organisation's name; the units after the first semicolon are left out.
            contact.organizationName = components(line, 1).first();
        } else if (name == "TITLE" && !hasTitle) {
            hasTitle = true;
            contact.jobTitle = text(line);
        } else if (name == "TEL") {
            contact.phoneNumbers.push_back(phoneNumber(line, groupLabels));
        } else if (name == "EMAIL") {
            contact.emailAddresses.append(text(line));
        } else if (name == "URL") {
            contact.urlAddresses.append(text(line));
        } else if (name == "X-SOCIALPROFILE" || name == "SOCIALPROFILE" || name == "IMPP") {
            contact.socialProfiles.push_back(socialProfile(line));
        } else if (name == "ADR") {
            contact.postalAddresses.push_back(postalAddress(line, groupCountries));
        } else if (name == "NOTE") {
            // The address book keeps one note; several NOTE lines are kept as its paragraphs.
            if (!contact.note.isEmpty())
                contact.note.append(u'\n');
            contact.note.append(text(line));
        }
    }

    // A card may carry its name only as the formatted name (N is optional in vCard 4.0); it
    // then becomes the given name, so that the name is not lost. The formatted name of a
    // company card is the organisation's name and is no person's name.
    const bool nameless = contact.givenName.isEmpty() && contact.familyName.isEmpty() && contact.middleName.isEmpty() &&
        contact.namePrefix.isEmpty() && contact.nameSuffix.isEmpty();
    // With FN "Shop" and ORG "Shop;Sales" the names are equal, so the given name stays empty.
    // Trimming serves the comparison only; the name is stored as the card holds it.
    if (nameless && !contact.formattedName.trimmed().isEmpty() &&
        contact.formattedName.trimmed() != contact.organizationName.trimmed())
        contact.givenName = contact.formattedName;
    return contact;
}

bool isKeptProperty(const QByteArray& name)
{
    // Must list each property that build() handles, in upper case; one missing here does not reach
    // it. Others, such as pictures, are dropped without being stored.
    static const QByteArrayList kept = {"N",
                                        "FN",
                                        "NICKNAME",
                                        "X-PHONETIC-FIRST-NAME",
                                        "X-PHONETIC-MIDDLE-NAME",
                                        "X-PHONETIC-LAST-NAME",
                                        "ORG",
                                        "TITLE",
                                        "TEL",
                                        "EMAIL",
                                        "URL",
                                        "X-SOCIALPROFILE",
                                        "SOCIALPROFILE",
                                        "IMPP",
                                        "ADR",
                                        "NOTE",
                                        "X-ABLABEL",
                                        "X-ABADR"};
    return kept.contains(name);
}

std::optional<Version> versionFrom(const QByteArray& value)
{
    // Needs an exact match after trimming; an unknown version makes readCards() fail instead of
    // guessing the rules.
    const QByteArray text = value.trimmed();
    if (text == "2.1")
        return Version::V21;
    if (text == "3.0")
        return Version::V30;
    if (text == "4.0")
        return Version::V40;
    return std::nullopt;
}

bool isBlank(const QByteArray& line)
{
    for (const char c : line)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

// Reads every card; with `cardData`, also collects the bytes of each card, from its BEGIN line to
// the line break after its END line.
std::optional<std::vector<VCardContact>> readCards(const QByteArray& data, QString* error, const VCardLimits& limits,
                                                   std::vector<QByteArray>* cardData)
{
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return std::nullopt;
    };
    // Checked before the conversion, so oversized data costs no work.
    if (data.size() > limits.maxBytes)
        return fail(tr("The vCard data is larger than %1 bytes.").arg(limits.maxBytes));
    std::optional<QStringConverter::Encoding> utf16;
    const QByteArray bytes = normalizedData(data, utf16);
    const bool wholeDataDecoded = utf16.has_value();
    // Checked again because the conversion can enlarge the data: some characters take two bytes in
    // UTF-16 and three in UTF-8.
    if (bytes.size() > limits.maxBytes)
        return fail(tr("The vCard data is larger than %1 bytes.").arg(limits.maxBytes));
    const std::optional<std::vector<QByteArrayView>> lines = physicalLines(bytes, limits.maxLines);
    if (!lines)
        return fail(tr("The vCard data has more than %1 lines.").arg(limits.maxLines));

    std::vector<VCardContact> cards;
    std::vector<ContentLine> properties;
    Version version = Version::V30;
    // 0 outside a card, 1 inside one, higher inside embedded cards.
    int depth = 0;
    ContentLineReader reader(*lines);
    // Where a physical line starts in `bytes`; the size of `bytes` past the last one.
    const auto offsetOf = [&bytes, &lines](std::size_t index) {
        // The views point into bytes, so the difference of the pointers is the offset.
        return index < lines->size() ? qsizetype((*lines)[index].data() - bytes.constData()) : bytes.size();
    };
    qsizetype cardStart = 0;
    QByteArray text;
    qsizetype lineNumber = 0;
    // The fold rule is chosen anew for each content line, so the 2.1 rule applies from the line
    // after VERSION.
    while (reader.next(text, lineNumber, depth > 0 && version == Version::V21)) {
        if (isBlank(text))
            continue;
        std::optional<ContentLine> line = parseContentLine(text);
        if (!line) {
            // Outside a card a malformed line fails the whole read; inside one it is skipped.
            if (depth == 0)
                return fail(tr("Line %1 is not part of a vCard.").arg(lineNumber));
            continue; // e.g. a base64 continuation without its leading space
        }
        const auto isCard = [&line] { return line->value.trimmed().toUpper() == "VCARD"; };
        if (line->name == "BEGIN" && line->group.isEmpty()) {
            // BEGIN and END lines with another value are skipped inside a card, so depth counts
            // VCARD pairs only.
            if (!isCard()) {
                if (depth == 0)
                    return fail(tr("Line %1 does not begin a vCard.").arg(lineNumber));
                continue;
            }
            if (depth == 0) {
                // A card without a VERSION line is read as 3.0, and the version of the previous
                // card must not carry over.
                version = Version::V30;
                properties.clear();
                cardStart = offsetOf(std::size_t(lineNumber - 1));
            }
            // The outermost card is depth 1, hence the extra one: with a nesting limit of 2, depth
            // 3 passes and depth 4 fails.
            if (++depth > limits.maxNesting + 1)
                return fail(tr("The vCard at line %1 is nested too deeply.").arg(lineNumber));
            continue;
        }
        if (line->name == "END" && line->group.isEmpty()) {
            if (depth == 0)
                return fail(tr("Line %1 ends a vCard that was not begun.").arg(lineNumber));
            if (!isCard())
                continue;
            if (--depth == 0) {
                // Exactly maxCards cards are accepted; the error comes at the END of the next one.
                // Testing for equality is enough, as the list grows by one at a time.
                if (qsizetype(cards.size()) == limits.maxCards)
                    return fail(tr("The vCard data holds more than %1 cards.").arg(limits.maxCards));
                cards.push_back(CardBuilder(version, wholeDataDecoded).build(properties));
                properties.clear();
                if (cardData) {
                    const qsizetype cardEnd = offsetOf(reader.nextLineIndex());
                    cardData->push_back(cardBytes(QByteArrayView(bytes).sliced(cardStart, cardEnd - cardStart), utf16));
                }
            }
            continue;
        }
        if (depth == 0)
            return fail(tr("Line %1 is not part of a vCard.").arg(lineNumber));
        if (depth > 1)
            continue; // the properties of an embedded card (a vCard 2.1 agent)
        if (line->name == "VERSION") {
            const std::optional<Version> read = versionFrom(line->value);
            if (!read)
                return fail(tr("Line %1 names a vCard version other than 2.1, 3.0 and 4.0.").arg(lineNumber));
            // The builder gets the version as it stands at END, so it applies to the whole card,
            // including properties written above this line.
            version = *read;
        } else if (isKeptProperty(line->name)) {
            properties.push_back(std::move(*line));
        }
    }
    if (depth > 0)
        return fail(tr("The last vCard has no END:VCARD line."));
    // Data without a card gives an empty list, which is not a failure.
    return cards;
}

} // namespace

std::optional<std::vector<VCardContact>> readVCards(const QByteArray& data, QString* error, const VCardLimits& limits)
{
    return readCards(data, error, limits, nullptr);
}

std::optional<std::vector<VCardRecord>> readVCardRecords(const QByteArray& data, QString* error,
                                                         const VCardLimits& limits)
{
    std::vector<QByteArray> cardData;
    std::optional<std::vector<VCardContact>> cards = readCards(data, error, limits, &cardData);
    if (!cards)
        return std::nullopt;
    std::vector<VCardRecord> records;
    records.reserve(cards->size());
    // readCards() adds one contact and one byte array at each finished card, so equal indexes
    // belong together.
    for (std::size_t i = 0; i < cards->size(); ++i)
        records.push_back({std::move((*cards)[i]), std::move(cardData[i])});
    return records;
}

} // namespace wux
