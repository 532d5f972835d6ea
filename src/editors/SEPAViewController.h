#pragma once

#include "BaseViewController.h"

#include <QString>

class QPushButton;

namespace wux {

class FramedTextField;
class SEPA;

// The SEPA credit-transfer form. Its amount takes digits with "." as the decimal separator in
// every locale and reaches the item as the number's shortest text; its purpose-code button opens
// the list of purpose codes that comes with the application.
class SEPAViewController : public BaseViewController
{
    Q_OBJECT

public:
    explicit SEPAViewController(QWidget* parent = nullptr);
    ~SEPAViewController() override;

    SEPA* sepa() const;
    ContentItem* contentItem() const override;

    // The amount the item keeps for a typed text: the number's shortest text ("12.50" gives
    // "12.5"), the empty text for an empty field, nothing for a text that is no number.
    static std::optional<QString> amountForText(const QString& text);

    // Copies the list to the cache folder and opens it in the PDF viewer; nothing when the list
    // cannot be copied.
    void showPurposeCodeListAction();
    // The list's file in the cache folder, where it is copied before it is opened.
    static QString purposeCodeListCachePath();

    FramedTextField* receiverTextField() const { return m_receiverTextField; }
    FramedTextField* ibanTextField() const { return m_ibanTextField; }
    FramedTextField* bicTextField() const { return m_bicTextField; }
    FramedTextField* amountTextField() const { return m_amountTextField; }
    FramedTextField* referenceTextField() const { return m_referenceTextField; }
    FramedTextField* purposeCodeTextField() const { return m_purposeCodeTextField; }
    QPushButton* purposeCodeListButton() const { return m_purposeCodeListButton; }

private:
    FramedTextField* m_receiverTextField;
    FramedTextField* m_ibanTextField;
    FramedTextField* m_bicTextField;
    FramedTextField* m_amountTextField;
    FramedTextField* m_referenceTextField;
    FramedTextField* m_purposeCodeTextField;
    QPushButton* m_purposeCodeListButton;
};

} // namespace wux
