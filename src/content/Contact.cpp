/*
 * Keeps a contact card and writes it as MECARD, vCard or JSON. The card's own texts live here;
 * name, phones, social profile and address are child objects that are never null and supply their
 * own pieces of each output. Single edits go through storeText or setFormatType and give one undo
 * step each, while import and erase build a temporary contact and pass its values to
 * replaceValues, which makes one step of the whole change. Constructors and decode write fields
 * directly, without signals or undo steps.
 */
#include "Contact.h"

#include "CardValueCleaning.h"

#include "platform/DefaultsSettings.h"
#include "platform/JsonRecord.h"
#include "platform/VCardContact.h"
#include "platform/VCardReader.h"

#include <QStringList>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace wux {

namespace {

// encode and decode share these keys; a renamed key makes the value in cards already saved read as
// missing.
const QString kFormatType = u"formatType"_s;
const QString kNameComponents = u"nameComponents"_s;
const QString kJobTitle = u"jobTitle"_s;
const QString kCompany = u"company"_s;
const QString kPhoneNumbers = u"phoneNumbers"_s;
const QString kEmail = u"email"_s;
const QString kWebsite = u"website"_s;
const QString kSocial = u"social"_s;
const QString kAddress = u"address"_s;
const QString kNote = u"note"_s;

// This number is saved with the card, so changing it would switch the form in which saved cards
// are written.
constexpr qint64 kVCardFormat = 1;

const QString kLineEnd = u"\r\n"_s;

// The e-mail addresses of the email field: cut at every comma, empty pieces dropped.
QStringList emailPieces(const QString& email)
{
    // "a,,b" gives "a" and "b". Blanks around a piece stay here and are trimmed when the piece is
    // escaped.
    return email.split(u',', Qt::SkipEmptyParts);
}

// Decodes the part under `key` into `part`; a missing key leaves the new part given. False when
// the record failed.
template <typename Part> bool decodePart(JsonRecord& record, const QString& key, std::unique_ptr<Part>& part)
{
    std::optional<JsonRecord> nested = record.nested(key);
    // nested gives nothing both for a missing key and for a value of the wrong type; only the
    // record's failed state tells them apart.
    if (!nested)
        return !record.failed();
    std::unique_ptr<Part> decoded = Part::decode(*nested);
    // The given part is replaced only after a successful decode, so it is never left null.
    if (!decoded)
        return false;
    part = std::move(decoded);
    return true;
}

} // namespace

Contact::Contact(QObject* parent)
    : Contact(Parts {std::make_unique<ContactNameComponents>(), std::make_unique<ContactPhoneNumbers>(),
                     std::make_unique<ContactSocialProfile>(), std::make_unique<ContactAddress>()},
              defaults::contactPreferredFormat.integerValue(), parent)
{
}

Contact::Contact(const VCardContact& contact, QObject* parent)
    : Contact(Parts {std::make_unique<ContactNameComponents>(contact),
                     std::make_unique<ContactPhoneNumbers>(contact.phoneNumbers),
                     std::make_unique<ContactSocialProfile>(contact.socialProfiles),
                     std::make_unique<ContactAddress>(contact.postalAddresses)},
              defaults::contactPreferredFormat.integerValue(), parent)
{
    // The delegated constructor has already set the format and linked the parts; only the card's
    // own texts are left to fill.
    m_jobTitle = contact.jobTitle;
    m_company = contact.organizationName;
    for (const QString& address : contact.emailAddresses) {
        // The comma goes before each address but the first: "a" and "b" give "a,b", the form that
        // emailPieces cuts apart again.
        if (!m_email.isEmpty())
            m_email += u',';
        m_email += address;
    }
    if (!contact.urlAddresses.isEmpty())
        m_website = contact.urlAddresses.front();
    m_note = contact.note;
}

