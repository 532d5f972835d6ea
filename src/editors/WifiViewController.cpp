/*
 * Edits a Wi-Fi item through bound fields and can fill it from the network the computer is joined
 * to. The first show copies name, password and encryption into an item that has no name yet. The
 * button only opens the password manager, and only while the form names the joined network. Bus,
 * settings and password manager come in as services, so a caller can supply its own.
 */
#include "WifiViewController.h"

#include "AquaPopUpButton.h"
#include "EditorForm.h"
#include "FramedTextField.h"
#include "content/Wifi.h"
#include "document/Model.h"
#include "platform/AppLauncher.h"
#include "platform/WifiConfiguration.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

QDBusConnection busOf(const WifiViewController::Services& services)
{
    // A connection of no name is a bus that is not there.
    return services.bus ? services.bus() : QDBusConnection(QString());
}

} // namespace

WifiViewController::WifiViewController(QWidget* parent)
    : WifiViewController(systemServices(), parent)
{
}

WifiViewController::WifiViewController(Services services, QWidget* parent)
    : BaseViewController(parent)
    , m_services(std::move(services))
    , m_configuration(std::make_unique<WifiConfiguration>(busOf(m_services), m_services.settings))
    , m_ssidTextField(new FramedTextField)
    , m_passwordTextField(new FramedTextField)
    , m_encryptionPopupButton(new AquaPopUpButton)
    , m_hiddenCheckBox(new QCheckBox(tr("&Hidden network")))
    , m_prefillPasswordButton(new QPushButton(tr("Prefill password")))
{
    QVBoxLayout* column = makeFormColumn(this);
    addCaption(column, tr("&Network name:"), m_ssidTextField);
    // The look-up button beside the password.
    auto* passwordRow = new QWidget;
    auto* passwordLayout = new QHBoxLayout(passwordRow);
    passwordLayout->setContentsMargins(0, 0, 0, 0);
    passwordLayout->setSpacing(8);
    passwordLayout->addWidget(m_passwordTextField, 1);
    passwordLayout->addWidget(m_prefillPasswordButton);
    // The row is a plain container, so focus given to it is passed on to the password field.
    passwordRow->setFocusProxy(m_passwordTextField);
    addCaption(column, tr("&Password:"), passwordRow);
    addCaption(column, tr("&Encryption:"), m_encryptionPopupButton);
    column->addSpacing(6);
    column->addWidget(m_hiddenCheckBox);
    column->addStretch(1);

    // Item order is the item's encryption values, 0 to 5.
    m_encryptionPopupButton->addItems({tr("None"), u"WEP"_s, u"WPA"_s, u"WPA2"_s, u"WPA/WPA2"_s, u"WPA3"_s});
    m_encryptionPopupButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    column->setAlignment(m_encryptionPopupButton, Qt::AlignLeft);
    m_prefillPasswordButton->setToolTip(
        tr("Opens the password manager to look up the password of the network the computer is joined to"));
    connect(m_prefillPasswordButton, &QPushButton::clicked, this, &WifiViewController::prefillPassword);

    // The button comes after the form in the Tab order.
    setTabOrder(m_ssidTextField, m_passwordTextField);
    setTabOrder(m_passwordTextField, m_encryptionPopupButton);
    setTabOrder(m_encryptionPopupButton, m_hiddenCheckBox);
    setTabOrder(m_hiddenCheckBox, m_prefillPasswordButton);

    binder().bind(m_ssidTextField, "text", u"wifi.ssid"_s);
    binder().bind(m_passwordTextField, "text", u"wifi.password"_s);
    binder().bind(m_encryptionPopupButton, "currentIndex", u"wifi.encryptionType"_s);
    binder().bind(m_hiddenCheckBox, "checked", u"wifi.isHidden"_s);
}

WifiViewController::~WifiViewController() = default;

WifiViewController::Services WifiViewController::systemServices()
{
    Services services;
    // Stored as a function, so the bus is fetched when busOf() calls it and not while the services
    // are put together.
    services.bus = [] { return QDBusConnection::systemBus(); };
    services.passwordManager = std::make_unique<AppLauncher>(AppLauncher::passwordManagerEntries());
    return services;
}

Wifi* WifiViewController::wifi() const
{
    return model() ? model()->wifi() : nullptr;
}

ContentItem* WifiViewController::contentItem() const
{
    return wifi();
}

// Writes straight to the item. An item that already has a name is left untouched, so a network the
// user entered or loaded is not overwritten.
void WifiViewController::prefillFromCurrentNetwork()
{
    Wifi* item = wifi();
    if (!item || !item->ssid().isEmpty())
        return;
    // Made afresh for this call, so the bus is asked for again instead of reusing the connection
    // m_configuration was given.
    WifiConfiguration configuration(busOf(m_services), m_services.settings);
    // One reading, so name, password and encryption belong to the same network.
    const WifiConfiguration::Network network = configuration.currentNetwork();
    // A missing name or password is written as an empty string.
    item->setSsid(network.ssid.value_or(QString()));
    item->setPassword(configuration.storedPassword(network.ssid).value_or(QString()));
    item->setEncryptionType(network.encryptionType);
}

// Changes nothing in the item; the user copies the password over by hand. With "Office" in the
// form and the computer joined to "Home", or to no network, the button does nothing.
void WifiViewController::prefillPassword()
{
    const Wifi* item = wifi();
    if (!item || item->ssid().isEmpty())
        return;
    const std::optional<QString> joined = m_configuration->ssid();
    if (!joined || *joined != item->ssid())
        return;
    // The password manager is an optional service, and without it the click has no effect.
    if (m_services.passwordManager)
        m_services.passwordManager->launch();
}

void WifiViewController::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, and do not count as the first show. The flag is set before the attempt, so the
    // prefill is tried once, whether or not it finds an item to fill.
    if (!m_loaded && !event->spontaneous()) {
        m_loaded = true;
        prefillFromCurrentNetwork();
    }
    BaseViewController::showEvent(event);
}

} // namespace wux
