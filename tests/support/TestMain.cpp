#include <gtest/gtest.h>

#include <QApplication>
#include <QLoggingCategory>
#include <QNetworkProxy>
#include <QStandardPaths>

#ifdef WUX_LSAN_SUPPRESSIONS
// A sanitized build leaves out the leaks inside libraries that are not ours; the file names them.
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" WUX_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}
#endif

int main(int argc, char* argv[])
{
    // gtest_discover_tests lists the tests without the test environment, so the platform is set here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Keeps every settings and data file of the tests away from the user's own.
    QStandardPaths::setTestModeEnabled(true);

    // The suites check the diagnostic lines, which the application keeps off unless asked for.
    QLoggingCategory::setFilterRules(QStringLiteral("wux.diagnostics.info=true"));

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("WuxTests"));
    QApplication::setOrganizationName(QStringLiteral("vantrelo"));
    QApplication::setOrganizationDomain(QStringLiteral("vantrelo.com"));

    // No test reaches a server beyond this computer: requests to any other address go to a proxy
    // that is not there and fail at once; the loopback servers of the tests are reached directly.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 1));

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
