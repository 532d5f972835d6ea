#pragma once

#include "FramedTextField.h"

#include <QString>

class QToolButton;

namespace wux {

class PhoneNumberFormatter;

// The framed field of a phone number, with the flag of the number's country at its left edge.
// The flag starts with the locale's region; after each change of the text it shows the region the
// number is recognised to belong to, which also reads the next change. The text itself is never
// reformatted.
class PhoneNumberTextField : public FramedTextField
{
    Q_OBJECT

public:
    static constexpr qreal flagInset = 5.0;

    explicit PhoneNumberTextField(QWidget* parent = nullptr);
    ~PhoneNumberTextField() override;

    // The regional indicator symbols of the region's letters and one space: "GB" gives the flag of
    // Great Britain and a space, the empty region a single space. A character that maps to no
    // Unicode scalar is dropped.
    static QString flagTitle(const QString& region);

    QToolButton* flagButton() const { return m_flagButton; }
    PhoneNumberFormatter* formatter() const { return m_formatter; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void numberDidChange();
    void updateFlag();
    void placeFlagButton();

    PhoneNumberFormatter* m_formatter;
    QToolButton* m_flagButton;
};

} // namespace wux
