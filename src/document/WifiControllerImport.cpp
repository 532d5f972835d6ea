/*
 * Fills the network name and the password from two text values, each found by its key.
 */
#include "WifiControllerImport.h"

namespace wux {

void WifiControllerImport::readValues()
{
    m_ssid = textValue(QStringLiteral("kWifiControllerSsidTextField"));
    m_password = textValue(QStringLiteral("kWifiControllerPasswordTextField"));
}

} // namespace wux
