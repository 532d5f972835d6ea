/*
 * Checks the preview that turns a text, a design and export settings into a drawn QR code, and
 * everything that leaves it: files, clipboard, drags and print. A text change is encoded at once
 * but drawn after a settle delay, a design change is drawn at once, and each drawing is followed
 * later by a validity rating shown as a badge. Raster exports and drag files are written on other
 * threads, so the tests hold the writers with semaphores and wait on the event loop for the
 * results. Images are read back as codes where possible, so a drawing must scan and not merely
 * have the right size.
 */
#include "app/DraggedFileMimeData.h"
#include "app/ImageViewController.h"
#include "app/SaveAccessoryView.h"
#include "document/AllignmentPatterns.h"
#include "document/Customization.h"
#include "document/DisplayedContent.h"
#include "document/ExportSettings.h"
#include "engine/QRDrawTestSupport.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMutex>
#include <QPainter>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <optional>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// Longer than any symbol holds at any level.
const QString tooLongText = QString(4000, u'#');
// Settle delay at most 1.2 s plus the check's 1.5 s, with room for a loaded machine.
constexpr int settleWait = 3000;
constexpr int verifyWait = 4000;

// A preview bound to a displayed content, a design and export settings of its own.
class PreviewFixture : public ::testing::Test
{
protected:
    // The text is set before anything is bound, so bind() finds a document that already has
    // content. Alerts go into a list and open no dialog; each entry is the message, a colon and
    // the details.
    void SetUp() override
    {
        content.setText(u"Hello"_s);
        preview.setAlertHandler(
            [this](const QString& message, const QString& details) { alerts << message + u": "_s + details; });
    }

    // Kept apart from SetUp() so that a test can change the settings or install spies before the
    // preview sees the model objects.
    void bind() { preview.setModelObjects(&content, &customization, &settings); }

    // Waits until the pending symbol has been drawn.
    void settle()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !preview.isUpdatePending(); }, settleWait));
    }

    // The preview is declared after the three objects it observes, so it is destroyed before them
    // and never watches a dead object.
    DisplayedContent content;
    Customization customization;
    ExportSettings settings;
    ImageViewController preview;
    QStringList alerts;
};

// One input of the delay formula with the expected result in seconds. The level is the error
// correction level, and the resolution is the size of a module in pixels.
struct DelayCase
{
    qsizetype characters;
    std::int32_t level;
    float pixelResolution;
    double seconds;
};

// GoogleTest finds this function by its name and argument type and prints the case in words when a
// test fails, instead of as raw bytes.
void PrintTo(const DelayCase& c, std::ostream* os)
{
    *os << c.characters << " characters, level " << c.level << ", module " << c.pixelResolution;
}

class SettleDelayTest : public ::testing::TestWithParam<DelayCase>
{
};

TEST_P(SettleDelayTest, FollowsTheFormula)
{
    const DelayCase c = GetParam();
    EXPECT_DOUBLE_EQ(previewSettleDelay(c.characters, c.level, c.pixelResolution), c.seconds);
}

// The results follow from half the characters in whole numbers, times a level factor (0.5 at level
// 0, 1 at level 1), times the module size over 10, in milliseconds and capped at 1000. For 100
// characters at level 1 and size 10 that is 50 × 1 × 1 = 50 ms. For 10 characters at level 0 and
// size 25 it is 5 × 0.5 × 2.5 = 6.25 ms.
INSTANTIATE_TEST_SUITE_P(Cases, SettleDelayTest,
                         ::testing::Values(DelayCase {100, 1, 10, 0.05},                         // the worked example
                                           DelayCase {0, 0, 10, 0.0}, DelayCase {1, 3, 10, 0.0}, // 1 / 2 == 0
                                           DelayCase {7, 0, 10, 0.0015},                         // 3 × 0.5 × 1
                                           DelayCase {10, 0, 25, 0.00625}, // module size 2.5 × 10
                                           DelayCase {2000, 0, 10, 0.5}, DelayCase {4000, 0, 10, 1.0},
                                           DelayCase {4002, 0, 10, 1.0}, // just over 1000: capped
                                           DelayCase {3000, 3, 10, 1.0}, DelayCase {1000000, 3, 100, 1.0}));

// What a reader sees as one character counts once, however many code units it takes. The flag is
// two code points in four UTF-16 units, so with the exclamation mark the string has length 5 but a
// count of 2.
TEST(PerceivedCharacterCountTest, CountsGraphemes)
{
    EXPECT_EQ(perceivedCharacterCount(u"abc"_s), 3);
    EXPECT_EQ(perceivedCharacterCount(QString()), 0);
    EXPECT_EQ(perceivedCharacterCount(u"e\u0301"_s), 1);               // e with a combining accent
    EXPECT_EQ(perceivedCharacterCount(u"\U0001F1E9\U0001F1EA!"_s), 2); // a flag and "!"
}

// The cases sit on both sides of each border: only 0 is invalid, 1 to 69 is a warning, and from 70
// on the code is valid.
TEST(ValidityBadgeNameTest, Thresholds)
{
    const std::vector<std::pair<unsigned, QString>> cases {
        {0, u"qr-code-invalid"_s},  {1, u"qr-code-warning"_s}, {25, u"qr-code-warning"_s},
        {69, u"qr-code-warning"_s}, {70, u"qr-code-valid"_s},  {100, u"qr-code-valid"_s},
    };
    for (const auto& [score, name] : cases)
        EXPECT_EQ(validityBadgeName(score), name) << score;
}

// A preview with no model objects still has a drawn code, that of its default text. It has no
// rating, though, and none is on its way.
TEST(ImageViewControllerTest, WithoutDocumentShowsTheDefaultTextAndObservesNothing)
{
    ImageViewController preview;
    EXPECT_EQ(preview.qrGenerator().stringToEncode(), u"Think Different"_s);
    EXPECT_TRUE(preview.qrDraw().hasQRCode());
    EXPECT_FALSE(preview.imageView()->image().isNull());
    EXPECT_TRUE(preview.loadingIndicator()->isHidden());
    EXPECT_FALSE(preview.isUpdatePending());
    EXPECT_FALSE(preview.isVerifyPending());
    EXPECT_TRUE(preview.badgeName().isEmpty());
}

