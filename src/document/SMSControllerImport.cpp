/*
 * Reads the stored SMS number and message, each under its own key.
 */
#include "SMSControllerImport.h"

namespace wux {

void SMSControllerImport::readValues()
{
    m_number = textValue(QStringLiteral("kSMSControllerPhoneNumberTextField"));
    m_text = textValue(QStringLiteral("kControllerSmsTextView"));
}

} // namespace wux
