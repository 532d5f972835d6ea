/*
 * Fills the address from one text value that the base importer finds by its key.
 */
#include "WWWControllerImport.h"

namespace wux {

void WWWControllerImport::readValues()
{
    m_address = textValue(QStringLiteral("kWWWControllerWwwTextView"));
}

} // namespace wux
