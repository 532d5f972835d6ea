#pragma once

#include <QString>

namespace wux {

// Cleaning of the values a contact writes into its card texts. Both routines trim blanks (space
// separators and tabs) at the ends, remove control and format characters, and escape the
// characters the card form reserves; a value with nothing left gives the empty text.

// MECARD: every control character goes; "\", ";" and ":" get a backslash.
QString mecardEscaped(const QString& text);

// vCard 3.0: line feeds stay and are written as "\n"; "\", ";" and "," get a backslash.
QString vCardEscaped(const QString& text);

// vCard 3.0 for values that are one line (names, numbers, addresses apart from the street):
// as vCardEscaped, but line breaks are dropped like the other control characters.
QString vCardEscapedLine(const QString& text);

} // namespace wux
