/*
 * Runs batch exports into a temporary folder and judges them by the files on disk, the calls the
 * delegate received and the final report. A request carries a text, a target path and a row; the
 * controller hands the requests to worker threads, tells the delegate of progress and ends with a
 * map file of the written rows. Tests call start() and then wait for the job before they read its
 * report or files; the destruction test is the exception. A single worker is used where the
 * outcome depends on how far it may run ahead of the rows already told.
 */
#include "BatchTestSupport.h"
#include "batch/BatchExportController.h"
#include "batch/BatchMapFile.h"
#include "batch/BatchRequests.h"
#include "batch/BatchRowRenderer.h"
#include "document/Customization.h"
#include "document/ExportSettings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// A design with rounded modules, a gradient, both shadows and level Q.
void styleDesign(Customization& design)
{
    // In the tests below, type 2 reads back from the finished codes as level Q and type 3 as level
    // H.
    design.setErrorCorrectionLevelType(2);
    design.setCornerRadius(0.3f);
    design.pixelFill()->setStyleType(1);
    design.pixelFill()->setColor1(Color::fromSrgb(0.1, 0.1, 0.45));
    design.pixelFill()->setColor2(Color::black());
    design.backgroundFill()->setStyleType(2);
    design.backgroundFill()->setColor1(Color::white());
    design.backgroundFill()->setColor2(Color::fromSrgb(0.9, 0.92, 1));
    // Both shadows get the same values, and each has to be switched on as well as given a colour
    // and length.
    for (Shadow* shadow : {design.innerShadow(), design.outerShadow()}) {
        shadow->setColor(Color::black());
        shadow->setLength(2.5f);
        shadow->setIsUsed(true);
    }
}

class BatchExportFixture : public ::testing::Test
{
protected:
    // One request per text, named by its row.
    std::vector<QRBatchRequest> requestsFor(const QStringList& texts, const QString& extension = u"png"_s) const
    {
        std::vector<QRBatchRequest> requests;
        // Rows count from 0 in the file names too, so the third text with the extension svg goes
        // to row2.svg.
        for (int row = 0; row < texts.size(); ++row)
            requests.emplace_back(texts.at(row), dir.filePath(u"row%1.%2"_s.arg(row).arg(extension)), row);
        return requests;
    }

    // Returns the job wired up but not started, so a test can still set the delegate's progress
    // hook. The delegate is passed by pointer and stays with the fixture, which outlives a job
    // local to a test.
    std::unique_ptr<BatchExportController> job(std::vector<QRBatchRequest> requests, int workers = 2)
    {
        auto made = std::make_unique<BatchExportController>(std::move(requests), dir.path(), settings, design);
        made->setWorkerCount(workers);
        made->setDelegate(&delegate);
        return made;
    }

    QString mapPath() const { return dir.filePath(u"qr_batch_processing_map.txt"_s); }

    QTemporaryDir dir;
    ExportSettings settings;
    Customization design;
    test::RecordingDelegate delegate;
};

TEST_F(BatchExportFixture, EveryRowIsWrittenInTheDesignsLevelAndTheMapListsThemInRowOrder)
{
    design.setErrorCorrectionLevelType(3);
    settings.setResolution(500);
    settings.setDpi(300);
    QStringList texts;
    for (int i = 0; i < 12; ++i)
        texts.append(u"https://example.com/item/%1"_s.arg(i));
    // With four workers the rows may be finished in any order, while the map and the progress
    // counts below still have to come out in order.
    auto export_ = job(requestsFor(texts), 4);
    export_->start();
    ASSERT_TRUE(test::waitForJob(*export_));

    QByteArray map;
    for (int row = 0; row < texts.size(); ++row) {
        const QString path = dir.filePath(u"row%1.png"_s.arg(row));
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray("png"));
        const QImage image = reader.read();
        EXPECT_EQ(image.size(), QSize(500, 500));
        // The resolution in dots per metre: 300 dots per inch divided by 0.0254 metres gives
        // 11811.02, stored as 11811.
        EXPECT_EQ(image.dotsPerMeterX(), 11811);
        const test::ReadCode read = test::readCode(image);
        EXPECT_EQ(read.text, texts.at(row).toStdString()) << row;
        EXPECT_EQ(read.ecLevel, "H");
        // The expected map is put together in row order and names the file without its folder.
        map += BatchMapFile::line(texts.at(row), QFileInfo(path).fileName());
    }
    EXPECT_EQ(test::fileBytes(mapPath()), map);

    // Progress carries the number of rows done so far, not the row itself, so it rises by one from
    // 1 to 12 whichever worker finishes first.
    std::vector<QString> expected {u"start 12"_s};
    for (int i = 1; i <= 12; ++i)
        expected.push_back(u"progress %1"_s.arg(i));
    expected.push_back(u"finish"_s);
    EXPECT_EQ(delegate.calls, expected);
    const BatchExportReport& report = export_->report();
    EXPECT_EQ(report.written, 12);
    EXPECT_TRUE(report.failures.empty());
    EXPECT_FALSE(report.cancelled);
    EXPECT_TRUE(report.mapFileWritten);
    EXPECT_EQ(export_->numberOfExportedRequests(), 12);
    // The folder holds the code files and the map, and no temporary file of the writes.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 13);
}

