#pragma once

#include <QString>

namespace wux {

// Whether the text holds "://" anywhere (exact, case-sensitive): a text that already names its scheme.
bool containsHttpScheme(const QString& text);

} // namespace wux
