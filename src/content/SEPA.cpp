/*
 * Composes the line-based text of a SEPA credit transfer from six fields kept as typed. Cleaning,
 * upper-casing and length limits are applied only in qrString(), so the editor and the document
 * keep the user's input. A reader identifies each field by its line position, which is why empty
 * fields still take a line unless nothing follows them. Lengths are counted in grapheme clusters,
 * so no cut splits a visible character.
 */
#include "SEPA.h"

#include "TextTrimming.h"

#include "platform/JsonRecord.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace wux {

namespace {

// Keys shared by encode() and decode(); kAmount is also the key setValue() treats specially.
const QString kReceiver = u"receiver"_s;
const QString kIban = u"iban"_s;
const QString kAmount = u"amount"_s;
const QString kReference = u"reference"_s;
const QString kBic = u"bic"_s;
const QString kPurposeCode = u"purposeCode"_s;

// The first `count` characters (grapheme clusters) of `text`.
QString cut(const QString& text, qsizetype count)
{
    // Each step moves to the end of one more cluster, so "e" with a combining accent counts once.
    // A negative position means the text ran out before `count`, and it is returned whole.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype n = 0; n < count; ++n) {
        end = finder.toNextBoundary();
        if (end < 0)
            return text;
    }
    return text.left(end);
}

// Only the letters, marks and numbers of `text`.
QString lettersAndDigits(const QString& text)
{
    QString result;
    result.reserve(text.size());
    // Walks code points, not UTF-16 units, so a letter outside the basic plane is tested as one
    // character. "AB12 34-56" gives "AB123456".
    for (const char32_t scalar : text.toUcs4())
        if (QChar::isLetterOrNumber(scalar) || QChar::isMark(scalar))
            result += QString::fromUcs4(&scalar, 1);
    return result;
}

qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder starts at 0 and reports the end of each cluster, so an empty text counts 0.
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

// A value on one line: a line break inside would start the next field for the bank's reader.
QString oneLine(const QString& value)
{
    return withoutLineBreaks(trimmedBlanksAndLineBreaks(value));
}

// Upper case comes before any cut, since it may lengthen the text ("ß" gives "SS").
QString upperCut(const QString& text, qsizetype count)
{
    return cut(text.toUpper(), count);
}

QString bicLine(const QString& bic)
{
    QString cleaned = lettersAndDigits(trimmedBlanksAndLineBreaks(bic)).toUpper();
    // Nothing usable typed: no BIC rather than a made-up "XXXXXXXX".
    if (cleaned.isEmpty())
        return {};
    // Counted after cleaning, so typed spaces do not reduce the padding: "abc def" becomes
    // "ABCDEF" and then "ABCDEFXX". A text of 8 to 11 characters is left at its length.
    const qsizetype count = characterCount(cleaned);
    if (count < 8)
        cleaned += QString(8 - count, u'X');
    return cut(cleaned, 11);
}

QString amountLine(const QString& amount)
{
    QString cleaned = oneLine(amount);
    // A decimal comma becomes a point: "12,50" gives "EUR12.50". The limit of 12 applies to the
    // number alone, without the "EUR" prefix.
    cleaned.replace(u',', u'.');
    cleaned.remove(u' ');
    return u"EUR"_s + upperCut(cleaned, 12);
}

