#pragma once

#include <QWidget>

class QLabel;

namespace wux {

// The contact picker's page while the user has not said whether the application may read the
// address book: it says which folder would be read and asks. The answer is kept in the settings.
class PickerRequestAccess : public QWidget
{
    Q_OBJECT

public:
    explicit PickerRequestAccess(QWidget* parent = nullptr);
    ~PickerRequestAccess() override;

    // The answers of the page's buttons.
    void allowAccessAction();
    void denyAccessAction();

Q_SIGNALS:
    // The kept answer changed; the picker chooses its page again.
    void accessDidChange();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_message;
};

} // namespace wux
