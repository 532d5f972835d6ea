/*
 * Gives a test a private dbus-daemon and, on it, an object that answers NetworkManager's D-Bus
 * calls from a list of devices. A test makes a PrivateBus first, then a FakeNetworkManager that
 * takes one connection from it; a client can use another. Calls arrive on the fake's own thread,
 * are counted, and are answered from tables the constructor filled before that thread started. The
 * fake must be destroyed before the bus, because its destructor still unregisters over the bus's
 * connection.
 */
#pragma once

// A message bus of the test's own with a NetworkManager stand-in on it. Only for suites that link
// Qt's D-Bus module.

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <QVariantMap>

#include <atomic>
#include <map>
#include <optional>
#include <vector>

namespace wux::test {

// A dbus-daemon that the test starts with a configuration of its own, on a socket in a folder of
// its own; stopped with the object.
class PrivateBus
{
public:
    // A failure on the way does not throw; it leaves the address empty, which is how a caller can
    // tell that no bus came up.
    PrivateBus()
    {
        QFile config(m_folder.filePath(QStringLiteral("bus.conf")));
        if (!m_folder.isValid() || !config.open(QIODevice::WriteOnly))
            return;
        config.write(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" +
                     m_folder.path().toUtf8() + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
        // Closing flushes the buffered text, so the daemon finds the complete configuration.
        config.close();
        // With --nofork the daemon stays the direct child of this QProcess, so the destructor can
        // stop it.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--print-address"),
                        QStringLiteral("--nofork")});
        if (!m_daemon.waitForStarted(5000))
            return;
        // The address counts only as a whole line, since output may arrive in pieces. The loop
        // also ends when the daemon exits or prints nothing for five seconds.
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) { }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }

    ~PrivateBus()
    {
        for (const QString& name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(3000))
                m_daemon.kill();
            // After a kill this waits for the process to be gone; after a normal exit it returns
            // at once.
            m_daemon.waitForFinished(3000);
        }
    }

    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    QString address() const { return m_address; }

    // A new connection to the bus, closed with the bus.
    QDBusConnection connect()
    {
        // Qt finds connections by name across the whole process, so the counter is shared by all
        // buses and a name is never reused.
        static std::atomic<int> counter {0};
        const QString name = QStringLiteral("wux-test-bus-%1").arg(++counter);
        m_connections.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    // Declared before the daemon and so destroyed after it: the folder holds the daemon's socket
    // and configuration.
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

// NetworkManager as far as the Wi-Fi prefill asks it: GetDevices and the properties of the devices
// and access points, read from the devices it is given. It lives on a thread of its own, so a
// client that blocks in a call is still answered. It can answer with errors, or not at all.
class FakeNetworkManager : public QDBusVirtualObject
{
public:
    static constexpr uint wifiDevice = 2;
    static constexpr uint ethernetDevice = 1;
    // NM_802_11_AP_FLAGS_PRIVACY and a pairwise CCMP with PSK key management.
    static constexpr uint privacy = 0x1;
    // 0x008 for the pairwise CCMP, combined with 0x100 for the PSK key management.
    static constexpr uint wpa2Personal = 0x108;

    struct AccessPoint
    {
        QByteArray ssid;
        uint flags = 0;
        uint wpaFlags = 0;
        uint rsnFlags = 0;
    };

    struct Device
    {
        uint type = wifiDevice;
        // Left empty for a Wi-Fi device without a connection; ignored for devices of another type.
        std::optional<AccessPoint> accessPoint;
    };

    enum class Answer { Normally, WithErrors, Never };

    // Registers itself as org.freedesktop.NetworkManager on a new connection to the bus.
    FakeNetworkManager(PrivateBus& bus, const std::vector<Device>& devices)
        : m_connection(bus.connect())
    {
        int index = 0;
        for (const Device& device : devices) {
            // Every device takes a number, and an access point shares its device's number: an
            // Ethernet device followed by a connected Wi-Fi device gives Devices/1, Devices/2 and
            // AccessPoint/2.
            ++index;
            const QString devicePath = QStringLiteral("/org/freedesktop/NetworkManager/Devices/%1").arg(index);
            m_devices.append(QDBusObjectPath(devicePath));
            m_properties[devicePath][QStringLiteral("org.freedesktop.NetworkManager.Device")] = {
                {QStringLiteral("DeviceType"), device.type}};
            if (device.type != wifiDevice)
                continue;
            // An object path cannot be empty on D-Bus, so the root path stands for no active
            // access point.
            QString accessPointPath = QStringLiteral("/");
            if (device.accessPoint) {
                accessPointPath = QStringLiteral("/org/freedesktop/NetworkManager/AccessPoint/%1").arg(index);
                // The C++ types decide the D-Bus signatures: QByteArray goes out as an array of
                // bytes, uint as a 32-bit unsigned number and uchar as a single byte.
                m_properties[accessPointPath][QStringLiteral("org.freedesktop.NetworkManager.AccessPoint")] = {
                    {QStringLiteral("Ssid"), device.accessPoint->ssid},
                    {QStringLiteral("Flags"), device.accessPoint->flags},
                    {QStringLiteral("WpaFlags"), device.accessPoint->wpaFlags},
                    {QStringLiteral("RsnFlags"), device.accessPoint->rsnFlags},
                    {QStringLiteral("Strength"), QVariant::fromValue(uchar(70))},
                };
            }
            m_properties[devicePath][QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless")] = {
                {QStringLiteral("ActiveAccessPoint"), QVariant::fromValue(QDBusObjectPath(accessPointPath))}};
        }
        // The tables are complete at this point; from here on the thread only reads them, so they
        // need no lock.
        m_thread.start();
        moveToThread(&m_thread);
        // Registered from its own thread, where the bus module makes its helpers.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The object is registered only if the name could be taken. SubPath brings calls
                // to the device and access point paths to this one object as well.
                m_registered = m_connection.registerService(QStringLiteral("org.freedesktop.NetworkManager")) &&
                    m_connection.registerVirtualObject(QStringLiteral("/org/freedesktop/NetworkManager"), this,
                                                       QDBusConnection::SubPath);
            },
            Qt::BlockingQueuedConnection);
    }

    ~FakeNetworkManager() override
    {
        // Blocks until the fake's thread has unregistered it, so no new call reaches the object
        // while it is being destroyed. Must not run on that thread itself, where the blocking call
        // would deadlock.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_connection.unregisterObject(QStringLiteral("/org/freedesktop/NetworkManager"),
                                              QDBusConnection::UnregisterTree);
                m_connection.unregisterService(QStringLiteral("org.freedesktop.NetworkManager"));
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    bool isRegistered() const { return m_registered; }
    int calls() const { return m_calls; }
    void setAnswer(Answer answer) { m_answer = answer; }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        ++m_calls;
        // Returning true tells Qt the message is dealt with, so Qt sends no error of its own and
        // the caller waits until its timeout.
        if (m_answer == Answer::Never)
            return true;
        if (m_answer == Answer::WithErrors) {
            connection.send(message.createErrorReply(QDBusError::Failed, QStringLiteral("failing on purpose")));
            return true;
        }
        connection.send(answer(message));
        return true;
    }

