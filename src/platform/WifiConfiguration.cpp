/*
 * Asks NetworkManager over D-Bus which network the Wi-Fi device is joined to and looks up that
 * network's password in the settings. Blocking calls lead from the device path to its active
 * access point and on to that access point's properties. Replies are first turned from D-Bus types
 * into plain Qt values, so that later steps can check the exact type before use. The device path
 * and the fact that a call timed out are remembered and shape later calls; the network itself is
 * read anew.
 */
#include "WifiConfiguration.h"

#include "platform/DefaultsSetting.h"
#include "platform/DefaultsSettings.h"
#include "platform/SettingsStore.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStringDecoder>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace wux {

namespace {

const QString kService = u"org.freedesktop.NetworkManager"_s;
const QString kManagerPath = u"/org/freedesktop/NetworkManager"_s;
const QString kManagerInterface = u"org.freedesktop.NetworkManager"_s;
const QString kDeviceInterface = u"org.freedesktop.NetworkManager.Device"_s;
const QString kWirelessInterface = u"org.freedesktop.NetworkManager.Device.Wireless"_s;
const QString kAccessPointInterface = u"org.freedesktop.NetworkManager.AccessPoint"_s;
const QString kPropertiesInterface = u"org.freedesktop.DBus.Properties"_s;

// NM_DEVICE_TYPE_WIFI
constexpr uint kWifiDeviceType = 2;
// NM_802_11_AP_FLAGS_PRIVACY
constexpr uint kPrivacyFlag = 0x1;

// A D-Bus value as a plain one: a variant unwrapped, an object path or a list of them as texts.
QVariant plainValue(const QVariant& value)
{
    // A property read with Get arrives wrapped in a variant whose content can itself be a D-Bus
    // type, hence the recursion.
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return plainValue(value.value<QDBusVariant>().variant());
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    // Arrays and maps arrive still marshalled, so the signature decides how to read them. A
    // signature other than these two gives an invalid value, which fails the callers' type checks.
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentSignature() == u"ao"_s) {
            QStringList paths;
            for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(argument))
                paths.append(path.path());
            return paths;
        }
        if (argument.currentSignature() == u"a{sv}"_s) {
            QVariantMap map = qdbus_cast<QVariantMap>(argument);
            for (QVariant& member : map)
                member = plainValue(member);
            return map;
        }
        return {};
    }
    return value;
}

// Strict on the type: toUInt() alone would turn a missing property into 0, which for the access
// point flags means an open network.
std::optional<uint> unsignedValue(const QVariant& value)
{
    if (value.userType() != QMetaType::UInt)
        return std::nullopt;
    return value.toUInt();
}

// An SSID is bytes; most name their network in UTF-8, a few in a Latin code page.
QString ssidText(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error too. The bytes 43 61 66 E9
    // are not valid UTF-8 and come out as "Café" through Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

// The WPA and RSN flags are tested first because such networks usually set the privacy bit as
// well. Flags 1 with both others 0 give wep, flags 1 with a nonzero rsnFlags give wpa, and three
// zeros give noPassword.
qint64 encryptionOf(uint flags, uint wpaFlags, uint rsnFlags)
{
    if (wpaFlags != 0 || rsnFlags != 0)
        return WifiConfiguration::wpa;
    return (flags & kPrivacyFlag) ? WifiConfiguration::wep : WifiConfiguration::noPassword;
}

} // namespace

struct WifiConfiguration::Reply
{
    bool ok = false;
    QVariantList arguments;
};

// Sends nothing yet. The settings pointer is kept but not owned, so the store has to outlive this
// object.
WifiConfiguration::WifiConfiguration(QDBusConnection bus, SettingsStore* settings)
    : m_bus(std::move(bus))
    , m_settings(settings)
{
}

WifiConfiguration::~WifiConfiguration() = default;

WifiConfiguration::Reply WifiConfiguration::call(const QString& path, const QString& interfaceName,
                                                 const QString& method, const QVariantList& arguments)
{
    if (m_timedOut || !m_bus.isConnected())
        return {};
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interfaceName, method);
    message.setArguments(arguments);
    const QDBusMessage reply = m_bus.call(message, QDBus::Block, callTimeout);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        const QString error = reply.errorName();
        // These two errors mean that the wait ran out; other errors leave later calls allowed.
        // Nothing clears the flag again, so asking anew takes a new object.
        if (error == u"org.freedesktop.DBus.Error.NoReply"_s || error == u"org.freedesktop.DBus.Error.Timeout"_s)
            m_timedOut = true;
        return {};
    }
    return {true, reply.arguments()};
}

