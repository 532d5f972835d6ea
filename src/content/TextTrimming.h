#pragma once

#include <QString>

namespace wux {

// `text` without its leading and trailing spaces and tabs: the Unicode space separators and U+0009.
// Line breaks stay.
QString trimmedSpacesAndTabs(const QString& text);

// `text` without its leading and trailing blanks and line breaks: the Unicode separators, U+0009,
// U+000A to U+000D and U+0085.
QString trimmedBlanksAndLineBreaks(const QString& text);

} // namespace wux
