/*
 * Keeps one hover flag for a push button, fed by enter, leave and window activation events, and
 * paints the button in its pressed look while the flag is set.
 */
#include "HighlightingButton.h"

#include <QEnterEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace wux {

HighlightingButton::HighlightingButton(QWidget* parent)
    : QPushButton(parent)
{
}

HighlightingButton::~HighlightingButton() = default;

void HighlightingButton::setHighlighted(bool highlighted)
{
    // Enter and activation events can report the same state twice; the signal and the repaint are
    // kept for real changes.
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
    Q_EMIT highlightedChanged();
}

void HighlightingButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    if (window()->isActiveWindow())
        setHighlighted(true);
}

void HighlightingButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    setHighlighted(false);
}

void HighlightingButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    // The pointer counts only while the window is active.
    if (event->type() == QEvent::ActivationChange)
        setHighlighted(window()->isActiveWindow() && underMouse());
}

void HighlightingButton::paintEvent(QPaintEvent* event)
{
    if (!m_highlighted) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Changes only the local style option: the button looks pressed, but isDown() stays as it was
    // and clicking works as usual.
    option.state |= QStyle::State_Sunken;
    painter.drawControl(QStyle::CE_PushButton, option);
}

} // namespace wux
