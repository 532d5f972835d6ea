#include "PlistNode.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace wux {

namespace {

constexpr char kBinaryMagic[] = "bplist00";
constexpr qsizetype kTrailerSize = 32;
// An array without elements: one byte, so it fits in the place of any damaged object.
constexpr char kEmptyArrayMarker = '\xA0';

std::uint64_t bigEndian(const uchar* bytes, int size)
{
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b)
{
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max() / 2;
    return (a >= max || b >= max - a) ? max : a + b;
}

// Walks the object table of a binary property list the way libplist will: from the top object
// through every container reference. It refuses what libplist would follow into a crash: references
// outside the table, cycles, nesting too deep for its recursion, and shared containers whose copies
// would multiply (libplist makes one node per reference, so [a, a] with a = [b, b] ... grows as 2^n).
//
// A text holding U+0000 is damage too: libplist keeps its length past the NUL and stops the program
// when such a key is iterated or such a string read. Each string holding one, and each dictionary
// with such a key, is cut out: damagedObjects() lists their offsets, to be read as empty arrays, a
// value no reader takes for a text or an object. A damaged top object refuses the whole list.
class BinaryPlistCheck
{
public:
    explicit BinaryPlistCheck(const QByteArray& data)
        : m_data(reinterpret_cast<const uchar*>(data.constData()))
        , m_size(data.size())
    {
    }

    bool run(QString* error)
    {
        if (!readTrailer())
            return fail(error, QStringLiteral("damaged binary property list"));
        m_state.assign(m_count, State::New);
        m_expanded.assign(m_count, 0);
        m_text.assign(m_count, Text::Unknown);
        if (!push(m_top))
            return fail(error, m_problem);
        while (!m_stack.empty()) {
            Frame& frame = m_stack.back();
            if (frame.next == frame.refs) {
                finish();
                continue;
            }
            const std::uint64_t child = bigEndian(m_data + frame.refsAt + frame.next * m_refSize, m_refSize);
            ++frame.next;
            if (child >= m_count)
                return fail(error, QStringLiteral("property list reference out of range"));
            if (m_state[child] == State::Active)
                return fail(error, QStringLiteral("property list reference cycle"));
            if (m_state[child] == State::Done) {
                frame.expanded = saturatingAdd(frame.expanded, m_expanded[child]);
                continue;
            }
            if (m_stack.size() >= static_cast<std::size_t>(kMaxPlistNesting))
                return fail(error, QStringLiteral("property list nested too deeply"));
            if (!push(child))
                return fail(error, m_problem);
        }
        // A tree without shared containers has one node per reference plus the top.
        if (m_expanded[m_top] > 2 * m_references + 2)
            return fail(error, QStringLiteral("property list with too many shared containers"));
        if (std::find(m_damaged.begin(), m_damaged.end(), objectOffset(m_top)) != m_damaged.end())
            return fail(error, QStringLiteral("damaged binary property list: a text holds U+0000"));
        return true;
    }

    // Offsets of the objects to cut out.
    const std::vector<qsizetype>& damagedObjects() const { return m_damaged; }

private:
    enum class State : quint8 { New, Active, Done };
    enum class Text : quint8 { Unknown, NoText, Clean, HoldsNul };

    struct Frame
    {
        std::uint64_t node;
        qsizetype refsAt;
        std::uint64_t refs;
        std::uint64_t next;
        std::uint64_t expanded;
    };

    static bool fail(QString* error, const QString& message)
    {
        if (error)
            *error = message;
        return false;
    }

