/*
 * Paints a focusable well that shows a logo over a checkerboard or, while there is none, an arrow
 * or a text hint. What is painted follows from the stored image, the loading flag and the
 * mouse-over flag; their setters store the value and ask for a repaint, and paintEvent alone turns
 * them into a picture. Pointer and window activation events feed the mouse-over flag. Keys take
 * two steps: event claims them ahead of window shortcuts, then keyPressEvent acts on them or
 * swallows them. Opening a file is left to whoever listens to openImageRequested.
 */
#include "LogoImageView.h"

#include "platform/NamedColors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextOption>

#include <algorithm>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// The keys the well answers itself, so no shortcut of the window takes them while it has the focus.
bool isOwnKey(const QKeyEvent* event)
{
    // Space and Backspace are compared by key code alone, so they count with any modifiers held.
    return event->key() == Qt::Key_Space || event->key() == Qt::Key_Backspace || event->matches(QKeySequence::Copy) ||
        event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste) ||
        event->matches(QKeySequence::Delete);
}

} // namespace

LogoImageView::LogoImageView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"logoImageView"_s);
    setFocusPolicy(Qt::StrongFocus);
    // With drops off here, Qt offers a drag to the nearest parent that accepts drops.
    setAcceptDrops(false);
}

LogoImageView::~LogoImageView() = default;

// A null image brings back the empty look. The signal comes after the store, so listeners read the
// new image, and it is sent even when the same image is set again.
void LogoImageView::setImage(const QImage& image)
{
    m_image = image;
    update();
    Q_EMIT imageChanged();
}

void LogoImageView::setIsLoading(bool loading)
{
    // Queued, so a worker thread may call this: the flag is only written on the widget's own
    // thread. The change is not yet visible when the call returns.
    QMetaObject::invokeMethod(
        this,
        [this, loading] {
            m_isLoading = loading;
            update();
        },
        Qt::QueuedConnection);
}

void LogoImageView::setMouseOver(bool over)
{
    m_mouseOver = over;
    update();
}

QString LogoImageView::dragDropTitle() const
{
    return tr("Open or drop image file here.");
}

QImage LogoImageView::makeCheckerboard(double size, qreal devicePixelRatio)
{
    // A side of 10 at a ratio of 1.5 gives 15 device pixels. At least 1 keeps the image from being
    // null, which could not be painted on.
    const int side = std::max(1, int(std::lround(size * devicePixelRatio)));
    QImage tile(side, side, QImage::Format_ARGB32_Premultiplied);
    tile.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&tile);
    // A new QImage has undefined pixels, so the white must cover the tile before the tint.
    painter.fillRect(QRectF(0, 0, size, size), Qt::white);
    const QColor tint(0, 0, 0, qRound(0.1 * 255));
    const double half = size / 2;
    // Lower left and upper right with y upwards: the bottom-left and top-right quarters here.
    painter.fillRect(QRectF(0, half, half, half), tint);
    painter.fillRect(QRectF(half, 0, half, half), tint);
    return tile;
}

// The arrow points down and spans half of the smaller side less 2. For 72 by 72, m is 70 and e is
// 8.75, so it runs from y 18.5 to the tip at 53.5.
QPolygonF LogoImageView::dropArrow(double width, double height)
{
    const double m = std::min(width - 2, height - 2);
    const double e = m * 0.125;
    const double cx = width * 0.5;
    const double cy = height * 0.5;
    return QPolygonF({{cx - e, cy - 2 * e},
                      {cx + e, cy - 2 * e},
                      {cx + e, cy},
                      {cx + 2 * e, cy},
                      {cx, cy + 2 * e},
                      {cx - 2 * e, cy},
                      {cx - e, cy}});
}

QRectF LogoImageView::checkerboardRect(const QRectF& frame)
{
    return frame.adjusted(checkerboardInset, checkerboardInset, -checkerboardInset, -checkerboardInset);
}

