/*
 * Paints one image, shrunk to fit and centred, or a text in its place, and turns a press and move
 * into a system drag. A left press arms the tracking when there is both an image and a delegate;
 * the first move past the platform's start distance disarms it and starts the drag, and a release
 * before that just disarms it. The delegate makes the payload at that moment, and the view adds
 * its own mark and the picture under the pointer.
 */
#include "FileProviderImageView.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace wux {

ImageDragViewDelegate::~ImageDragViewDelegate() = default;

FileProviderImageView::FileProviderImageView(QWidget* parent)
    : QWidget(parent)
{
    setAcceptDrops(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(120, 120);
}

FileProviderImageView::~FileProviderImageView() = default;

void FileProviderImageView::setImage(const QImage& image)
{
    m_image = image;
    update();
    // The repaint is only scheduled by now, so observers run before the new image is on the
    // screen.
    Q_EMIT imageChanged();
}

void FileProviderImageView::setPlaceholderText(const QString& text)
{
    m_placeholderText = text;
    update();
}

QPixmap FileProviderImageView::dragPixmap() const
{
    if (m_image.isNull())
        return {};
    return QPixmap::fromImage(
        m_image.scaled(dragImageSide, dragImageSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QSize FileProviderImageView::sizeHint() const
{
    return {320, 320};
}

void FileProviderImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_image.isNull()) {
        if (!m_placeholderText.isEmpty()) {
            painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
            const int margin = fontMetrics().height();
            painter.drawText(rect().adjusted(margin, margin, -margin, -margin), Qt::AlignCenter | Qt::TextWordWrap,
                             m_placeholderText);
        }
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // In logical pixels: an image drawn for a high-density screen shows one of its pixels per device pixel.
    const QSizeF drawn = m_image.deviceIndependentSize();
    const QSizeF fitted = drawn.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    // Never enlarged beyond the drawn size, so modules stay sharp.
    const QSizeF shown = fitted.width() > drawn.width() ? drawn : fitted;
    // On whole device pixels, so an image shown at its size is not resampled.
    const qreal ratio = devicePixelRatioF();
    // With 101 logical pixels to spare, the corner is at 50.5 for a ratio of 2, which is device
    // pixel 101, and at 51 for a ratio of 1.
    const QPointF corner(std::round((width() - shown.width()) / 2 * ratio) / ratio,
                         std::round((height() - shown.height()) / 2 * ratio) / ratio);
    painter.drawImage(QRectF(corner, shown), m_image);
}

void FileProviderImageView::mousePressEvent(QMouseEvent* event)
{
    if (m_image.isNull() || !m_delegate || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressPosition = event->position().toPoint();
    m_tracking = true;
    event->accept();
}

void FileProviderImageView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    if ((event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag, which runs an event loop of its own: a move arriving there must not
    // start a second one.
    m_tracking = false;
    startDrag();
}

void FileProviderImageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_tracking) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // A click without moving ends the tracking and does nothing else.
    m_tracking = false;
    event->accept();
}

void FileProviderImageView::startDrag()
{
    if (!m_delegate || m_image.isNull())
        return;
    std::unique_ptr<QMimeData> payload = m_delegate->mimeDataForImageView(this);
    if (!payload)
        return;
    // Added here rather than by the delegate, so each drag from this view carries the mark.
    payload->setData(internalDragFormat, QByteArray());
    auto* drag = new QDrag(this);
    // The drag takes over the payload, and Qt deletes the drag object once it has ended.
    drag->setMimeData(payload.release());
    drag->setPixmap(dragPixmap());
    // The press is in view coordinates and may lie outside the 300-pixel picture: x = 410 becomes
    // 299, while x = 50 stays.
    const QPoint hotSpot(std::clamp(m_pressPosition.x(), 0, dragImageSide - 1),
                         std::clamp(m_pressPosition.y(), 0, dragImageSide - 1));
    drag->setHotSpot(hotSpot);
    Q_EMIT dragStarted();
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

} // namespace wux
