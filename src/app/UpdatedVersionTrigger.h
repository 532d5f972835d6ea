#pragma once

#include <QDialog>
#include <QPointer>

#include <QPushButton>

namespace wux {

class SettingsStore;

// The what's-new window, one per process. Only its Continue button confirms it
// ("hasShownWhatsNew110"); closing it any other way brings it back at the next launch.
class UpdatedVersionTrigger : public QObject
{
    Q_OBJECT

public:
    explicit UpdatedVersionTrigger(SettingsStore& settings, QObject* parent = nullptr);
    ~UpdatedVersionTrigger() override;

    // The one over the standard settings, made on first use.
    static UpdatedVersionTrigger& shared();

    // Shows the window, made on first use.
    void showWindow();
    QDialog* window() const { return m_window; }
    QPushButton* continueButton() const { return m_continueButton; }
    void continueAction();

private:
    void makeWindow();

    SettingsStore& m_settings;
    QPointer<QDialog> m_window;
    QPointer<QPushButton> m_continueButton;
};

} // namespace wux
