#pragma once

#include "BaseViewController.h"

namespace wux {

class AquaPopUpButton;
class CryptoCurrency;
class FramedTextField;

// The crypto-currency payment form: the currency, whose scheme starts the link, the receiving
// address, the amount and a message.
class CryptoCurrencyViewController : public BaseViewController
{
    Q_OBJECT

public:
    explicit CryptoCurrencyViewController(QWidget* parent = nullptr);
    ~CryptoCurrencyViewController() override;

    CryptoCurrency* cryptoCurrency() const;
    ContentItem* contentItem() const override;

    AquaPopUpButton* schemePopupButton() const { return m_schemePopupButton; }
    FramedTextField* receiverTextField() const { return m_receiverTextField; }
    FramedTextField* amountTextField() const { return m_amountTextField; }
    FramedTextField* messageTextField() const { return m_messageTextField; }

private:
    AquaPopUpButton* m_schemePopupButton;
    FramedTextField* m_receiverTextField;
    FramedTextField* m_amountTextField;
    FramedTextField* m_messageTextField;
};

} // namespace wux
