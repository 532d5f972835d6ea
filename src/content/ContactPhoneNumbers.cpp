/*
 * Keeps four number fields and two label codes, and writes them as MECARD fields, vCard lines or
 * JSON. A field may hold several numbers; it is stored as typed and cut at its commas only when a
 * card is written. Imported labels become codes through labelType, and typePart turns the codes
 * into vCard types, so the two switches must agree. Edits go through storeText or storeLabel,
 * which register the old value for undo before they emit the signal and call partDidChange.
 */
#include "ContactPhoneNumbers.h"

#include "CardValueCleaning.h"

#include "platform/JsonRecord.h"

#include <QStringList>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace wux {

namespace {

const QString kPhone1 = u"phone1"_s;
const QString kLabel1Type = u"label1Type"_s;
const QString kPhone2 = u"phone2"_s;
const QString kLabel2Type = u"label2Type"_s;
const QString kPhone3 = u"phone3"_s;
const QString kPhone4 = u"phone4"_s;

// The numbers of a field: cut at every comma, empty pieces dropped, the rest left untrimmed.
QStringList pieces(const QString& text)
{
    // "12, 34,,5" gives "12", " 34" and "5": the space stays, and the doubled comma adds no
    // number.
    return text.split(u',', Qt::SkipEmptyParts);
}

// ";TYPE=…:" for the codes 1 to 5, ":" for any other.
QString typePart(qint64 labelType)
{
    // The codes are stored in JSON as plain integers, so giving a number a new meaning would
    // relabel contacts already saved. Each result ends in the colon that separates type and
    // number, and callers add none.
    switch (labelType) {
    case 1:
        return u";TYPE=WORK:"_s;
    case 2:
        return u";TYPE=CELL:"_s;
    case 3:
        return u";TYPE=HOME:"_s;
    case 4:
        return u";TYPE=FAX:"_s;
    case 5:
        return u";TYPE=OTHER:"_s;
    default:
        return u":"_s;
    }
}

} // namespace

ContactPhoneNumbers::ContactPhoneNumbers(QObject* parent)
    : ContentItem(parent)
{
}

ContactPhoneNumbers::ContactPhoneNumbers(const std::vector<VCardPhoneNumber>& phoneNumbers, QObject* parent)
    : ContentItem(parent)
{
    // Each index is guarded by its own test, so a shorter list leaves the remaining fields at
    // their initial values. Numbers after the fourth are not taken over, nor are the labels of the
    // third and fourth.
    const std::size_t count = phoneNumbers.size();
    if (count > 0) {
        m_values.phone1 = phoneNumbers[0].number;
        m_values.label1Type = labelType(phoneNumbers[0].label);
    }
    if (count > 1) {
        m_values.phone2 = phoneNumbers[1].number;
        m_values.label2Type = labelType(phoneNumbers[1].label);
    }
    if (count > 2)
        m_values.phone3 = phoneNumbers[2].number;
    if (count > 3)
        m_values.phone4 = phoneNumbers[3].number;
}

ContactPhoneNumbers::~ContactPhoneNumbers() = default;

void ContactPhoneNumbers::storeText(QString& field, const QString& text, TextSetter setter, Signal changed)
{
    QString previous = std::exchange(field, text.isNull() ? u""_s : text);
    registerUndo(setter, std::move(previous));
    Q_EMIT(this->*changed)();
    partDidChange();
}

// The code is not checked against the known range. A value such as 9 is kept, encoded as 9 and
// written to a vCard without a type.
void ContactPhoneNumbers::storeLabel(qint64& field, qint64 label, LabelSetter setter, Signal changed)
{
    const qint64 previous = std::exchange(field, label);
    registerUndo(setter, previous);
    Q_EMIT(this->*changed)();
    partDidChange();
}

void ContactPhoneNumbers::setPhone1(const QString& phone1)
{
    storeText(m_values.phone1, phone1, &ContactPhoneNumbers::setPhone1, &ContactPhoneNumbers::phone1Changed);
}

void ContactPhoneNumbers::setLabel1Type(qint64 label1Type)
{
    storeLabel(m_values.label1Type, label1Type, &ContactPhoneNumbers::setLabel1Type,
               &ContactPhoneNumbers::label1TypeChanged);
}

void ContactPhoneNumbers::setPhone2(const QString& phone2)
{
    storeText(m_values.phone2, phone2, &ContactPhoneNumbers::setPhone2, &ContactPhoneNumbers::phone2Changed);
}

