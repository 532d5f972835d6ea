/*
 * Checks how the application presents itself from outside and inside: the built executable's
 * version and help output, the desktop entry file, and the About dialog. The first two run
 * separate processes and are skipped when the executable or the validator is not there. The dialog
 * is built within the test process and its widgets are found by object name.
 */
#include "app/AboutDialog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTableWidget>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// Resolved from the test binary's folder and not the working directory: a test in build/tests
// looks for build/tests/../wux.
QString executable()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(u"../wux"_s);
}

// Runs the executable with no display of any kind.
QProcess* runWithoutDisplay(const QStringList& arguments)
{
    // Has no parent, so the caller owns the process; the tests put it into a unique_ptr.
    auto* run = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Just these three go; the rest of the environment, such as the search paths, is passed on.
    for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    run->setProcessEnvironment(environment);
    run->start(executable(), arguments);
    return run;
}

TEST(CommandLineTest, VersionAndHelpNeedNoDisplay)
{
    if (!QFileInfo(executable()).isExecutable())
        GTEST_SKIP() << "the wux executable is not built";
    for (const QString& option : {u"--version"_s, u"-v"_s}) {
        std::unique_ptr<QProcess> run(runWithoutDisplay({option}));
        // Also false when the process could not start, so the checks below see a run that really
        // ended.
        ASSERT_TRUE(run->waitForFinished(10000));
        EXPECT_EQ(run->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run->exitCode(), 0) << run->readAllStandardError().toStdString();
        // An exact match: one line, with nothing before or after it.
        EXPECT_EQ(run->readAllStandardOutput(), "Wux " WUX_TEST_VERSION "\n");
    }
    std::unique_ptr<QProcess> help(runWithoutDisplay({u"--help"_s}));
    ASSERT_TRUE(help->waitForFinished(10000));
    EXPECT_EQ(help->exitCode(), 0) << help->readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(help->readAllStandardOutput());
    EXPECT_TRUE(text.contains(u"Usage:"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"files"_s));
    // The review options are not the user's.
    EXPECT_FALSE(text.contains(u"screenshot"_s));
}

TEST(DesktopFileTest, PassesTheValidator)
{
    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
    const QString desktop =
        QDir(QStringLiteral(WUX_FIXTURES_DIR)).absoluteFilePath(u"../../src/resources/com.vantrelo.Wux.desktop"_s);
    QProcess run;
    run.start(validator, {desktop});
    ASSERT_TRUE(run.waitForFinished(10000));
    // The message is evaluated on failure alone, so after a success the output is still unread for
    // the next check.
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().toStdString();
    // Not even a hint.
    EXPECT_TRUE(run.readAllStandardOutput().isEmpty());
}

TEST(AboutDialogTest, ShowsTheNameTheVersionAndTheLibrariesWithTheirLicences)
{
    // Set before the dialog is built, so the label has a known version to show.
    QCoreApplication::setApplicationVersion(u"1.0.0"_s);
    AboutDialog about;
    EXPECT_EQ(about.windowTitle(), u"About Wux"_s);
    EXPECT_TRUE(about.findChild<QLabel*>(u"applicationVersion"_s)->text().contains(u"1.0.0"_s));
    auto* table = about.findChild<QTableWidget*>(u"libraryTable"_s);
    ASSERT_NE(table, nullptr);
    QStringList names;
    // Column 0 holds the name; columns 1 and 2 must be filled in for every row, whatever library
    // it lists.
    for (int row = 0; row < table->rowCount(); ++row) {
        names << table->item(row, 0)->text();
        EXPECT_FALSE(table->item(row, 1)->text().isEmpty()) << names.last().toStdString();
        EXPECT_FALSE(table->item(row, 2)->text().isEmpty()) << names.last().toStdString();
    }
    // Further libraries in the table are allowed; these six must be there.
    for (const QString& library : {u"Qt"_s, u"libqrencode"_s, u"ZBar"_s, u"ZXing-C++"_s, u"libheif"_s, u"GIFLIB"_s})
        EXPECT_TRUE(names.contains(library)) << library.toStdString();
    // Versions come from the libraries in use.
    EXPECT_EQ(usedLibraries().front().version, QString::fromLatin1(qVersion()));
}

} // namespace
} // namespace wux
