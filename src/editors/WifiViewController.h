#pragma once

#include "BaseViewController.h"
#include "content/Wifi.h"

#include <QDBusConnection>

#include <functional>
#include <memory>

class QCheckBox;
class QPushButton;

namespace wux {

class AppLauncher;
class AquaPopUpButton;
class FramedTextField;
class SettingsStore;
class WifiConfiguration;

// The Wi-Fi login form: network name, password, encryption and whether the network is hidden.
// The first time the pane shows an item without a network name, it fills the item in from the
// network the computer is joined to. "Prefill password" opens the desktop's password manager for
// the user to look the password up, when the item names the joined network.
class WifiViewController : public BaseViewController
{
    Q_OBJECT
    Q_PROPERTY(wux::Wifi* wifi READ wifi)

public:
    // Where the pane learns about the computer's Wi-Fi.
    struct Services
    {
        // The bus NetworkManager is on; asked when a configuration is made.
        std::function<QDBusConnection()> bus;
        // The store holding "WifiPasswordArchive"; the standard one when null.
        SettingsStore* settings = nullptr;
        // Starts the password manager.
        std::unique_ptr<AppLauncher> passwordManager;
    };

    // The system bus, the standard settings and the common desktops' password managers.
    explicit WifiViewController(QWidget* parent = nullptr);
    explicit WifiViewController(Services services, QWidget* parent = nullptr);
    ~WifiViewController() override;

    static Services systemServices();

    Wifi* wifi() const;
    ContentItem* contentItem() const override;

    FramedTextField* ssidTextField() const { return m_ssidTextField; }
    FramedTextField* passwordTextField() const { return m_passwordTextField; }
    AquaPopUpButton* encryptionPopupButton() const { return m_encryptionPopupButton; }
    QCheckBox* hiddenCheckBox() const { return m_hiddenCheckBox; }
    QPushButton* prefillPasswordButton() const { return m_prefillPasswordButton; }
    // Made with the pane and kept; used by prefillPassword().
    WifiConfiguration& configuration() const { return *m_configuration; }

    // An item without a network name gets the joined network's name, its stored password (or an
    // empty one) and its encryption. An item with a name, or no item, is left alone.
    void prefillFromCurrentNetwork();
    // Opens the password manager when the item's network name is exactly the joined network's.
    void prefillPassword();

protected:
    // The first show is the view's load: the prefill runs, then the displayed text is refreshed.
    void showEvent(QShowEvent* event) override;

private:
    Services m_services;
    std::unique_ptr<WifiConfiguration> m_configuration;
    FramedTextField* m_ssidTextField;
    FramedTextField* m_passwordTextField;
    AquaPopUpButton* m_encryptionPopupButton;
    QCheckBox* m_hiddenCheckBox;
    QPushButton* m_prefillPasswordButton;
    bool m_loaded = false;
};

} // namespace wux