// All four parts must be present, since the body uses them without a check. Ownership passes from
// the unique pointers to this object as their QObject parent, which deletes them with the contact.
Contact::Contact(Parts parts, qint64 formatType, QObject* parent)
    : ContentItem(parent)
    , m_formatType(formatType)
    , m_nameComponents(parts.nameComponents.release())
    , m_phoneNumbers(parts.phoneNumbers.release())
    , m_social(parts.social.release())
    , m_address(parts.address.release())
{
    m_nameComponents->setParent(this);
    m_phoneNumbers->setParent(this);
    m_social->setParent(this);
    m_address->setParent(this);

    // The content parent is a link separate from QObject ownership, so both have to be set.
    m_nameComponents->setContentParent(this);
    m_phoneNumbers->setContentParent(this);
    m_address->setContentParent(this);
    m_social->setContentParent(this);
}

Contact::~Contact() = default;

std::unique_ptr<Contact> Contact::fromVCardData(const QByteArray& data)
{
    const auto cards = readVCards(data);
    // Covers unreadable data and readable data without a card alike; a caller that needs the
    // reason uses importVCardData.
    if (!cards || cards->empty())
        return std::make_unique<Contact>();
    return std::make_unique<Contact>(cards->front());
}

void Contact::storeText(QString& field, const QString& text, TextSetter setter, TextSignal changed)
{
    // A null text is stored as an empty one. The old text is registered with the setter itself, so
    // undoing comes back through here and registers the redo.
    QString previous = std::exchange(field, text.isNull() ? u""_s : text);
    registerUndo(setter, std::move(previous));
    Q_EMIT(this->*changed)();
    postChange();
}

void Contact::setFormatType(qint64 formatType)
{
    // There is no test for an equal value: setting the same format again still adds an undo step
    // and refreshes.
    const qint64 previous = std::exchange(m_formatType, formatType);
    registerUndo(&Contact::setFormatType, previous);
    Q_EMIT formatTypeChanged();
    postChange();
}

void Contact::setJobTitle(const QString& jobTitle)
{
    storeText(m_jobTitle, jobTitle, &Contact::setJobTitle, &Contact::jobTitleChanged);
}

void Contact::setCompany(const QString& company)
{
    storeText(m_company, company, &Contact::setCompany, &Contact::companyChanged);
}

void Contact::setEmail(const QString& email)
{
    storeText(m_email, email, &Contact::setEmail, &Contact::emailChanged);
}

void Contact::setWebsite(const QString& website)
{
    storeText(m_website, website, &Contact::setWebsite, &Contact::websiteChanged);
}

void Contact::setNote(const QString& note)
{
    storeText(m_note, note, &Contact::setNote, &Contact::noteChanged);
}

// Swaps a part and tells the setter whether to signal and refresh. Returns false only for null;
// setting the part already held returns true, so it is announced again but not deleted.
template <typename Part> bool Contact::replacePart(Part*& field, Part* part)
{
    // The card texts read every part, so a contact never goes without one.
    if (!part)
        return false;
    Part* previous = std::exchange(field, part);
    if (previous != part) {
        part->setParent(this);
        // Deletes only a part this contact still owns. deleteLater leaves the old object alive
        // until control returns to the event loop, so code now using it can finish.
        if (previous->parent() == this)
            previous->deleteLater();
    }
    return true;
}

void Contact::setNameComponents(ContactNameComponents* nameComponents)
{
    if (!replacePart(m_nameComponents, nameComponents))
        return;
    Q_EMIT nameComponentsChanged();
    postChange();
}

void Contact::setPhoneNumbers(ContactPhoneNumbers* phoneNumbers)
{
    if (!replacePart(m_phoneNumbers, phoneNumbers))
        return;
    Q_EMIT phoneNumbersChanged();
    postChange();
}

void Contact::setSocial(ContactSocialProfile* social)
{
    if (!replacePart(m_social, social))
        return;
    Q_EMIT socialChanged();
    postChange();
}

