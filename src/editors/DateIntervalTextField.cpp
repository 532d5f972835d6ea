#include "DateIntervalTextField.h"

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

} // namespace wux