TEST_F(BatchExportFixture, EachWorkerDrawsWithItsOwnCopyOfTheDesign)
{
    styleDesign(design);
    settings.setResolution(400);
    const QStringList texts {u"styled one"_s, u"styled two"_s, u"styled three"_s, u"styled four"_s};
    auto export_ = job(requestsFor(texts), 3);
    export_->start();
    // Changes after the start do not reach the job.
    design.pixelFill()->setColor1(Color::fromSrgb(1, 0, 0));
    ASSERT_TRUE(test::waitForJob(*export_));
    // Puts the first colour back, so the drawing made below for comparison has the design as it
    // was at the start.
    design.pixelFill()->setColor1(Color::fromSrgb(0.1, 0.1, 0.45));

    // The same design drawn here on the main thread gives the same pixels.
    BatchRowRenderer here(&design);
    for (int row = 0; row < texts.size(); ++row) {
        const QString own = dir.filePath(u"here%1.png"_s.arg(row));
        ASSERT_TRUE(here.write(texts.at(row), own, u"png"_s, settings));
        const QImage written(dir.filePath(u"row%1.png"_s.arg(row)));
        // Both images are brought to one pixel format, so that only the pixels count and not the
        // format the reader picked.
        EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32), QImage(own).convertToFormat(QImage::Format_ARGB32))
            << row;
        EXPECT_EQ(test::readCode(written).text, texts.at(row).toStdString());
        EXPECT_EQ(test::readCode(written).ecLevel, "Q");
    }

    // A snapshot turned into a design and taken again has to give the same bytes, which shows that
    // no property in the snapshot is lost on the way.
    const QByteArray snapshot = designSnapshot(design);
    ASSERT_FALSE(snapshot.isEmpty());
    std::unique_ptr<Customization> copy = designFromSnapshot(snapshot);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(designSnapshot(*copy), snapshot);
    QString error;
    // Text that cannot be parsed gives null and a filled error message, not a design with default
    // values.
    EXPECT_EQ(designFromSnapshot("not json", &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(BatchExportFixture, VectorFilesAreWrittenAndReadBack)
{
    // The file type is set to match the svg names that the requests are given.
    settings.setFileTypeTagType(6);
    auto export_ = job(requestsFor({u"vector one"_s, u"vector two"_s}, u"svg"_s));
    export_->start();
    ASSERT_TRUE(test::waitForJob(*export_));
    for (int row = 0; row < 2; ++row) {
        const QString path = dir.filePath(u"row%1.svg"_s.arg(row));
        // Looks into the file, as the name alone would not show that vector data was written.
        EXPECT_TRUE(test::fileBytes(path).contains("<svg"));
        EXPECT_EQ(test::readCodeFile(path).text, row == 0 ? "vector one" : "vector two");
    }
}

TEST_F(BatchExportFixture, ARowNoSymbolHoldsIsReportedAndNeverWrittenWithAnotherRowsCode)
{
    // The largest QR symbol holds 2953 bytes at its lowest correction level, so 3000 lower-case
    // letters fit in none.
    const QString tooLong(3000, u'w');
    // Joined from parts so that the NUL really sits in the middle of a text three characters long.
    const QString nul = u"a"_s + QChar(u'\0') + u"b"_s;
    // One worker draws all four rows in turn, so a symbol left over from the row before would show
    // up as a file for row 1 or 2.
    auto export_ = job(requestsFor({u"before"_s, tooLong, nul, u"after"_s}), 1);
    export_->start();
    ASSERT_TRUE(test::waitForJob(*export_));

    EXPECT_EQ(test::readCodeFile(dir.filePath(u"row0.png"_s)).text, "before");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"row1.png"_s)));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"row2.png"_s)));
    EXPECT_EQ(test::readCodeFile(dir.filePath(u"row3.png"_s)).text, "after");
    const BatchExportReport& report = export_->report();
    EXPECT_EQ(report.written, 2);
    ASSERT_EQ(report.failures.size(), 2u);
    EXPECT_EQ(report.failures.at(0).row, 1);
    EXPECT_EQ(report.failures.at(0).reason, QRGenerator::failureReason(QRGenerator::Failure::TooLong));
    EXPECT_EQ(report.failures.at(1).row, 2);
    // The map leaves out the failed rows, so row 3 follows directly on row 0.
    EXPECT_EQ(test::fileBytes(mapPath()),
              BatchMapFile::line(u"before"_s, u"row0.png"_s) + BatchMapFile::line(u"after"_s, u"row3.png"_s));
}

