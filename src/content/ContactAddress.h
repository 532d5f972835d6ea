#pragma once

#include "ContentItem.h"
#include "platform/OrderedJson.h"
#include "platform/VCardContact.h"

#include <QString>

#include <memory>
#include <vector>

namespace wux {

class JsonRecord;

// The postal address of a contact. Every text is undoable; each change tells the owning contact.
// Stored with the postal code before the region, written with the region first.
class ContactAddress : public ContentItem, public ContactQRStringConvertible
{
    Q_OBJECT
    Q_PROPERTY(QString street READ street WRITE setStreet NOTIFY streetChanged)
    Q_PROPERTY(QString city READ city WRITE setCity NOTIFY cityChanged)
    Q_PROPERTY(QString zip READ zip WRITE setZip NOTIFY zipChanged)
    Q_PROPERTY(QString region READ region WRITE setRegion NOTIFY regionChanged)
    Q_PROPERTY(QString country READ country WRITE setCountry NOTIFY countryChanged)

public:
    struct Values
    {
        QString street;
        QString city;
        QString zip;
        QString region;
        QString country;

        bool operator==(const Values&) const = default;
    };

    explicit ContactAddress(QObject* parent = nullptr);
    // The first of an imported contact's addresses, unchanged; empty without one. No parent link yet.
    explicit ContactAddress(const std::vector<VCardPostalAddress>& postalAddresses, QObject* parent = nullptr);
    ~ContactAddress() override;

    // May hold several lines.
    QString street() const { return m_values.street; }
    QString city() const { return m_values.city; }
    QString zip() const { return m_values.zip; }
    QString region() const { return m_values.region; }
    QString country() const { return m_values.country; }

    void setStreet(const QString& street);
    void setCity(const QString& city);
    void setZip(const QString& zip);
    void setRegion(const QString& region);
    void setCountry(const QString& country);

    const Values& values() const { return m_values; }

    // "ADR:,,street,city,region,zip,country;", or the empty text when all five clean to nothing.
    QString mecardAddress() const;
    // "ADR:;;street;city;region;zip;country" and CR LF, or the empty text when all five clean to
    // nothing. Lines of the street are kept as "\n"; the other values are one line.
    QString vCardAddress() const;

    json::Object encode() const;
    // Missing or null keys read as empty texts. Nothing when a value is not a text; the error is
    // in the record.
    static std::unique_ptr<ContactAddress> decode(JsonRecord& record);

Q_SIGNALS:
    void streetChanged();
    void cityChanged();
    void zipChanged();
    void regionChanged();
    void countryChanged();

private:
    friend class Contact;

    // Stores all fields and announces each; no undo step and no word to the parent.
    void setValues(const Values& values);

    using TextSetter = void (ContactAddress::*)(const QString&);
    using TextSignal = void (ContactAddress::*)();
    void storeText(QString& field, const QString& text, TextSetter setter, TextSignal changed);

    Values m_values;
};

} // namespace wux
