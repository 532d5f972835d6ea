#pragma once

#include <QDialog>

namespace wux {

// The sheet that explains that the application may not use the computer's location. The choice
// is the application's own, so its button gives the access back: the next request then asks the
// location service again.
class LocationAccessDeniedViewController : public QDialog
{
    Q_OBJECT

public:
    explicit LocationAccessDeniedViewController(QWidget* parent = nullptr);
    ~LocationAccessDeniedViewController() override;

    // Allows the use of the location and closes the sheet.
    void openLocationPrivacyAction();
};

} // namespace wux
