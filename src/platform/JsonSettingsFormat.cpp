/*
 * Lets QSettings keep its values in a file as one JSON object. On loading, readFile passes the
 * bytes to parse(), which checks the UTF-8 and runs a recursive-descent Parser; on saving,
 * writeFile calls serialize(), which reduces the values to a few canonical types with storable()
 * and prints them with Writer. Those are the types the Parser produces, so values keep their
 * canonical type over a save and a load. A file that does not parse is renamed before the settings
 * start empty. format() registers the two functions and has to be called to obtain the format for
 * a QSettings.
 */
#include "JsonSettingsFormat.h"

#include "Diagnostics.h"

#include <QFile>
#include <QFileDevice>
#include <QStringDecoder>
#include <QStringList>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>

namespace wux {

namespace {

// Bounds the parser's recursion, so deeply nested text cannot exhaust the stack. The outermost
// object is level 1; a container at level 513 fails the parse.
constexpr int maximumDepth = 512;

// A valid QVariant holding a null pointer, which stays distinct from an invalid QVariant, one
// without a value.
QVariant nullValue()
{
    return QVariant::fromValue(nullptr);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Strict JSON; the text has been checked to be valid UTF-8.
class Parser
{
public:
    // Keeps pointers into the caller's text, which must outlive the parser. The text need not end
    // in a zero byte, so reads are guarded by m_end.
    explicit Parser(QByteArrayView text)
        : m_p(text.data())
        , m_end(text.data() + text.size())
    {
    }

    std::optional<QSettings::SettingsMap> parseDocument()
    {
        skipSpace();
        if (!consume('{'))
            return std::nullopt;
        QVariantMap members;
        if (!parseMembers(members, 1))
            return std::nullopt;
        skipSpace();
        // Anything but white space after the closing brace makes the whole text invalid.
        if (m_p != m_end)
            return std::nullopt;
        return members;
    }

private:
    void skipSpace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    bool consume(char c)
    {
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }

    // May stop in the middle of the word on a mismatch. That does no harm, because a false result
    // ends the whole parse.
    bool consumeWord(const char* word)
    {
        for (const char* w = word; *w != '\0'; ++w) {
            if (!consume(*w))
                return false;
        }
        return true;
    }

    // Picks the form by the first character and leaves the position just after the value. On
    // failure `out` may already be set, so callers drop it.
    bool parseValue(QVariant& out, int depth)
    {
        skipSpace();
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '{': {
            if (depth >= maximumDepth)
                return false;
            ++m_p;
            QVariantMap map;
            if (!parseMembers(map, depth + 1))
                return false;
            out = map;
            return true;
        }
        case '[': {
            if (depth >= maximumDepth)
                return false;
            ++m_p;
            QVariantList list;
            if (!parseElements(list, depth + 1))
                return false;
            out = list;
            return true;
        }
        case '"': {
            QString text;
            if (!parseString(text))
                return false;
            out = text;
            return true;
        }
        case 't':
            out = true;
            return consumeWord("true");
        case 'f':
            out = false;
            return consumeWord("false");
        case 'n':
            out = nullValue();
            return consumeWord("null");
        default:
            return parseNumber(out);
        }
    }

    // After the opening brace.
    bool parseMembers(QVariantMap& out, int depth)
    {
        skipSpace();
        if (consume('}'))
            return true;
        for (;;) {
            skipSpace();
            QString key;
            if (m_p == m_end || *m_p != '"' || !parseString(key))
                return false;
            skipSpace();
            if (!consume(':'))
                return false;
            QVariant value;
            if (!parseValue(value, depth))
                return false;
            // A repeated key replaces the earlier value, so the last one counts.
            out.insert(key, value);
            skipSpace();
            // After a comma the loop demands another quoted key, which is why {"a": 1,} is
            // refused.
            if (!consume(','))
                return consume('}');
        }
    }

    // After the opening bracket.
    bool parseElements(QVariantList& out, int depth)
    {
        skipSpace();
        if (consume(']'))
            return true;
        for (;;) {
            QVariant value;
            if (!parseValue(value, depth))
                return false;
            out.append(value);
            skipSpace();
            // After a comma another value must follow: in [1,] the bracket reaches parseNumber,
            // which refuses it.
            if (!consume(','))
                return consume(']');
        }
    }

    // At the opening quote. A \u escape is one UTF-16 code unit, so a lone surrogate survives.
    bool parseString(QString& out)
    {
        ++m_p;
        for (;;) {
            const char* run = m_p;
            // Stops at ASCII characters, so a run does not cut a multi-byte UTF-8 sequence. The
            // cast matters where char is signed: bytes from 0x80 up would be negative there and
            // look like control characters.
            while (m_p != m_end && *m_p != '"' && *m_p != '\\' && static_cast<unsigned char>(*m_p) >= 0x20)
                ++m_p;
            out += QString::fromUtf8(run, m_p - run);
            // The text ended without a closing quote, or holds a raw control character, which JSON
            // allows only as an escape.
            if (m_p == m_end || static_cast<unsigned char>(*m_p) < 0x20)
                return false;
            // Steps over the quote that ends the string or the backslash that begins an escape.
            if (*m_p++ == '"')
                return true;
            if (m_p == m_end)
                return false;
            switch (*m_p++) {
            case '"':
                out += u'"';
                break;
            case '\\':
                out += u'\\';
                break;
            case '/':
                out += u'/';
                break;
            case 'b':
                out += u'\b';
                break;
            case 'f':
                out += u'\f';
                break;
            case 'n':
                out += u'\n';
                break;
            case 'r':
                out += u'\r';
                break;
            case 't':
                out += u'\t';
                break;
            case 'u': {
                if (m_end - m_p < 4)
                    return false;
                char16_t unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = hexDigit(*m_p++);
                    if (digit < 0)
                        return false;
                    // Shifts in one hex digit at a time: for 00e9 the unit goes 0, 0, 14, 14 * 16
                    // + 9 = 233. A surrogate pair arrives as two escapes whose units end up side
                    // by side.
                    unit = static_cast<char16_t>(unit * 16 + digit);
                }
                out += QChar(unit);
                break;
            }
            default:
                return false;
            }
        }
    }