QRectF LogoImageView::imageRect(const QRectF& frame, const QSize& imageSize)
{
    const QRectF area = checkerboardRect(frame);
    if (imageSize.isEmpty() || area.isEmpty())
        return {};
    // Small images are enlarged too: 200 by 100 in a 60 by 60 area becomes 60 by 30, with 15 free
    // above and below.
    QSizeF size(imageSize);
    size.scale(area.size(), Qt::KeepAspectRatio);
    QRectF rect(QPointF(0, 0), size);
    rect.moveCenter(area.center());
    return rect;
}

QSize LogoImageView::sizeHint() const
{
    return {72, 72};
}

void LogoImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();

    // The well's bezel.
    const QColor border = NamedColors::color(u"container-border"_s).value_or(palette().color(QPalette::Mid));
    painter.setPen(QPen(border, 1));
    painter.setBrush(palette().color(QPalette::Base));
    // The half-pixel inset centres the 1 wide pen on a pixel row, so the line stays within the
    // widget.
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);

    // An image is shown even while loading; an empty well that is loading gets neither arrow nor
    // hint.
    if (m_image.isNull()) {
        if (!m_isLoading) {
            if (m_mouseOver)
                drawDragDropTitle(painter, frame);
            else
                drawDropArrow(painter);
        }
    } else {
        QBrush checkerboard(makeCheckerboard(checkerboardTile, devicePixelRatioF()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(checkerboard);
        painter.drawRoundedRect(checkerboardRect(frame), checkerboardRadius, checkerboardRadius);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(imageRect(frame, m_image.size()), m_image);
    }

    // Drawn last so that the checkerboard and the image cannot cover it.
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = palette().color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void LogoImageView::drawDragDropTitle(QPainter& painter, const QRectF& frame) const
{
    QFont font = this->font();
    font.setBold(true);
    // The small system size against the regular one.
    font.setPointSizeF(font.pointSizeF() * 11.0 / 13.0);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    const QFontMetricsF metrics(font);
    // The huge height leaves only the width to limit the wrapping, so the result is the full
    // height of the wrapped text.
    const double textHeight =
        metrics.boundingRect(QRectF(0, 0, frame.width(), 1e6), Qt::AlignHCenter | Qt::TextWordWrap, dragDropTitle())
            .height();
    // Text taller than the frame gets a y above it, and the clip then cuts top and bottom equally.
    const double y = frame.top() + (frame.height() - textHeight) * 0.5;
    painter.save();
    painter.setClipRect(frame);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::Highlight));
    painter.drawText(QRectF(frame.left(), y, frame.width(), textHeight), dragDropTitle(), option);
    painter.restore();
}

void LogoImageView::drawDropArrow(QPainter& painter) const
{
    const QColor control = palette().color(QPalette::Mid);
    painter.setPen(Qt::NoPen);
    painter.setBrush(control);
    painter.drawPolygon(dropArrow(width(), height()));
}

void LogoImageView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        Q_EMIT openImageRequested();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        // Without an image the clipboard keeps its content, yet the key still counts as handled.
        if (!m_image.isNull())
            QGuiApplication::clipboard()->setImage(m_image);
        return;
    }
    // The logo is never cut, deleted or replaced from the clipboard here.
    if (isOwnKey(event))
        return;
    QWidget::keyPressEvent(event);
}

bool LogoImageView::event(QEvent* event)
{
    // Accepting the override makes Qt deliver the key as a normal press instead of triggering a
    // shortcut, so keyPressEvent gets to see it.
    if (event->type() == QEvent::ShortcutOverride && isOwnKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void LogoImageView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    updateMouseOver();
}

void LogoImageView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setMouseOver(false);
}

void LogoImageView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The window can gain or lose activation under a resting pointer, when no enter or leave event
    // arrives.
    if (event->type() == QEvent::ActivationChange)
        updateMouseOver();
}

void LogoImageView::updateMouseOver()
{
    // The hint only replaces the arrow in an active window.
    const bool over = underMouse() && window()->isActiveWindow();
    if (over != m_mouseOver)
        setMouseOver(over);
}

} // namespace wux
