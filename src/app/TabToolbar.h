#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QToolBar>

#include <optional>

class QActionGroup;
class QToolButton;

namespace wux {

class SettingsStore;

// The window's toolbar of content tabs: one checkable item per tab, and "Payments", a button whose
// menu holds the three payment tabs and which stands for them while they are not on the toolbar
// themselves. Which items show is chosen from the toolbar's context menu and kept in the settings.
class TabToolbar : public QToolBar
{
    Q_OBJECT

public:
    // Every item, in the toolbar's order, and those shown until the user chooses others.
    static QStringList itemIdentifiers();
    static QStringList defaultItemIdentifiers();

    explicit TabToolbar(QWidget* parent = nullptr);
    ~TabToolbar() override;

    // Shows the items kept in `settings` and follows changes made there (by other windows too).
    void setSettings(SettingsStore* settings);

    // The identifiers of the items shown, in order.
    QStringList visibleItems() const;
    // Shows exactly these items (unknown ones are dropped) and keeps the choice.
    void setVisibleItems(const QStringList& identifiers);

    // Highlights the item of the selected tab: a payment tab without an item of its own shown
    // highlights "Payments"; any other identifier is taken as it is, also when no item has it;
    // nothing changes nothing.
    void selectItem(const std::optional<QString>& identifier);
    QString selectedItemIdentifier() const { return m_selectedIdentifier; }

    // The action of an item ("Payments" included); null for an unknown identifier.
    QAction* itemAction(const QString& identifier) const;
    QToolButton* paymentsButton() const { return m_paymentsButton; }

Q_SIGNALS:
    // An item or a payments menu entry asks for its tab; the sender carries the tab's identifier.
    void tabRequested(QObject* sender);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void showItems(const QStringList& identifiers);
    void readStoredItems();
    void showHighlight();

    QActionGroup* m_group = nullptr;
    QToolButton* m_paymentsButton = nullptr;
    QAction* m_paymentsAction = nullptr;
    QPointer<SettingsStore> m_settings;
    QMetaObject::Connection m_settingsConnection;
    QString m_selectedIdentifier;
    // The tab identifier last given, so the highlight follows when items are shown or hidden.
    QString m_requestedIdentifier;
};

} // namespace wux
