#pragma once

#include <QByteArray>

#include <memory>
#include <optional>

namespace wux {

class CalendarEvent;
class Contact;
class Customization;
class Map;
class Phone;
class Plain;
class SMS;
class Web;
class Wifi;

// What a project of the older keyed-archive format holds: the items and the design of its editors,
// each made new and filled through its setters, without a document.
struct OldProject
{
    std::unique_ptr<Phone> phone;
    std::unique_ptr<SMS> sms;
    std::unique_ptr<Map> coordinates;
    std::unique_ptr<Web> web;
    std::unique_ptr<Contact> contact;
    std::unique_ptr<CalendarEvent> calendarEvent;
    std::unique_ptr<Wifi> wifi;
    std::unique_ptr<Plain> plain;
    std::unique_ptr<Customization> customization;

    OldProject();
    ~OldProject();
    OldProject(OldProject&&) noexcept;
    OldProject& operator=(OldProject&&) noexcept;
};

// Reads a project of the older format, recognised by the key "kCustomizationControllerFormatVersion".
// Nothing when the bytes are no keyed archive (the reason is written to standard output) or lack
// that key. Archives are read with a class whitelist and size and depth limits; damage below a
// key reads as a missing value.
std::optional<OldProject> readOldProject(const QByteArray& data);

} // namespace wux
