/*
 * Works out which tab an object asks for: an action by its toolbar property or else its shortened
 * objectName, a button by its full objectName.
 */
#include "TabSelection.h"

#include <QAbstractButton>
#include <QAction>
#include <QVariant>

namespace wux {

QString tabIdentifierFromMenuIdentifier(const QString& identifier)
{
    const QStringList parts = identifier.split(u'_', Qt::KeepEmptyParts);
    if (parts.size() < 2)
        return identifier;
    // "_Phone_menu" splits into "", "Phone" and "menu" and gives "Phone".
    for (const QString& part : parts) {
        if (!part.isEmpty())
            return part;
    }
    return QString();
}

std::optional<QString> tabIdentifierForSender(const QObject* sender)
{
    if (const auto* action = qobject_cast<const QAction*>(sender)) {
        const QVariant item = action->property(toolbarItemIdentifierProperty);
        // A property set to an empty text is still valid, so it wins over the objectName.
        if (item.isValid())
            return item.toString();
        if (action->objectName().isEmpty())
            return std::nullopt;
        return tabIdentifierFromMenuIdentifier(action->objectName());
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(sender)) {
        if (button->objectName().isEmpty())
            return std::nullopt;
        return button->objectName();
    }
    return std::nullopt;
}

} // namespace wux
