/*
 * The tests run a WifiConfiguration against a fake network service on a private D-Bus and check
 * the network name, encryption type and stored password it reports. The configuration looks up the
 * first Wi-Fi device, then asks that device for its access point at each reading. The fake counts
 * the calls it gets and can answer with errors or not at all, which shows what is remembered
 * between readings. Passwords come from a map of network names in the settings store, so most of
 * those tests need no bus.
 */
#include "platform/DefaultsSettings.h"
#include "platform/SettingsStore.h"
#include "platform/WifiConfiguration.h"
#include "support/FakeNetworkManager.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace wux {
namespace {

using namespace Qt::StringLiterals;
using Fake = test::FakeNetworkManager;

struct NetworkCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters and digits only.
    const char* name;
    std::vector<Fake::Device> devices;
    std::optional<QString> ssid;
    // 0 is an open network or no usable interface, 1 is privacy without WPA or RSN flags, 2 is
    // either of these flags.
    qint64 encryption;
};

class WifiConfigurationOnBus : public ::testing::TestWithParam<NetworkCase>
{
};

TEST_P(WifiConfigurationOnBus, ReadsTheJoinedNetworkOfTheFirstWifiDevice)
{
    // The bus is declared first so that it is destroyed last, after the fake and the configuration
    // that are connected to it.
    test::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    Fake manager(bus, GetParam().devices);
    ASSERT_TRUE(manager.isRegistered());

    WifiConfiguration configuration(bus.connect());
    const WifiConfiguration::Network network = configuration.currentNetwork();
    EXPECT_EQ(network.ssid, GetParam().ssid);
    EXPECT_EQ(network.encryptionType, GetParam().encryption);
    // The single getters take their own readings and have to agree with the combined one.
    EXPECT_EQ(configuration.ssid(), GetParam().ssid);
    EXPECT_EQ(configuration.currentEncryptionType(), GetParam().encryption);
}

// The values are the name, the general flags, the WPA flags and the RSN flags, in this order.
const Fake::AccessPoint wpa2 {"Home Net", Fake::privacy, 0, Fake::wpa2Personal};

// Either flag set alone is enough for type 2; privacy with both at zero gives 1. A Wi-Fi device
// that has joined nothing still reports 2, while no Wi-Fi device at all reports 0. The search
// stops at the first Wi-Fi device even when a second one is connected. A name that is not valid
// UTF-8, such as "Caf\xe9", is read as Latin-1.
INSTANTIATE_TEST_SUITE_P(
    Networks, WifiConfigurationOnBus,
    ::testing::Values(
        NetworkCase {"Wpa2", {{Fake::wifiDevice, wpa2}}, u"Home Net"_s, 2},
        NetworkCase {"WpaOnly", {{Fake::wifiDevice, Fake::AccessPoint {"Old", Fake::privacy, 0x108, 0}}}, u"Old"_s, 2},
        // Protected management frames or SAE only in the RSN flags.
        NetworkCase {"Wpa3", {{Fake::wifiDevice, Fake::AccessPoint {"New", Fake::privacy, 0, 0x400}}}, u"New"_s, 2},
        NetworkCase {"Wep", {{Fake::wifiDevice, Fake::AccessPoint {"Cafe", Fake::privacy, 0, 0}}}, u"Cafe"_s, 1},
        NetworkCase {"Open", {{Fake::wifiDevice, Fake::AccessPoint {"Airport", 0, 0, 0}}}, u"Airport"_s, 0},
        NetworkCase {"NoDevice", {}, std::nullopt, 0},
        NetworkCase {"OnlyEthernet", {{Fake::ethernetDevice, std::nullopt}}, std::nullopt, 0},
        NetworkCase {"DeviceWithoutNetwork", {{Fake::wifiDevice, std::nullopt}}, std::nullopt, 2},
        NetworkCase {
            "EthernetBeforeWifi", {{Fake::ethernetDevice, std::nullopt}, {Fake::wifiDevice, wpa2}}, u"Home Net"_s, 2},
        NetworkCase {
            "SecondWifiIsNotAsked", {{Fake::wifiDevice, std::nullopt}, {Fake::wifiDevice, wpa2}}, std::nullopt, 2},
        NetworkCase {"Utf8Name",
                     {{Fake::wifiDevice, Fake::AccessPoint {"Caf\xc3\xa9 \xe2\x98\x95", 0, 0, 0}}},
                     u"Caf\u00e9 \u2615"_s,
                     0},
        NetworkCase {"Latin1Name", {{Fake::wifiDevice, Fake::AccessPoint {"Caf\xe9", 0, 0, 0}}}, u"Caf\u00e9"_s, 0}),
    [](const ::testing::TestParamInfo<NetworkCase>& param) { return std::string(param.param.name); });

