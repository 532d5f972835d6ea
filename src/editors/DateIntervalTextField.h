#pragma once

#include "FramedTextField.h"

namespace wux {

// The date field of the calendar editor: a release of the mouse on it sends its action once (the
// editor opens the date-interval picker), and the release goes no further.
class DateIntervalTextField : public FramedTextField
{
    Q_OBJECT

public:
    explicit DateIntervalTextField(QWidget* parent = nullptr);
    ~DateIntervalTextField() override;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace wux