std::optional<QVariant> WifiConfiguration::property(const QString& path, const QString& interfaceName,
                                                    const QString& name)
{
    const Reply reply = call(path, kPropertiesInterface, u"Get"_s, {interfaceName, name});
    if (!reply.ok || reply.arguments.size() != 1)
        return std::nullopt;
    return plainValue(reply.arguments.first());
}

std::optional<QString> WifiConfiguration::findInterface()
{
    const Reply devices = call(kManagerPath, kManagerInterface, u"GetDevices"_s, {});
    if (!devices.ok || devices.arguments.size() != 1)
        return std::nullopt;
    const QVariant paths = plainValue(devices.arguments.first());
    if (paths.userType() != QMetaType::QStringList)
        return std::nullopt;
    for (const QString& path : paths.toStringList()) {
        // A failed read becomes an invalid value and then nullopt, which does not equal 2, so the
        // device is skipped and the search goes on.
        if (unsignedValue(property(path, kDeviceInterface, u"DeviceType"_s).value_or(QVariant())) == kWifiDeviceType)
            return path;
        if (m_timedOut)
            break;
    }
    return std::nullopt;
}

std::optional<QString> WifiConfiguration::interface()
{
    // The outer optional tells whether the search has run, the inner one whether it found a
    // device. A search without result is kept as well, so this object does not see a device that
    // appears later.
    if (!m_interface)
        m_interface = findInterface();
    return *m_interface;
}

WifiConfiguration::Network WifiConfiguration::currentNetwork()
{
    const std::optional<QString> device = interface();
    if (!device)
        return {};
    const std::optional<QVariant> accessPoint = property(*device, kWirelessInterface, u"ActiveAccessPoint"_s);
    if (!accessPoint || accessPoint->userType() != QMetaType::QString)
        return {};
    const QString accessPointPath = accessPoint->toString();
    // "/" when the device has joined no network.
    if (accessPointPath == u"/"_s)
        return {std::nullopt, wpa};

    // One GetAll instead of four reads takes the name and the flags from the same reply, so they
    // belong together even if the network changes meanwhile.
    const Reply reply = call(accessPointPath, kPropertiesInterface, u"GetAll"_s, {kAccessPointInterface});
    if (!reply.ok || reply.arguments.size() != 1)
        return {};
    const QVariantMap properties = plainValue(reply.arguments.first()).toMap();
    const QVariant ssid = properties.value(u"Ssid"_s);
    const std::optional<uint> flags = unsignedValue(properties.value(u"Flags"_s));
    const std::optional<uint> wpaFlags = unsignedValue(properties.value(u"WpaFlags"_s));
    const std::optional<uint> rsnFlags = unsignedValue(properties.value(u"RsnFlags"_s));
    if (ssid.userType() != QMetaType::QByteArray || !flags || !wpaFlags || !rsnFlags)
        return {};
    return {ssidText(ssid.toByteArray()), encryptionOf(*flags, *wpaFlags, *rsnFlags)};
}

std::optional<QString> WifiConfiguration::storedPassword()
{
    return storedPassword(ssid());
}

// Works from the settings alone, so a caller that already holds the name from currentNetwork()
// spares another round of D-Bus calls.
std::optional<QString> WifiConfiguration::storedPassword(const std::optional<QString>& ssid) const
{
    if (!ssid)
        return std::nullopt;
    const SettingsStore& settings = m_settings ? *m_settings : SettingsStore::standard();
    const QVariant archive = settings.value(defaults::wifiPasswordArchiveKey);
    if (archive.userType() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap passwords = archive.toMap();
    // A map with any value that is not a text is no map of texts.
    for (const QVariant& password : passwords) {
        if (!storedString(password))
            return std::nullopt;
    }
    const auto entry = passwords.constFind(*ssid);
    if (entry == passwords.constEnd())
        return std::nullopt;
    return storedString(*entry);
}

} // namespace wux
