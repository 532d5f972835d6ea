#pragma once

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace wux {

class SettingsStore;

// The general preferences: the settings' check boxes, the warning row shown while
// "ShowsAdvancedContactProperties" is true, and the reset of all settings.
class PreferencesViewController : public QWidget
{
    Q_OBJECT

public:
    explicit PreferencesViewController(SettingsStore& settings, QWidget* parent = nullptr);
    ~PreferencesViewController() override;

    QWidget* warningLabelGridRow() const { return m_warningLabelGridRow; }
    QCheckBox* advancedPropertiesCheckBox() const { return m_advancedProperties; }
    QCheckBox* passwordInQuotesCheckBox() const { return m_passwordInQuotes; }
    QPushButton* resetButton() const { return m_resetButton; }

    // Shows the warning row exactly while the setting is true.
    void showAdvancedPropertiesAction();
    // Returns every setting to its default, at once.
    void resetDefaultsAction();

private:
    SettingsStore& m_settings;
    QPointer<QWidget> m_warningLabelGridRow;
    QPointer<QCheckBox> m_advancedProperties;
    QPointer<QCheckBox> m_passwordInQuotes;
    QPointer<QPushButton> m_resetButton;
};

} // namespace wux
