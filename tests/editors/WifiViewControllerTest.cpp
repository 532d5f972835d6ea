/*
 * Runs the Wi-Fi pane against a fake NetworkManager on a private bus and checks how it fills in
 * the item, edits it and opens the password manager. In the fixture tests make() comes before
 * showPane(): it builds the services, the document and a window that opens on a placeholder tab,
 * so that the pane's first show is a separate step. That show triggers the prefill, and whatever
 * it depends on, such as saved passwords, a name or a failing service, has to be set before it.
 * The last test needs no bus and puts a pane straight on a model.
 */
#include "EditorTestSupport.h"
#include "content/Wifi.h"
#include "document/Model.h"
#include "editors/AquaPopUpButton.h"
#include "editors/FramedTextField.h"
#include "editors/WifiViewController.h"
#include "platform/AppLauncher.h"
#include "platform/DefaultsSettings.h"
#include "platform/SettingsStore.h"
#include "platform/WifiConfiguration.h"
#include "support/FakeNetworkManager.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>

namespace wux {
namespace {

using namespace Qt::StringLiterals;
using Fake = test::FakeNetworkManager;

// A password manager installed in a folder of the test's own, started only on paper.
class RecordingLauncher : public AppLauncher
{
public:
    explicit RecordingLauncher(const QString& folder)
        : AppLauncher({u"passwords.desktop"_s}, {folder})
    {
    }
    int launches = 0;

protected:
    // Reports success without starting a process, so the count tells how often the pane got as far
    // as a launch.
    bool start(const DesktopCommand&) override
    {
        ++launches;
        return true;
    }
};

// Read by the pane as encryption type 2, which the code text writes as T:WPA.
const Fake::AccessPoint homeNet {"Home Net", Fake::privacy, 0, Fake::wpa2Personal};

// A document window whose tabs hold a placeholder and the Wi-Fi pane, on a private bus with a
// fake NetworkManager, a settings store of its own and a recording password manager.
class WifiPane : public ::testing::Test
{
protected:
    // Returns void because the ASSERT macros need it. A failed one leaves this function early,
    // with the window not yet created.
    void make(const std::vector<Fake::Device>& devices)
    {
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        manager = std::make_unique<Fake>(bus, devices);
        ASSERT_TRUE(manager->isRegistered());
        QFile entry(QDir(applications.path()).filePath(u"passwords.desktop"_s));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nExec=sh\n");
        entry.close();

        WifiViewController::Services services;
        // A function and not a connection, so the pane can connect when it needs to. It captures
        // the fixture, which therefore has to outlive the pane.
        services.bus = [this] { return bus.connect(); };
        services.settings = &settings;
        auto recording = std::make_unique<RecordingLauncher>(applications.path());
        // Kept as a plain pointer before ownership moves into the services; it is for reading the
        // count only.
        launcher = recording.get();
        services.passwordManager = std::move(recording);

        document.setAutosaveFolder(autosave.path());
        windowController = new test::TestDocumentWindow;
        stack = new QStackedWidget;
        windowController->layout->addWidget(stack);
        // The first page added becomes the current one, which keeps the pane hidden until
        // showPane().
        stack->addWidget(new QWidget);
        pane = new WifiViewController(std::move(services));
        stack->addWidget(pane);
        pane->setRepresentedObject(document.model());
        windowController->setDocument(&document);
        windowController->showWindow();
    }

    void showPane() { stack->setCurrentWidget(pane); }

    void TearDown() override
    {
        // Still null when make() stopped early.
        if (windowController)
            windowController->destroy();
    }

    Wifi* wifi() const { return document.model()->wifi(); }
    QString displayed() const { return document.model()->displayedContent()->text(); }

