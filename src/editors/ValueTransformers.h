#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace wux {

// The vCard word of a contact phone label number: 1 WORK, 2 CELL, 3 HOME, 4 FAX, 5 OTHER. Nothing
// for another number, a number that is not whole, or a value that is no number.
std::optional<QString> phoneLabelWord(const QVariant& value);

// A map point as "latitude, longitude" (x, then y), each with at most six fraction digits and "."
// whatever the locale; "0" for a number that cannot be written. Nothing for a value that is no
// point.
std::optional<QString> formatCoordinate(const QVariant& value);

} // namespace wux
