#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// The review script starts the real executable under Xvfb and saves a picture of its window.
TEST(ScreenshotScriptTest, SavesAPictureOfTheWindow)
{
    if (QStandardPaths::findExecutable(u"xvfb-run"_s).isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    const QString build = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(u".."_s);
    if (!QFileInfo(build + u"/wux"_s).isExecutable())
        GTEST_SKIP() << "the wux executable is not built";
    const QString script = QDir(QStringLiteral(WUX_FIXTURES_DIR)).absoluteFilePath(u"../../scripts/screenshot"_s);
    QTemporaryDir dir;
    const QString output = dir.filePath(u"window.png"_s);
    QStringList arguments {script, u"-b"_s, build, u"-d"_s, u"1200"_s, u"-t"_s, u"Customize"_s, output};
    // A copy: the application autosaves the document it opens.
    const QString fixture = QStringLiteral(WUX_FIXTURES_DIR) + u"/documents/shuffled.wux"_s;
    const QString document = dir.filePath(u"shuffled.wux"_s);
    if (QFile::copy(fixture, document))
        arguments << document;
    QProcess run;
    run.start(u"bash"_s, arguments);
    ASSERT_TRUE(run.waitForFinished(90000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QImage picture(output);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), 640);
    EXPECT_GE(picture.height(), 400);
    // Not a blank picture: the preview's code has dark modules.
    int dark = 0;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            dark += qGray(picture.pixel(x, y)) < 100;
    EXPECT_GT(dark, 1000);
}

// The preferences window instead of the document's; the run lasts past the what's-new window, so
// the quit also deletes both process-wide windows.
TEST(ScreenshotScriptTest, SavesAPictureOfThePreferencesAndQuitsCleanly)
{
    if (QStandardPaths::findExecutable(u"xvfb-run"_s).isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    const QString build = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(u".."_s);
    if (!QFileInfo(build + u"/wux"_s).isExecutable())
        GTEST_SKIP() << "the wux executable is not built";
    const QString script = QDir(QStringLiteral(WUX_FIXTURES_DIR)).absoluteFilePath(u"../../scripts/screenshot"_s);
    QTemporaryDir dir;
    const QString output = dir.filePath(u"preferences.png"_s);
    QProcess run;
    run.start(u"bash"_s,
              {script, u"-b"_s, build, u"-d"_s, u"3600"_s, u"-p"_s, u"-s"_s, u"ShowsAdvancedContactProperties=true"_s,
               output});
    ASSERT_TRUE(run.waitForFinished(90000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QImage picture(output);
    ASSERT_FALSE(picture.isNull());
    // The small preferences window, not a document window.
    EXPECT_GE(picture.width(), 400);
    EXPECT_LT(picture.height(), 400);
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            dark += qGray(picture.pixel(x, y)) < 100;
    EXPECT_GT(dark, 500);
}

TEST(ScreenshotScriptTest, RefusesAMissingExecutable)
{
    const QString script = QDir(QStringLiteral(WUX_FIXTURES_DIR)).absoluteFilePath(u"../../scripts/screenshot"_s);
    QTemporaryDir dir;
    QProcess run;
    run.start(u"bash"_s, {script, u"-b"_s, dir.path(), dir.filePath(u"out.png"_s)});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"out.png"_s)));
}

} // namespace
} // namespace wux
