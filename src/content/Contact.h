#pragma once

#include "ContactAddress.h"
#include "ContactNameComponents.h"
#include "ContactPhoneNumbers.h"
#include "ContactSocialProfile.h"
#include "ContentItem.h"
#include "platform/OrderedJson.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace wux {

class JsonRecord;
struct VCardContact;

// A contact card. Its QR text is the card as a vCard 3.0 text when formatType is 1, as a MECARD
// for every other value. The name, phone numbers, social profile and address are parts of their
// own, each linked back to the contact; the contact's own fields are undoable, the parts' fields
// are undoable in the parts.
class Contact : public ContentItem, public QRStringConvertible
{
    Q_OBJECT
    Q_PROPERTY(qint64 formatType READ formatType WRITE setFormatType NOTIFY formatTypeChanged)
    Q_PROPERTY(wux::ContactNameComponents* nameComponents READ nameComponents WRITE setNameComponents NOTIFY
                   nameComponentsChanged)
    Q_PROPERTY(QString jobTitle READ jobTitle WRITE setJobTitle NOTIFY jobTitleChanged)
    Q_PROPERTY(QString company READ company WRITE setCompany NOTIFY companyChanged)
    Q_PROPERTY(
        wux::ContactPhoneNumbers* phoneNumbers READ phoneNumbers WRITE setPhoneNumbers NOTIFY phoneNumbersChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString website READ website WRITE setWebsite NOTIFY websiteChanged)
    Q_PROPERTY(wux::ContactSocialProfile* social READ social WRITE setSocial NOTIFY socialChanged)
    Q_PROPERTY(wux::ContactAddress* address READ address WRITE setAddress NOTIFY addressChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)

public:
    // Every field of the card, its parts' fields included.
    struct Values
    {
        qint64 formatType = 0;
        ContactNameComponents::Values nameComponents;
        QString jobTitle;
        QString company;
        ContactPhoneNumbers::Values phoneNumbers;
        QString email;
        QString website;
        ContactSocialProfile::Values social;
        ContactAddress::Values address;
        QString note;

        bool operator==(const Values&) const = default;
    };

    // An empty card in the preferred format (the setting "contactPreferredFormat"), with new parts
    // linked to it and no document.
    explicit Contact(QObject* parent = nullptr);
    // A card filled from an imported contact, values unchanged, in the preferred format: the
    // name, title, organisation, the first four phone numbers, all e-mail addresses joined by
    // ",", the first web address, the first social profile's user name, the first postal address
    // and the note.
    explicit Contact(const VCardContact& contact, QObject* parent = nullptr);
    ~Contact() override;

    // A card from the first contact in vCard data; data that cannot be read or holds no contact
    // gives an empty card.
    static std::unique_ptr<Contact> fromVCardData(const QByteArray& data);

    qint64 formatType() const { return m_formatType; }
    ContactNameComponents* nameComponents() const { return m_nameComponents; }
    QString jobTitle() const { return m_jobTitle; }
    QString company() const { return m_company; }
    ContactPhoneNumbers* phoneNumbers() const { return m_phoneNumbers; }
    // One or more addresses separated by ",".
    QString email() const { return m_email; }
    QString website() const { return m_website; }
    ContactSocialProfile* social() const { return m_social; }
    ContactAddress* address() const { return m_address; }
    QString note() const { return m_note; }

    // Undoable; any integer is accepted.
    void setFormatType(qint64 formatType);
    // Undoable.
    void setJobTitle(const QString& jobTitle);
    void setCompany(const QString& company);
    void setEmail(const QString& email);
    void setWebsite(const QString& website);
    void setNote(const QString& note);

    // Take the part over as a child; the one replaced is deleted later. Not undoable, and the new
    // part's parent and document links are left to the caller. A null part is ignored.
    void setNameComponents(ContactNameComponents* nameComponents);
    void setPhoneNumbers(ContactPhoneNumbers* phoneNumbers);
    void setSocial(ContactSocialProfile* social);
    void setAddress(ContactAddress* address);

    Values values() const;

    // Copies the contact's document link into its four parts; run after setting the link.
    void propagateDocument();

    // Replaces every field, the format included, with those of a card made from the first
    // contact in vCard data, as one undo step, and refreshes the displayed text. Data that cannot
    // be read or holds no contact leaves the card untouched and returns false, with the reason
    // in `error`.
    bool importVCardData(const QByteArray& data, QString* error = nullptr);
    // As importVCardData, from a contact already read.
    void importContact(const VCardContact& contact);
    // Replaces every field with those of a new, empty card, as one undo step, and refreshes the
    // displayed text.
    void erase();

    QString qrString() const override;
    // The card as one MECARD line.
    QString makeMECARD() const;
    // The card as a vCard 3.0 text: the two header lines end with LF, every later line with CR LF.
    QString makeVCard() const;

    json::Object encode() const;
    // Missing or null keys read as empty texts, new parts and format 0 (MECARD, whatever the
    // preferred format). Nothing when a value has the wrong type; the error is in the record.
    static std::unique_ptr<Contact> decode(JsonRecord& record);

Q_SIGNALS:
    void formatTypeChanged();
    void nameComponentsChanged();
    void jobTitleChanged();
    void companyChanged();
    void phoneNumbersChanged();
    void emailChanged();
    void websiteChanged();
    void socialChanged();
    void addressChanged();
    void noteChanged();

protected:
    // A contact writes no debug line.
    QString changeDiagnostic() const override;

private:
    struct Parts
    {
        std::unique_ptr<ContactNameComponents> nameComponents;
        std::unique_ptr<ContactPhoneNumbers> phoneNumbers;
        std::unique_ptr<ContactSocialProfile> social;
        std::unique_ptr<ContactAddress> address;
    };
    Contact(Parts parts, qint64 formatType, QObject* parent);

    // Stores every field and announces each, registers the step that puts the previous values
    // back, and refreshes once.
    void replaceValues(const Values& values);

    using TextSetter = void (Contact::*)(const QString&);
    using TextSignal = void (Contact::*)();
    void storeText(QString& field, const QString& text, TextSetter setter, TextSignal changed);
    template <typename Part> bool replacePart(Part*& field, Part* part);

    qint64 m_formatType = 0;
    ContactNameComponents* m_nameComponents = nullptr;
    QString m_jobTitle;
    QString m_company;
    ContactPhoneNumbers* m_phoneNumbers = nullptr;
    QString m_email;
    QString m_website;
    ContactSocialProfile* m_social = nullptr;
    ContactAddress* m_address = nullptr;
    QString m_note;
};

} // namespace wux
