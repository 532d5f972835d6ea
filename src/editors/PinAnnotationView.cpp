/*
 * Draws the pin and turns mouse events into drag states and wanted tip positions. The view does
 * not move itself: a drag only emits draggedTo, and the receiver decides where the pin goes. A
 * press leads to Starting, the first move to Dragging, and the release to Ending or Canceling and
 * then None. The tool tip follows the annotation's own signal, apart from the drag.
 */
#include "PinAnnotationView.h"

#include "PointAnnotation.h"
#include "ValueTransformers.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRadialGradient>

namespace wux {

namespace {

constexpr int viewWidth = 28;
constexpr int viewHeight = 44;
constexpr qreal headRadius = 9;
// The centre is (14, 11), so the head spans 5 to 23 across and 2 to 20 down, leaving room for its
// outline.
const QPointF headCentre(viewWidth / 2.0, headRadius + 2);

} // namespace

PinAnnotationView::PinAnnotationView(PointAnnotation* annotation, QWidget* parent)
    : QWidget(parent)
    , m_annotation(annotation)
{
    setFixedSize(viewWidth, viewHeight);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::OpenHandCursor);
    // New values only: the tip's text appears once the pin has moved.
    if (annotation)
        m_pinPointKvoToken =
            connect(annotation, &PointAnnotation::coordinateChanged, this, &PinAnnotationView::updateToolTip);
}

PinAnnotationView::~PinAnnotationView()
{
    disconnect(m_pinPointKvoToken);
}

QPoint PinAnnotationView::tipOffset()
{
    // The middle of the bottom pixel row: (14, 43).
    return {viewWidth / 2, viewHeight - 1};
}

void PinAnnotationView::setSelected(bool selected)
{
    m_selected = selected;
}

void PinAnnotationView::updateToolTip()
{
    // The QPointer turns null when the annotation is deleted, which may happen before the view
    // goes.
    if (!m_annotation)
        return;
    const GeoCoordinate coordinate = m_annotation->coordinate();
    // Latitude goes in as x and longitude as y. When no text comes back, the earlier tool tip
    // stays.
    if (const std::optional<QString> text = formatCoordinate(QPointF(coordinate.latitude, coordinate.longitude)))
        setToolTip(*text);
}

void PinAnnotationView::setDragState(DragState state)
{
    // The new state is stored before the signal, so a slot that calls dragState() already sees it.
    const DragState old = m_dragState;
    m_dragState = state;
    Q_EMIT dragStateChanged(state, old);
}

void PinAnnotationView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF tip = QPointF(tipOffset()) + QPointF(0.5, 0.5);

    // The shadow where the needle meets the ground.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 70));
    painter.drawEllipse(tip, 4.0, 1.5);

    painter.setPen(QPen(QColor(70, 70, 70), 2.0, Qt::SolidLine, Qt::RoundCap));
    // The needle starts at y = 19, one pixel inside the head; the head is painted afterwards and
    // covers the joint.
    painter.drawLine(QPointF(headCentre.x(), headCentre.y() + headRadius - 1), tip - QPointF(0, 1));

    QRadialGradient head(headCentre - QPointF(3, 3), headRadius * 1.6);
    head.setColorAt(0, QColor(255, 130, 120));
    head.setColorAt(0.55, QColor(222, 38, 32));
    head.setColorAt(1, QColor(150, 15, 12));
    painter.setPen(QPen(QColor(120, 10, 8), 1.0));
    painter.setBrush(head);
    painter.drawEllipse(headCentre, headRadius, headRadius);
}

void PinAnnotationView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Keeps the tip from jumping to the pointer. A press at (10, 12) gives the offset (4, 31); a
    // move to (15, 20) then puts the tip at (19, 51), still in view coordinates.
    m_grabOffset = tipOffset() - event->position().toPoint();
    setCursor(Qt::ClosedHandCursor);
    setDragState(DragState::Starting);
}

void PinAnnotationView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragState == DragState::None || !(event->buttons() & Qt::LeftButton))
        return;
    if (m_dragState == DragState::Starting)
        setDragState(DragState::Dragging);
    Q_EMIT draggedTo(mapToParent(event->position().toPoint() + m_grabOffset));
}

void PinAnnotationView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_dragState == DragState::None)
        return;
    setCursor(Qt::OpenHandCursor);
    // Read before the state changes below. A click without a move runs Starting, Canceling, None;
    // a drag runs Starting, Dragging, Ending, None.
    const bool dragged = m_dragState == DragState::Dragging;
    setDragState(dragged ? DragState::Ending : DragState::Canceling);
    setDragState(DragState::None);
}

} // namespace wux