TEST_F(BatchExportFixture, CancelAfterSomeRowsStopsAndTellsTheTruth)
{
    QStringList texts;
    for (int i = 0; i < 40; ++i)
        texts.append(u"cancel %1"_s.arg(i));
    auto export_ = job(requestsFor(texts), 1);
    // Cancels from inside the progress call for the third row. The hook is set before start(), so
    // that no progress call is missed.
    delegate.onProgress = [&export_](qsizetype exported) {
        if (exported == 3)
            export_->cancel();
    };
    export_->start();
    ASSERT_TRUE(test::waitForJob(*export_));

    const BatchExportReport& report = export_->report();
    EXPECT_TRUE(report.cancelled);
    // Rows the worker had done before Cancel came, at most four ahead of those told, still count.
    EXPECT_GE(report.written, 3);
    EXPECT_LE(report.written, 3 + 4);
    // Each of the 40 rows is either written or not started: with 5 written, 35 remain. The files
    // and the map lines have to agree with the same count.
    EXPECT_EQ(report.notStarted, 40 - report.written);
    const QStringList files = QDir(dir.path()).entryList({u"row*.png"_s}, QDir::Files);
    EXPECT_EQ(files.size(), report.written);
    EXPECT_EQ(test::fileBytes(mapPath()).count('\n'), report.written);
    EXPECT_EQ(delegate.calls.back(), u"finish"_s);
    // A cancelled job still tells the delegate that it has finished, and does so once.
    EXPECT_EQ(std::count(delegate.calls.begin(), delegate.calls.end(), u"finish"_s), 1);
}

TEST_F(BatchExportFixture, AFolderThatVanishesListsEveryUnwrittenRow)
{
    // A folder inside a second temporary directory can be renamed without touching the fixture's
    // own.
    QTemporaryDir parent;
    const QString folder = parent.filePath(u"codes"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    std::vector<QRBatchRequest> requests;
    for (int row = 0; row < 40; ++row)
        requests.emplace_back(u"vanish %1"_s.arg(row), QDir(folder).filePath(u"%1.png"_s.arg(row)), row);
    // Built by hand because job() always exports into the fixture's folder.
    BatchExportController export_(std::move(requests), folder, settings, design);
    export_.setWorkerCount(1);
    export_.setDelegate(&delegate);
    // Moved away at once, so no write of the worker can keep it in place.
    delegate.onProgress = [&folder](qsizetype exported) {
        if (exported == 2) {
            // The files already written move along under the new name, while the path held by the
            // requests no longer exists. A failed assertion leaves only this lambda, not the test.
            ASSERT_TRUE(QDir().rename(folder, folder + u"-gone"_s));
        }
    };
    export_.start();
    ASSERT_TRUE(test::waitForJob(export_));
    const BatchExportReport& report = export_.report();
    // The worker runs at most four rows ahead of those told, so the later rows all fail.
    EXPECT_GE(report.written, 2);
    EXPECT_LE(report.written, 2 + 4);
    // Without a cancel no row is left unstarted, so written and failed rows add up to all: 4
    // written would mean 36 failures.
    ASSERT_EQ(report.written + qsizetype(report.failures.size()), 40);
    EXPECT_EQ(report.failures.back().row, 39);
    EXPECT_FALSE(report.failures.back().reason.isEmpty());
    // The map belongs in the same vanished folder, so it fails too and gives its own reason.
    EXPECT_FALSE(report.mapFileWritten);
    EXPECT_FALSE(report.mapFileError.isEmpty());
}

TEST_F(BatchExportFixture, AnEmptyRunWritesNothing)
{
    auto export_ = job({});
    export_->start();
    ASSERT_TRUE(test::waitForJob(*export_));
    // Even without rows the delegate hears of a start and a finish, with no progress between them.
    EXPECT_EQ(delegate.calls, (std::vector<QString> {u"start 0"_s, u"finish"_s}));
    EXPECT_FALSE(export_->report().mapFileWritten);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(BatchExportFixture, ADestroyedJobStopsItsWorkers)
{
    QStringList texts;
    for (int i = 0; i < 200; ++i)
        texts.append(u"destroyed %1"_s.arg(i));
    auto export_ = job(requestsFor(texts), 4);
    export_->start();
    // Destroyed right after the start without waiting, while most of the 200 rows are still to be
    // done.
    export_.reset();
    // Gives calls still queued from the workers a chance to arrive. None may tell the delegate of
    // a finish once the job is gone.
    test::endEventLoopTurn();
    EXPECT_FALSE(delegate.finished);
    // At most the rows the workers may run ahead of those told.
    EXPECT_LE(QDir(dir.path()).entryList({u"row*.png"_s}, QDir::Files).size(), 4 * 4);
}

} // namespace
} // namespace wux