    // Needs at least one digit, so "1." and "1e" are refused.
    bool skipDigits()
    {
        if (m_p == m_end || !isDigit(*m_p))
            return false;
        while (m_p != m_end && isDigit(*m_p))
            ++m_p;
        return true;
    }

    // A number without fraction and exponent is an integer while it fits in 64 bits.
    bool parseNumber(QVariant& out)
    {
        const char* start = m_p;
        consume('-');
        if (m_p == m_end)
            return false;
        // A leading zero stands alone: in "01" the 1 is left over, and the caller fails on it
        // where it expects a comma or a closing bracket.
        if (*m_p == '0') {
            ++m_p;
        } else if (!skipDigits()) {
            return false;
        }
        bool integral = true;
        if (consume('.')) {
            integral = false;
            if (!skipDigits())
                return false;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            integral = false;
            ++m_p;
            if (!consume('+'))
                consume('-');
            if (!skipDigits())
                return false;
        }
        if (integral) {
            qint64 integer = 0;
            const auto result = std::from_chars(start, m_p, integer);
            // An integer too large, such as 9223372036854775808, falls through and is read as a
            // double.
            if (result.ec == std::errc() && result.ptr == m_p) {
                out = integer;
                return true;
            }
        }
        double number = 0.0;
        // from_chars ignores the locale, so the decimal separator is a point everywhere. A number
        // beyond the range of a double, such as 1e999, fails the whole document.
        const auto result = std::from_chars(start, m_p, number);
        if (result.ec != std::errc() || result.ptr != m_p)
            return false;
        out = number;
        return true;
    }

    const char* m_p;
    const char* m_end;
};

// Appends to one buffer while recursing through lists and maps; the depth passed along sets the
// indentation, four spaces a level.
class Writer
{
public:
    // `value` is canonical (see storable()).
    void write(const QVariant& value, int depth)
    {
        switch (value.typeId()) {
        case QMetaType::Bool:
            m_out += value.toBool() ? "true" : "false";
            break;
        case QMetaType::LongLong:
            writeInteger(value.toLongLong());
            break;
        case QMetaType::Double:
            writeDouble(value.toDouble());
            break;
        case QMetaType::QString:
            writeString(value.toString());
            break;
        case QMetaType::QVariantList:
            writeList(value.toList(), depth);
            break;
        case QMetaType::QVariantMap:
            writeMap(value.toMap(), depth);
            break;
        default:
            m_out += "null";
            break;
        }
    }

    void writeMap(const QVariantMap& map, int depth)
    {
        if (map.isEmpty()) {
            m_out += "{}";
            return;
        }
        m_out += "{\n";
        // QVariantMap iterates in key order, so equal settings give equal text.
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (it != map.cbegin())
                m_out += ",\n";
            indent(depth + 1);
            writeString(it.key());
            m_out += ": ";
            write(it.value(), depth + 1);
        }
        m_out += '\n';
        indent(depth);
        m_out += '}';
    }