void Contact::setAddress(ContactAddress* address)
{
    if (!replacePart(m_address, address))
        return;
    Q_EMIT addressChanged();
    postChange();
}

Contact::Values Contact::values() const
{
    // The values are matched by position, so this order must follow the fields of Values; two
    // texts swapped here would compile and silently trade places.
    return {m_formatType, m_nameComponents->values(), m_jobTitle,          m_company, m_phoneNumbers->values(), m_email,
            m_website,    m_social->values(),         m_address->values(), m_note};
}

void Contact::propagateDocument()
{
    // Copies the link once. A part set afterwards does not get it from here until this runs again.
    m_nameComponents->setDocument(document());
    m_phoneNumbers->setDocument(document());
    m_address->setDocument(document());
    m_social->setDocument(document());
}

void Contact::replaceValues(const Values& values)
{
    // The snapshot has to be taken before the first assignment, because it is what the undo step
    // puts back.
    const Values previous = this->values();

    m_formatType = values.formatType;
    m_jobTitle = values.jobTitle;
    m_company = values.company;
    m_email = values.email;
    m_website = values.website;
    m_note = values.note;
    // The part objects stay and only take new values, so pointers to them remain valid and the
    // signals for a replaced part are not sent.
    m_nameComponents->setValues(values.nameComponents);
    m_phoneNumbers->setValues(values.phoneNumbers);
    m_social->setValues(values.social);
    m_address->setValues(values.address);

    // The card's own signals wait until everything is stored, so a slot that reads several fields
    // sees the new card and not a mix of both.
    Q_EMIT formatTypeChanged();
    Q_EMIT jobTitleChanged();
    Q_EMIT companyChanged();
    Q_EMIT emailChanged();
    Q_EMIT websiteChanged();
    Q_EMIT noteChanged();

    // One step for the whole card; undoing it registers the redo the same way.
    registerUndo([this, previous] { replaceValues(previous); });
    postChange();
}

bool Contact::importVCardData(const QByteArray& data, QString* error)
{
    QString reason;
    const auto cards = readVCards(data, &reason);
    // Without a value the reader has failed and gives its own reason; an empty list means the data
    // was read but had no card. Either way nothing has been changed yet.
    if (!cards || cards->empty()) {
        if (error)
            *error = cards ? tr("The data holds no contact card.") : reason;
        return false;
    }
    importContact(cards->front());
    return true;
}

void Contact::importContact(const VCardContact& contact)
{
    // The temporary contact applies the same mapping as a newly made card, then goes away with its
    // parts; values() returns copies, so nothing refers to it afterwards.
    replaceValues(Contact(contact).values());
}

void Contact::erase()
{
    // The blank card takes its format from the preference, so a format chosen for this card is
    // replaced too, and undo brings it back.
    replaceValues(Contact().values());
}

QString Contact::changeDiagnostic() const
{
    return {};
}

QString Contact::qrString() const
{
    return m_formatType == kVCardFormat ? makeVCard() : makeMECARD();
}

QString Contact::makeMECARD() const
{
    // Title, company and social profile are not written in this form; they stay in the card and
    // appear again when the format is switched to vCard.
    QString text = u"MECARD:"_s;
    text += m_nameComponents->mecardName();
    text += m_phoneNumbers->mecardPhones();
    // Each address gets a field of its own: "a, b" gives "EMAIL:a;EMAIL:b;", the blank being
    // trimmed by the escaping.
    for (const QString& piece : emailPieces(m_email))
        text += u"EMAIL:"_s + mecardEscaped(piece) + u';';
    // Emptiness is tested after cleaning, so a website of blanks alone leaves no empty field
    // behind.
    if (const QString website = mecardEscaped(m_website); !website.isEmpty())
        text += u"URL:"_s + website + u';';
    text += m_address->mecardAddress();
    if (const QString note = mecardEscaped(m_note); !note.isEmpty())
        text += u"NOTE:"_s + note + u';';
    // Every field has its own semicolon and this extra one ends the card: with the note "hi" the
    // text ends in "NOTE:hi;;".
    text += u';';
    return text;
}

