#pragma once

#include <QString>

namespace wux {

// `text` without its leading and trailing spaces and tabs: the Unicode space separators and U+0009.
// Line breaks stay.
QString trimmedSpacesAndTabs(const QString& text);

// `text` without its leading and trailing blanks and line breaks: the Unicode separators, U+0009,
// U+000A to U+000D and U+0085.
QString trimmedBlanksAndLineBreaks(const QString& text);

// A character that ends a line for some reader: LF, CR, VT, FF, U+0085, U+2028 and U+2029.
bool isLineBreak(char32_t c);

// `text` without any line break, the pieces around each joined with nothing in between.
QString withoutLineBreaks(const QString& text);

} // namespace wux
