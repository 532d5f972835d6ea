#include "QRGenerator.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <vector>

namespace wux {

namespace {

struct AlignmentEntry
{
    int p1; // first centre coordinate after 6
    int p2; // the next one; 0 when the version has only one
};

// Alignment-pattern positions (ISO/IEC 18004, Annex E) by version 0 to 40.
constexpr std::array<AlignmentEntry, 41> kAlignmentTable = {{
    {0, 0},   {0, 0},   {18, 0},  {22, 0},  {26, 0},  {30, 0},  {34, 0},  {22, 38}, {24, 42}, {26, 46}, // 0-9
    {28, 50}, {30, 54}, {32, 58}, {34, 62}, {26, 46}, {26, 48}, {26, 50}, {30, 54}, {30, 56}, {30, 58}, // 10-19
    {34, 62}, {28, 50}, {26, 50}, {30, 54}, {28, 54}, {32, 58}, {30, 58}, {34, 62}, {26, 50}, {30, 54}, // 20-29
    {26, 52}, {30, 56}, {34, 60}, {30, 58}, {34, 62}, {30, 54}, {24, 50}, {28, 54}, {32, 58}, {26, 54}, // 30-39
    {30, 58},                                                                                           // 40
}};

bool isValidLevel(std::int32_t level)
{
    return level >= QR_ECLEVEL_L && level <= QR_ECLEVEL_H;
}

} // namespace

QRGenerator::QRGenerator(QObject* parent)
    : QObject(parent)
    , m_controlPoints(ControlPoints::pointsWithQRPoints(nullptr, 0))
    , m_mainControlPoints(ControlPoints::pointsWithQRPoints(nullptr, 0))
    , m_stringToEncode(QStringLiteral("Think Different"))
{
    generateQRCode();
}

QRGenerator::~QRGenerator() = default;

void QRGenerator::setStringToEncode(const QString& text)
{
    if (text == m_stringToEncode)
        return;
    m_stringToEncode = text;
    generateQRCode();
}

void QRGenerator::setQrErrorLevel(std::int32_t level)
{
    if (level == m_qrErrorLevel)
        return;
    m_qrErrorLevel = level;
    generateQRCode();
}

int QRGenerator::numberOfModules() const
{
    return m_qrCode ? m_qrCode->width : 0;
}

void QRGenerator::generateQRCode()
{
    m_qrCode.reset();
    m_controlPoints.reset();
    m_mainControlPoints.reset();

    m_failure = encode();
    if (m_qrCode) {
        zjednodusQRData();
        refreshControlPoints();
    }
    Q_EMIT didChangeQRCode();
}

QString QRGenerator::failureReason(Failure failure)
{
    switch (failure) {
    case Failure::EmptyText:
        return tr("There is no text to encode.");
    case Failure::TooLong:
        return tr("Too long for a QR code at this error-correction level");
    case Failure::Unencodable:
    case Failure::None:
        break;
    }
    return tr("This text cannot be put into a QR code.");
}

QRGenerator::Failure QRGenerator::encode()
{
    if (m_stringToEncode.isEmpty())
        return Failure::EmptyText;
    // Every UTF-16 unit takes at least one UTF-8 byte: a text that cannot fit is refused before it is
    // even converted, so a huge text costs nothing (the encoder would take gigabytes to refuse it).
    if (m_stringToEncode.size() > maximumTextBytes)
        return Failure::TooLong;
    const QByteArray utf8 = m_stringToEncode.toUtf8();
    if (utf8.size() > maximumTextBytes)
        return Failure::TooLong;
    // The encoder reads a C string: a NUL would silently cut the text, so such a text has no symbol.
    // An out-of-range level is no value of the level enumeration and never reaches the encoder.
    if (utf8.contains('\0') || !isValidLevel(m_qrErrorLevel))
        return Failure::Unencodable;
    errno = 0;
    m_qrCode.reset(QRcode_encodeString(utf8.constData(), 0, static_cast<QRecLevel>(m_qrErrorLevel), QR_MODE_8, 1));
    if (m_qrCode)
        return Failure::None;
    return errno == ERANGE ? Failure::TooLong : Failure::Unencodable;
}

void QRGenerator::zjednodusQRData()
{
    const std::size_t count = std::size_t(m_qrCode->width) * std::size_t(m_qrCode->width);
    unsigned char* data = m_qrCode->data;
    for (std::size_t i = 0; i < count; ++i)
        data[i] &= 1;
}

void QRGenerator::refreshControlPoints()
{
    const int w = m_qrCode->width;
    const std::array<QRPoint, 3> finders = {{{2, 4}, {2, w - 3}, {w - 5, 4}}};
    m_mainControlPoints = ControlPoints::pointsWithQRPoints(finders.data(), finders.size());

    std::vector<QRPoint> centres;
    const int version = m_qrCode->version;
    if (version >= 2 && version < int(kAlignmentTable.size())) {
        const int p1 = kAlignmentTable[std::size_t(version)].p1;
        const int p2 = kAlignmentTable[std::size_t(version)].p2;
        const int d = p2 - p1;
        const int n = d < 0 ? 2 : (w - p1) / d + 2;
        if (n * n == 4) {
            centres.push_back({p1, p1});
        } else {
            centres.reserve(std::size_t(n * n - 3));
            // Centres on row 6 and column 6, skipping the finder corners.
            for (int i = 0; i <= n - 3; ++i) {
                const int c = p1 + i * d;
                centres.push_back({6, c});
                centres.push_back({c, 6});
            }
            for (int j = 0; j <= n - 2; ++j) {
                for (int i = 0; i <= n - 2; ++i)
                    centres.push_back({p1 + i * d, p1 + j * d});
            }
        }
    }
    m_controlPoints = ControlPoints::pointsWithQRPoints(centres.data(), centres.size());
}

} // namespace wux
