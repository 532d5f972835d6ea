/*
 * Reads the stored plain text and keeps it for text().
 */
#include "PlainControllerImport.h"

namespace wux {

void PlainControllerImport::readValues()
{
    m_text = textValue(QStringLiteral("kPlainControllerPlainTextView"));
}

} // namespace wux
