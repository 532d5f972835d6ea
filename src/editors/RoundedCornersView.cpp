/*
 * Fills the widget's rectangle, rounded at the corners, with the palette's window brush; a new
 * radius shows with the repaint its setter schedules.
 */
#include "RoundedCornersView.h"

#include <QPainter>
#include <QPainterPath>

namespace wux {

RoundedCornersView::RoundedCornersView(QWidget* parent)
    : QWidget(parent)
{
}

RoundedCornersView::~RoundedCornersView() = default;

void RoundedCornersView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void RoundedCornersView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath backdrop;
    // The area outside the corner arcs is not part of the path and stays unfilled.
    backdrop.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.fillPath(backdrop, palette().brush(QPalette::Window));
}

} // namespace wux