// The badge is cleared as soon as the text changes and not when the new code is drawn, so an old
// rating never stands beside a text it was not made for.
TEST_F(PreviewFixture, NewTextShowsTheIndicatorUntilItIsDrawn)
{
    bind();
    settle();
    content.setText(u"Hello again"_s);
    EXPECT_TRUE(preview.isUpdatePending());
    EXPECT_FALSE(preview.loadingIndicator()->isHidden());
    EXPECT_TRUE(preview.badgeName().isEmpty());
    settle();
    EXPECT_TRUE(preview.loadingIndicator()->isHidden());
}

TEST_F(PreviewFixture, BindingDrawsTheDocumentsCodeAtOnceAndKeepsItsStoredResolution)
{
    // A stored resolution that differs from the drawn 250 shows whether binding overwrites it. The
    // spy is installed before bind() so that it also sees the drawing made during that call.
    settings.setResolution(1200);
    QSignalSpy drawings(&preview.qrDraw(), &QRDraw::imageReady);
    bind();
    EXPECT_EQ(preview.qrGenerator().stringToEncode(), u"Hello"_s);
    // A new window does not wait for typing to settle, and never shows the previous text's code.
    EXPECT_FALSE(preview.isUpdatePending());
    ASSERT_EQ(drawings.count(), 1);
    // The drawing and the generator must hold the same symbol; if the old drawing were still
    // there, its width could differ from the new module count.
    EXPECT_EQ(preview.qrDraw().qrFilter()->width(), preview.qrGenerator().numberOfModules());
    EXPECT_EQ(preview.qrDraw().customization(), &customization);
    EXPECT_TRUE(preview.loadingIndicator()->isHidden());
    EXPECT_TRUE(preview.badgeName().isEmpty());
    EXPECT_TRUE(preview.isVerifyPending());
    // 21 modules and a border of 2 on each side, 10 pixels each.
    EXPECT_EQ(preview.imageResolutionTextField()->text(), u"250 x 250"_s);
    EXPECT_EQ(settings.resolution(), 1200);

    // Redraws at the same size keep the chosen resolution; a new size is followed.
    customization.setPixelStyleType(1);
    EXPECT_EQ(settings.resolution(), 1200);
    // The side is 25 modules with the border, so 20 pixels each give 500. The drawn size has
    // changed, and the stored 1200 is replaced by it.
    customization.setPixelSize(20);
    EXPECT_EQ(settings.resolution(), 500);
    EXPECT_EQ(preview.imageResolutionTextField()->text(), u"500 x 500"_s);
}

TEST_F(PreviewFixture, NewTextIsDrawnAfterTheSettleDelayAndThenRated)
{
    bind();
    QSignalSpy drawings(&preview.qrDraw(), &QRDraw::imageReady);
    // Thirty characters no longer fit the 21 module symbol used for Hello, so the next version
    // with 25 modules is taken. With the border of 2 on each side that makes 29 modules, or 290
    // pixels at 10 each.
    content.setText(QString(30, u'x'));
    EXPECT_TRUE(preview.isUpdatePending());
    settle();
    ASSERT_EQ(drawings.count(), 1);
    EXPECT_TRUE(preview.loadingIndicator()->isHidden());
    EXPECT_EQ(preview.qrDraw().qrFilter()->width(), preview.qrGenerator().numberOfModules());
    // 25 modules of version 2: the size changed, so the export resolution follows it.
    EXPECT_EQ(preview.qrDraw().imageResolution(), 290);
    EXPECT_EQ(preview.imageResolutionTextField()->text(), u"290 x 290"_s);
    EXPECT_EQ(settings.resolution(), 290);
    EXPECT_TRUE(preview.badgeName().isEmpty());
    EXPECT_TRUE(preview.isVerifyPending());
    // Drawing and rating are separate steps: after settle() the code is on the screen but the
    // badge is still empty. The badge gets its name and picture when `verified` arrives.
    QSignalSpy verified(&preview, &ImageViewController::verified);
    ASSERT_TRUE(verified.wait(verifyWait));
    EXPECT_EQ(preview.badgeName(), u"qr-code-valid"_s);
    EXPECT_FALSE(preview.validityImageView()->pixmap().isNull());
}

// Three changes 50 ms apart must lead to a single drawing. None has happened by the time of the
// third change, and the one that follows shows the last text, so the intermediate texts are never
// drawn.
TEST_F(PreviewFixture, TypingWithinTheDelayDrawsOnceAfterTheLastChange)
{
    bind();
    QSignalSpy drawings(&preview.qrDraw(), &QRDraw::imageReady);
    content.setText(u"H"_s);
    QTest::qWait(50);
    content.setText(u"Ha"_s);
    QTest::qWait(50);
    content.setText(u"Hal"_s);
    EXPECT_EQ(drawings.count(), 0);
    settle();
    EXPECT_EQ(drawings.count(), 1);
    EXPECT_EQ(preview.qrGenerator().stringToEncode(), u"Hal"_s);
}

// The first rating is waited for so that there is a badge to lose. The design change then redraws
// within the setter call, with no settle delay and no indicator, clears the badge and starts a new
// rating.
TEST_F(PreviewFixture, DesignChangeRedrawsAtOnceWithoutTheIndicator)
{
    bind();
    settle();
    QSignalSpy verified(&preview, &ImageViewController::verified);
    ASSERT_TRUE(verified.wait(verifyWait));
    ASSERT_FALSE(preview.badgeName().isEmpty());
    QSignalSpy drawings(&preview.qrDraw(), &QRDraw::imageReady);
    customization.setPixelStyleType(1);
    EXPECT_EQ(drawings.count(), 1);
    EXPECT_TRUE(preview.loadingIndicator()->isHidden());
    EXPECT_FALSE(preview.isUpdatePending());
    EXPECT_TRUE(preview.badgeName().isEmpty());
    ASSERT_TRUE(verified.wait(verifyWait));
    EXPECT_FALSE(preview.badgeName().isEmpty());
}

// Levels 0 to 3 exist. The values 4, -1 and 1000 give level 0, so a damaged or newer document
// still gets a code.
TEST_F(PreviewFixture, ErrorCorrectionLevelFollowsTheDesignAndOutOfRangeIsL)
{
    bind();
    customization.setErrorCorrectionLevelType(2);
    EXPECT_EQ(preview.qrGenerator().qrErrorLevel(), 2);
    for (const qint64 level : {qint64 {4}, qint64 {-1}, qint64 {1000}}) {
        customization.setErrorCorrectionLevelType(level);
        EXPECT_EQ(preview.qrGenerator().qrErrorLevel(), 0) << level;
    }
}

