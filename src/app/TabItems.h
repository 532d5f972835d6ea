#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace wux {

// The toolbar item that stands for the three payment tabs when they are not on the toolbar.
inline const QString paymentsItemIdentifier = QStringLiteral("Payments");
// The tabs the payments item stands for, in its menu's order.
const QStringList& paymentTabIdentifiers();

// One button of the quick bar: its identifier, image, label, how long it stays when the strip is
// narrow, and the tab it selects.
struct QuickBarItem
{
    enum Priority { Low = -1000, Normal = 0, High = 1000 };

    QString identifier;
    QString imageName;
    const char* label;
    Priority priority;
    QString tabIdentifier;
};

// "com.vantrelo.Wux.touchbar.item." followed by the kind.
QString quickBarItemIdentifier(const QString& kind);
// The key under which the quick bar's arrangement is kept.
inline const QString quickBarCustomizationIdentifier = QStringLiteral("com.vantrelo.Wux.touchbar");

// Every quick-bar item, in the default order.
const std::vector<QuickBarItem>& quickBarItems();
// The item of that identifier; null when there is none.
const QuickBarItem* quickBarItem(const QString& identifier);
// The twelve buttons shown by default: every item but Wi-Fi.
QStringList defaultQuickBarItemIdentifiers();

// A stored list of identifiers as far as it can be used: the texts among `known`, each once, in
// their stored order. A value that is no list, or a list of which nothing is left although it held
// something, gives `defaults`.
QStringList usableIdentifiers(const QVariant& stored, const QStringList& known, const QStringList& defaults);

} // namespace wux
