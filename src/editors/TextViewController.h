#pragma once

#include "BaseViewController.h"

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace wux {

class Plain;

// The free-text form. It warns, with the limit, when the text is longer than a QR code holds, and
// its help button opens a page on what a QR code holds (the setting "QRCapacityHelpAddress").
class TextViewController : public BaseViewController
{
    Q_OBJECT
    Q_PROPERTY(bool shouldShowMaximumCharactersWarning READ shouldShowMaximumCharactersWarning WRITE
                   setShouldShowMaximumCharactersWarning NOTIFY shouldShowMaximumCharactersWarningChanged)

public:
    explicit TextViewController(QWidget* parent = nullptr);
    ~TextViewController() override;

    Plain* plain() const;
    ContentItem* contentItem() const override;

    bool shouldShowMaximumCharactersWarning() const { return m_shouldShowMaximumCharactersWarning; }
    void setShouldShowMaximumCharactersWarning(bool show);

    // Shows the warning with the limit the text exceeds; a text that fits hides it and leaves the
    // limit shown as it was.
    void checkCapacity();
    void helpMaximumCapacityAction();

    QPlainTextEdit* textView() const { return m_textView; }
    QLabel* maximumNumberOfCharactersTextField() const { return m_maximumNumberOfCharactersTextField; }
    QWidget* warningView() const { return m_warningView; }
    QToolButton* helpButton() const { return m_helpButton; }

Q_SIGNALS:
    void shouldShowMaximumCharactersWarningChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* m_textView;
    QWidget* m_warningView;
    QLabel* m_maximumNumberOfCharactersTextField;
    QToolButton* m_helpButton;
    bool m_shouldShowMaximumCharactersWarning = false;
};

} // namespace wux
