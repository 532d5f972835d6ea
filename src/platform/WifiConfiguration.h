#pragma once

#include <QDBusConnection>
#include <QString>

#include <optional>

namespace wux {

class SettingsStore;

// The Wi-Fi network the computer is joined to, as NetworkManager tells it over D-Bus: its name and
// the Wi-Fi item's encryption value for it, and the password kept for it in the settings.
//
// Every call waits at most `callTimeout`. A bus that is missing or answers with an error, and a
// NetworkManager that is not running, count as no Wi-Fi interface; once a call has timed out
// nothing more is asked, so a hung service holds the caller up once only.
class WifiConfiguration
{
public:
    // The Wi-Fi item's encryption values written here.
    static constexpr qint64 noPassword = 0;
    static constexpr qint64 wep = 1;
    static constexpr qint64 wpa = 2;

    static constexpr int callTimeout = 1000;

    // The joined network at one moment.
    struct Network
    {
        // Nothing without an interface or without a joined network.
        std::optional<QString> ssid;
        qint64 encryptionType = noPassword;
    };

    // NetworkManager on `bus` (the system bus in the application); the password archive from
    // `settings` (the standard store when null).
    explicit WifiConfiguration(QDBusConnection bus, SettingsStore* settings = nullptr);
    ~WifiConfiguration();

    // The object path of NetworkManager's first Wi-Fi device; looked up on first use and kept.
    // Nothing when there is none or NetworkManager cannot be asked.
    std::optional<QString> interface();

    // Read anew at every call.
    Network currentNetwork();
    std::optional<QString> ssid() { return currentNetwork().ssid; }
    // No interface 0; an interface joined to no network 2; an open network 0, WEP 1, any other 2.
    qint64 currentEncryptionType() { return currentNetwork().encryptionType; }

    // The password kept for the joined network in the setting "WifiPasswordArchive".
    std::optional<QString> storedPassword();
    // The entry for `ssid` when the setting is a map of texts keyed by texts; nothing otherwise.
    std::optional<QString> storedPassword(const std::optional<QString>& ssid) const;

private:
    struct Reply;
    Reply call(const QString& path, const QString& interfaceName, const QString& method, const QVariantList& arguments);
    std::optional<QVariant> property(const QString& path, const QString& interfaceName, const QString& name);
    std::optional<QString> findInterface();

    QDBusConnection m_bus;
    SettingsStore* m_settings;
    std::optional<std::optional<QString>> m_interface;
    bool m_timedOut = false;
};

} // namespace wux
