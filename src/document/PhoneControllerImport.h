#pragma once

#include "Importer.h"

#include <QString>

namespace wux {

// The number of the older format's call editor.
class PhoneControllerImport : public Importer
{
public:
    using Importer::Importer;

    const QString& number() const { return m_number; }
    void readValues() override;

private:
    QString m_number;
};

} // namespace wux
