/*
 * Makes a text field act like a button: releasing the left mouse button or pressing one of a few
 * keys emits clicked(), and other buttons and keys keep the plain field's handling.
 */
#include "DateIntervalTextField.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace wux {

DateIntervalTextField::DateIntervalTextField(QWidget* parent)
    : FramedTextField(parent)
{
}

DateIntervalTextField::~DateIntervalTextField() = default;

void DateIntervalTextField::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        FramedTextField::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    Q_EMIT clicked();
}

void DateIntervalTextField::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Enter on the number pad carries the keypad modifier. It is masked out first, or that key
    // would fail the test for no modifiers.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool opens =
        (modifiers == Qt::NoModifier && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) ||
        (modifiers == Qt::AltModifier && key == Qt::Key_Down);
    if (!opens) {
        FramedTextField::keyPressEvent(event);
        return;
    }
    event->accept();
    Q_EMIT clicked();
}

} // namespace wux
