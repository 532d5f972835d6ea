#pragma once

#include <QColor>
#include <QColorDialog>
#include <QPointer>
#include <QPushButton>

namespace wux {

// A colour well that keeps the light look in a dark desktop theme. A click opens the colour
// chooser; the chosen colour follows the chooser as the user picks, and cancelling the chooser
// restores the colour it started with. The chooser's session is announced: opened, then closed
// once, after a cancelled choice has been restored.
class AquaColorWell : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged USER true)

public:
    explicit AquaColorWell(QWidget* parent = nullptr);
    ~AquaColorWell() override;

    QColor color() const { return m_color; }
    // Announced on every call.
    void setColor(const QColor& color);

    // The chooser while it is open; none once it closed.
    QColorDialog* colorDialog() const { return m_dialog; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void colorChanged();
    void chooserOpened();
    void chooserClosed(bool accepted);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openColorDialog();

    QColor m_color = Qt::white;
    QPointer<QColorDialog> m_dialog;
};

} // namespace wux
