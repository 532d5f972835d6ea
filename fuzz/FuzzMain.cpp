// The libFuzzer driver of one entry point, named by WUX_FUZZ_ENTRY at compile time.

#include "FuzzEntryPoints.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QStandardPaths>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const wux::fuzz::EntryPoint* g_entry = nullptr;

// Qt's warnings about damaged images, profiles and XML would drown the fuzzer's own output.
void dropMessage(QtMsgType, const QMessageLogContext&, const QString&)
{
}

} // namespace

// Leaks inside libraries that are not ours are left out; the file names them.
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" WUX_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings and data files stay away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariableIsEmpty("WUX_FUZZ_VERBOSE"))
        qInstallMessageHandler(dropMessage);
    static int argc = 1;
    static char name[] = "wux-fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    g_entry = wux::fuzz::findEntryPoint(QLatin1String(WUX_FUZZ_ENTRY));
    if (!g_entry) {
        std::fprintf(stderr, "no fuzz entry point named %s\n", WUX_FUZZ_ENTRY);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy, as a file read into memory is: terminated and owned.
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const wux::fuzz::Outcome outcome = wux::fuzz::runInput(*g_entry, input);
    if (!outcome.failure.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", WUX_FUZZ_ENTRY, qPrintable(outcome.failure));
        std::abort();
    }
    return 0;
}
