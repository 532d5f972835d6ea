#pragma once

#include <QLoggingCategory>
#include <QString>

namespace wux {

// Diagnostic lines of the whole application. Off unless enabled, for example with
// QT_LOGGING_RULES="wux.diagnostics.info=true", so no user content reaches standard output by default.
Q_DECLARE_LOGGING_CATEGORY(lcDiagnostics)

// Writes one line to standard output when the diagnostics category is enabled; nothing otherwise.
void writeDiagnosticLine(const QString& line);
void writeDiagnosticLine(const QByteArray& utf8Line);

// Whether writeDiagnosticLine prints anything.
bool diagnosticsEnabled();

} // namespace wux
