#pragma once

#include <QTimer>
#include <QWidget>

namespace wux {

// A small spinning progress indicator of twelve spokes; hidden while it is stopped.
class ProgressSpinner : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isAnimating READ isAnimating)

public:
    explicit ProgressSpinner(QWidget* parent = nullptr);
    ~ProgressSpinner() override;

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_timer.isActive(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    int m_step = 0;
};

} // namespace wux