TEST_F(PreviewFixture, TextWithoutSymbolShowsNoCodeButTheReasonAndPrintsOnlyItsLength)
{
    bind();
    settle();
    content.setText(tooLongText);
    // The symbol is already gone when the text is set; what waits for the settle delay is the
    // display. The output is therefore captured around settle(), where the line is printed. It
    // holds the length and level but not the text itself.
    EXPECT_EQ(preview.qrGenerator().qrCode(), nullptr);
    ::testing::internal::CaptureStdout();
    settle();
    const std::string line = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(line, "QR code for text of length 4000 at error correction level 0 is nil. Please report this\n");
    // No code at all, rather than one of another text that would scan.
    EXPECT_TRUE(preview.imageView()->image().isNull());
    EXPECT_FALSE(preview.qrDraw().hasQRCode());
    EXPECT_TRUE(preview.loadingIndicator()->isHidden());
    EXPECT_EQ(preview.badgeName(), u"qr-code-invalid"_s);
    // The same reason appears in two places: as the tooltip of the badge and as the placeholder
    // where the code would be.
    const QString reason = u"Too long for a QR code at this error-correction level"_s;
    EXPECT_EQ(preview.validityImageView()->toolTip(), reason);
    EXPECT_EQ(preview.imageView()->placeholderText(), reason);
    EXPECT_TRUE(preview.imageResolutionTextField()->text().isEmpty());
    EXPECT_FALSE(preview.isVerifyPending());

    // A design change has nothing to draw.
    QSignalSpy drawings(&preview.qrDraw(), &QRDraw::imageReady);
    customization.setPixelStyleType(2);
    EXPECT_EQ(drawings.count(), 0);
    EXPECT_TRUE(preview.imageView()->image().isNull());

    // A usable text brings back the image, the size label and the rating, and takes the
    // placeholder away, so the failed state leaves nothing behind.
    content.setText(u"short again"_s);
    settle();
    EXPECT_FALSE(preview.imageView()->image().isNull());
    EXPECT_TRUE(preview.imageView()->placeholderText().isEmpty());
    EXPECT_TRUE(preview.loadingIndicator()->isHidden());
    EXPECT_TRUE(preview.isVerifyPending());
    EXPECT_FALSE(preview.imageResolutionTextField()->text().isEmpty());
}

// Each kind of failure has a reason of its own: an empty text, a text with a NUL character in it,
// and one of 20 MiB that no symbol can hold. The cases run on one preview, so each reason must
// also replace the one before.
TEST_F(PreviewFixture, ReasonsForNoSymbol)
{
    bind();
    const std::vector<std::pair<QString, QString>> cases {
        {QString(), u"There is no text to encode."_s},
        {u"a"_s + QChar(u'\0') + u"b"_s, u"This text cannot be put into a QR code."_s},
        {QString(20 * 1024 * 1024, u'x'), u"Too long for a QR code at this error-correction level"_s},
    };
    for (const auto& [text, reason] : cases) {
        content.setText(text);
        settle();
        EXPECT_TRUE(preview.imageView()->image().isNull()) << reason.toStdString();
        EXPECT_EQ(preview.validityImageView()->toolTip(), reason);
        EXPECT_EQ(preview.badgeName(), u"qr-code-invalid"_s);
    }
}

TEST(ImageViewControllerTest, ADocumentWhoseTextHasNoSymbolNeverShowsAnotherCode)
{
    DisplayedContent content;
    content.setText(QString(20 * 1024 * 1024, u'x'));
    Customization customization;
    ImageViewController preview;
    // The default text's code is drawn before any document arrives.
    ASSERT_FALSE(preview.imageView()->image().isNull());
    // Created after the default code was drawn, so it counts just what binding causes. Binding
    // must draw nothing here, and it must also remove the default image, which would otherwise
    // pass for the document's code. Null export settings are accepted.
    QSignalSpy drawings(&preview.qrDraw(), &QRDraw::imageReady);
    preview.setModelObjects(&content, &customization, nullptr);
    EXPECT_EQ(drawings.count(), 0);
    EXPECT_TRUE(preview.imageView()->image().isNull());
    EXPECT_EQ(preview.badgeName(), u"qr-code-invalid"_s);
}

// The first set of objects stays alive and is changed after the swap, so a leftover connection
// would show up as a wrong text or level. The level stays 0 although the old design now says 3.
TEST_F(PreviewFixture, ReplacingTheObjectsMovesTheObservations)
{
    bind();
    DisplayedContent other;
    other.setText(u"Other"_s);
    Customization otherDesign;
    ExportSettings otherSettings;
    preview.setModelObjects(&other, &otherDesign, &otherSettings);
    EXPECT_EQ(preview.qrGenerator().stringToEncode(), u"Other"_s);
    EXPECT_EQ(preview.qrDraw().customization(), &otherDesign);
    content.setText(u"Ignored"_s);
    customization.setErrorCorrectionLevelType(3);
    EXPECT_EQ(preview.qrGenerator().stringToEncode(), u"Other"_s);
    EXPECT_EQ(preview.qrGenerator().qrErrorLevel(), 0);
    other.setText(u"Followed"_s);
    otherDesign.setErrorCorrectionLevelType(1);
    EXPECT_EQ(preview.qrGenerator().stringToEncode(), u"Followed"_s);
    EXPECT_EQ(preview.qrGenerator().qrErrorLevel(), 1);

    // Unbinding ends the observation but does not reset the generator: the last text stays, while
    // the design pointer becomes null.
    preview.setModelObjects(nullptr, nullptr, nullptr);
    other.setText(u"Gone"_s);
    EXPECT_EQ(preview.qrGenerator().stringToEncode(), u"Followed"_s);
    EXPECT_EQ(preview.qrDraw().customization(), nullptr);
}

// Runs an export to its end and returns what it reported: empty when the file was written.
QString exportAndWait(ImageViewController& preview, const QString& path)
{
    // The outcome is shared with the callback, because the callback may still run after this
    // function has stopped waiting. The optional tells an unfinished export from a successful one,
    // whose error text is empty.
    auto outcome = std::make_shared<std::optional<QString>>();
    preview.exportImage(path, [outcome](const QString& error) { *outcome = error; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome->has_value(); }, 60000));
    return outcome->value_or(u"no outcome"_s);
}