QString Contact::makeVCard() const
{
    // The header lines end with a line feed alone.
    QString text = u"BEGIN:VCARD\nVERSION:3.0\n"_s;
    // The parts' texts are appended as they are, so each has to bring its own property names and
    // line ends, or be empty.
    text += m_nameComponents->vCardName();
    // A title must fit one line, so its line breaks are dropped: "Head" and "Office" on two lines
    // become "HeadOffice".
    if (const QString title = vCardEscapedLine(m_jobTitle); !title.isEmpty())
        text += u"TITLE:"_s + title + kLineEnd;
    if (const QString company = vCardEscapedLine(m_company); !company.isEmpty())
        text += u"ORG:"_s + company + kLineEnd;
    text += m_phoneNumbers->vCardPhones();
    for (const QString& piece : emailPieces(m_email))
        text += u"EMAIL:"_s + vCardEscapedLine(piece) + kLineEnd;
    if (const QString website = vCardEscapedLine(m_website); !website.isEmpty())
        text += u"URL:"_s + website + kLineEnd;
    text += m_social->vCardSocialProfile();
    text += m_address->vCardAddress();
    // The note alone among these texts keeps its line feeds. They are written as a backslash and
    // "n", so the property still takes one physical line.
    if (const QString note = vCardEscaped(m_note); !note.isEmpty())
        text += u"NOTE:"_s + note + kLineEnd;
    text += u"END:VCARD"_s + kLineEnd;
    return text;
}

json::Object Contact::encode() const
{
    // Everything is saved whatever the format, so what a MECARD leaves out is not lost on saving.
    return {
        {kFormatType, json::Value(formatType())},
        {kNameComponents, json::Value(m_nameComponents->encode())},
        {kJobTitle, json::Value(jobTitle())},
        {kCompany, json::Value(company())},
        {kPhoneNumbers, json::Value(m_phoneNumbers->encode())},
        {kEmail, json::Value(email())},
        {kWebsite, json::Value(website())},
        {kSocial, json::Value(m_social->encode())},
        {kAddress, json::Value(m_address->encode())},
        {kNote, json::Value(note())},
    };
}

std::unique_ptr<Contact> Contact::decode(JsonRecord& record)
{
    // New parts stand ready for keys that are missing; decodePart exchanges those that are found.
    Parts parts {std::make_unique<ContactNameComponents>(), std::make_unique<ContactPhoneNumbers>(),
                 std::make_unique<ContactSocialProfile>(), std::make_unique<ContactAddress>()};

    const qint64 formatType = record.integer(kFormatType).value_or(0);
    if (!decodePart(record, kNameComponents, parts.nameComponents))
        return nullptr;
    QString jobTitle = record.string(kJobTitle).value_or(QString());
    QString company = record.string(kCompany).value_or(QString());
    if (!decodePart(record, kPhoneNumbers, parts.phoneNumbers))
        return nullptr;
    QString email = record.string(kEmail).value_or(QString());
    QString website = record.string(kWebsite).value_or(QString());
    if (!decodePart(record, kSocial, parts.social) || !decodePart(record, kAddress, parts.address))
        return nullptr;
    QString note = record.string(kNote).value_or(QString());
    // Texts and the format give their fallback on a wrong type as well, so this check is what
    // keeps a half-read card from being returned.
    if (record.failed())
        return nullptr;

    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<Contact> contact(new Contact(std::move(parts), formatType, nullptr));
    contact->m_jobTitle = std::move(jobTitle);
    contact->m_company = std::move(company);
    contact->m_email = std::move(email);
    contact->m_website = std::move(website);
    contact->m_note = std::move(note);
    return contact;
}

} // namespace wux
