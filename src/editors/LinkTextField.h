#pragma once

#include <QLabel>

namespace wux {

// A label that shows a web address and opens it when clicked: the pointer becomes a pointing hand
// over the text, and a press and a release both on the text open it through UrlOpener (http or
// https with a host only). Emphasised (on a selected row) it draws the text white and underlined.
class LinkTextField : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(bool emphasized READ isEmphasized WRITE setEmphasized)

public:
    explicit LinkTextField(QWidget* parent = nullptr);
    ~LinkTextField() override;

    // Where the text lies and a click counts: the size the text needs, placed as the label aligns
    // it; empty for an empty text.
    QRect linkRect() const;

    bool isEmphasized() const { return m_emphasized; }
    void setEmphasized(bool emphasized);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateCursor(const QPoint& position);

    bool m_emphasized = false;
    bool m_tracking = false;
};

} // namespace wux
