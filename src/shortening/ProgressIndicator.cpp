/*
 * Paints a ring of fading spokes and turns it with a timer. Each timeout moves the step on by one
 * and asks for a repaint, and the paint derives the opacity of the spokes from that step. A stop
 * keeps the step, so the next start goes on from the same spoke.
 */
#include "ProgressIndicator.h"

#include <QPainter>

namespace wux {

namespace {

constexpr int spokes = 12;
// One turn takes 12 * 80 = 960 ms.
constexpr int stepMs = 80;
// The small control size.
constexpr int side = 16;

} // namespace

ProgressIndicator::ProgressIndicator(QWidget* parent)
    : QWidget(parent)
{
    // Clicks on the spinner go to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(side, side);
    m_timer.setInterval(stepMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % spokes;
        update();
    });
    hide();
}

ProgressIndicator::~ProgressIndicator() = default;

void ProgressIndicator::startAnimation()
{
    m_timer.start();
    show();
    raise();
}

void ProgressIndicator::stopAnimation()
{
    m_timer.stop();
    hide();
}

QSize ProgressIndicator::sizeHint() const
{
    return {side, side};
}

void ProgressIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal radius = std::min(width(), height()) / 2.0;
    QColor colour = palette().color(QPalette::WindowText);
    QPen pen(colour, radius * 0.22, Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
        // The bright spoke leads; those behind it fade.
        const int behind = (m_step - i + spokes) % spokes;
        // From 1.0 at the bright spoke down to 0.25 at 11 behind: 1.0 - 0.75 * 11 / 11.
        colour.setAlphaF(1.0 - 0.75 * behind / (spokes - 1));
        pen.setColor(colour);
        painter.setPen(pen);
        painter.save();
        painter.rotate(360.0 * i / spokes);
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.88));
        painter.restore();
    }
}

} // namespace wux
