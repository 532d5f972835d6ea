/*
 * Creates, replaces, links, writes and reads the members at the root of a document. Each member
 * lives in a unique_ptr that is filled from construction on: the setters go through replace, which
 * refuses null, and decode builds a model only after the whole record was read without failure.
 * Other methods therefore use the members without testing them. The constructor, the setters and
 * decode leave the document link alone, so setDocument and then propagateDocument have to follow,
 * again after a member is replaced.
 */
#include "Model.h"

#include "Customization.h"
#include "DisplayedContent.h"
#include "ExportSettings.h"
#include "content/CalendarEvent.h"
#include "content/ContentItem.h"
#include "content/Contact.h"
#include "content/CryptoCurrency.h"
#include "content/Email.h"
#include "content/EventTime.h"
#include "content/Map.h"
#include "content/Paypal.h"
#include "content/Phone.h"
#include "content/Plain.h"
#include "content/SEPA.h"
#include "content/SMS.h"
#include "content/Web.h"
#include "content/Wifi.h"
#include "platform/JsonRecord.h"

#include <utility>

namespace wux {

namespace {
// These keys are the member names in stored documents and serve both encode and decode. Renaming
// one makes decode treat the member in existing files as missing and put a new, default one in its
// place. Note the spelling "cryptocurrency", which has no capital inside, unlike "calendarEvent".
const QString kPhone = QStringLiteral("phone");
const QString kSms = QStringLiteral("sms");
const QString kEmail = QStringLiteral("email");
const QString kCoordinates = QStringLiteral("coordinates");
const QString kWeb = QStringLiteral("web");
const QString kContact = QStringLiteral("contact");
const QString kCalendarEvent = QStringLiteral("calendarEvent");
const QString kPaypal = QStringLiteral("paypal");
const QString kSepa = QStringLiteral("sepa");
const QString kCryptoCurrency = QStringLiteral("cryptocurrency");
const QString kWifi = QStringLiteral("wifi");
const QString kPlain = QStringLiteral("plain");
const QString kCustomization = QStringLiteral("customization");
const QString kExportSettings = QStringLiteral("exportSettings");
const QString kDisplayedContent = QStringLiteral("displayedContent");

// The member under `key`; a new one when the key is missing or null; nothing when the record
// or the member failed.
template <typename T> std::unique_ptr<T> decodeMember(JsonRecord& record, const QString& key)
{
    // An empty result has two meanings, which failed() tells apart: an absent or null key,
    // answered with a new member, and a failure, answered with nothing.
    auto nested = record.nested(key);
    if (!nested)
        return record.failed() ? nullptr : std::make_unique<T>();
    auto member = T::decode(*nested);
    // Model::decode tests only record.failed(), so a member that decoded to nothing must leave a
    // failure behind, or a null member would slip into the model. A reason that is already
    // recorded is kept.
    if (!member && !record.failed())
        record.fail(key, QStringLiteral("the record could not be read"));
    return member;
}
} // namespace

// The members get no QObject parent, so their unique_ptr alone owns them.
Model::Model(QObject* parent)
    : QObject(parent)
    , m_phone(std::make_unique<Phone>())
    , m_sms(std::make_unique<SMS>())
    , m_email(std::make_unique<Email>())
    , m_coordinates(std::make_unique<Map>())
    , m_web(std::make_unique<Web>())
    , m_contact(std::make_unique<Contact>())
    , m_calendarEvent(std::make_unique<CalendarEvent>())
    , m_paypal(std::make_unique<Paypal>())
    , m_sepa(std::make_unique<SEPA>())
    , m_cryptoCurrency(std::make_unique<CryptoCurrency>())
    , m_wifi(std::make_unique<Wifi>())
    , m_plain(std::make_unique<Plain>())
    , m_customization(std::make_unique<Customization>())
    , m_exportSettings(std::make_unique<ExportSettings>())
    , m_displayedContent(std::make_unique<DisplayedContent>())
{
}

Model::~Model() = default;

void Model::propagateDocument()
{
    // The QPointer turns null once the document is destroyed; the members are then given null
    // instead of a dangling pointer.
    DocumentInterface* doc = m_document;
    m_phone->setDocument(doc);
    m_sms->setDocument(doc);
    m_email->setDocument(doc);
    m_coordinates->setDocument(doc);
    m_web->setDocument(doc);
    m_contact->setDocument(doc);
    // The contact passes the document on to its own parts, so this follows the call that gives the
    // contact its document.
    m_contact->propagateDocument();
    m_calendarEvent->setDocument(doc);
    // The time takes its document from the event, not from doc, so the event has to be linked
    // first.
    m_calendarEvent->time()->setDocument(m_calendarEvent->document());
    m_paypal->setDocument(doc);
    m_sepa->setDocument(doc);
    m_cryptoCurrency->setDocument(doc);
    m_wifi->setDocument(doc);
    m_plain->setDocument(doc);
    m_customization->setDocument(doc);
    m_customization->propagateDocument();
    m_displayedContent->setDocument(doc);
}

// Shared body of all the setters; `changed` is the signal that belongs to the field. There is no
// comparison with the old member, so each non-null value is announced.
template <typename T> void Model::replace(std::unique_ptr<T>& field, std::unique_ptr<T> value, void (Model::*changed)())
{
    if (!value)
        return;
    // The new member is in place before the signal goes out, so a slot that calls the getter sees
    // it, while the old one is still alive for slots that hold its pointer.
    std::unique_ptr<T> previous = std::exchange(field, std::move(value));
    Q_EMIT(this->*changed)();
    // Ownership has to be released first: otherwise the unique_ptr would delete the object at the
    // end of this scope, and the event loop would delete it a second time.
    previous.release()->deleteLater();
}

void Model::setPhone(std::unique_ptr<Phone> phone)
{
    replace(m_phone, std::move(phone), &Model::phoneChanged);
}
void Model::setSms(std::unique_ptr<SMS> sms)
{
    replace(m_sms, std::move(sms), &Model::smsChanged);
}
void Model::setEmail(std::unique_ptr<Email> email)
{
    replace(m_email, std::move(email), &Model::emailChanged);
}
void Model::setWeb(std::unique_ptr<Web> web)
{
    replace(m_web, std::move(web), &Model::webChanged);
}
void Model::setWifi(std::unique_ptr<Wifi> wifi)
{
    replace(m_wifi, std::move(wifi), &Model::wifiChanged);
}
void Model::setPlain(std::unique_ptr<Plain> plain)
{
    replace(m_plain, std::move(plain), &Model::plainChanged);
}
void Model::setSepa(std::unique_ptr<SEPA> sepa)
{
    replace(m_sepa, std::move(sepa), &Model::sepaChanged);
}

void Model::setCoordinates(std::unique_ptr<Map> coordinates)
{
    replace(m_coordinates, std::move(coordinates), &Model::coordinatesChanged);
}

void Model::setContact(std::unique_ptr<Contact> contact)
{
    replace(m_contact, std::move(contact), &Model::contactChanged);
}

void Model::setCalendarEvent(std::unique_ptr<CalendarEvent> calendarEvent)
{
    replace(m_calendarEvent, std::move(calendarEvent), &Model::calendarEventChanged);
}

void Model::setPaypal(std::unique_ptr<Paypal> paypal)
{
    replace(m_paypal, std::move(paypal), &Model::paypalChanged);
}

void Model::setCryptoCurrency(std::unique_ptr<CryptoCurrency> cryptoCurrency)
{
    replace(m_cryptoCurrency, std::move(cryptoCurrency), &Model::cryptoCurrencyChanged);
}

void Model::setCustomization(std::unique_ptr<Customization> customization)
{
    replace(m_customization, std::move(customization), &Model::customizationChanged);
}

// The export settings are the one member without a document link, so no propagateDocument call is
// needed after this.
void Model::setExportSettings(std::unique_ptr<ExportSettings> exportSettings)
{
    replace(m_exportSettings, std::move(exportSettings), &Model::exportSettingsChanged);
}

void Model::setDisplayedContent(std::unique_ptr<DisplayedContent> displayedContent)
{
    replace(m_displayedContent, std::move(displayedContent), &Model::displayedContentChanged);
}

json::Object Model::encode() const
{
    writeDiagnosticLine(QStringLiteral("\"Encoding model\""));
    // The order of this list is the order in the file. All fifteen members are written, also those
    // still at their defaults.
    return {
        {kPhone, m_phone->encode()},
        {kSms, m_sms->encode()},
        {kEmail, m_email->encode()},
        {kCoordinates, m_coordinates->encode()},
        {kWeb, m_web->encode()},
        {kContact, m_contact->encode()},
        {kCalendarEvent, m_calendarEvent->encode()},
        {kPaypal, m_paypal->encode()},
        {kSepa, m_sepa->encode()},
        {kCryptoCurrency, m_cryptoCurrency->encode()},
        {kWifi, m_wifi->encode()},
        {kPlain, m_plain->encode()},
        {kCustomization, m_customization->encode()},
        {kExportSettings, m_exportSettings->encode()},
        {kDisplayedContent, m_displayedContent->encode()},
    };
}

// Reads the members into locals first and builds the model last, so a failure never yields a
// half-filled model. A record that holds only "phone" gives that phone and fourteen new members.
std::unique_ptr<Model> Model::decode(JsonRecord& record)
{
    auto phone = decodeMember<Phone>(record, kPhone);
    auto sms = decodeMember<SMS>(record, kSms);
    auto email = decodeMember<Email>(record, kEmail);
    auto coordinates = decodeMember<Map>(record, kCoordinates);
    auto web = decodeMember<Web>(record, kWeb);
    auto contact = decodeMember<Contact>(record, kContact);
    auto calendarEvent = decodeMember<CalendarEvent>(record, kCalendarEvent);
    auto paypal = decodeMember<Paypal>(record, kPaypal);
    auto sepa = decodeMember<SEPA>(record, kSepa);
    auto cryptoCurrency = decodeMember<CryptoCurrency>(record, kCryptoCurrency);
    auto wifi = decodeMember<Wifi>(record, kWifi);
    auto plain = decodeMember<Plain>(record, kPlain);
    auto customization = decodeMember<Customization>(record, kCustomization);
    auto exportSettings = decodeMember<ExportSettings>(record, kExportSettings);
    auto displayedContent = decodeMember<DisplayedContent>(record, kDisplayedContent);
    // One test covers all the reads, because decodeMember returns nothing only when the record has
    // failed. Past this point no local is null.
    if (record.failed())
        return nullptr;

    auto model = std::make_unique<Model>();
    // The fields are assigned directly, not through the setters: nobody can be connected to this
    // model yet, and the default members made by its constructor are deleted at once instead of
    // waiting for an event loop.
    model->m_phone = std::move(phone);
    model->m_sms = std::move(sms);
    model->m_email = std::move(email);
    model->m_coordinates = std::move(coordinates);
    model->m_web = std::move(web);
    model->m_contact = std::move(contact);
    model->m_calendarEvent = std::move(calendarEvent);
    model->m_paypal = std::move(paypal);
    model->m_sepa = std::move(sepa);
    model->m_cryptoCurrency = std::move(cryptoCurrency);
    model->m_wifi = std::move(wifi);
    model->m_plain = std::move(plain);
    model->m_customization = std::move(customization);
    model->m_exportSettings = std::move(exportSettings);
    model->m_displayedContent = std::move(displayedContent);
    return model;
}

} // namespace wux
