/*
 * Draws a ring of spokes whose darkest one moves on with each timer tick. The timer is also the
 * animation state: starting runs it and shows the widget, stopping halts it and hides the widget.
 */
#include "ProgressSpinner.h"

#include <QPainter>

#include <algorithm>

namespace wux {

namespace {

constexpr int spokes = 12;

} // namespace

ProgressSpinner::ProgressSpinner(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Integer division gives 83 ms per step, so a full turn takes 996 ms.
    m_timer.setInterval(1000 / spokes);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % spokes;
        update();
    });
    hide();
}

ProgressSpinner::~ProgressSpinner() = default;

void ProgressSpinner::startAnimation()
{
    // Starting a running timer again would restart its interval and delay the next step.
    if (!m_timer.isActive())
        m_timer.start();
    show();
    raise();
}

void ProgressSpinner::stopAnimation()
{
    m_timer.stop();
    hide();
}

QSize ProgressSpinner::sizeHint() const
{
    return {16, 16};
}

void ProgressSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QPen pen(palette().color(QPalette::WindowText));
    pen.setWidthF(std::max(1.5, side / 10));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
        // The spoke of the current step is the darkest; the ones behind it fade out.
        const int age = (m_step - i + spokes) % spokes;
        QColor color = pen.color();
        // Age 0 gives alpha 1.0 and age 11 gives 0.25. With m_step 2, spoke 3 has age (2 - 3 + 12)
        // % 12 = 11 and is the faintest.
        color.setAlphaF(float(1.0 - 0.75 * age / double(spokes - 1)));
        pen.setColor(color);
        painter.setPen(pen);
        painter.save();
        painter.rotate(360.0 * i / spokes);
        painter.drawLine(QPointF(0, -side * 0.25), QPointF(0, -side * 0.45));
        painter.restore();
    }
}

} // namespace wux