    // Moves the buffer out, so it is called once, after the last write.
    QByteArray take() { return std::move(m_out); }

private:
    void writeList(const QVariantList& list, int depth)
    {
        if (list.isEmpty()) {
            m_out += "[]";
            return;
        }
        m_out += "[\n";
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i > 0)
                m_out += ",\n";
            indent(depth + 1);
            write(list.at(i), depth + 1);
        }
        m_out += '\n';
        indent(depth);
        m_out += ']';
    }

    void writeInteger(qint64 n)
    {
        // The longest qint64 takes 20 characters with its sign, so to_chars cannot run out of room
        // and its error code needs no check.
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
        m_out.append(buffer, result.ptr - buffer);
    }

    // Shortest form; one without fraction or exponent gets ".0" so that it reads back as a double.
    void writeDouble(double n)
    {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
        const QByteArrayView text(buffer, result.ptr - buffer);
        m_out += text;
        // 3.0 prints as "3" and becomes "3.0"; without that the parser would read it as an
        // integer. "1e+300" already reads back as a double. The value must be finite, which
        // storable() ensures.
        if (!text.contains('.') && !text.contains('e'))
            m_out += ".0";
    }

    void writeString(const QString& s)
    {
        static const char hex[] = "0123456789abcdef";
        m_out += '"';
        // Characters that need no escape are not copied singly: they collect in a run from
        // runStart, which is converted to UTF-8 when an escape or the end is reached.
        qsizetype runStart = 0;
        const auto flushRun = [&](qsizetype end) {
            if (end > runStart)
                m_out += QStringView(s).mid(runStart, end - runStart).toUtf8();
        };
        for (qsizetype i = 0; i < s.size(); ++i) {
            const char16_t c = s.at(i).unicode();
            const char* escape = nullptr;
            switch (c) {
            case u'"':
                escape = "\\\"";
                break;
            case u'\\':
                escape = "\\\\";
                break;
            case u'\b':
                escape = "\\b";
                break;
            case u'\f':
                escape = "\\f";
                break;
            case u'\n':
                escape = "\\n";
                break;
            case u'\r':
                escape = "\\r";
                break;
            case u'\t':
                escape = "\\t";
                break;
            default:
                // Both halves of a pair stay in the same run, since converting them separately
                // would lose the character.
                if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
                    ++i;
                    continue;
                }
                // `continue` leaves the character in the run, while leaving the switch by `break`
                // leads to the escape below.
                if (c >= 0x20 && !QChar::isSurrogate(c))
                    continue;
                break;
            }
            flushRun(i);
            // The next run begins after the escaped character, which is written here in its place.
            runStart = i + 1;
            if (escape) {
                m_out += escape;
            } else {
                // Control characters, and lone surrogates that UTF-8 cannot carry.
                m_out += "\\u";
                for (int shift = 12; shift >= 0; shift -= 4)
                    m_out += hex[(c >> shift) & 0xf];
            }
        }
        flushRun(s.size());
        m_out += '"';
    }

    void indent(int depth) { m_out.append(4 * depth, ' '); }

    QByteArray m_out;
};

std::optional<QVariant> storableElement(const QVariant& value)
{
    // storable() refuses an invalid QVariant; as a member or list element it becomes null instead,
    // so its key or position is kept.
    if (!value.isValid())
        return nullValue();
    return JsonSettingsFormat::storable(value);
}

// Serves maps and hashes alike and gives a sorted map for both. One value that cannot be stored
// fails the whole container, and so the whole save, rather than being dropped silently.
template <typename Map> std::optional<QVariant> storableMap(const Map& source)
{
    QVariantMap map;
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        std::optional<QVariant> stored = storableElement(it.value());
        if (!stored)
            return std::nullopt;
        map.insert(it.key(), std::move(*stored));
    }
    return map;
}

bool readFile(QIODevice& device, QSettings::SettingsMap& map)
{
    if (std::optional<QSettings::SettingsMap> members = JsonSettingsFormat::parse(device.readAll())) {
        map = std::move(*members);
        return true;
    }
    // Kept aside before anything writes the file again, so nothing of it is lost.
    const auto* file = qobject_cast<const QFile*>(&device);
    // A device that is no QFile has no name to rename, so it ends in the failure below.
    const QString path = file ? file->fileName() : QString();
    const QString kept = path.isEmpty() ? QString() : JsonSettingsFormat::moveAside(path);
    if (kept.isEmpty()) {
        writeDiagnosticLine(
            QStringLiteral("Settings file %1 is not a JSON object and could not be moved aside").arg(path));
        // Reports the failure to QSettings and leaves the map as it was, since the unreadable
        // content is still in its place.
        return false;
    }
    writeDiagnosticLine(QStringLiteral("Settings file %1 is not a JSON object; kept as %2").arg(path, kept));
    // With the old content kept under another name, loading counts as successful with no settings.
    map.clear();
    return true;
}