// What a replaced writer was asked, from whichever thread it ran on.
struct RecordedExports
{
    // Guards the other members, since raster exports call the writer from another thread. The
    // tests read the lists without it, after exportAndWait() has returned.
    QMutex mutex;
    QList<ImageViewController::ExportRequest> requests;
    QList<QThread*> threads;
    // Empty makes the writer succeed; any other text is returned as the error of each following
    // export.
    QString failWith;

    // The returned writer keeps a pointer to this recorder, so the recorder has to outlive the
    // exports that use it.
    ImageViewController::ExportWriter writer()
    {
        return [this](const ImageViewController::ExportRequest& request, QString* error) {
            const QMutexLocker lock(&mutex);
            requests << request;
            threads << QThread::currentThread();
            *error = failWith;
            return failWith.isEmpty();
        };
    }
};

TEST_F(PreviewFixture, ExportHandsOverThePendingSymbolAndPassesTheFileType)
{
    bind();
    RecordedExports recorded;
    preview.setExportWriter(recorded.writer());
    content.setText(QString(100, u'x'));
    // The new text has not been drawn yet. The first export must not wait for the settle delay nor
    // write the old code, but bring the symbol up to date itself, so nothing is pending
    // afterwards.
    ASSERT_TRUE(preview.isUpdatePending());
    const std::vector<std::pair<qint64, QString>> types {
        {0, u"png"_s},  {1, u"jpg"_s}, {2, u"gif"_s}, {3, u"bmp"_s}, {4, u"tiff"_s},
        {5, u"heic"_s}, {6, u"svg"_s}, {7, u"pdf"_s}, {8, u"png"_s}, {-1, u"png"_s},
    };
    // Tags 0 to 7 each have a type, and the unknown tags 8 and -1 fall back to png. The path ends
    // in .jpg throughout, which shows that it is passed on unchanged and does not decide the type.
    for (const auto& [tag, type] : types) {
        settings.setFileTypeTagType(tag);
        EXPECT_EQ(exportAndWait(preview, u"/tmp/out.jpg"_s), QString()) << tag;
        EXPECT_EQ(recorded.requests.last().fileType, type) << tag;
        EXPECT_EQ(recorded.requests.last().path, u"/tmp/out.jpg"_s);
    }
    EXPECT_FALSE(preview.isUpdatePending());
    const int modules = preview.qrGenerator().numberOfModules() + 4;
    // The old text with its border has 25 modules, so a larger number proves that the symbol of
    // the new text was handed over.
    EXPECT_GT(modules, 25);
    for (const ImageViewController::ExportRequest& request : recorded.requests) {
        const bool vector = request.fileType == u"svg"_s || request.fileType == u"pdf"_s;
        // Raster files are drawn again from a copy of the current symbol; vector ones by a renderer
        // of the current design.
        ASSERT_EQ(request.snapshot != nullptr, !vector) << request.fileType.toStdString();
        EXPECT_EQ(request.vectorRenderer != nullptr, vector);
        if (!vector) {
            EXPECT_EQ(request.snapshot->modules(), modules);
        }
    }
}

TEST_F(PreviewFixture, RasterExportsRunOnAThreadOfTheirOwnWhileTheWindowGoesOn)
{
    bind();
    settle();
    const int modules = preview.qrGenerator().numberOfModules() + 4;
    // The writer blocks on this semaphore, which keeps the export in progress for as long as the
    // test needs. The two atomics carry what the writer saw back to the main thread.
    QSemaphore mayWrite;
    std::atomic<QThread*> writerThread {nullptr};
    std::atomic<int> snapshotModules {0};
    preview.setExportWriter([&](const ImageViewController::ExportRequest& request, QString*) {
        writerThread = QThread::currentThread();
        snapshotModules = request.snapshot ? request.snapshot->modules() : 0;
        mayWrite.acquire();
        return true;
    });
    QSignalSpy exporting(&preview, &ImageViewController::exportingChanged);
    auto outcome = std::make_shared<std::optional<QString>>();
    preview.exportImage(u"/tmp/out.png"_s, [outcome](const QString& error) { *outcome = error; });
    EXPECT_TRUE(preview.isExporting());
    EXPECT_FALSE(preview.loadingIndicator()->isHidden());
    // Waits until the writer has really started, so that the following text change happens during
    // the export and not before it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return writerThread.load() != nullptr; }, 5000));
    EXPECT_NE(writerThread.load(), QThread::currentThread());

    // The window draws and rates as usual while the export is held up.
    QSignalSpy drawings(&preview.qrDraw(), &QRDraw::imageReady);
    content.setText(QString(200, u'y'));
    settle();
    EXPECT_EQ(drawings.count(), 1);
    EXPECT_FALSE(outcome->has_value());
    EXPECT_TRUE(preview.isExporting());

    mayWrite.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->has_value(); }, 5000));
    EXPECT_EQ(**outcome, QString());
    EXPECT_FALSE(preview.isExporting());
    EXPECT_TRUE(preview.loadingIndicator()->isHidden());
    // One change to busy and one back to idle; the drawing made in between must not add a signal.
    EXPECT_EQ(exporting.count(), 2);
    // The export wrote the code as it was when it was asked for.
    EXPECT_EQ(snapshotModules.load(), modules);
}

