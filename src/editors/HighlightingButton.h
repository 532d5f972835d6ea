#pragma once

#include <QPushButton>

namespace wux {

// A button that lights up while the pointer is over it, in the active window only.
class HighlightingButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(bool highlighted READ isHighlighted NOTIFY highlightedChanged)

public:
    explicit HighlightingButton(QWidget* parent = nullptr);
    ~HighlightingButton() override;

    bool isHighlighted() const { return m_highlighted; }

Q_SIGNALS:
    void highlightedChanged();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void setHighlighted(bool highlighted);

private:
    bool m_highlighted = false;
};

} // namespace wux
