#pragma once

#include <QString>

#include <optional>

class QObject;

namespace wux {

// A toolbar or quick-bar action names its tab under this property, as it is.
inline constexpr char toolbarItemIdentifierProperty[] = "toolbarItemIdentifier";

// The tab identifier of a menu item's identifier: split at every "_" (empty parts kept); fewer than
// two parts give the whole identifier, otherwise the first non-empty part (none: the empty text).
QString tabIdentifierFromMenuIdentifier(const QString& identifier);

// The tab a sender asks for: a toolbar action's item identifier; a menu action's objectName
// through tabIdentifierFromMenuIdentifier; a button's objectName. Nothing for an action or a button
// without identifier, and for any other sender.
std::optional<QString> tabIdentifierForSender(const QObject* sender);

} // namespace wux