TEST_F(PreviewFixture, ExportRefusals)
{
    RecordedExports recorded;
    preview.setExportWriter(recorded.writer());
    // No document.
    EXPECT_FALSE(exportAndWait(preview, u"/tmp/x.png"_s).isEmpty());

    bind();
    content.setText(tooLongText);
    EXPECT_FALSE(exportAndWait(preview, u"/tmp/x.png"_s).isEmpty());

    content.setText(u"fine"_s);
    settle();
    // One above each limit is tried separately, the resolution being set back before the dpi is
    // raised, so that each message names its own limit. The empty request list shows that a
    // refusal comes before the writer is called.
    settings.setResolution(SaveAccessoryView::largestResolution + 1);
    EXPECT_TRUE(exportAndWait(preview, u"/tmp/x.png"_s).contains(u"16384"_s));
    settings.setResolution(500);
    settings.setDpi(SaveAccessoryView::largestDpi + 1);
    EXPECT_TRUE(exportAndWait(preview, u"/tmp/x.png"_s).contains(u"9600"_s));
    EXPECT_TRUE(recorded.requests.isEmpty());

    // A vector file has no pixel size.
    settings.setFileTypeTagType(6);
    // The dpi is still above its limit here, and the export succeeds all the same: the pixel
    // limits apply to raster types alone.
    EXPECT_EQ(exportAndWait(preview, u"/tmp/x.svg"_s), QString());
    EXPECT_EQ(recorded.requests.size(), 1);

    // A failed write is reported, never taken as success.
    recorded.failWith = u"Disk full."_s;
    EXPECT_EQ(exportAndWait(preview, u"/tmp/x.svg"_s), u"Disk full."_s);
    settings.setFileTypeTagType(0);
    // Needs a valid dpi again, or the raster export would be refused before it reached the failing
    // writer.
    settings.setDpi(72);
    EXPECT_EQ(exportAndWait(preview, u"/tmp/x.png"_s), u"Disk full."_s);
    // Export errors go to the callback; the alert handler is not used for them.
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(PreviewFixture, ExportWritesTheFileInTheChosenTypeAndLeavesThePreviewAsItWas)
{
    bind();
    settle();
    // Taken before the export and compared after it. The file is made at 500 pixels while the
    // preview shows 250, so an export that resized the preview's own drawing would change one of
    // these or emit a size signal.
    const qint32 shownSide = preview.qrDraw().imageResolution();
    const QString shownLabel = preview.imageResolutionTextField()->text();
    const QImage shown = preview.imageView()->image();
    QTemporaryDir dir;
    // The extension of the path does not choose the type.
    const QString path = dir.filePath(u"code.jpg"_s);
    settings.setFileTypeTagType(0);
    settings.setResolution(500);
    QSignalSpy sizes(&preview.qrDraw(), &QRDraw::imageResolutionChanged);
    EXPECT_EQ(exportAndWait(preview, path), QString());
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "png");
    const QImage written = reader.read();
    EXPECT_EQ(written.size(), QSize(500, 500));
    // The 25 is the number of modules across the image including the border, which is what the
    // reader needs to find the 20 pixel modules in a side of 500.
    EXPECT_EQ(QString::fromStdString(test::readQRText(written, 25)), u"Hello"_s);
    // Export again finds the same settings, and the preview was never drawn at the export's size.
    EXPECT_EQ(exportAndWait(preview, dir.filePath(u"again.png"_s)), QString());
    EXPECT_EQ(settings.resolution(), 500);
    EXPECT_EQ(sizes.count(), 0);
    EXPECT_EQ(preview.qrDraw().imageResolution(), shownSide);
    EXPECT_EQ(preview.imageResolutionTextField()->text(), shownLabel);
    EXPECT_EQ(preview.imageView()->image(), shown);

    // 0 stands for the drawn size.
    settings.setResolution(0);
    EXPECT_EQ(exportAndWait(preview, path), QString());
    // The format given by the last file type is still png, so the file is read back and its width
    // compared with the side that was on the screen.
    EXPECT_EQ(QImageReader(path).read().width(), shownSide);

    settings.setFileTypeTagType(6);
    const QString svg = dir.filePath(u"code.svg"_s);
    EXPECT_EQ(exportAndWait(preview, svg), QString());
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<svg"));

    // The folder does not exist and is not created. Vector and raster files are written along
    // different paths, so both are tried.
    EXPECT_FALSE(exportAndWait(preview, dir.filePath(u"missing/code.svg"_s)).isEmpty());
    settings.setFileTypeTagType(0);
    EXPECT_FALSE(exportAndWait(preview, dir.filePath(u"missing/code.png"_s)).isEmpty());
}

struct DpiCase
{
    // The value stored in the settings, followed by the name that the image reader gives the
    // format. That name is jpeg, where the export's own type is called jpg.
    qint64 tag;
    const char* format;
    // Whether the file has a dpi field and a transparent background when both are asked for.
    bool recordsDpi;
    bool transparent;
};

TEST_F(PreviewFixture, EveryRasterTypeRecordsTheChosenDpiAndOnlyTheTypesThatShowItAreTransparent)
{
    bind();
    settle();
    QTemporaryDir dir;
    const DpiCase cases[] = {
        {0, "png", true, true},  {1, "jpeg", true, false}, {2, "gif", false, false},
        {3, "bmp", true, false}, {4, "tiff", true, true},
    };
    // Ticked once for PNG and left ticked, hidden, for the other types.
    settings.setTransparentBackground(true);
    settings.setDpi(300);
    settings.setResolution(300);
    for (const DpiCase& c : cases) {
        SCOPED_TRACE(c.format);
        settings.setFileTypeTagType(c.tag);
        const QString path = dir.filePath(u"code-%1"_s.arg(c.tag));
        ASSERT_EQ(exportAndWait(preview, path), QString());
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray(c.format));
        const QImage image = reader.read();
        ASSERT_EQ(image.size(), QSize(300, 300));
        if (c.recordsDpi) {
            // Files store dots per metre as a whole number, so the dpi comes back slightly off:
            // 300 dpi is 11811.02 dots per metre, stored as 11811, which gives 299.9995.
            EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 300, 0.5);
        }
        // At 300 pixels for 25 modules each module is 12 pixels wide, and the border covers the
        // outer 24. Pixel (1, 1) is therefore background and never part of the code.
        EXPECT_EQ(image.pixelColor(1, 1).alpha() == 0, c.transparent);
        // As a page shows it: over white.
        QImage onWhite(image.size(), QImage::Format_RGB32);
        // Transparent pixels have no colour of their own to scan, so the image is painted over
        // white before it is read.
        onWhite.fill(Qt::white);
        QPainter(&onWhite).drawImage(0, 0, image);
        EXPECT_EQ(QString::fromStdString(test::readQRText(onWhite, 25)), u"Hello"_s);
    }
    // HEIC has no dpi field and Qt cannot read it back; it is written.
    settings.setFileTypeTagType(5);
    EXPECT_EQ(exportAndWait(preview, dir.filePath(u"code.heic"_s)), QString());
    EXPECT_GT(QFileInfo(dir.filePath(u"code.heic"_s)).size(), 0);
    // The choice itself is kept for the types that show it.
    EXPECT_TRUE(settings.transparentBackground());
}

