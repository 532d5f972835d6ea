#pragma once

#include "FramedTextField.h"

namespace wux {

// The date field of the calendar editor: a release of the mouse on it sends its action once (the
// editor opens the date-interval picker), and the release goes no further. From the keyboard,
// Space, Return and Alt+Down send it too.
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
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace wux
