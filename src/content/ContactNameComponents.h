#pragma once

#include "ContentItem.h"
#include "platform/OrderedJson.h"

#include <QString>

#include <memory>

namespace wux {

class JsonRecord;
struct VCardContact;

// The personal name of a contact. Every text is undoable; each change tells the owning contact.
class ContactNameComponents : public ContentItem, public ContactQRStringConvertible
{
    Q_OBJECT
    Q_PROPERTY(QString givenName READ givenName WRITE setGivenName NOTIFY givenNameChanged)
    Q_PROPERTY(QString familyName READ familyName WRITE setFamilyName NOTIFY familyNameChanged)
    Q_PROPERTY(QString middleName READ middleName WRITE setMiddleName NOTIFY middleNameChanged)
    Q_PROPERTY(QString namePrefix READ namePrefix WRITE setNamePrefix NOTIFY namePrefixChanged)
    Q_PROPERTY(QString nameSuffix READ nameSuffix WRITE setNameSuffix NOTIFY nameSuffixChanged)
    Q_PROPERTY(QString nickname READ nickname WRITE setNickname NOTIFY nicknameChanged)

public:
    // All fields at once, as the contact's replace copies them.
    struct Values
    {
        QString givenName;
        QString familyName;
        QString middleName;
        QString namePrefix;
        QString nameSuffix;
        QString nickname;

        bool operator==(const Values&) const = default;
    };

    explicit ContactNameComponents(QObject* parent = nullptr);
    // The six name parts of an imported contact, unchanged; no parent link yet.
    explicit ContactNameComponents(const VCardContact& contact, QObject* parent = nullptr);
    ~ContactNameComponents() override;

    QString givenName() const { return m_values.givenName; }
    QString familyName() const { return m_values.familyName; }
    QString middleName() const { return m_values.middleName; }
    QString namePrefix() const { return m_values.namePrefix; }
    QString nameSuffix() const { return m_values.nameSuffix; }
    // Kept and stored, but written into neither card form.
    QString nickname() const { return m_values.nickname; }

    void setGivenName(const QString& givenName);
    void setFamilyName(const QString& familyName);
    void setMiddleName(const QString& middleName);
    void setNamePrefix(const QString& namePrefix);
    void setNameSuffix(const QString& nameSuffix);
    void setNickname(const QString& nickname);

    const Values& values() const { return m_values; }

    // "N:family,given middle;", or the empty text when family, given and middle name are empty.
    QString mecardName() const;
    // The "N:" line with the five components and the "FN:" line with the full name, each ending
    // with CR LF; both are always written.
    QString vCardName() const;

    json::Object encode() const;
    // Missing or null keys read as empty texts. Nothing when a value is not a text; the error is
    // in the record.
    static std::unique_ptr<ContactNameComponents> decode(JsonRecord& record);

Q_SIGNALS:
    void givenNameChanged();
    void familyNameChanged();
    void middleNameChanged();
    void namePrefixChanged();
    void nameSuffixChanged();
    void nicknameChanged();

private:
    friend class Contact;

    // Stores all fields and announces each; no undo step and no word to the parent.
    void setValues(const Values& values);

    using TextSetter = void (ContactNameComponents::*)(const QString&);
    using TextSignal = void (ContactNameComponents::*)();
    void storeText(QString& field, const QString& text, TextSetter setter, TextSignal changed);

    Values m_values;
};

} // namespace wux
