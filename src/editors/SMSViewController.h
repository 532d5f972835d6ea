#pragma once

#include "BaseViewController.h"

class QPlainTextEdit;

namespace wux {

class PhoneNumberTextField;
class SMS;

// The text-message form: the number, with its country's flag, and the message.
class SMSViewController : public BaseViewController
{
    Q_OBJECT

public:
    explicit SMSViewController(QWidget* parent = nullptr);
    ~SMSViewController() override;

    SMS* sms() const;
    ContentItem* contentItem() const override;

    PhoneNumberTextField* phoneNumberTextField() const { return m_phoneNumberTextField; }
    QPlainTextEdit* messageTextView() const { return m_messageTextView; }

private:
    PhoneNumberTextField* m_phoneNumberTextField;
    QPlainTextEdit* m_messageTextView;
};

} // namespace wux
