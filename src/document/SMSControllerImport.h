#pragma once

#include "Importer.h"

#include <QString>

namespace wux {

// The number and message of the older format's SMS editor.
class SMSControllerImport : public Importer
{
public:
    using Importer::Importer;

    const QString& number() const { return m_number; }
    const QString& text() const { return m_text; }
    void readValues() override;

private:
    QString m_number;
    QString m_text;
};

} // namespace wux
