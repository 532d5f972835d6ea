#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QToolButton;

namespace wux {

class SettingsStore;

// A strip of flat content buttons under the window's content, one per quick-bar item in the
// user's arrangement (kept under "com.vantrelo.Wux.touchbar"). Each button's objectName is its
// tab's identifier. When the strip is too narrow, low-priority buttons go first, then normal ones.
class QuickBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int buttonSide = 30;

    explicit QuickBar(QWidget* parent = nullptr);
    ~QuickBar() override;

    // Shows the arrangement kept in `settings` and follows changes made there.
    void setSettings(SettingsStore* settings);

    // The item identifiers in the strip, in order, and those of the buttons that fit.
    QStringList arrangement() const { return m_arrangement; }
    QStringList shownItems() const;
    QToolButton* button(const QString& tabIdentifier) const;

    // Checks the button of the selected tab.
    void selectItem(const std::optional<QString>& tabIdentifier);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A button asks for its tab; the sender is the button.
    void tabRequested(QObject* sender);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void readStoredArrangement();
    void setArrangement(const QStringList& identifiers);
    void layOut();

    QPointer<SettingsStore> m_settings;
    QMetaObject::Connection m_settingsConnection;
    QStringList m_arrangement;
    std::vector<QToolButton*> m_buttons;
    QString m_selectedTab;
};

// Stores an arrangement of quick-bar items: the known identifiers, each once.
void storeQuickBarArrangement(SettingsStore& settings, const QStringList& identifiers);
// The arrangement in `settings`, as far as it can be used; the default one otherwise.
QStringList storedQuickBarArrangement(const SettingsStore& settings);

} // namespace wux
