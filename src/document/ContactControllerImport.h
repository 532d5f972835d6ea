#pragma once

#include "Importer.h"

#include <QString>

#include <memory>

namespace wux {

class Contact;

// The fields of the older format's contact editor.
class ContactControllerImport : public Importer
{
public:
    using Importer::Importer;

    const QString& company() const { return m_company; }
    const QString& jobtitle() const { return m_jobtitle; }
    const QString& firstname() const { return m_firstname; }
    const QString& lastname() const { return m_lastname; }
    const QString& street() const { return m_street; }
    const QString& city() const { return m_city; }
    const QString& zip() const { return m_zip; }
    const QString& state() const { return m_state; }
    const QString& country() const { return m_country; }
    const QString& phone() const { return m_phone; }
    const QString& mobile() const { return m_mobile; }
    const QString& fax() const { return m_fax; }
    const QString& email() const { return m_email; }
    const QString& website() const { return m_website; }
    const QString& note() const { return m_note; }
    qint64 format() const { return m_format; }

    void readValues() override;
    // A new contact: the phone without a label, the mobile number as a cell number, the fax as the
    // third number, the state as the address region.
    std::unique_ptr<Contact> makeItem() const;

private:
    QString m_company;
    QString m_jobtitle;
    QString m_firstname;
    QString m_lastname;
    QString m_street;
    QString m_city;
    QString m_zip;
    QString m_state;
    QString m_country;
    QString m_phone;
    QString m_mobile;
    QString m_fax;
    QString m_email;
    QString m_website;
    QString m_note;
    qint64 m_format = 0;
};

} // namespace wux
