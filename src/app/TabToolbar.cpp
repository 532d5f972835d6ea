/*
 * Builds one action per content tab and a payments menu button, then keeps their visibility and
 * highlight in step. The constructor makes every item once; later changes only show or hide them.
 * A press emits tabRequested and selects nothing itself: the highlight moves when selectItem() is
 * called. Stored choices arrive through readStoredItems() and the user's through
 * setVisibleItems(), and both end in showItems(), which works out the highlight again.
 */
#include "TabToolbar.h"

#include "ContentTabViewController.h"
#include "TabItems.h"
#include "TabSelection.h"
#include "platform/DefaultsSettings.h"
#include "platform/ResourceImages.h"
#include "platform/SettingsStore.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QToolButton>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

QString identifierOf(const QAction* action)
{
    return action->property(toolbarItemIdentifierProperty).toString();
}

const ContentTabKind* kindOf(const QString& identifier)
{
    for (const ContentTabKind& kind : contentTabKinds()) {
        if (kind.identifier == identifier)
            return &kind;
    }
    return nullptr;
}

QString titleOf(const QString& identifier)
{
    if (identifier == paymentsItemIdentifier)
        return TabToolbar::tr("Payments");
    const ContentTabKind* kind = kindOf(identifier);
    // The title is translated at each call, in the context "ContentTab"; an identifier without a
    // kind is shown as it is.
    return kind ? QCoreApplication::translate("ContentTab", kind->title) : identifier;
}

} // namespace

QStringList TabToolbar::itemIdentifiers()
{
    QStringList identifiers;
    for (const ContentTabKind& kind : contentTabKinds()) {
        // The payments item goes directly before the first payment tab. It exists only if
        // contentTabKinds() holds that tab, and showHighlight() relies on its button being there.
        if (kind.identifier == paymentTabIdentifiers().constFirst())
            identifiers << paymentsItemIdentifier;
        identifiers << kind.identifier;
    }
    return identifiers;
}

QStringList TabToolbar::defaultItemIdentifiers()
{
    QStringList identifiers = itemIdentifiers();
    for (const QString& payment : paymentTabIdentifiers())
        identifiers.removeAll(payment);
    return identifiers;
}

TabToolbar::TabToolbar(QWidget* parent)
    : QToolBar(tr("Content"), parent)
{
    setObjectName(u"TabToolbar"_s);
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(28, 28));
    // The toolbar's own context menu chooses its items.
    toggleViewAction()->setVisible(false);

    m_group = new QActionGroup(this);
    // At most one item is checked, and none when the selected tab has no item in the group.
    m_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const QString& identifier : itemIdentifiers()) {
        if (identifier == paymentsItemIdentifier) {
            auto* menu = new QMenu(this);
            for (const QString& payment : paymentTabIdentifiers()) {
                // kindOf() is used without a null check, so each payment tab must also be listed
                // in contentTabKinds().
                QAction* entry = menu->addAction(resources::image(kindOf(payment)->imageName), titleOf(payment));
                // tabIdentifierForSender() reads this property first. The objectName, such as
                // "Paypal_payments", would lead to the same tab.
                entry->setProperty(toolbarItemIdentifierProperty, payment);
                entry->setObjectName(payment + u"_payments"_s);
                connect(entry, &QAction::triggered, this, [this, entry] { Q_EMIT tabRequested(entry); });
            }
            m_paymentsButton = new QToolButton(this);
            m_paymentsButton->setObjectName(paymentsItemIdentifier);
            m_paymentsButton->setIcon(resources::image(u"toolbar-payments"_s));
            m_paymentsButton->setText(titleOf(identifier));
            m_paymentsButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            m_paymentsButton->setAutoRaise(true);
            m_paymentsButton->setCheckable(true);
            m_paymentsButton->setFocusPolicy(Qt::NoFocus);
            m_paymentsButton->setMenu(menu);
            // The menu opens at the press, without waiting for a drag.
            m_paymentsButton->setPopupMode(QToolButton::InstantPopup);
            // Brings the button's checked state back in line with the selection when the menu
            // closes, whether or not an entry was chosen.
            connect(menu, &QMenu::aboutToHide, this, &TabToolbar::showHighlight);
            // A widget in a toolbar is shown and hidden through the action addWidget() returns,
            // not through the widget itself. This action stays outside m_group, so the button's
            // check mark is set separately in showHighlight().
            m_paymentsAction = addWidget(m_paymentsButton);
            m_paymentsAction->setProperty(toolbarItemIdentifierProperty, identifier);
            m_paymentsAction->setText(titleOf(identifier));
            continue;
        }
        QAction* action = addAction(resources::image(kindOf(identifier)->imageName), titleOf(identifier));
        action->setObjectName(identifier + u"_toolbar"_s);
        action->setProperty(toolbarItemIdentifierProperty, identifier);
        action->setCheckable(true);
        m_group->addAction(action);
        connect(action, &QAction::triggered, this, [this, action] {
            Q_EMIT tabRequested(action);
            // A press on the item already highlighted must not take the highlight away.
            showHighlight();
        });
    }
    showItems(defaultItemIdentifiers());
}

