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
    // Written whole and unformatted, so the line reads the same whatever Qt's message pattern is.
    std::fwrite(utf8Line.constData(), 1, std::size_t(utf8Line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void writeDiagnosticLine(const QString& line)
{
    writeDiagnosticLine(line.toUtf8());
}

} // namespace wux
