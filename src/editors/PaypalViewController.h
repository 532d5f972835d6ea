/*
 * Declares a form that owns no payment data: it holds pointers to its input widgets and reaches
 * the edited item through the base class's model.
 */
#pragma once

#include "BaseViewController.h"

namespace wux {

class FramedTextField;
class Paypal;
class PaypalCurrencyPopupButton;

// The PayPal payment form: receiver, amount with its currency, and message.
class PaypalViewController : public BaseViewController
{
    Q_OBJECT

public:
    explicit PaypalViewController(QWidget* parent = nullptr);
    ~PaypalViewController() override;

    Paypal* paypal() const;
    // The same object as paypal(), as the base type; null when that is null.
    ContentItem* contentItem() const override;

    FramedTextField* receiverTextField() const { return m_receiverTextField; }
    FramedTextField* amountTextField() const { return m_amountTextField; }
    PaypalCurrencyPopupButton* currencyPopupButton() const { return m_currencyPopupButton; }
    FramedTextField* messageTextField() const { return m_messageTextField; }

private:
    // These pointers have no initial value here, so the constructor must set all four before an
    // accessor is used.
    FramedTextField* m_receiverTextField;
    FramedTextField* m_amountTextField;
    PaypalCurrencyPopupButton* m_currencyPopupButton;
    FramedTextField* m_messageTextField;
};

} // namespace wux
