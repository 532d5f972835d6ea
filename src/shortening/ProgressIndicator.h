#pragma once

#include <QTimer>
#include <QWidget>

namespace wux {

// A small spinning indicator of work without a known end: twelve spokes, one of them bright,
// turning while it is animated. Hidden while stopped.
class ProgressIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressIndicator(QWidget* parent = nullptr);
    ~ProgressIndicator() override;

    bool isAnimating() const { return m_timer.isActive(); }
    void startAnimation();
    void stopAnimation();

    QSize sizeHint() const override;
    // The spoke drawn brightest, 0 to 11.
    int step() const { return m_step; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    int m_step = 0;
};

} // namespace wux
