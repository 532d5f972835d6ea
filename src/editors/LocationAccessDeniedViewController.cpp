/*
 * Lays out a bold title, a wrapped explanation and a button row, and turns the two buttons into
 * the dialog's result. Allowing records the permission and then accepts; cancelling rejects and
 * leaves the permission as it was.
 */
#include "LocationAccessDeniedViewController.h"

#include "platform/LocationAuthorization.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

LocationAccessDeniedViewController::LocationAccessDeniedViewController(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"LocationAccessDeniedViewController"_s);
    setWindowTitle(tr("Location Access"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(10);

    auto* title = new QLabel(tr("Wux may not use your location."), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* explanation = new QLabel(tr("To show where you are on the map, allow Wux to use your location. If your "
                                      "computer\u2019s location service refuses it, allow it in the privacy settings "
                                      "of your desktop too."),
                                   this);
    explanation->setWordWrap(true);
    // A wrapping label can be squeezed very narrow; this width keeps the explanation from becoming
    // a tall column.
    explanation->setMinimumWidth(320);
    column->addWidget(title);
    column->addWidget(explanation);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* allow = buttons->addButton(tr("Allow Location Access"), QDialogButtonBox::AcceptRole);
    allow->setObjectName(u"allowLocationAccess"_s);
    buttons->addButton(QDialogButtonBox::Cancel);
    column->addWidget(buttons);
    // Connected to the button itself; the box's accepted signal is left unconnected, so one click
    // runs the action once.
    connect(allow, &QPushButton::clicked, this, &LocationAccessDeniedViewController::openLocationPrivacyAction);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

LocationAccessDeniedViewController::~LocationAccessDeniedViewController() = default;

void LocationAccessDeniedViewController::openLocationPrivacyAction()
{
    // Set before accept(), so whoever reacts to the accepted dialog finds the permission already
    // in place.
    setLocationAuthorization(true);
    accept();
}

} // namespace wux