TEST(WifiConfiguration, LooksTheDeviceUpOnceAndTheNetworkAtEveryUse)
{
    test::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    Fake manager(bus, {{Fake::ethernetDevice, std::nullopt}, {Fake::wifiDevice, wpa2}});
    WifiConfiguration configuration(bus.connect());

    // The first use triggers the lookup. The path ends in 2 because the fake numbers its devices
    // from 1 and the Ethernet device comes first.
    EXPECT_EQ(configuration.interface(), u"/org/freedesktop/NetworkManager/Devices/2"_s);
    // GetDevices and the type of both devices.
    EXPECT_EQ(manager.calls(), 3);
    EXPECT_EQ(configuration.ssid(), u"Home Net"_s);
    // The active access point and its properties.
    EXPECT_EQ(manager.calls(), 5);
    // Two more calls although the name was read just before: the network is not cached, so a
    // change of network shows at the next reading.
    EXPECT_EQ(configuration.currentEncryptionType(), 2);
    EXPECT_EQ(manager.calls(), 7);
}

TEST(WifiConfiguration, AMissingBusServiceOrAnErrorIsNoInterface)
{
    {
        // Nothing listens at this path, so the connection object exists but is not connected.
        QDBusConnection missing = QDBusConnection::connectToBus(u"unix:path=/nonexistent/wux-bus"_s, u"wux-missing"_s);
        WifiConfiguration configuration(missing);
        EXPECT_EQ(configuration.interface(), std::nullopt);
        EXPECT_EQ(configuration.ssid(), std::nullopt);
        EXPECT_EQ(configuration.currentEncryptionType(), 0);
        // Qt keeps named connections in a table for the whole process, so the name has to be
        // released by hand.
        QDBusConnection::disconnectFromBus(u"wux-missing"_s);
    }

    test::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    {
        // No NetworkManager on the bus.
        WifiConfiguration configuration(bus.connect());
        EXPECT_EQ(configuration.interface(), std::nullopt);
        EXPECT_EQ(configuration.currentEncryptionType(), 0);
    }
    {
        Fake manager(bus, {{Fake::wifiDevice, wpa2}});
        // Set before the first use, so the device lookup itself fails. That is why the type is 0
        // and not the 2 of a device without a network.
        manager.setAnswer(Fake::Answer::WithErrors);
        WifiConfiguration configuration(bus.connect());
        EXPECT_EQ(configuration.ssid(), std::nullopt);
        EXPECT_EQ(configuration.currentEncryptionType(), 0);
    }
}

TEST(WifiConfiguration, AnErrorAfterTheDeviceWasFoundIsNoInterfaceForThatReading)
{
    test::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    Fake manager(bus, {{Fake::wifiDevice, wpa2}});
    WifiConfiguration configuration(bus.connect());
    // This check also performs the device lookup while the answers are still normal, so the errors
    // set next hit only the reading of the network.
    ASSERT_TRUE(configuration.interface());
    manager.setAnswer(Fake::Answer::WithErrors);
    const WifiConfiguration::Network failed = configuration.currentNetwork();
    EXPECT_EQ(failed.ssid, std::nullopt);
    EXPECT_EQ(failed.encryptionType, 0);
    manager.setAnswer(Fake::Answer::Normally);
    // An error is not remembered: the next reading succeeds again. A call that times out is
    // treated differently, as the next test shows.
    EXPECT_EQ(configuration.ssid(), u"Home Net"_s);
}