TEST_F(PreviewFixture, AHighDensityScreenGetsDevicePixelsAndEverySizeStaysTheDesigns)
{
    // Matches the size that will be drawn, so a later change of this value can only come from the
    // code under test.
    settings.setResolution(250);
    bind();
    settle();
    ASSERT_EQ(preview.imageView()->image().size(), QSize(250, 250));
    QSignalSpy shown(preview.imageView(), &FileProviderImageView::imageChanged);
    preview.setDisplayScale(2);
    // Drawn at twice the module size, shown at the design's size on the screen.
    EXPECT_EQ(preview.qrDraw().pixelResolution(), 20);
    const QImage image = preview.imageView()->image();
    EXPECT_EQ(image.size(), QSize(500, 500));
    EXPECT_EQ(image.devicePixelRatio(), 2);
    EXPECT_EQ(image.deviceIndependentSize(), QSizeF(250, 250));
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(preview.imageResolutionTextField()->text(), u"250 x 250"_s);
    EXPECT_EQ(preview.drawnSide(), 250);
    EXPECT_EQ(settings.resolution(), 250);

    // A new module size is followed at the screen's scale, and only its own drawing is shown.
    shown.clear();
    // The design's 20 pixels become 40 on the screen, and 25 modules make 1000 device pixels. The
    // label and the export resolution stay in the design's measure, 25 × 20 = 500. One signal
    // means that no image at the old scale was shown in between.
    customization.setPixelSize(20);
    EXPECT_EQ(preview.qrDraw().pixelResolution(), 40);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(preview.imageView()->image().size(), QSize(1000, 1000));
    EXPECT_EQ(preview.imageResolutionTextField()->text(), u"500 x 500"_s);
    EXPECT_EQ(settings.resolution(), 500);

    // Copy, drag and export give the design's pixels.
    preview.copyImage();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(500, 500));
    std::unique_ptr<QMimeData> dragged = preview.mimeDataForImageView(preview.imageView());
    ASSERT_NE(dragged, nullptr);
    ASSERT_EQ(dragged->urls().size(), 1);
    EXPECT_EQ(QImageReader(dragged->urls().constFirst().toLocalFile()).read().size(), QSize(500, 500));
    QTemporaryDir dir;
    // With 0 the drawn size is used, and that has to be the design's 500 and not the 1000 device
    // pixels of the screen.
    settings.setResolution(0);
    ASSERT_EQ(exportAndWait(preview, dir.filePath(u"code.png"_s)), QString());
    EXPECT_EQ(QImageReader(dir.filePath(u"code.png"_s)).read().size(), QSize(500, 500));

    // Still rated from what is shown.
    QSignalSpy verified(&preview, &ImageViewController::verified);
    ASSERT_TRUE(verified.wait(verifyWait));
    EXPECT_EQ(preview.badgeName(), u"qr-code-valid"_s);
    // Going back to scale 1 must redraw as well: 1000 pixels become 500.
    preview.setDisplayScale(1);
    EXPECT_EQ(preview.imageView()->image().size(), QSize(500, 500));
}

TEST_F(PreviewFixture, CopyPutsTheCurrentImageOnTheClipboard)
{
    bind();
    content.setText(u"copy me"_s);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Replaces whatever an earlier test left there, so an image found afterwards can only come
    // from copyImage().
    clipboard->setText(u"before"_s);
    preview.copyImage();
    // Copying brings the waiting text up to date first, so the copied image belongs to the new
    // text and not to the one still on the screen.
    EXPECT_FALSE(preview.isUpdatePending());
    const QImage copied = clipboard->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), preview.imageView()->image().size());
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(PreviewFixture, CopyAndPrintRefuseTextWithoutSymbol)
{
    bind();
    settle();
    content.setText(tooLongText);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A refused copy must leave the clipboard as it was; this text shows whether it did. Copying
    // and printing each raise one alert, with an opening sentence of their own.
    clipboard->setText(u"kept"_s);
    preview.copyImage();
    EXPECT_EQ(clipboard->text(), u"kept"_s);
    preview.printImage();
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_TRUE(alerts[0].startsWith(u"The code could not be copied."_s));
    EXPECT_TRUE(alerts[1].startsWith(u"The code could not be printed."_s));
}

TEST_F(PreviewFixture, DragCarriesTheImageAndAQRCodePngFile)
{
    bind();
    content.setText(u"drag me"_s);
    // The text was changed just before and not yet drawn, so the drag has to bring the code up to
    // date first. The payload offers both the image itself and a file, for targets that take just
    // one of them.
    std::unique_ptr<QMimeData> first = preview.mimeDataForImageView(preview.imageView());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->hasImage());
    ASSERT_EQ(first->urls().size(), 1);
    const QString path = first->urls().constFirst().toLocalFile();
    EXPECT_EQ(QFileInfo(path).fileName(), u"QRCode.png"_s);
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "png");
    EXPECT_EQ(reader.read().size(), preview.imageView()->image().size());

    // A second drag does not overwrite the first one's file.
    std::unique_ptr<QMimeData> second = preview.mimeDataForImageView(preview.imageView());
    ASSERT_EQ(second->urls().size(), 1);
    // Both files have the same name, QRCode.png, so the paths can differ only in their folder.
    EXPECT_NE(second->urls().constFirst().toLocalFile(), path);
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(PreviewFixture, DragWritesTheFileOffTheMainThreadAndHandsOutItsUrlOnceWritten)
{
    bind();
    settle();
    // Holds the writer back so that the test can look at the payload while the file is missing.
    // The writer then calls the real function, so the finished file can be read.
    QSemaphore mayWrite;
    std::atomic<QThread*> writerThread {nullptr};
    preview.setDragFileWriter([&](const QImage& image, const QString& path, QString* error) {
        writerThread = QThread::currentThread();
        mayWrite.acquire();
        return writePngFile(image, path, error);
    });
    std::unique_ptr<QMimeData> payload = preview.mimeDataForImageView(preview.imageView());
    ASSERT_NE(payload, nullptr);
    // Gives access to the path without asking for the URL, which would wait for the writer that is
    // still held.
    auto* dragged = qobject_cast<DraggedFileMimeData*>(payload.get());
    ASSERT_NE(dragged, nullptr);
    EXPECT_TRUE(payload->hasImage());
    // The payload already promises a URL here; the waiting happens when the data itself is asked
    // for.
    EXPECT_TRUE(payload->hasUrls());
    ASSERT_TRUE(QTest::qWaitFor([&] { return writerThread.load() != nullptr; }, 5000));
    EXPECT_NE(writerThread.load(), QThread::currentThread());
    // The drag has begun while the file is still being written.
    EXPECT_FALSE(QFile::exists(dragged->filePath()));

    // Must come before data(), which does not return until the write has ended. The main thread
    // would otherwise wait for a writer that only it can release.
    mayWrite.release();
    // What a drop target asks for: it gets the URL only when the file is there.
    const QByteArray uriList = payload->data(u"text/uri-list"_s);
    // Entries of a URI list end with a carriage return and a line feed.
    EXPECT_EQ(uriList, QUrl::fromLocalFile(dragged->filePath()).toEncoded() + "\r\n");
    QImageReader reader(dragged->filePath());
    EXPECT_EQ(reader.format(), "png");
    EXPECT_EQ(reader.read().size(), preview.imageView()->image().size());
}

