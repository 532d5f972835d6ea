#pragma once

#include "PointAnnotation.h"

#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace wux {

// The pin of a map: a red pin whose tip marks its annotation's place. It can be dragged; once its
// annotation has moved, its tool tip is the annotation's coordinate text.
class PinAnnotationView : public QWidget
{
    Q_OBJECT

public:
    enum class DragState { None = 0, Starting = 1, Dragging = 2, Canceling = 3, Ending = 4 };

    PinAnnotationView(PointAnnotation* annotation, QWidget* parent = nullptr);
    ~PinAnnotationView() override;

    PointAnnotation* annotation() const { return m_annotation; }
    DragState dragState() const { return m_dragState; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // Where the tip lies in the view's own coordinates.
    static QPoint tipOffset();

Q_SIGNALS:
    void dragStateChanged(wux::PinAnnotationView::DragState newState, wux::PinAnnotationView::DragState oldState);
    // The pointer dragged the tip to that point of the parent.
    void draggedTo(const QPoint& tipInParent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setDragState(DragState state);
    void updateToolTip();

    QPointer<PointAnnotation> m_annotation;
    QMetaObject::Connection m_pinPointKvoToken;
    DragState m_dragState = DragState::None;
    bool m_selected = false;
    QPoint m_grabOffset;
};

} // namespace wux
