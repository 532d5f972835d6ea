#pragma once

#include "BaseViewController.h"

class QPlainTextEdit;
class QPushButton;

namespace wux {

class Email;
class FramedTextField;

// The e-mail form: recipient, the folding Cc and Bcc fields, subject and body. While the body is
// being edited the pane is registered with the document as an editor, which commits before each
// save.
class EmailViewController : public BaseViewController
{
    Q_OBJECT

public:
    explicit EmailViewController(QWidget* parent = nullptr);
    ~EmailViewController() override;

    Email* email() const;
    ContentItem* contentItem() const override;

    // Ends the body's run of typing, so what was typed is one finished step when the document is
    // written.
    Q_INVOKABLE void commitEditing();

    QPushButton* toggleEmailButton() const { return m_toggleEmailButton; }
    QWidget* extendedEmailStackView() const { return m_extendedEmailStackView; }
    FramedTextField* toTextField() const { return m_toTextField; }
    FramedTextField* ccTextField() const { return m_ccTextField; }
    FramedTextField* bccTextField() const { return m_bccTextField; }
    FramedTextField* subjectTextField() const { return m_subjectTextField; }
    QPlainTextEdit* bodyTextView() const { return m_bodyTextView; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textDidBeginEditing();
    void textDidEndEditing();

    FramedTextField* m_toTextField;
    QPushButton* m_toggleEmailButton;
    QWidget* m_extendedEmailStackView;
    FramedTextField* m_ccTextField;
    FramedTextField* m_bccTextField;
    FramedTextField* m_subjectTextField;
    QPlainTextEdit* m_bodyTextView;
    bool m_editingBody = false;
};

} // namespace wux
