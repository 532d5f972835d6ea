#pragma once

#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace wux {

class BrowserExtensionStatus;

// The browser-extension pane: whether the companion extension is enabled, asked once when made and
// then every 5 seconds while the pane is on screen, and a button that opens the extension's
// preferences in the browser.
class PreserencesSafariViewController : public QWidget
{
    Q_OBJECT

public:
    static constexpr int pollMilliseconds = 5000;
    static inline const QString extensionIdentifier = QStringLiteral("com.vantrelo.Wux.Safari");

    explicit PreserencesSafariViewController(BrowserExtensionStatus& status, QWidget* parent = nullptr);
    ~PreserencesSafariViewController() override;

    QLabel* statusTextField() const { return m_statusTextField; }
    const QTimer& timer() const { return m_timer; }

    // Asks for the extension's state; the answer shows when it comes.
    void updateExtensionState();
    void openSafariExtensionPreferencesAction();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showState(bool enabled, const QString& error);
    void showError(const QString& error);

    BrowserExtensionStatus& m_status;
    QPointer<QLabel> m_statusTextField;
    QPalette m_standardPalette;
    QTimer m_timer;
};

} // namespace wux
