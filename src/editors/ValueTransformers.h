#pragma once

#include <QLocale>
#include <QString>
#include <QTimeZone>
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

// An event's date interval as the locale writes it, in the wall-clock time of `zone`: the short
// date and time of the start, then " – " and the short time of the end, with the end's short date
// before it when the end falls on another day; the start alone when both are equal. Nothing for
// a value that is no interval or holds an invalid date.
std::optional<QString> formatDateInterval(const QVariant& value, const QLocale& locale, const QTimeZone& zone);

} // namespace wux
