#include "ParsingExtensions.h"

namespace wux {

bool containsHttpScheme(const QString& text)
{
    return text.contains(u"://");
}

} // namespace wux
