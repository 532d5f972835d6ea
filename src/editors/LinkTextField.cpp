/*
 * Turns a plain-text label into a clickable link. Hit testing for both the click and the cursor
 * goes through linkRect, so they agree on where the text is. A click is a left press that sets
 * m_tracking followed by a left release, both inside that rectangle.
 */
#include "LinkTextField.h"

#include "platform/UrlOpener.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace wux {

LinkTextField::LinkTextField(QWidget* parent)
    : QLabel(parent)
{
    // The address is shown as written, never read as markup.
    setTextFormat(Qt::PlainText);
    // Without tracking, move events arrive only while a button is held, and the cursor would not
    // change on hovering.
    setMouseTracking(true);
}

LinkTextField::~LinkTextField() = default;

QRect LinkTextField::linkRect() const
{
    if (text().isEmpty())
        return {};
    const QRect contents = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    const QSize textSize = fontMetrics().size(Qt::TextSingleLine, text());
    // A text 80 wide, left-aligned in a label 200 wide, is hit at x = 40 but not at 150. The
    // intersection cuts a text longer than the label to the visible part.
    return QStyle::alignedRect(layoutDirection(), alignment(), textSize, contents).intersected(rect());
}

// HighlightingView reaches this through the property name "emphasized", so the two names must stay
// equal.
void LinkTextField::setEmphasized(bool emphasized)
{
    m_emphasized = emphasized;
    update();
}

void LinkTextField::mousePressEvent(QMouseEvent* event)
{
    m_tracking = isEnabled() && event->button() == Qt::LeftButton && linkRect().contains(event->position().toPoint());
    if (!m_tracking)
        QLabel::mousePressEvent(event);
}

void LinkTextField::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_tracking || event->button() != Qt::LeftButton) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    // Cleared wherever the release falls, so dragging off the text abandons the click and the next
    // one needs a new press.
    m_tracking = false;
    if (linkRect().contains(event->position().toPoint()))
        UrlOpener::open(text());
}

void LinkTextField::mouseMoveEvent(QMouseEvent* event)
{
    updateCursor(event->position().toPoint());
    QLabel::mouseMoveEvent(event);
}

void LinkTextField::leaveEvent(QEvent* event)
{
    unsetCursor();
    QLabel::leaveEvent(event);
}

void LinkTextField::updateCursor(const QPoint& position)
{
    if (linkRect().contains(position))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void LinkTextField::paintEvent(QPaintEvent* event)
{
    if (!m_emphasized) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QFont underlined = font();
    underlined.setUnderline(true);
    painter.setFont(underlined);
    painter.setPen(Qt::white);
    painter.drawText(contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin())),
                     int(alignment()) | Qt::TextSingleLine, text());
}

} // namespace wux
