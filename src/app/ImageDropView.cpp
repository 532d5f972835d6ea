/*
 * Receives drags on behalf of the image view that fills it and lets a delegate judge them. The
 * delegate is asked once, as the drag enters; its answer is kept in m_enteredAction, repeated for
 * each move and used for the drop. A leave or a drop sets it back to refused, so a drag turned
 * away at entry stays so until it enters again.
 */
#include "ImageDropView.h"

#include "LogoImageView.h"

#include <QDragEnterEvent>

namespace wux {

ImageDropViewDelegate::~ImageDropViewDelegate() = default;

ImageDropView::ImageDropView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("imageDropView"));
    setAcceptDrops(true);
}

ImageDropView::~ImageDropView() = default;

void ImageDropView::setImageView(LogoImageView* imageView)
{
    m_imageView = imageView;
    if (!imageView)
        return;
    // Makes this view the owner. Changing the parent hides a widget, so it has to be shown again
    // below.
    imageView->setParent(this);
    imageView->setAcceptDrops(false);
    imageView->setGeometry(rect());
    imageView->show();
}

QSize ImageDropView::sizeHint() const
{
    return m_imageView ? m_imageView->sizeHint() : QWidget::sizeHint();
}

void ImageDropView::dragEnterEvent(QDragEnterEvent* event)
{
    m_enteredAction = m_delegate ? m_delegate->draggingEnteredForImageDropView(this, event) : Qt::IgnoreAction;
    if (m_enteredAction == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(m_enteredAction);
    event->accept();
}

void ImageDropView::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_enteredAction == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(m_enteredAction);
    event->accept();
}

void ImageDropView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_enteredAction = Qt::IgnoreAction;
    QWidget::dragLeaveEvent(event);
}

void ImageDropView::dropEvent(QDropEvent* event)
{
    const Qt::DropAction action = m_enteredAction;
    // No leave event follows a drop, so the state is reset here, before the delegate is called.
    m_enteredAction = Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // Without a delegate the drag was refused as it entered, so this is only reached with one.
    const bool taken = !m_delegate || m_delegate->performDragOperationForImageDropView(this, event);
    // The source is told the operation promised at entry.
    event->setDropAction(action);
    event->setAccepted(taken);
}

void ImageDropView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // There is no layout; the image view is kept at full size by hand.
    if (m_imageView)
        m_imageView->setGeometry(rect());
}

} // namespace wux