    // Members are destroyed in reverse order, so the fake goes before the bus it is registered on.
    // In the same way the folder is declared before the settings, whose path is taken from it.
    test::PrivateBus bus;
    std::unique_ptr<Fake> manager;
    QTemporaryDir folder;
    QTemporaryDir applications;
    SettingsStore settings {folder.filePath(u"settings.json"_s)};
    QTemporaryDir autosave;
    Document document;
    test::TestDocumentWindow* windowController = nullptr;
    QStackedWidget* stack = nullptr;
    WifiViewController* pane = nullptr;
    RecordingLauncher* launcher = nullptr;
};

TEST_F(WifiPane, TheFirstShowFillsANewItemInFromTheJoinedNetwork)
{
    // The archive maps network names to passwords; the prefill looks up the name it has just read.
    settings.setValue(defaults::wifiPasswordArchiveKey, QVariantMap {{u"Home Net"_s, u"secret"_s}});
    make({{Fake::wifiDevice, homeNet}});
    // Nothing is asked before the pane shows.
    EXPECT_EQ(manager->calls(), 0);
    showPane();
    EXPECT_EQ(wifi()->ssid(), u"Home Net"_s);
    EXPECT_EQ(wifi()->password(), u"secret"_s);
    EXPECT_EQ(wifi()->encryptionType(), 2);
    EXPECT_EQ(pane->ssidTextField()->text(), u"Home Net"_s);
    EXPECT_EQ(pane->passwordTextField()->text(), u"secret"_s);
    EXPECT_EQ(pane->encryptionPopupButton()->currentIndex(), 2);
    EXPECT_EQ(displayed(), u"WIFI:S:Home Net;T:WPA;P:secret;;"_s);

    // Later shows leave the item alone, even when its name was cleared.
    wifi()->setSsid(QString());
    // An empty name looks like a new item again, so an unchanged call count shows that the pane
    // fills in once and does not go by the name alone.
    const int calls = manager->calls();
    stack->setCurrentIndex(0);
    showPane();
    EXPECT_EQ(manager->calls(), calls);
    EXPECT_EQ(wifi()->ssid(), QString());
}

struct PrefillCase
{
    // Becomes the end of the test's name, where googletest accepts letters, digits and
    // underscores.
    const char* name;
    std::vector<Fake::Device> devices;
    QString ssid;
    // Serves as the item's value and as the index in the popup, which have to agree.
    qint64 encryption;
};

class WifiPrefill : public WifiPane, public ::testing::WithParamInterface<PrefillCase>
{
};

TEST_P(WifiPrefill, GivesTheNetworksNameAndEncryption)
{
    make(GetParam().devices);
    showPane();
    EXPECT_EQ(wifi()->ssid(), GetParam().ssid);
    // No archive: an empty password.
    EXPECT_EQ(wifi()->password(), QString());
    EXPECT_EQ(wifi()->encryptionType(), GetParam().encryption);
    EXPECT_EQ(pane->encryptionPopupButton()->currentIndex(), int(GetParam().encryption));
    EXPECT_EQ(displayed(), wifi()->qrString());
}

// The last two rows differ on purpose: without a device the type is 0, while a device that has
// joined no network gives an empty name with type 2.
INSTANTIATE_TEST_SUITE_P(
    Networks, WifiPrefill,
    ::testing::Values(PrefillCase {"Wpa2", {{Fake::wifiDevice, homeNet}}, u"Home Net"_s, 2},
                      PrefillCase {
                          "Wep", {{Fake::wifiDevice, Fake::AccessPoint {"Old", Fake::privacy, 0, 0}}}, u"Old"_s, 1},
                      PrefillCase {"Open", {{Fake::wifiDevice, Fake::AccessPoint {"Guest", 0, 0, 0}}}, u"Guest"_s, 0},
                      PrefillCase {"NoDevice", {}, QString(), 0},
                      PrefillCase {"DeviceWithoutNetwork", {{Fake::wifiDevice, std::nullopt}}, QString(), 2}),
    [](const ::testing::TestParamInfo<PrefillCase>& param) { return std::string(param.param.name); });

TEST_F(WifiPane, AnItemThatHasANameIsLeftAlone)
{
    make({{Fake::wifiDevice, homeNet}});
    // Set before the first show. A name is enough to stop the prefill, and the zero call count
    // shows that the network is not even asked.
    wifi()->setSsid(u"Mine"_s);
    wifi()->setPassword(u"kept"_s);
    wifi()->setEncryptionType(5);
    showPane();
    EXPECT_EQ(manager->calls(), 0);
    EXPECT_EQ(wifi()->ssid(), u"Mine"_s);
    EXPECT_EQ(wifi()->password(), u"kept"_s);
    EXPECT_EQ(wifi()->encryptionType(), 5);
    EXPECT_EQ(pane->encryptionPopupButton()->currentText(), u"WPA3"_s);
}

TEST_F(WifiPane, AServiceThatFailsGivesAnEmptyLoginAndThePaneWorks)
{
    settings.setValue(defaults::wifiPasswordArchiveKey, QVariantMap {{u"Home Net"_s, u"secret"_s}});
    make({{Fake::wifiDevice, homeNet}});
    // The saved password must not appear, because without a network name there is nothing to look
    // it up by. Typing afterwards shows that the pane is still connected to its item.
    manager->setAnswer(Fake::Answer::WithErrors);
    showPane();
    EXPECT_EQ(wifi()->ssid(), QString());
    EXPECT_EQ(wifi()->password(), QString());
    EXPECT_EQ(wifi()->encryptionType(), 0);
    QTest::keyClicks(pane->ssidTextField(), u"Typed"_s);
    EXPECT_EQ(wifi()->ssid(), u"Typed"_s);
    EXPECT_EQ(displayed(), u"WIFI:S:Typed;T:nopass;P:;;"_s);
}

TEST_F(WifiPane, PrefillPasswordOpensThePasswordManagerOnlyForTheJoinedNetwork)
{
    make({{Fake::wifiDevice, homeNet}});
    // Differs from the joined network in letter case only, and being non-empty it also keeps the
    // prefill from replacing it.
    wifi()->setSsid(u"home net"_s);
    showPane();
    // Letter case counts.
    pane->prefillPasswordButton()->click();
    EXPECT_EQ(launcher->launches, 0);
    wifi()->setSsid(QString());
    pane->prefillPassword();
    EXPECT_EQ(launcher->launches, 0);

    wifi()->setSsid(u"Home Net"_s);
    pane->prefillPasswordButton()->click();
    EXPECT_EQ(launcher->launches, 1);
    // The password itself is not touched.
    EXPECT_EQ(wifi()->password(), QString());

    // No password manager installed: nothing happens.
    QFile::remove(QDir(applications.path()).filePath(u"passwords.desktop"_s));
    pane->prefillPassword();
    EXPECT_EQ(launcher->launches, 1);
}

TEST_F(WifiPane, PrefillPasswordWithoutJoinedNetworkOrItemDoesNothing)
{
    make({{Fake::wifiDevice, std::nullopt}});
    wifi()->setSsid(u"Home Net"_s);
    showPane();
    pane->prefillPassword();
    EXPECT_EQ(launcher->launches, 0);

    // The pane can lose its item at any time; both actions then have to return without touching
    // one.
    pane->setRepresentedObject(nullptr);
    EXPECT_EQ(pane->wifi(), nullptr);
    pane->prefillPassword();
    pane->prefillFromCurrentNetwork();
    EXPECT_EQ(launcher->launches, 0);
}

TEST_F(WifiPane, ControlsEditTheItemAndTabGoesThroughThemInOrder)
{
    // With no devices the prefill leaves the fields empty, so the typed text is all they hold.
    make({});
    showPane();
    QTest::keyClicks(pane->ssidTextField(), u"Cafe"_s);
    QTest::keyClicks(pane->passwordTextField(), u"p;w"_s);
    pane->encryptionPopupButton()->setCurrentIndex(4);
    pane->hiddenCheckBox()->click();
    EXPECT_EQ(wifi()->encryptionType(), 4);
    EXPECT_TRUE(wifi()->isHidden());
    // The semicolon ends a field in this format, so "p;w" is written with a backslash before it.
    // Index 4 gives T:WPA, and the hidden flag adds H:true.
    EXPECT_EQ(displayed(), u"WIFI:S:Cafe;T:WPA;P:p\\;w;H:true;"_s);
    ASSERT_EQ(pane->encryptionPopupButton()->count(), 6);
    EXPECT_EQ(pane->encryptionPopupButton()->itemText(5), u"WPA3"_s);

    const std::vector<QWidget*> expected {pane->ssidTextField(), pane->passwordTextField(),
                                          pane->encryptionPopupButton(), pane->hiddenCheckBox(),
                                          pane->prefillPasswordButton()};
    std::vector<QWidget*> order {pane->ssidTextField()};
    QWidget* widget = pane->ssidTextField();
    // The focus chain is a ring that also holds labels and containers, so widgets that Tab skips
    // or that are hidden are passed over. The first field always qualifies, so the walk ends even
    // if a control is missing; the list then repeats and the comparison fails.
    while (order.size() < expected.size()) {
        do
            widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(pane));
        order.push_back(widget);
    }
    EXPECT_EQ(order, expected);
}

TEST(WifiViewController, NoBusGivesAnEmptyLogin)
{
    QTemporaryDir folder;
    SettingsStore settings(folder.filePath(u"settings.json"_s));
    Model model;
    // Bus and password manager stay unset, and the pane has to cope with both.
    WifiViewController::Services services;
    services.settings = &settings;
    WifiViewController pane(std::move(services));
    pane.setRepresentedObject(&model);
    // The model is set before this, since showing the pane is what starts the prefill.
    pane.show();
    EXPECT_EQ(model.wifi()->ssid(), QString());
    EXPECT_EQ(model.wifi()->encryptionType(), 0);
    EXPECT_EQ(pane.configuration().interface(), std::nullopt);
    // Without a password manager the action does nothing.
    model.wifi()->setSsid(u"Home Net"_s);
    pane.prefillPassword();
}

} // namespace
} // namespace wux
