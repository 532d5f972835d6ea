#pragma once

#include "BaseViewController.h"

#include <vector>

class QLabel;
class QPushButton;

namespace wux {

class AquaPopUpButton;
class Phone;
class PhoneButton;
class PhoneNumberTextField;

// The call form: the number with its country's flag, a keypad whose keys type into the number,
// and the folding choice of the call's scheme.
class PhoneViewController : public BaseViewController
{
    Q_OBJECT

public:
    explicit PhoneViewController(QWidget* parent = nullptr);
    ~PhoneViewController() override;

    Phone* phone() const;
    ContentItem* contentItem() const override;

    // Types the key's title into the number as typing would, replacing the selection. A number
    // field that is not being edited takes the focus first, with the insertion point at the end.
    void buttonPressedAction(PhoneButton* sender);

    PhoneNumberTextField* phoneNumberTextField() const { return m_phoneNumberTextField; }
    const std::vector<PhoneButton*>& keypadButtons() const { return m_keypadButtons; }
    QPushButton* toggleSchemeButton() const { return m_toggleSchemeButton; }
    QWidget* schemeStackView() const { return m_schemeStackView; }
    AquaPopUpButton* phoneSchemePopupButton() const { return m_phoneSchemePopupButton; }
    QLabel* schemeInfoTextField() const { return m_schemeInfoTextField; }

private:
    QWidget* makeKeypad();

    PhoneNumberTextField* m_phoneNumberTextField;
    std::vector<PhoneButton*> m_keypadButtons;
    QPushButton* m_toggleSchemeButton;
    QWidget* m_schemeStackView;
    AquaPopUpButton* m_phoneSchemePopupButton;
    QLabel* m_schemeInfoTextField;
};

} // namespace wux