template <typename T> QString shortestText(T value)
{
    std::array<char, 64> buffer {};
    // Writes the fewest digits that read back as the same value of type T, with a point whatever
    // the locale.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

// The plain decimal text of a finite number; nothing for any other value.
std::optional<QString> numberText(const QVariant& value)
{
    // Chosen by the stored type, not by what QVariant could convert: a string "12" or a bool
    // yields nothing.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    // Float has its own branch because widening it would expose binary noise: 0.1f gives "0.1"
    // here, but as a double it would give "0.10000000149011612".
    case QMetaType::Float: {
        const float number = value.toFloat();
        return std::isfinite(number) ? std::optional(shortestText(number)) : std::nullopt;
    }
    case QMetaType::Double: {
        const double number = value.toDouble();
        return std::isfinite(number) ? std::optional(shortestText(number)) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<QString> SEPA::amountText(const QVariant& number)
{
    return numberText(number);
}

SEPA::SEPA(QObject* parent)
    : ContentItem(parent)
{
}

SEPA::~SEPA() = default;

void SEPA::setReceiver(const QString& receiver)
{
    // All six setters work alike: swap in the new value, signal it, register the old one for undo,
    // then report the change. Signalling first means listeners already read the new value.
    QString previous = std::exchange(m_receiver, receiver);
    Q_EMIT receiverChanged();
    registerUndo(&SEPA::setReceiver, previous);
    postChange();
}

void SEPA::setIban(const QString& iban)
{
    QString previous = std::exchange(m_iban, iban);
    Q_EMIT ibanChanged();
    registerUndo(&SEPA::setIban, previous);
    postChange();
}

void SEPA::setAmount(const QString& amount)
{
    QString previous = std::exchange(m_amount, amount);
    Q_EMIT amountChanged();
    registerUndo(&SEPA::setAmount, previous);
    postChange();
}

void SEPA::setReference(const QString& reference)
{
    QString previous = std::exchange(m_reference, reference);
    Q_EMIT referenceChanged();
    registerUndo(&SEPA::setReference, previous);
    postChange();
}

void SEPA::setBic(const QString& bic)
{
    QString previous = std::exchange(m_bic, bic);
    Q_EMIT bicChanged();
    registerUndo(&SEPA::setBic, previous);
    postChange();
}

void SEPA::setPurposeCode(const QString& purposeCode)
{
    QString previous = std::exchange(m_purposeCode, purposeCode);
    Q_EMIT purposeCodeChanged();
    registerUndo(&SEPA::setPurposeCode, previous);
    postChange();
}

bool SEPA::setValue(const QVariant& value, const QString& key)
{
    // Other keys go to Qt's property system by name, which returns false when the class declares
    // no such property.
    if (key != kAmount)
        return setProperty(key.toUtf8().constData(), value);
    // The amount is a string property, so a number is converted first: 12.5 is stored as "12.5". A
    // refused value leaves the amount and the undo history untouched.
    const auto text = amountText(value);
    if (!text)
        return false;
    setAmount(*text);
    return true;
}

QString SEPA::qrString() const
{
    QStringList lines {u"BCD"_s, u"002"_s, u"1"_s, u"SCT"_s};
    lines << bicLine(m_bic);
    // An empty receiver or IBAN is written as one blank, so its line is never lost to the trimming
    // at the end. Cleaning precedes the cut, so surrounding blanks do not use up the 70
    // characters; the receiver alone keeps its letter case.
    lines << (m_receiver.isEmpty() ? u" "_s : cut(oneLine(m_receiver), 70));
    lines << (m_iban.isEmpty() ? u" "_s : upperCut(lettersAndDigits(trimmedBlanksAndLineBreaks(m_iban)), 34));
    lines << (m_amount.isEmpty() ? QString() : amountLine(m_amount));
    lines << (m_purposeCode.isEmpty() ? QString() : upperCut(oneLine(m_purposeCode), 4));
    // This placeholder keeps the reference on the eleventh line; without it the text would be read
    // as the structured one.
    lines << QString(); // no structured creditor reference
    lines << (m_reference.isEmpty() ? QString() : upperCut(oneLine(m_reference), 140));

    QString text = lines.join(u'\n');
    // Only the end is stripped, since an empty line in the middle holds a position. Receiver
    // "Shop", IBAN "AB12 3456" and amount "5,5" end at "EUR5.5": the three empty lines after it
    // go, while the empty BIC line before "Shop" stays.
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

QString SEPA::description() const
{
    return u"Receiver: "_s + m_receiver + u", Iban: "_s + m_iban + u", Amount: "_s + m_amount + u", Reference: "_s +
        m_reference + u", Bic: "_s + m_bic + u", Purpose: "_s + m_purposeCode;
}

QString SEPA::changeDiagnostic() const
{
    return debugDescription(description()) + u'\n' + qrString();
}

json::Object SEPA::encode() const
{
    // Saves the fields as typed, not the cleaned forms of the symbol, so a reopened document shows
    // the same input.
    return {
        {kReceiver, m_receiver},   {kIban, m_iban}, {kAmount, m_amount},
        {kReference, m_reference}, {kBic, m_bic},   {kPurposeCode, m_purposeCode},
    };
}

std::unique_ptr<SEPA> SEPA::decode(JsonRecord& record)
{
    const auto receiver = record.requiredString(kReceiver);
    const auto iban = record.requiredString(kIban);
    const auto amount = record.requiredString(kAmount);
    const auto reference = record.requiredString(kReference);
    const auto bic = record.requiredString(kBic);
    const auto purposeCode = record.requiredString(kPurposeCode);
    // A single missing key rejects the whole record; an optional field must be stored as an empty
    // string.
    if (record.failed())
        return nullptr;
    auto sepa = std::make_unique<SEPA>();
    // Assigned past the setters, so a loaded document starts without undo steps from these fields.
    sepa->m_receiver = *receiver;
    sepa->m_iban = *iban;
    sepa->m_amount = *amount;
    sepa->m_reference = *reference;
    sepa->m_bic = *bic;
    sepa->m_purposeCode = *purposeCode;
    return sepa;
}

} // namespace wux
