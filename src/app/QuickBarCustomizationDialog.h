#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace wux {

class SettingsStore;

// Picks and orders the quick bar's items; OK keeps the arrangement, which every window follows.
class QuickBarCustomizationDialog : public QDialog
{
    Q_OBJECT

public:
    QuickBarCustomizationDialog(SettingsStore& settings, QWidget* parent = nullptr);

    // The checked items, in the list's order.
    QStringList chosenItems() const;
    QListWidget* list() const { return m_list; }
    void moveCurrent(int step);
    void restoreDefaults();

    // Shows the dialog on `parent`; true when the arrangement was kept.
    static bool run(SettingsStore& settings, QWidget* parent);

    void accept() override;

private:
    void fill(const QStringList& arrangement);

    SettingsStore& m_settings;
    QListWidget* m_list = nullptr;
};

} // namespace wux
