/*
 * Lays out the payment form as one column and binds each input to a key path under "paypal"
 * through the base class's binder. The widgets are made first, since the bindings at the end of
 * the constructor need them. The edited item is fetched from the model at each call and not kept
 * here.
 */
#include "PaypalViewController.h"

#include "EditorForm.h"
#include "FramedTextField.h"
#include "PaypalCurrencyPopupButton.h"
#include "content/Paypal.h"
#include "document/Model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

PaypalViewController::PaypalViewController(QWidget* parent)
    : BaseViewController(parent)
{
    QVBoxLayout* column = makeFormColumn(this);
    m_receiverTextField = addTextField(column, tr("&PayPal account:"), tr("name@example.com"));

    auto* amountRow = new QHBoxLayout;
    amountRow->setSpacing(8);
    m_amountTextField = new FramedTextField(this);
    m_amountTextField->setPlaceholderText(tr("Optional"));
    m_currencyPopupButton = new PaypalCurrencyPopupButton(this);
    amountRow->addWidget(m_amountTextField, 1);
    amountRow->addWidget(m_currencyPopupButton);
    column->addSpacing(6);
    auto* amountCaption = new QLabel(tr("&Amount:"), this);
    // The buddy makes the "&" shortcut of the caption move the focus to the amount field.
    amountCaption->setBuddy(m_amountTextField);
    column->addWidget(amountCaption);
    column->addLayout(amountRow);

    m_messageTextField = addTextField(column, tr("&Message:"), tr("Optional"));
    column->addStretch(1);

    binder().bind(m_receiverTextField, "text", u"paypal.receiver"_s);
    binder().bind(m_amountTextField, "text", u"paypal.amount"_s);
    // The bound value is the row number, so the popup's rows must keep the order of the currency
    // type's raw values.
    binder().bind(m_currencyPopupButton, "currentIndex", u"paypal.currencyType"_s);
    binder().bind(m_messageTextField, "text", u"paypal.message"_s);
}

PaypalViewController::~PaypalViewController() = default;

Paypal* PaypalViewController::paypal() const
{
    // Null while there is no model.
    return model() ? model()->paypal() : nullptr;
}

ContentItem* PaypalViewController::contentItem() const
{
    return paypal();
}

} // namespace wux
