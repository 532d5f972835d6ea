/*
 * Asks whether the address book may be read and stores the answer. Both buttons take the same two
 * steps with a different status: hand it to ContactSource, then emit accessDidChange. The
 * constructor leaves the message empty; showEvent fills it in, so each showing names the folder
 * configured at that time.
 */
#include "PickerRequestAccess.h"

#include "platform/ContactSource.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wux {

PickerRequestAccess::PickerRequestAccess(QWidget* parent)
    : QWidget(parent)
    , m_message(new QLabel)
{
    setObjectName(QStringLiteral("PickerRequestAccess"));
    m_message->setWordWrap(true);
    // The message contains a folder path; as plain text, characters such as "<" or "&" in it show
    // as they are and are not read as markup.
    m_message->setTextFormat(Qt::PlainText);
    auto* deny = new QPushButton(tr("Don’t Allow"));
    deny->setObjectName(QStringLiteral("denyAccessButton"));
    auto* allow = new QPushButton(tr("Allow"));
    allow->setObjectName(QStringLiteral("allowAccessButton"));
    allow->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(deny);
    buttons->addWidget(allow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    // This stretch and the one after the buttons share the spare height, which centres the
    // question vertically.
    layout->addStretch(1);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
    layout->addStretch(1);

    connect(allow, &QPushButton::clicked, this, &PickerRequestAccess::allowAccessAction);
    connect(deny, &QPushButton::clicked, this, &PickerRequestAccess::denyAccessAction);
}

PickerRequestAccess::~PickerRequestAccess() = default;

void PickerRequestAccess::showEvent(QShowEvent* event)
{
    // The folder is a setting, so the text names the one in use now.
    m_message->setText(tr("Wux can fill in a contact card from your address book. Allow it to read the contact "
                          "cards in “%1”?")
                           .arg(QDir::toNativeSeparators(ContactSource::configuredFolder())));
    QWidget::showEvent(event);
}

void PickerRequestAccess::allowAccessAction()
{
    // Stored before the signal, so a slot that reads the status finds the new answer.
    ContactSource::setAuthorizationStatus(ContactsAuthorizationStatus::Authorized);
    Q_EMIT accessDidChange();
}

void PickerRequestAccess::denyAccessAction()
{
    ContactSource::setAuthorizationStatus(ContactsAuthorizationStatus::Denied);
    Q_EMIT accessDidChange();
}

} // namespace wux