TabToolbar::~TabToolbar() = default;

void TabToolbar::setSettings(SettingsStore* settings)
{
    // Without this, the previous store would go on changing the items.
    disconnect(m_settingsConnection);
    m_settings = settings;
    if (settings) {
        m_settingsConnection = connect(settings, &SettingsStore::valueChanged, this, [this](const QString& key) {
            if (key == defaults::tabToolbarItemsKey)
                readStoredItems();
        });
    }
    readStoredItems();
}

void TabToolbar::readStoredItems()
{
    // m_settings is a guarded pointer, so a store that has been destroyed counts as none and gives
    // the defaults.
    const QVariant stored = m_settings ? m_settings->value(defaults::tabToolbarItemsKey) : QVariant();
    showItems(stored.isValid() ? usableIdentifiers(stored, itemIdentifiers(), defaultItemIdentifiers())
                               : defaultItemIdentifiers());
}

QAction* TabToolbar::itemAction(const QString& identifier) const
{
    if (identifier == paymentsItemIdentifier)
        return m_paymentsAction;
    // The payments action is not in the group, which is why it is answered above.
    for (QAction* action : m_group->actions()) {
        if (identifierOf(action) == identifier)
            return action;
    }
    return nullptr;
}

QStringList TabToolbar::visibleItems() const
{
    QStringList identifiers;
    for (const QString& identifier : itemIdentifiers()) {
        // The action's own flag is asked, so the answer does not depend on the window being on
        // screen.
        if (QAction* action = itemAction(identifier); action && action->isVisible())
            identifiers << identifier;
    }
    return identifiers;
}

void TabToolbar::showItems(const QStringList& identifiers)
{
    // The constructor made an action for each of these identifiers, so itemAction() is not null
    // here.
    for (const QString& identifier : itemIdentifiers())
        itemAction(identifier)->setVisible(identifiers.contains(identifier));
    // A payment tab may have won or lost its own item.
    if (!m_requestedIdentifier.isEmpty())
        selectItem(m_requestedIdentifier);
    else
        showHighlight();
}

void TabToolbar::setVisibleItems(const QStringList& identifiers)
{
    QStringList usable;
    // Walking the full item list instead of the argument gives toolbar order and drops duplicates
    // and unknown names: [Paypal, X, Payments] becomes [Payments, Paypal].
    for (const QString& identifier : itemIdentifiers()) {
        if (identifiers.contains(identifier))
            usable << identifier;
    }
    // An empty list is stored as well and is read back as empty, not as the defaults. Without a
    // store the choice still applies to this toolbar.
    if (m_settings)
        m_settings->setValue(defaults::tabToolbarItemsKey, usable);
    showItems(usable);
}

void TabToolbar::selectItem(const std::optional<QString>& identifier)
{
    if (!identifier)
        return;
    // The request is kept apart from the highlighted item. If "Paypal" is requested while its item
    // is hidden, "Payments" is highlighted; once the item is shown, showItems() repeats the
    // request and the highlight moves to "Paypal".
    m_requestedIdentifier = *identifier;
    if (paymentTabIdentifiers().contains(*identifier)) {
        const QAction* own = itemAction(*identifier);
        m_selectedIdentifier = own && own->isVisible() ? *identifier : paymentsItemIdentifier;
    } else {
        m_selectedIdentifier = *identifier;
    }
    showHighlight();
}

void TabToolbar::showHighlight()
{
    QAction* selected = nullptr;
    for (QAction* action : m_group->actions()) {
        if (identifierOf(action) == m_selectedIdentifier)
            selected = action;
    }
    // Checking one action makes the group uncheck the previous one. When no action matches, as for
    // "Payments", the old one has to be unchecked by hand or it would stay highlighted.
    if (selected)
        selected->setChecked(true);
    else if (QAction* checked = m_group->checkedAction())
        checked->setChecked(false);
    m_paymentsButton->setChecked(m_selectedIdentifier == paymentsItemIdentifier);
}

void TabToolbar::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    const QStringList shown = visibleItems();
    for (const QString& identifier : itemIdentifiers()) {
        QAction* entry = menu.addAction(titleOf(identifier));
        entry->setCheckable(true);
        // Set before toggled is connected, so filling the menu does not change the items.
        entry->setChecked(shown.contains(identifier));
        connect(entry, &QAction::toggled, this, [this, identifier](bool on) {
            // The new item is appended at the end; setVisibleItems() puts it in its place.
            QStringList items = visibleItems();
            if (on)
                items << identifier;
            else
                items.removeAll(identifier);
            setVisibleItems(items);
        });
    }
    menu.addSeparator();
    connect(menu.addAction(tr("Restore Default Items")), &QAction::triggered, this,
            [this] { setVisibleItems(defaultItemIdentifiers()); });
    // exec() returns only when the menu has closed, so the menu on the stack outlives its
    // handlers.
    menu.exec(event->globalPos());
}

} // namespace wux
