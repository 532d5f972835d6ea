#pragma once

#include <QWidget>

namespace wux {

// A backdrop with rounded corners in the window background colour of the palette.
class RoundedCornersView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius)

public:
    explicit RoundedCornersView(QWidget* parent = nullptr);
    ~RoundedCornersView() override;

    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_cornerRadius = 10.0;
};

} // namespace wux
