/*
 * Shows a message and a button, centred vertically by equal stretches, and on a click resets the
 * stored authorization status before telling the listeners.
 */
#include "ContactAccessDeniedViewController.h"

#include "platform/ContactSource.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wux {

ContactAccessDeniedViewController::ContactAccessDeniedViewController(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ContactAccessDeniedViewController"));
    auto* message = new QLabel(tr("Wux may not read your address book, so there is nobody to choose from."));
    message->setWordWrap(true);
    auto* askAgain = new QPushButton(tr("Ask Again…"));
    askAgain->setObjectName(QStringLiteral("askAgainButton"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(askAgain);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addStretch(1);
    layout->addWidget(message);
    layout->addLayout(buttons);
    layout->addStretch(1);

    connect(askAgain, &QPushButton::clicked, this, &ContactAccessDeniedViewController::askAgainAction);
}

ContactAccessDeniedViewController::~ContactAccessDeniedViewController() = default;

void ContactAccessDeniedViewController::askAgainAction()
{
    // The reset comes before the signal, so a listener that reads the status in its slot no longer
    // finds the refusal. The setter is static, so the new status is not tied to this page.
    ContactSource::setAuthorizationStatus(ContactsAuthorizationStatus::NotDetermined);
    Q_EMIT accessDidChange();
}

} // namespace wux
