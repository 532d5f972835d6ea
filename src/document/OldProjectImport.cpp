/*
 * Turns the bytes of an older keyed archive into new content items and a design. After two checks,
 * that the archive is readable and that it carries the marker key, one shared unarchiver is handed
 * to an importer for each editor. Every importer follows the same order: construct, readValues,
 * then fetch the results, which are not filled before that call. The result has no email, PayPal,
 * SEPA or cryptocurrency item.
 */
#include "OldProjectImport.h"

#include "CalendarControllerImport.h"
#include "ContactControllerImport.h"
#include "Customization.h"
#include "CustomizationControllerImport.h"
#include "DocumentFileLimits.h"
#include "LocationControllerImport.h"
#include "PhoneControllerImport.h"
#include "PlainControllerImport.h"
#include "SMSControllerImport.h"
#include "SvgDocument.h"
#include "WWWControllerImport.h"
#include "WifiControllerImport.h"
#include "content/CalendarEvent.h"
#include "content/Contact.h"
#include "content/ContentItem.h"
#include "content/Map.h"
#include "content/Phone.h"
#include "content/Plain.h"
#include "content/SMS.h"
#include "content/Web.h"
#include "content/Wifi.h"
#include "platform/KeyedArchive.h"

namespace wux {

namespace {

// A project holds a logo image and its SVG source, so it may be as large as any document file.
ArchiveLimits projectLimits()
{
    // Only the byte limit is set here; the other limits keep the defaults of ArchiveLimits.
    ArchiveLimits limits;
    limits.maxBytes = kMaximumDocumentFileSize;
    return limits;
}

bool isOldProject(const KeyedUnarchiver& unarchiver)
{
    // Only the presence of a number counts; its value is not compared, so any format version is
    // accepted.
    return unarchiver
        .decodeObject(QStringLiteral("kCustomizationControllerFormatVersion"), {QStringLiteral("NSNumber")})
        .hasValue();
}

} // namespace

// These are defined here because destroying or moving the unique_ptr members needs the complete
// item types, which the header only forward-declares.
OldProject::OldProject() = default;
OldProject::~OldProject() = default;
OldProject::OldProject(OldProject&&) noexcept = default;
OldProject& OldProject::operator=(OldProject&&) noexcept = default;

std::optional<OldProject> readOldProject(const QByteArray& data)
{
    const KeyedUnarchiver unarchiver(data, projectLimits());
    if (!unarchiver.isValid()) {
        writeDiagnosticLine(debugDescription(unarchiver.errorString()));
        return std::nullopt;
    }
    // A readable archive without the marker is turned down silently, unlike the unreadable one
    // above.
    if (!isOldProject(unarchiver))
        return std::nullopt;

    OldProject project;

    PhoneControllerImport phone(unarchiver);
    phone.readValues();
    project.phone = std::make_unique<Phone>();
    project.phone->setCallingId(phone.number());

    SMSControllerImport sms(unarchiver);
    sms.readValues();
    project.sms = std::make_unique<SMS>();
    project.sms->setNumber(sms.number());
    project.sms->setText(sms.text());

    // The location, contact, calendar and design importers build the finished object themselves;
    // the others hand over plain values that are set on a new item here.
    LocationControllerImport location(unarchiver);
    location.readValues();
    project.coordinates = location.makeItem();

    WWWControllerImport web(unarchiver);
    web.readValues();
    project.web = std::make_unique<Web>();
    project.web->setAddress(web.address());

    ContactControllerImport contact(unarchiver);
    contact.readValues();
    project.contact = contact.makeItem();

    CalendarControllerImport calendar(unarchiver);
    calendar.readValues();
    project.calendarEvent = calendar.makeItem();

    WifiControllerImport wifi(unarchiver);
    wifi.readValues();
    project.wifi = std::make_unique<Wifi>();
    project.wifi->setSsid(wifi.ssid());
    project.wifi->setPassword(wifi.password());

    PlainControllerImport plain(unarchiver);
    plain.readValues();
    project.plain = std::make_unique<Plain>();
    project.plain->setText(plain.text());

    CustomizationControllerImport design(unarchiver);
    design.readValues();
    project.customization = design.makeCustomization();
    return project;
}

} // namespace wux