    bool readTrailer()
    {
        if (m_size < 8 + kTrailerSize)
            return false;
        const uchar* trailer = m_data + m_size - kTrailerSize;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_count = bigEndian(trailer + 8, 8);
        m_top = bigEndian(trailer + 16, 8);
        const std::uint64_t tableAt = bigEndian(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return false;
        const auto tableEnd = static_cast<std::uint64_t>(m_size - kTrailerSize);
        if (m_count == 0 || m_top >= m_count || tableAt < 8 || tableAt > tableEnd)
            return false;
        if (m_count > (tableEnd - tableAt) / static_cast<std::uint64_t>(m_offsetSize))
            return false;
        m_tableAt = static_cast<qsizetype>(tableAt);
        return true;
    }

    std::uint64_t objectOffset(std::uint64_t node) const
    {
        return bigEndian(m_data + m_tableAt + node * m_offsetSize, m_offsetSize);
    }

    // The element count of the object at `offset`: the low marker bits, or the integer object that
    // follows for 15. *at is where the elements start. False when the count runs past the objects.
    bool readCount(std::uint64_t offset, qsizetype* at, std::uint64_t* count) const
    {
        *at = static_cast<qsizetype>(offset) + 1;
        *count = m_data[offset] & 0x0f;
        if (*count != 0x0f)
            return true;
        if (*at >= m_tableAt || (m_data[*at] >> 4) != 0x1 || (m_data[*at] & 0x0f) > 3)
            return false;
        const int size = 1 << (m_data[*at] & 0x0f);
        if (*at + 1 + size > m_tableAt)
            return false;
        *count = bigEndian(m_data + *at + 1, size);
        *at += 1 + size;
        return true;
    }

    // Whether the object is an ASCII or UTF-16 string holding U+0000. A string that runs past the
    // objects is left to libplist, which refuses it.
    Text textOf(std::uint64_t node)
    {
        if (m_text[node] != Text::Unknown)
            return m_text[node];
        Text text = Text::NoText;
        const std::uint64_t offset = objectOffset(node);
        const int type = offset >= 8 && offset < static_cast<std::uint64_t>(m_tableAt) ? m_data[offset] >> 4 : 0;
        qsizetype at = 0;
        std::uint64_t count = 0;
        if ((type == 0x5 || type == 0x6) && readCount(offset, &at, &count)) {
            const std::uint64_t unit = type == 0x6 ? 2 : 1;
            text = Text::Clean;
            if (count <= static_cast<std::uint64_t>(m_tableAt - at) / unit) {
                for (std::uint64_t i = 0; i < count && text == Text::Clean; ++i) {
                    const uchar* c = m_data + at + i * unit;
                    if (c[0] == 0 && (unit == 1 || c[1] == 0))
                        text = Text::HoldsNul;
                }
            }
        }
        m_text[node] = text;
        return text;
    }

    // Finds the reference list of a container object; other objects have none.
    bool push(std::uint64_t node)
    {
        const std::uint64_t offset = objectOffset(node);
        if (offset < 8 || offset >= static_cast<std::uint64_t>(m_tableAt)) {
            m_problem = QStringLiteral("property list object offset out of range");
            return false;
        }
        Frame frame {node, 0, 0, 0, 0};
        const int type = m_data[offset] >> 4;
        bool damaged = textOf(node) == Text::HoldsNul;
        if (type == 0xA || type == 0xC || type == 0xD) {
            qsizetype at = 0;
            std::uint64_t count = 0;
            if (!readCount(offset, &at, &count)) {
                m_problem = QStringLiteral("damaged binary property list");
                return false;
            }
            const std::uint64_t room =
                static_cast<std::uint64_t>(m_tableAt - at) / static_cast<std::uint64_t>(m_refSize);
            const std::uint64_t perEntry = type == 0xD ? 2 : 1;
            if (count > room / perEntry) {
                m_problem = QStringLiteral("damaged binary property list");
                return false;
            }
            frame.refsAt = at;
            frame.refs = count * perEntry;
            m_references += frame.refs;
            // The keys come first; one out of range fails when it is walked.
            for (std::uint64_t i = 0; type == 0xD && i < count && !damaged; ++i) {
                const std::uint64_t key = bigEndian(m_data + at + i * m_refSize, m_refSize);
                damaged = key < m_count && textOf(key) == Text::HoldsNul;
            }
        }
        if (damaged)
            m_damaged.push_back(static_cast<qsizetype>(offset));
        m_state[node] = State::Active;
        m_stack.push_back(frame);
        return true;
    }

    void finish()
    {
        const Frame frame = m_stack.back();
        m_stack.pop_back();
        m_expanded[frame.node] = saturatingAdd(frame.expanded, 1);
        m_state[frame.node] = State::Done;
        if (!m_stack.empty()) {
            Frame& parent = m_stack.back();
            parent.expanded = saturatingAdd(parent.expanded, m_expanded[frame.node]);
        }
    }

    const uchar* m_data;
    qsizetype m_size;
    int m_offsetSize = 0;
    int m_refSize = 0;
    std::uint64_t m_count = 0;
    std::uint64_t m_top = 0;
    qsizetype m_tableAt = 0;
    std::uint64_t m_references = 0;
    std::vector<State> m_state;
    std::vector<Text> m_text;
    std::vector<std::uint64_t> m_expanded;
    std::vector<qsizetype> m_damaged;
    std::vector<Frame> m_stack;
    QString m_problem;
};

// XML is checked with Qt's reader, which is not recursive, expands no external entities and
// limits internal entity expansion.
bool checkXmlPlist(const QByteArray& data, QString* error)
{
    // The plist element and the leaf elements (key, string, ...) wrap the container levels.
    constexpr int maxElementDepth = kMaxPlistNesting + 2;
    QXmlStreamReader reader(data);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > maxElementDepth) {
            *error = QStringLiteral("property list nested too deeply");
            return false;
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    if (reader.hasError()) {
        *error = QStringLiteral("not a property list (XML error: %1)").arg(reader.errorString());
        return false;
    }
    return true;
}

bool looksLikeXml(const QByteArray& data)
{
    qsizetype i = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\n' || data[i] == '\r'))
        ++i;
    return i < data.size() && data[i] == '<';
}

} // namespace

PlistNode readPropertyList(const QByteArray& data, QString* error)
{
    QString ignored;
    QString& message = error ? *error : ignored;
    if (static_cast<std::uint64_t>(data.size()) > std::numeric_limits<std::uint32_t>::max()) {
        message = QStringLiteral("property list too large");
        return nullptr;
    }
    const auto length = static_cast<std::uint32_t>(data.size());
    plist_t root = nullptr;
    if (data.startsWith(kBinaryMagic)) {
        BinaryPlistCheck check(data);
        if (!check.run(&message))
            return nullptr;
        QByteArray cut = data;
        for (const qsizetype offset : check.damagedObjects())
            cut[offset] = kEmptyArrayMarker;
        plist_from_bin(cut.constData(), length, &root);
        if (!root)
            message = QStringLiteral("damaged binary property list");
    } else if (looksLikeXml(data)) {
        if (!checkXmlPlist(data, &message))
            return nullptr;
        plist_from_xml(data.constData(), length, &root);
        if (!root)
            message = QStringLiteral("not a property list (damaged XML property list)");
    } else {
        message = QStringLiteral("not a property list");
    }
    return PlistNode(root);
}

QByteArray writeBinaryPropertyList(plist_t root)
{
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    const PlistBinary owner(bytes);
    if (!bytes)
        return {};
    return QByteArray(bytes, static_cast<qsizetype>(length));
}

} // namespace wux
