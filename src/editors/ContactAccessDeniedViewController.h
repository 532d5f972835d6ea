#pragma once

#include <QWidget>

namespace wux {

// The contact picker's page after the user refused it the address book, with a button that asks
// again.
class ContactAccessDeniedViewController : public QWidget
{
    Q_OBJECT

public:
    explicit ContactAccessDeniedViewController(QWidget* parent = nullptr);
    ~ContactAccessDeniedViewController() override;

    // Forgets the refusal, so the picker asks again.
    void askAgainAction();

Q_SIGNALS:
    void accessDidChange();
};

} // namespace wux