void ContactPhoneNumbers::setLabel2Type(qint64 label2Type)
{
    storeLabel(m_values.label2Type, label2Type, &ContactPhoneNumbers::setLabel2Type,
               &ContactPhoneNumbers::label2TypeChanged);
}

void ContactPhoneNumbers::setPhone3(const QString& phone3)
{
    storeText(m_values.phone3, phone3, &ContactPhoneNumbers::setPhone3, &ContactPhoneNumbers::phone3Changed);
}

void ContactPhoneNumbers::setPhone4(const QString& phone4)
{
    storeText(m_values.phone4, phone4, &ContactPhoneNumbers::setPhone4, &ContactPhoneNumbers::phone4Changed);
}

void ContactPhoneNumbers::setValues(const Values& values)
{
    // The numbers and their labels change together before the first signal, so a slot does not
    // find a new number beside an old label.
    m_values = values;
    Q_EMIT phone1Changed();
    Q_EMIT label1TypeChanged();
    Q_EMIT phone2Changed();
    Q_EMIT label2TypeChanged();
    Q_EMIT phone3Changed();
    Q_EMIT phone4Changed();
}

qint64 ContactPhoneNumbers::labelType(PhoneLabel label)
{
    // There is no default case, which lets a compiler warn when an enumerator is not handled.
    // Labels without a code of their own leave the switch and return 0.
    switch (label) {
    case PhoneLabel::Main:
    case PhoneLabel::Mobile:
    case PhoneLabel::IPhone:
        return 2;
    case PhoneLabel::HomeFax:
    case PhoneLabel::WorkFax:
    case PhoneLabel::OtherFax:
        return 4;
    case PhoneLabel::Home:
        return 3;
    case PhoneLabel::Work:
        return 1;
    case PhoneLabel::Other:
        return 5;
    case PhoneLabel::None:
    case PhoneLabel::Pager:
    case PhoneLabel::Custom:
        break;
    }
    return 0;
}

QString ContactPhoneNumbers::mecardPhones() const
{
    // Joining with the separator lets one split handle all four fields. "12,34", "", "56" and ""
    // become "12,34,,56,", and dropping the empty pieces leaves "TEL:12;TEL:34;TEL:56;".
    const QString all = QStringList {m_values.phone1, m_values.phone2, m_values.phone3, m_values.phone4}.join(u',');
    QString fields;
    for (const QString& piece : pieces(all))
        fields += u"TEL:"_s + mecardEscaped(piece) + u';';
    return fields;
}

QString ContactPhoneNumbers::vCardPhones() const
{
    QString lines;
    // The type applies to every number in the field: "12,34" with code 1 gives "TEL;TYPE=WORK:12"
    // and "TEL;TYPE=WORK:34". The text is cut before it is escaped, so the split works on the
    // commas as typed.
    const auto appendLines = [&lines](const QString& numbers, const QString& type) {
        for (const QString& piece : pieces(numbers))
            lines += u"TEL"_s + type + vCardEscapedLine(piece) + u"\r\n"_s;
    };
    appendLines(m_values.phone1, typePart(m_values.label1Type));
    appendLines(m_values.phone2, typePart(m_values.label2Type));
    // The third and fourth fields have no label, so they share one call with a bare colon as type.
    // The comma between them keeps the last number of one from running into the first of the
    // other.
    appendLines(m_values.phone3 + u',' + m_values.phone4, u":"_s);
    return lines;
}

json::Object ContactPhoneNumbers::encode() const
{
    return {
        {kPhone1, json::Value(phone1())}, {kLabel1Type, json::Value(label1Type())},
        {kPhone2, json::Value(phone2())}, {kLabel2Type, json::Value(label2Type())},
        {kPhone3, json::Value(phone3())}, {kPhone4, json::Value(phone4())},
    };
}

std::unique_ptr<ContactPhoneNumbers> ContactPhoneNumbers::decode(JsonRecord& record)
{
    auto part = std::make_unique<ContactPhoneNumbers>();
    Values& values = part->m_values;
    values.phone1 = record.string(kPhone1).value_or(QString());
    values.phone2 = record.string(kPhone2).value_or(QString());
    values.phone3 = record.string(kPhone3).value_or(QString());
    values.phone4 = record.string(kPhone4).value_or(QString());
    // A missing code becomes 0, the same as the initial value in Values, and is therefore written
    // without a type.
    values.label1Type = record.integer(kLabel1Type).value_or(0);
    values.label2Type = record.integer(kLabel2Type).value_or(0);
    // The defaults above hide a wrongly typed value, so the record's error state decides whether
    // the part is returned or dropped.
    if (record.failed())
        return nullptr;
    return part;
}

} // namespace wux
