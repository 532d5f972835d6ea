/*
 * Reads the stored call number and keeps it for number().
 */
#include "PhoneControllerImport.h"

namespace wux {

void PhoneControllerImport::readValues()
{
    m_number = textValue(QStringLiteral("kPhoneControllerPhoneNumberTextField"));
}

} // namespace wux
