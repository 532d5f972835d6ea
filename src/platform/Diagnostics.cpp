#include "Diagnostics.h"

#include <cstdio>

namespace wux {

Q_LOGGING_CATEGORY(lcDiagnostics, "wux.diagnostics", QtWarningMsg)

bool diagnosticsEnabled()
{
    return lcDiagnostics().isInfoEnabled();
}

void writeDiagnosticLine(const QByteArray& utf8Line)
{
    if (!diagnosticsEnabled())
        return;
    // Written whole and unformatted, so the line reads the same whatever Qt's message pattern is; one
    // write with its line break, so lines from several threads never run into each other.
    const QByteArray line = utf8Line + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    std::fflush(stdout);
}

void writeDiagnosticLine(const QString& line)
{
    writeDiagnosticLine(line.toUtf8());
}

} // namespace wux