TEST_F(PreviewFixture, FailedDragFileOffersNoUrlAndSaysSo)
{
    bind();
    settle();
    preview.setDragFileWriter([](const QImage&, const QString&, QString* error) {
        *error = u"Disk full."_s;
        return false;
    });
    ::testing::internal::CaptureStdout();
    std::unique_ptr<QMimeData> payload = preview.mimeDataForImageView(preview.imageView());
    ASSERT_NE(payload, nullptr);
    // Asking for the URLs waits for the write to fail and then gives an empty list, so a target is
    // never pointed at a missing file. The image stays on offer, since it needs no file.
    EXPECT_TRUE(payload->urls().isEmpty());
    EXPECT_TRUE(payload->data(u"text/uri-list"_s).isEmpty());
    EXPECT_TRUE(payload->hasImage());
    // The report comes back to the main thread through the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "The dragged code could not be written as a file: Disk full.\n");
    // A failed drag file is reported on standard output and raises no alert.
    EXPECT_TRUE(alerts.isEmpty());
}

TEST(DragFileTest, ClosingThePreviewWaitsForAWriteInProgress)
{
    DisplayedContent content;
    content.setText(u"closing"_s);
    // Held by a pointer so that the test can destroy the preview in the middle of a write. The
    // payload is a separate object and is still alive at that point.
    auto preview = std::make_unique<ImageViewController>();
    preview->setModelObjects(&content, nullptr, nullptr);
    QSemaphore started;
    std::atomic<bool> finished {false};
    preview->setDragFileWriter([&](const QImage& image, const QString& path, QString* error) {
        started.release();
        QThread::msleep(200);
        const bool written = writePngFile(image, path, error);
        finished = true;
        return written;
    });
    std::unique_ptr<QMimeData> payload = preview->mimeDataForImageView(preview->imageView());
    ASSERT_NE(payload, nullptr);
    // Read before the preview goes, because the folder of this path is checked afterwards.
    const QString path = qobject_cast<DraggedFileMimeData*>(payload.get())->filePath();
    // Without this the preview could be destroyed before the write had begun. The 200 ms sleep in
    // the writer then leaves time for reset() to run while the write is in progress.
    ASSERT_TRUE(started.tryAcquire(1, 5000));
    preview.reset();
    // The write ended before its folder was removed with the preview.
    EXPECT_TRUE(finished);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath()));
}

TEST_F(PreviewFixture, DragOfTextWithoutSymbolIsRefused)
{
    bind();
    settle();
    content.setText(tooLongText);
    // Null tells the image view not to begin a drag, and the user gets one alert with the reason.
    EXPECT_EQ(preview.mimeDataForImageView(preview.imageView()), nullptr);
    EXPECT_EQ(alerts.size(), 1);
}

TEST(WritePngFileTest, WritesPngAndReportsFailures)
{
    QTemporaryDir dir;
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    QString error;
    EXPECT_TRUE(writePngFile(image, dir.filePath(u"a.png"_s), &error));
    EXPECT_EQ(QImage(dir.filePath(u"a.png"_s)).pixelColor(3, 3), QColor(Qt::red));
    EXPECT_FALSE(writePngFile(image, dir.filePath(u"missing/a.png"_s), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(u"missing/a.png"_s)));
    // Cleared so that the next check sees a message from the null image and not the one left by
    // the missing folder.
    error.clear();
    EXPECT_FALSE(writePngFile(QImage(), dir.filePath(u"b.png"_s), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(u"b.png"_s)));
}

TEST(PrintGeometryTest, TheExportedSizeOnlyEverScaledDownAndCentredInTheMargins)
{
    struct Case
    {
        const char* name;
        QRectF printable;
        int pixels;
        double dpi;
        QRectF target;
    };
    // A page of 7.5 by 10 inches at the 1200 dpi used for all cases.
    const QRectF portrait(0, 0, 9000, 12000);
    // The side is pixels / dpi × 1200, cut down to the shorter side of the area and then centred.
    // At 300 dpi, 500 pixels give 2000, placed at (9000 - 2000) / 2 = 3500 and (12000 - 2000) / 2
    // = 5000. For 2000 pixels at 72 dpi the result would be 33333, so it becomes 9000. An area
    // with an offset adds it: 100 + (9000 - 1200) / 2 = 4000.
    const Case cases[] = {
        // 500 pixels at 72 dpi are 6.94 inches: 8333.3 device pixels at 1200 dpi.
        {"fits", portrait, 500, 72, {4500 - 4166.67, 6000 - 4166.67, 8333.33, 8333.33}},
        {"at 300 dpi", portrait, 500, 300, {3500, 5000, 2000, 2000}},
        {"too wide: scaled down to the width", portrait, 2000, 72, {0, 1500, 9000, 9000}},
        {"landscape: scaled down to the height", {0, 0, 12000, 9000}, 2000, 72, {1500, 0, 9000, 9000}},
        {"never enlarged", portrait, 12, 1200, {4494, 5994, 12, 12}},
        {"no dpi is 72", portrait, 72, 0, {3900, 5400, 1200, 1200}},
        {"offset area", {100, 200, 9000, 12000}, 300, 300, {4000, 5600, 1200, 1200}},
        {"nothing to print", portrait, 0, 72, {}},
    };
    for (const Case& c : cases) {
        const QRectF target = printTargetRect(c.printable, 1200, c.pixels, c.dpi);
        EXPECT_NEAR(target.x(), c.target.x(), 0.01) << c.name;
        EXPECT_NEAR(target.y(), c.target.y(), 0.01) << c.name;
        EXPECT_NEAR(target.width(), c.target.width(), 0.01) << c.name;
        EXPECT_NEAR(target.height(), c.target.height(), 0.01) << c.name;
    }
}

