#pragma once

#include "ContentItem.h"
#include "platform/OrderedJson.h"
#include "platform/VCardContact.h"

#include <QString>

#include <memory>
#include <vector>

namespace wux {

class JsonRecord;

// Up to four telephone numbers of a contact; the first two carry a label code. A number field may
// hold several numbers separated by commas, each written as a number of its own. Every field is
// undoable; each change tells the owning contact.
//
// Label codes: 0 none, 1 WORK, 2 CELL, 3 HOME, 4 FAX, 5 OTHER; any other code is kept and written
// without a type.
class ContactPhoneNumbers : public ContentItem, public ContactQRStringConvertible
{
    Q_OBJECT
    Q_PROPERTY(QString phone1 READ phone1 WRITE setPhone1 NOTIFY phone1Changed)
    Q_PROPERTY(qint64 label1Type READ label1Type WRITE setLabel1Type NOTIFY label1TypeChanged)
    Q_PROPERTY(QString phone2 READ phone2 WRITE setPhone2 NOTIFY phone2Changed)
    Q_PROPERTY(qint64 label2Type READ label2Type WRITE setLabel2Type NOTIFY label2TypeChanged)
    Q_PROPERTY(QString phone3 READ phone3 WRITE setPhone3 NOTIFY phone3Changed)
    Q_PROPERTY(QString phone4 READ phone4 WRITE setPhone4 NOTIFY phone4Changed)

public:
    struct Values
    {
        QString phone1;
        qint64 label1Type = 0;
        QString phone2;
        qint64 label2Type = 0;
        QString phone3;
        QString phone4;

        bool operator==(const Values&) const = default;
    };

    explicit ContactPhoneNumbers(QObject* parent = nullptr);
    // The first four numbers of an imported contact, unchanged, with the labels of the first two;
    // no parent link yet.
    explicit ContactPhoneNumbers(const std::vector<VCardPhoneNumber>& phoneNumbers, QObject* parent = nullptr);
    ~ContactPhoneNumbers() override;

    QString phone1() const { return m_values.phone1; }
    qint64 label1Type() const { return m_values.label1Type; }
    QString phone2() const { return m_values.phone2; }
    qint64 label2Type() const { return m_values.label2Type; }
    QString phone3() const { return m_values.phone3; }
    QString phone4() const { return m_values.phone4; }

    void setPhone1(const QString& phone1);
    void setLabel1Type(qint64 label1Type);
    void setPhone2(const QString& phone2);
    void setLabel2Type(qint64 label2Type);
    void setPhone3(const QString& phone3);
    void setPhone4(const QString& phone4);

    const Values& values() const { return m_values; }

    // The label code of an address-book label: mobile, main and iPhone give CELL, the three fax
    // labels FAX; pager, custom labels and no label give 0.
    static qint64 labelType(PhoneLabel label);

    // "TEL:number;" for every number, without labels; the empty text when there is none.
    QString mecardPhones() const;
    // "TEL", the type of the first or second number's label, ":", number and CR LF for every
    // number; the empty text when there is none.
    QString vCardPhones() const;

    json::Object encode() const;
    // Missing or null keys read as the initial values. Nothing when a value has the wrong type;
    // the error is in the record.
    static std::unique_ptr<ContactPhoneNumbers> decode(JsonRecord& record);

Q_SIGNALS:
    void phone1Changed();
    void label1TypeChanged();
    void phone2Changed();
    void label2TypeChanged();
    void phone3Changed();
    void phone4Changed();

private:
    friend class Contact;

    // Stores all fields and announces each; no undo step and no word to the parent.
    void setValues(const Values& values);

    using TextSetter = void (ContactPhoneNumbers::*)(const QString&);
    using LabelSetter = void (ContactPhoneNumbers::*)(qint64);
    using Signal = void (ContactPhoneNumbers::*)();
    void storeText(QString& field, const QString& text, TextSetter setter, Signal changed);
    void storeLabel(qint64& field, qint64 label, LabelSetter setter, Signal changed);

    Values m_values;
};

} // namespace wux