bool writeFile(QIODevice& device, const QSettings::SettingsMap& map)
{
    // Done before the device is touched, so a value that cannot be stored leads to no write at
    // all.
    const std::optional<QByteArray> text = JsonSettingsFormat::serialize(map);
    if (!text)
        return false;
    // The settings may hold passwords; a new file would otherwise get the umask's mode.
    if (auto* file = qobject_cast<QFileDevice*>(&device);
        file && !file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        // Reported but not fatal: the settings are still saved, with the mode the file already
        // has.
        writeDiagnosticLine(
            QStringLiteral("Settings file %1: could not restrict its mode to 0600").arg(file->fileName()));
    }
    // A partial write counts as a failure.
    return device.write(*text) == text->size();
}

} // namespace

QSettings::Format JsonSettingsFormat::format()
{
    // A static local registers the format once, on the first call, even with several threads.
    // Registering on each call would use up the limited number of custom formats QSettings offers.
    // Keys differing in case stay separate.
    static const QSettings::Format registered =
        QSettings::registerFormat(QStringLiteral("json"), readFile, writeFile, Qt::CaseSensitive);
    if (registered == QSettings::InvalidFormat)
        qFatal("Could not register the JSON settings format");
    return registered;
}

// Reduces a value to null, bool, qint64, double, QString, list or map, and gives nothing for other
// types, such as a QByteArray or a date. Lists and maps are converted recursively through
// storableElement.
std::optional<QVariant> JsonSettingsFormat::storable(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Nullptr:
        return nullValue();
    case QMetaType::Bool:
        return QVariant(value.toBool());
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QVariant(static_cast<qint64>(value.toLongLong()));
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const quint64 n = value.toULongLong();
        // Beyond the qint64 range the cast would turn the number negative, so it is refused
        // instead.
        if (n > static_cast<quint64>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return QVariant(static_cast<qint64>(n));
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        // A float widens to its exact double value, so 0.1f is stored as 0.10000000149011612.
        const double n = value.toDouble();
        // JSON has no notation for infinity or NaN.
        if (!std::isfinite(n))
            return std::nullopt;
        return QVariant(n);
    }
    case QMetaType::QString:
        return QVariant(value.toString());
    // Becomes a general list, so it is read back as a QVariantList of texts and not as a
    // QStringList.
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString& s : value.toStringList())
            list.append(s);
        return list;
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant& element : value.toList()) {
            std::optional<QVariant> stored = storableElement(element);
            if (!stored)
                return std::nullopt;
            list.append(std::move(*stored));
        }
        return list;
    }
    case QMetaType::QVariantMap:
        return storableMap(value.toMap());
    case QMetaType::QVariantHash:
        return storableMap(value.toHash());
    default:
        return std::nullopt;
    }
}

std::optional<QSettings::SettingsMap> JsonSettingsFormat::parse(QByteArrayView text)
{
    // Stateless makes a sequence cut off at the end an error, instead of holding it for a next
    // call. The decoding itself runs in the conversion to QString, so hasError() means something
    // only after it; the decoded text is thrown away, as the Parser works on the bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(decoder.decode(text));
    if (decoder.hasError())
        return std::nullopt;
    return Parser(text).parseDocument();
}

std::optional<QByteArray> JsonSettingsFormat::serialize(const QSettings::SettingsMap& map)
{
    // The whole map is converted before any text is produced, so the result is complete or
    // nothing.
    QVariantMap canonical;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        std::optional<QVariant> stored = storableElement(it.value());
        if (!stored)
            return std::nullopt;
        canonical.insert(it.key(), std::move(*stored));
    }
    Writer writer;
    writer.writeMap(canonical, 0);
    QByteArray text = writer.take();
    // The final line break is white space to parseDocument, so it reads back without trouble.
    text += '\n';
    return text;
}

// Gives the new name, or an empty text when the file could not be moved. For "a.json" it tries
// "a.json.corrupt-1", then "a.json.corrupt-2" if the first is taken, so earlier kept files stay.
QString JsonSettingsFormat::moveAside(const QString& path)
{
    for (int n = 1; n <= 10000; ++n) {
        const QString target = path + QStringLiteral(".corrupt-") + QString::number(n);
        if (QFile::exists(target))
            continue;
        // QFile::rename falls back to copying and never replaces an existing file.
        if (QFile::rename(path, target))
            return target;
        // If the target exists now, something took the name after the check above, and the next
        // number is worth trying. Otherwise the rename failed for a reason another number would
        // not cure, such as a missing source or a directory without write permission.
        if (!QFile::exists(target))
            return {};
    }
    return {};
}

} // namespace wux
