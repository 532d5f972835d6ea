#pragma once

#include <QAbstractButton>

namespace wux {

// A round key of the phone keypad: its title in the light system font at 22, a filled circle
// ringed in "container-border" that lights up while the pointer is over it in the active window
// (the hover clears when the window deactivates) and darkens while pressed. It takes no focus, so
// the number field keeps it. The layout sizes it: it has no size of its own.
class PhoneButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(bool mouseInside READ isMouseInside NOTIFY mouseInsideChanged)

public:
    explicit PhoneButton(QWidget* parent = nullptr);
    explicit PhoneButton(const QString& title, QWidget* parent = nullptr);
    ~PhoneButton() override;

    bool isMouseInside() const { return m_mouseInside; }

    // The circle's fill: the control background, the control colour while hovered, the named
    // colour "phonebutton-fill-pressed" (else a darker control colour) while hovered and pressed.
    QColor fillColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void mouseInsideChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setMouseInside(bool inside);

    bool m_mouseInside = false;
};

} // namespace wux
