#pragma once

#include "Importer.h"

#include <QString>

namespace wux {

// The address of the older format's web-link editor.
class WWWControllerImport : public Importer
{
public:
    using Importer::Importer;

    const QString& address() const { return m_address; }
    void readValues() override;

private:
    QString m_address;
};

} // namespace wux
