#pragma once

#include <QPlainTextEdit>

namespace wux {

// The text view of a web address. It tells the user's edits (typing, pasting, a text put in as
// input) apart from a value set from the model, and takes no line breaks: a link is one line,
// wrapped anywhere to fit.
class WebAddressTextView : public QPlainTextEdit
{
    Q_OBJECT
    // The text as the model sets it; textEdited() announces the user's changes only.
    Q_PROPERTY(QString address READ toPlainText WRITE setAddress NOTIFY textEdited)

public:
    explicit WebAddressTextView(QWidget* parent = nullptr);
    ~WebAddressTextView() override;

    // Shows the text without announcing it as an edit.
    void setAddress(const QString& address);
    // Replaces the whole text with `text` as input: one undoable edit that announces itself.
    void insertReplacingAll(const QString& text);

Q_SIGNALS:
    void textEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool m_settingAddress = false;
};

} // namespace wux
