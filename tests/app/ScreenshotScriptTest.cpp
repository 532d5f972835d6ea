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

// Runs the review script, which starts the real executable under Xvfb and saves a picture of a
// window.
class ScreenshotScriptRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(u"xvfb-run"_s).isEmpty())
            GTEST_SKIP() << "xvfb-run is not installed";
        if (!QFileInfo(build + u"/wux"_s).isExecutable())
            GTEST_SKIP() << "the wux executable is not built";
    }

    // The picture the script saved with these options; a null image when it failed.
    QImage picture(const QStringList& options, const QString& document = {})
    {
        const QString output = dir.filePath(u"window.png"_s);
        QStringList arguments {script, u"-b"_s, build};
        arguments << options << output;
        if (!document.isEmpty())
            arguments << document;
        QProcess run;
        run.start(u"bash"_s, arguments);
        EXPECT_TRUE(run.waitForFinished(90000));
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        return QImage(output);
    }

    // Pixels darker than mid-grey, every `step` pixels in both directions.
    static int darkPixels(const QImage& image, int step)
    {
        int dark = 0;
        for (int y = 0; y < image.height(); y += step)
            for (int x = 0; x < image.width(); x += step)
                dark += qGray(image.pixel(x, y)) < 100;
        return dark;
    }

    const QString build = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(u".."_s);
    const QString script = QDir(QStringLiteral(WUX_FIXTURES_DIR)).absoluteFilePath(u"../../scripts/screenshot"_s);
    QTemporaryDir dir;
};

TEST_F(ScreenshotScriptRun, SavesAPictureOfTheWindow)
{
    // A copy: the application autosaves the document it opens.
    const QString fixture = QStringLiteral(WUX_FIXTURES_DIR) + u"/documents/shuffled.wux"_s;
    const QString document = dir.filePath(u"shuffled.wux"_s);
    const QImage window =
        picture({u"-d"_s, u"1200"_s, u"-t"_s, u"Customize"_s}, QFile::copy(fixture, document) ? document : QString());
    ASSERT_FALSE(window.isNull());
    EXPECT_GE(window.width(), 640);
    EXPECT_GE(window.height(), 400);
    // Not a blank picture: the preview's code has dark modules.
    EXPECT_GT(darkPixels(window, 2), 1000);
}

// The preferences window instead of the document's; the run lasts past the what's-new window, so
// the quit also deletes both process-wide windows.
TEST_F(ScreenshotScriptRun, SavesAPictureOfThePreferencesAndQuitsCleanly)
{
    const QImage preferences =
        picture({u"-d"_s, u"3600"_s, u"-p"_s, u"-s"_s, u"ShowsAdvancedContactProperties=true"_s});
    ASSERT_FALSE(preferences.isNull());
    // The small preferences window, not a document window.
    EXPECT_GE(preferences.width(), 400);
    EXPECT_LT(preferences.height(), 400);
    EXPECT_GT(darkPixels(preferences, 1), 500);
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
