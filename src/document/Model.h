#pragma once

#include "Customization.h"
#include "DisplayedContent.h"
#include "ExportSettings.h"
#include "content/CalendarEvent.h"
#include "content/Contact.h"
#include "content/CryptoCurrency.h"
#include "content/DocumentInterface.h"
#include "content/Email.h"
#include "content/Map.h"
#include "content/Paypal.h"
#include "content/Phone.h"
#include "content/Plain.h"
#include "content/SEPA.h"
#include "content/SMS.h"
#include "content/Web.h"
#include "content/Wifi.h"
#include "platform/OrderedJson.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace wux {

class JsonRecord;

// The root of a document: one item of every content kind, the design, the export settings and the
// displayed text. Its stored form is the document file.
class Model : public QObject
{
    Q_OBJECT
    Q_PROPERTY(wux::Phone* phone READ phone NOTIFY phoneChanged)
    Q_PROPERTY(wux::SMS* sms READ sms NOTIFY smsChanged)
    Q_PROPERTY(wux::Email* email READ email NOTIFY emailChanged)
    Q_PROPERTY(wux::Map* coordinates READ coordinates NOTIFY coordinatesChanged)
    Q_PROPERTY(wux::Web* web READ web NOTIFY webChanged)
    Q_PROPERTY(wux::Contact* contact READ contact NOTIFY contactChanged)
    Q_PROPERTY(wux::CalendarEvent* calendarEvent READ calendarEvent NOTIFY calendarEventChanged)
    Q_PROPERTY(wux::Paypal* paypal READ paypal NOTIFY paypalChanged)
    Q_PROPERTY(wux::SEPA* sepa READ sepa NOTIFY sepaChanged)
    Q_PROPERTY(wux::CryptoCurrency* cryptoCurrency READ cryptoCurrency NOTIFY cryptoCurrencyChanged)
    Q_PROPERTY(wux::Wifi* wifi READ wifi NOTIFY wifiChanged)
    Q_PROPERTY(wux::Plain* plain READ plain NOTIFY plainChanged)
    Q_PROPERTY(wux::Customization* customization READ customization NOTIFY customizationChanged)
    Q_PROPERTY(wux::ExportSettings* exportSettings READ exportSettings NOTIFY exportSettingsChanged)
    Q_PROPERTY(wux::DisplayedContent* displayedContent READ displayedContent NOTIFY displayedContentChanged)

public:
    // Every member new, no document.
    explicit Model(QObject* parent = nullptr);
    ~Model() override;

    DocumentInterface* document() const { return m_document; }
    void setDocument(DocumentInterface* document) { m_document = document; }
    // Gives the model's document to every member and their parts; the export settings have none.
    void propagateDocument();

    Phone* phone() const { return m_phone.get(); }
    SMS* sms() const { return m_sms.get(); }
    Email* email() const { return m_email.get(); }
    Map* coordinates() const { return m_coordinates.get(); }
    Web* web() const { return m_web.get(); }
    Contact* contact() const { return m_contact.get(); }
    CalendarEvent* calendarEvent() const { return m_calendarEvent.get(); }
    Paypal* paypal() const { return m_paypal.get(); }
    SEPA* sepa() const { return m_sepa.get(); }
    CryptoCurrency* cryptoCurrency() const { return m_cryptoCurrency.get(); }
    Wifi* wifi() const { return m_wifi.get(); }
    Plain* plain() const { return m_plain.get(); }
    Customization* customization() const { return m_customization.get(); }
    ExportSettings* exportSettings() const { return m_exportSettings.get(); }
    DisplayedContent* displayedContent() const { return m_displayedContent.get(); }

    // Store the new member and announce it; nothing else (no undo, no document link). The member
    // replaced is deleted later, so a caller inside it may finish. A null member is ignored.
    void setPhone(std::unique_ptr<Phone> phone);
    void setSms(std::unique_ptr<SMS> sms);
    void setEmail(std::unique_ptr<Email> email);
    void setCoordinates(std::unique_ptr<Map> coordinates);
    void setWeb(std::unique_ptr<Web> web);
    void setContact(std::unique_ptr<Contact> contact);
    void setCalendarEvent(std::unique_ptr<CalendarEvent> calendarEvent);
    void setPaypal(std::unique_ptr<Paypal> paypal);
    void setSepa(std::unique_ptr<SEPA> sepa);
    void setCryptoCurrency(std::unique_ptr<CryptoCurrency> cryptoCurrency);
    void setWifi(std::unique_ptr<Wifi> wifi);
    void setPlain(std::unique_ptr<Plain> plain);
    void setCustomization(std::unique_ptr<Customization> customization);
    void setExportSettings(std::unique_ptr<ExportSettings> exportSettings);
    void setDisplayedContent(std::unique_ptr<DisplayedContent> displayedContent);

    // The stored form, members in their fixed order. Writes the "Encoding model" trace line.
    json::Object encode() const;
    // Missing or null members read as new ones; nothing when a member fails to read (the reason
    // is in the record). The result has no document.
    static std::unique_ptr<Model> decode(JsonRecord& record);

Q_SIGNALS:
    void phoneChanged();
    void smsChanged();
    void emailChanged();
    void coordinatesChanged();
    void webChanged();
    void contactChanged();
    void calendarEventChanged();
    void paypalChanged();
    void sepaChanged();
    void cryptoCurrencyChanged();
    void wifiChanged();
    void plainChanged();
    void customizationChanged();
    void exportSettingsChanged();
    void displayedContentChanged();

private:
    template <typename T> void replace(std::unique_ptr<T>& field, std::unique_ptr<T> value, void (Model::*changed)());

    QPointer<DocumentInterface> m_document;
    std::unique_ptr<Phone> m_phone;
    std::unique_ptr<SMS> m_sms;
    std::unique_ptr<Email> m_email;
    std::unique_ptr<Map> m_coordinates;
    std::unique_ptr<Web> m_web;
    std::unique_ptr<Contact> m_contact;
    std::unique_ptr<CalendarEvent> m_calendarEvent;
    std::unique_ptr<Paypal> m_paypal;
    std::unique_ptr<SEPA> m_sepa;
    std::unique_ptr<CryptoCurrency> m_cryptoCurrency;
    std::unique_ptr<Wifi> m_wifi;
    std::unique_ptr<Plain> m_plain;
    std::unique_ptr<Customization> m_customization;
    std::unique_ptr<ExportSettings> m_exportSettings;
    std::unique_ptr<DisplayedContent> m_displayedContent;
};

} // namespace wux
