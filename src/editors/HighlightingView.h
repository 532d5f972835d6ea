#pragma once

#include <QWidget>

namespace wux {

// A row that can be highlighted: it then fills itself with the selection colour and its direct
// text children (labels and fields) take the selected-text look; cleared, it is transparent and
// they return to their own look.
class HighlightingView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isHighlighted READ isHighlighted WRITE setHighlighted)

public:
    explicit HighlightingView(QWidget* parent = nullptr);
    ~HighlightingView() override;

    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_highlighted = false;
};

} // namespace wux