private:
    // Looks up the path and the interface named in the first argument, then replies to Get or
    // GetAll. For an unknown path or interface the pointer stays null, which gives
    // UnknownInterface for GetAll and UnknownProperty for Get.
    QDBusMessage answer(const QDBusMessage& message) const
    {
        const QString member = message.member();
        const QVariantList arguments = message.arguments();
        if (message.interface() == QStringLiteral("org.freedesktop.NetworkManager") &&
            member == QStringLiteral("GetDevices"))
            return message.createReply(QVariant::fromValue(m_devices));
        if (message.interface() != QStringLiteral("org.freedesktop.DBus.Properties"))
            return message.createErrorReply(QDBusError::UnknownMethod, member);
        const auto path = m_properties.find(message.path());
        const QVariantMap* properties = nullptr;
        if (path != m_properties.end() && !arguments.isEmpty()) {
            const auto interface = path->second.find(arguments.first().toString());
            if (interface != path->second.end())
                properties = &interface->second;
        }
        if (member == QStringLiteral("GetAll") && arguments.size() == 1)
            return properties ? message.createReply(QVariant::fromValue(*properties))
                              : message.createErrorReply(QDBusError::UnknownInterface, message.path());
        // Get is declared to return a variant, hence the QDBusVariant around the value; GetAll
        // returns the map as it is.
        if (member == QStringLiteral("Get") && arguments.size() == 2 && properties &&
            properties->contains(arguments.at(1).toString()))
            return message.createReply(
                QVariant::fromValue(QDBusVariant(properties->value(arguments.at(1).toString()))));
        return message.createErrorReply(QDBusError::UnknownProperty, member);
    }

    QDBusConnection m_connection;
    QThread m_thread;
    QList<QDBusObjectPath> m_devices;
    // Object path, then interface name, then property name and value.
    std::map<QString, std::map<QString, QVariantMap>> m_properties;
    // This and the answer mode are atomic because the test's thread and the fake's thread both use
    // them.
    std::atomic<int> m_calls {0};
    std::atomic<Answer> m_answer {Answer::Normally};
    // Written on the fake's thread while the constructor blocks, so later reads need no atomic.
    bool m_registered = false;
};

} // namespace wux::test