TEST(WifiConfiguration, AServiceThatNeverAnswersIsAskedOnce)
{
    test::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    Fake manager(bus, {{Fake::wifiDevice, wpa2}});
    manager.setAnswer(Fake::Answer::Never);
    WifiConfiguration configuration(bus.connect());

    const WifiConfiguration::Network network = configuration.currentNetwork();
    EXPECT_EQ(network.ssid, std::nullopt);
    EXPECT_EQ(network.encryptionType, 0);
    // Only the first request of the device lookup went out; the reading gave up there and did not
    // wait for further timeouts.
    EXPECT_EQ(manager.calls(), 1);
    // Nothing more is asked once a call has timed out.
    EXPECT_EQ(configuration.currentNetwork().ssid, std::nullopt);
    // Without an argument this needs the name of the current network, so it too would have to ask
    // the service.
    EXPECT_EQ(configuration.storedPassword(), std::nullopt);
    EXPECT_EQ(manager.calls(), 1);
}

// Members are initialised in the order of their declaration: the settings need the folder's path,
// and the configuration takes the address of the settings. Its connection is not a working one,
// which is enough because these tests name the network themselves.
class StoredPassword : public ::testing::Test
{
protected:
    void store(const QVariant& archive) { settings.setValue(defaults::wifiPasswordArchiveKey, archive); }

    QTemporaryDir folder;
    SettingsStore settings {folder.filePath(u"settings.json"_s)};
    WifiConfiguration configuration {QDBusConnection(QString()), &settings};
};

TEST_F(StoredPassword, IsTheArchiveEntryOfTheNetwork)
{
    store(QVariantMap {{u"Home Net"_s, u"p4ss;word"_s}, {u"Office"_s, u"other"_s}});
    EXPECT_EQ(configuration.storedPassword(u"Home Net"_s), u"p4ss;word"_s);
    EXPECT_EQ(configuration.storedPassword(u"Office"_s), u"other"_s);
    // Names are compared exactly.
    EXPECT_EQ(configuration.storedPassword(u"home net"_s), std::nullopt);
    EXPECT_EQ(configuration.storedPassword(u"Elsewhere"_s), std::nullopt);
    EXPECT_EQ(configuration.storedPassword(std::nullopt), std::nullopt);
}

TEST_F(StoredPassword, AnArchiveOfAnotherKindGivesNone)
{
    // Nothing has been stored yet, so this covers the missing archive before the loop goes through
    // the malformed ones.
    EXPECT_EQ(configuration.storedPassword(u"Home Net"_s), std::nullopt);
    for (const QVariant& archive :
         {QVariant(u"Home Net"_s), QVariant(qint64(3)), QVariant(QVariantList {u"Home Net"_s, u"secret"_s}),
          QVariant(QVariantMap {{u"Home Net"_s, qint64(1234)}}),
          // One entry that is no text spoils the whole map.
          QVariant(QVariantMap {{u"Home Net"_s, u"secret"_s}, {u"Office"_s, true}}),
          QVariant(QVariantMap {{u"Home Net"_s, QVariantMap {{u"password"_s, u"secret"_s}}}})}) {
        store(archive);
        EXPECT_EQ(configuration.storedPassword(u"Home Net"_s), std::nullopt) << archive.typeName();
    }
}

TEST(WifiConfiguration, StoredPasswordIsThatOfTheJoinedNetwork)
{
    QTemporaryDir folder;
    SettingsStore settings(folder.filePath(u"settings.json"_s));
    settings.setValue(defaults::wifiPasswordArchiveKey, QVariantMap {{u"Home Net"_s, u"secret"_s}});
    test::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    Fake manager(bus, {{Fake::wifiDevice, wpa2}});
    WifiConfiguration configuration(bus.connect(), &settings);
    // With no argument the name of the joined network is read over the bus first and then looked
    // up in the archive, which joins the two halves tested separately above.
    EXPECT_EQ(configuration.storedPassword(), u"secret"_s);
}

} // namespace
} // namespace wux