TEST(PrintGeometryTest, TheCodeIsDrawnWithEveryExportedPixelAndAtLeast300AnInch)
{
    // 2 inches at 1200 dpi: 2400 device pixels.
    EXPECT_EQ(printDrawingSide(2400, 1200, 500), 600);   // 300 an inch
    // The larger of the exported pixels and 300 an inch is taken, but never more than the device
    // has. At 72 dpi, 2 inches are only 144 device pixels, which is less than both and therefore
    // wins.
    EXPECT_EQ(printDrawingSide(2400, 1200, 1000), 1000); // every exported pixel
    EXPECT_EQ(printDrawingSide(2400, 1200, 5000), 2400); // no more than the page shows
    EXPECT_EQ(printDrawingSide(144, 72, 500), 144);      // a 72 dpi printer
}

// The page of a printed PDF as pdftoppm renders it at 72 dpi; a null image without pdftoppm.
QImage renderedPage(const QString& pdf)
{
    if (QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty())
        return {};
    QProcess run;
    // The second `pdf` is the root of the output name, to which the tool adds .png. At 72 dpi one
    // pixel is one point, so the page can be measured directly in points.
    run.start(u"pdftoppm"_s, {u"-r"_s, u"72"_s, u"-png"_s, u"-singlefile"_s, pdf, pdf});
    if (!run.waitForFinished(30000) || run.exitCode() != 0)
        return {};
    return QImage(pdf + u".png"_s);
}

// The bounding box of the pixels that are not white.
QRect inkBox(const QImage& page)
{
    // Grey values of 200 and more count as paper, which leaves out the faint edges of smoothed
    // modules. A page without ink gives a null rectangle.
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(PrintTest, APrintedPageHoldsTheCodeAtItsSizeCentredInTheMarginsAndItScans)
{
    if (QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed (poppler-utils)";
    QRGenerator generator;
    generator.setStringToEncode(u"https://example.com/printed"_s);
    QRDraw draw;
    draw.setQRCode(generator.qrCode(), generator.controlPoints(), generator.mainControlPoints());
    // Printing needs the code at sizes not known beforehand, so a snapshot is taken from the
    // drawing and the lambda below renders it at whichever side is asked for.
    const std::optional<RenderSnapshot> snapshot = RenderSnapshot::of(draw);
    ASSERT_TRUE(snapshot.has_value());
    const auto code = [&snapshot](int side) { return snapshot->image(side, 72, false); };

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Uneven margins: left 20, top 30, right and bottom 10 mm.
    printer.setPageMargins(QMarginsF(20, 30, 10, 10), QPageLayout::Millimeter);
    printer.setOutputFileName(dir.filePath(u"code.pdf"_s));
    // 288 pixels at 144 dpi: 2 inches, 144 points.
    ASSERT_TRUE(printCodeOn(printer, 288, 144, code));
    const QImage page = renderedPage(dir.filePath(u"code.pdf"_s));
    ASSERT_EQ(page.size(), QSize(595, 842));
    const QRect ink = inkBox(page);
    // The margins in points are 20 mm = 56.69 on the left and 30 mm = 85.04 at the top. The right
    // and bottom edges lie 10 mm = 28.35 points inside A4, at 566.93 and 813.54. The middle of
    // this area is not the middle of the page, so a code centred on the paper would fail the
    // checks below.
    const double module = 144.0 / snapshot->modules();
    // The dark modules begin two modules into the code's square.
    const QPointF centre((56.69 + 566.93) / 2, (85.04 + 813.54) / 2);
    EXPECT_NEAR(ink.left(), centre.x() - 72 + 2 * module, 1.5);
    EXPECT_NEAR(ink.top(), centre.y() - 72 + 2 * module, 1.5);
    // The ink covers the code without its light border: two modules are missing on each side, four
    // in all.
    EXPECT_NEAR(ink.width(), 144 - 4 * module, 1.5);
    EXPECT_NEAR(ink.height(), 144 - 4 * module, 1.5);
    EXPECT_EQ(test::readQRText(page.copy(ink.adjusted(-20, -20, 20, 20)), snapshot->modules() + 5),
              "https://example.com/printed");

    // Larger than the page: scaled down to the width inside the margins, never beyond them.
    printer.setOutputFileName(dir.filePath(u"large.pdf"_s));
    // At 72 dpi, 4000 pixels would be more than 55 inches. The side becomes the width between the
    // margins, about 510 points, and the code stays centred from top to bottom.
    ASSERT_TRUE(printCodeOn(printer, 4000, 72, code));
    const QRect large = inkBox(renderedPage(dir.filePath(u"large.pdf"_s)));
    const double printable = 566.93 - 56.69;
    const double largeModule = printable / snapshot->modules();
    EXPECT_NEAR(large.left(), 56.69 + 2 * largeModule, 1.5);
    EXPECT_NEAR(large.width(), printable - 4 * largeModule, 1.5);
    EXPECT_NEAR(large.center().y(), centre.y(), 1.5);

    // A code that cannot be rendered makes printing report failure.
    EXPECT_FALSE(printCodeOn(printer, 288, 144, [](int) { return QImage(); }));
}

TEST(SharedPrinterTest, OnePrinterKeepsItsSettings)
{
    // The printer is shared by the whole process, so the margins set here stay in force after this
    // test. That is how the page setup carries over from one print to the next.
    QPrinter& printer = ImageViewController::sharedPrinter();
    printer.setPageMargins(QMarginsF(7, 7, 7, 7), QPageLayout::Millimeter);
    EXPECT_EQ(&ImageViewController::sharedPrinter(), &printer);
    EXPECT_EQ(ImageViewController::sharedPrinter().pageLayout().margins(QPageLayout::Millimeter),
              QMarginsF(7, 7, 7, 7));
}

TEST(PrintImageTest, OpensThePrintPanelWithThePageSetupOnTheWindow)
{
    QWidget window;
    auto* preview = new ImageViewController(&window);
    window.show();
    // No document is bound, but the default text has a code, so printing is not refused. The call
    // returns with the panel open, which is why it can be looked up among the window's children.
    preview->printImage();
    auto* panel = window.findChild<QPrintDialog*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->testOption(QAbstractPrintDialog::PrintShowPageSize));
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    EXPECT_EQ(panel->printer(), &ImageViewController::sharedPrinter());
    // The code goes within the printer's margins.
    EXPECT_FALSE(ImageViewController::sharedPrinter().fullPage());
    // Closes the panel without printing.
    panel->reject();
}

} // namespace
} // namespace wux
