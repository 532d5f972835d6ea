#pragma once

#include "Importer.h"

#include <QString>

namespace wux {

// The network name and password of the older format's Wi-Fi editor.
class WifiControllerImport : public Importer
{
public:
    using Importer::Importer;

    const QString& ssid() const { return m_ssid; }
    const QString& password() const { return m_password; }
    void readValues() override;

private:
    QString m_ssid;
    QString m_password;
};

} // namespace wux
