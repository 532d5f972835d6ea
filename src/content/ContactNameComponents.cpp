/*
 * Keeps the six texts of a personal name and writes them as a MECARD name field, as the vCard N
 * and FN lines, or as JSON. Edits run through storeText, which replaces the text, registers the
 * old one for undo, emits the signal and calls partDidChange, in that order. Loading and bulk
 * replacement write m_values directly instead. The two card forms differ in scope: MECARD uses
 * family, given and middle name, while vCard adds prefix and suffix.
 */
#include "ContactNameComponents.h"

#include "CardValueCleaning.h"

#include "platform/JsonRecord.h"
#include "platform/PersonNameFormatter.h"
#include "platform/VCardContact.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace wux {

namespace {

// These keys are the stored form of the name. Both encode and decode use them, so a changed key
// makes older records lose that text silently.
const QString kGivenName = u"givenName"_s;
const QString kFamilyName = u"familyName"_s;
const QString kMiddleName = u"middleName"_s;
const QString kNamePrefix = u"namePrefix"_s;
const QString kNameSuffix = u"nameSuffix"_s;
const QString kNickname = u"nickname"_s;

} // namespace

ContactNameComponents::ContactNameComponents(QObject* parent)
    : ContentItem(parent)
{
}

// m_values is filled by position and all members are QString, so this list must keep the order of
// Values, or names end up in the wrong fields without a compile error.
ContactNameComponents::ContactNameComponents(const VCardContact& contact, QObject* parent)
    : ContentItem(parent)
    , m_values {contact.givenName,  contact.familyName, contact.middleName,
                contact.namePrefix, contact.nameSuffix, contact.nickname}
{
}

ContactNameComponents::~ContactNameComponents() = default;

// The setter passed in is the field's own public one. Run with the old text, it comes back through
// here and registers the text it replaces in turn.
void ContactNameComponents::storeText(QString& field, const QString& text, TextSetter setter, TextSignal changed)
{
    // A null text, as a binding may send, is stored as the empty text.
    QString previous = std::exchange(field, text.isNull() ? u""_s : text);
    registerUndo(setter, std::move(previous));
    Q_EMIT(this->*changed)();
    partDidChange();
}

void ContactNameComponents::setGivenName(const QString& givenName)
{
    storeText(m_values.givenName, givenName, &ContactNameComponents::setGivenName,
              &ContactNameComponents::givenNameChanged);
}

void ContactNameComponents::setFamilyName(const QString& familyName)
{
    storeText(m_values.familyName, familyName, &ContactNameComponents::setFamilyName,
              &ContactNameComponents::familyNameChanged);
}

void ContactNameComponents::setMiddleName(const QString& middleName)
{
    storeText(m_values.middleName, middleName, &ContactNameComponents::setMiddleName,
              &ContactNameComponents::middleNameChanged);
}

void ContactNameComponents::setNamePrefix(const QString& namePrefix)
{
    storeText(m_values.namePrefix, namePrefix, &ContactNameComponents::setNamePrefix,
              &ContactNameComponents::namePrefixChanged);
}

void ContactNameComponents::setNameSuffix(const QString& nameSuffix)
{
    storeText(m_values.nameSuffix, nameSuffix, &ContactNameComponents::setNameSuffix,
              &ContactNameComponents::nameSuffixChanged);
}

void ContactNameComponents::setNickname(const QString& nickname)
{
    storeText(m_values.nickname, nickname, &ContactNameComponents::setNickname,
              &ContactNameComponents::nicknameChanged);
}

void ContactNameComponents::setValues(const Values& values)
{
    // Assigned as a whole before any signal, so no slot sees a mix of old and new name parts. The
    // signals go out for unchanged fields too.
    m_values = values;
    Q_EMIT givenNameChanged();
    Q_EMIT familyNameChanged();
    Q_EMIT middleNameChanged();
    Q_EMIT namePrefixChanged();
    Q_EMIT nameSuffixChanged();
    Q_EMIT nicknameChanged();
}

QString ContactNameComponents::mecardName() const
{
    const QString family = mecardEscaped(m_values.familyName);
    const QString given = mecardEscaped(m_values.givenName);
    const QString middle = mecardEscaped(m_values.middleName);
    // Prefix, suffix and nickname do not count here: a name made of these alone gives no MECARD
    // field.
    if (family.isEmpty() && given.isEmpty() && middle.isEmpty())
        return {};

    QString field = u"N:"_s + family;
    // The comma follows any family name, also one that ends in an escaped colon.
    if (!family.isEmpty())
        field += u',';
    field += given;
    if (!middle.isEmpty())
        field += u' ' + middle;
    // Reached with a trailing comma when only a family name is present: "Doe" gives "N:Doe," and
    // then "N:Doe;". With given name "John" and middle name "M" the comma stays, as in "N:Doe,John
    // M;".
    if (field.endsWith(u','))
        field.chop(1);
    field += u';';
    return field;
}

QString ContactNameComponents::vCardName() const
{
    // The parts are cleaned before the formatter joins them, so the FN line is built from the same
    // escaped, single-line texts as the N line.
    PersonNameComponents name;
    name.givenName = vCardEscapedLine(m_values.givenName);
    name.familyName = vCardEscapedLine(m_values.familyName);
    name.middleName = vCardEscapedLine(m_values.middleName);
    name.namePrefix = vCardEscapedLine(m_values.namePrefix);
    name.nameSuffix = vCardEscapedLine(m_values.nameSuffix);

    // The order is fixed by the vCard format: family, given, middle, prefix, suffix. Empty parts
    // keep their semicolons, so "John Doe" gives "N:Doe;John;;;".
    return u"N:"_s + name.familyName + u';' + name.givenName + u';' + name.middleName + u';' + name.namePrefix + u';' +
        name.nameSuffix + u"\r\n"_s + u"FN:"_s + PersonNameFormatter::fullName(name) + u"\r\n"_s;
}

json::Object ContactNameComponents::encode() const
{
    return {
        {kGivenName, json::Value(givenName())},   {kFamilyName, json::Value(familyName())},
        {kMiddleName, json::Value(middleName())}, {kNamePrefix, json::Value(namePrefix())},
        {kNameSuffix, json::Value(nameSuffix())}, {kNickname, json::Value(nickname())},
    };
}

std::unique_ptr<ContactNameComponents> ContactNameComponents::decode(JsonRecord& record)
{
    auto part = std::make_unique<ContactNameComponents>();
    // Written directly rather than through the setters, so loading a record leaves no undo steps
    // and emits no signals.
    Values& values = part->m_values;
    values.givenName = record.string(kGivenName).value_or(QString());
    values.familyName = record.string(kFamilyName).value_or(QString());
    values.middleName = record.string(kMiddleName).value_or(QString());
    values.namePrefix = record.string(kNamePrefix).value_or(QString());
    values.nameSuffix = record.string(kNameSuffix).value_or(QString());
    values.nickname = record.string(kNickname).value_or(QString());
    // One check after all reads is enough, since it covers a failure in any of them. Without it a
    // value of the wrong type would pass as an empty text.
    if (record.failed())
        return nullptr;
    return part;
}

} // namespace wux
