#pragma once

#include "Importer.h"

#include <QString>

namespace wux {

// The text of the older format's plain-text editor.
class PlainControllerImport : public Importer
{
public:
    using Importer::Importer;

    const QString& text() const { return m_text; }
    void readValues() override;

private:
    QString m_text;
};

} // namespace wux
