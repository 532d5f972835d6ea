/*
 * Saves designs to disk and reads them into a fresh document, to prove that what was set, undone
 * or imported survives the file. Most tests change the logo, end the event loop turn to close the
 * undo step, and compare the logo of the reopened document. The others push sizes to their limits:
 * a large photograph, a file too big to be read again, and a large project in the older format.
 * The files live in a temporary folder that goes away with the fixture.
 */
#include "document/Document.h"

#include "document/DocumentWindowController.h"
#include "document/Logo.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wux {
namespace {

using test::fileBytes;

// Runs one of the committed fixture scripts; the large files are made at test time, never stored.
void runFixtureScript(const QString& script, const QStringList& arguments)
{
    // A failed assertion leaves only this function, not the test that called it. The callers
    // therefore check the size of the image or file they get before they go on.
    const QString python = QStandardPaths::findExecutable(u"python3"_s);
    ASSERT_FALSE(python.isEmpty()) << "python3 is needed to make the large fixtures";
    QProcess process;
    process.start(python, QStringList {test::fixturePath(script)} + arguments);
    ASSERT_TRUE(process.waitForFinished(120000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

QImage loadImage(const QString& path)
{
    QImageReader reader(path);
    // The limit is in megabytes. An image of 8200 by 5500 pixels takes about 172 MiB at 4 bytes a
    // pixel and about 344 MiB at 8, and both fit.
    reader.setAllocationLimit(1024);
    return reader.read();
}

QImage noise(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    // The fixed seed gives the same pixels in each run, so the size of the saved file does not
    // vary by chance.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        // One quint32 is written for each pixel, so the format passed in must have 32 bits a
        // pixel; a smaller one would be written past the end of its line.
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = random.generate();
    }
    return image;
}

class DocumentRoundTrip : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        document.setAutosaveFolder(dir.filePath(u"Autosave"_s));
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Saves the document and reads the file into a new document, as reopening it does.
    std::unique_ptr<Document> saveAndReopen(const QString& name)
    {
        // Only one capture of standard output can be open at a time, so a test must close its own
        // before it calls this helper.
        testing::internal::CaptureStdout();
        DocumentError error;
        const bool saved = document.saveToFile(path(name), &error);
        auto reopened = std::make_unique<Document>();
        // The read is skipped when the save failed. Both results are checked after the capture has
        // ended, and with EXPECT, because ASSERT cannot be used in a function that returns a
        // value.
        const bool read = saved && reopened->readFromFile(path(name));
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(saved) << error.details.toStdString();
        EXPECT_TRUE(read);
        return reopened;
    }

    // Looked up at each call rather than stored, so that the tests get the logo of the model the
    // document has now.
    Logo* logo() const { return document.model()->customization()->logo(); }

    QUrl writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The file is closed, and its bytes flushed, when the local QFile goes out of scope on
        // return, so the address is ready to be read by the caller.
        return QUrl::fromLocalFile(file.fileName());
    }

    QTemporaryDir dir;
    Document document;
};

const QByteArray kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)";

QImage solid(QRgb rgb)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(rgb);
    return image;
}

Logo* reopenedLogo(const std::unique_ptr<Document>& reopened)
{
    // The pointer is good only as long as the reopened document. Given a temporary document, use
    // the logo within the same expression and do not keep it.
    return reopened->model()->customization()->logo();
}

// The image, its address and its SVG source come back together, and the saved file agrees.
TEST_F(DocumentRoundTrip, UndoingTheRemovalOfAnSvgLogoBringsBackItsSource)
{
    logo()->setImage(solid(qRgb(200, 0, 0)), writeFile(u"logo.svg"_s, kSvg));
    // Closes the setting of the logo as its own undo step, so that the undo further down takes
    // back the removal alone.
    test::endEventLoopTurn();
    EXPECT_EQ(reopenedLogo(saveAndReopen(u"1.wux"_s))->svgDocument().xmlData(), kSvg);

    logo()->removeImage();
    test::endEventLoopTurn();
    {
        auto reopened = saveAndReopen(u"2.wux"_s);
        EXPECT_TRUE(reopenedLogo(reopened)->image().isNull());
        EXPECT_TRUE(reopenedLogo(reopened)->svgDocument().isNull());
    }

    document.undoManager()->undo();
    auto reopened = saveAndReopen(u"3.wux"_s);
    EXPECT_EQ(reopenedLogo(reopened)->image().pixel(0, 0), qRgb(200, 0, 0));
    EXPECT_EQ(reopenedLogo(reopened)->svgDocument().xmlData(), kSvg) << "the next save keeps the SVG source";
}

TEST_F(DocumentRoundTrip, UndoingAnSvgLogoAddedOverAPngLogoBringsBackThePngAlone)
{
    // The bytes are no PNG data: the pixels come from the image argument, and this address must
    // not lead to an SVG source.
    logo()->setImage(solid(qRgb(0, 0, 200)), writeFile(u"logo.png"_s, "not read"));
    test::endEventLoopTurn();
    EXPECT_TRUE(reopenedLogo(saveAndReopen(u"1.wux"_s))->svgDocument().isNull());

    logo()->setImage(solid(qRgb(200, 0, 0)), writeFile(u"logo.svg"_s, kSvg));
    test::endEventLoopTurn();
    EXPECT_EQ(reopenedLogo(saveAndReopen(u"2.wux"_s))->svgDocument().xmlData(), kSvg);

    // Takes back one step, so the image, its address and the missing source must return together
    // to what they were before the SVG logo.
    document.undoManager()->undo();
    auto reopened = saveAndReopen(u"3.wux"_s);
    EXPECT_EQ(reopenedLogo(reopened)->image().pixel(0, 0), qRgb(0, 0, 200));
    EXPECT_TRUE(reopenedLogo(reopened)->svgDocument().isNull()) << "the PNG image is never paired with the SVG source";

    document.undoManager()->redo();
    EXPECT_EQ(reopenedLogo(saveAndReopen(u"4.wux"_s))->svgDocument().xmlData(), kSvg);
}

// A photograph of 45 megapixels stored whole would make a file over the read limit, which autosave
// would then put in place of the user's good file.
TEST_F(DocumentRoundTrip, APhotoLogoOfFortyFiveMegapixelsStillReopens)
{
    const QString photo = path(u"photo.png"_s);
    runFixtureScript(u"logos/make_large_logo.py"_s, {photo, u"8200"_s, u"5500"_s});
    const QImage image = loadImage(photo);
    ASSERT_EQ(image.size(), QSize(8200, 5500));

    logo()->setImage(image, QUrl::fromLocalFile(photo));
    // The longer side is cut to the maximum and the other keeps the ratio: with a side of 4096 the
    // height is 4096 * 5500 / 8200 = 2747.3, which gives 2747.
    EXPECT_EQ(logo()->image().size(), QSize(Logo::maximumImageSide, 2747));
    auto reopened = saveAndReopen(u"photo.wux"_s);
    EXPECT_LE(QFile(path(u"photo.wux"_s)).size(), Document::maximumFileSize);
    EXPECT_EQ(reopenedLogo(reopened)->image().size(), QSize(Logo::maximumImageSide, 2747));
}

TEST_F(DocumentRoundTrip, AWriteOverTheReadLimitIsRefusedAndTheFileStaysAsItWas)
{
    const QString file = path(u"design.wux"_s);
    document.model()->plain()->setText(u"kept"_s);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(document.saveToFile(file));
    testing::internal::GetCapturedStdout();
    const QByteArray good = fileBytes(file);

    // Pixels that no compression shrinks, and an SVG source beside them: together over the limit.
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><!--)";
    // The filler sits inside an XML comment, so the source stays well formed while it adds 50 MiB.
    // The noise image beside it holds 4096 * 4096 * 4 bytes, which is 64 MiB before encoding.
    svg += QByteArray(50 * 1024 * 1024, 'x');
    svg += "--></svg>";
    logo()->setImage(noise(4096, 4096, QImage::Format_ARGB32), writeFile(u"big.svg"_s, svg));
    test::endEventLoopTurn();
    // Makes sure that the source was taken in; without it the file might fit the limit and the
    // refusal would not be tested.
    ASSERT_FALSE(logo()->svgDocument().isNull());

    DocumentError error;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(document.saveToFile(file, &error));
    // Encoding alone refuses as well, so the limit does not depend on going through a file.
    EXPECT_FALSE(document.write().has_value());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(error.code, DocumentErrorCode::CannotWrite);
    EXPECT_FALSE(error.details.isEmpty()) << "the alert says why";
    EXPECT_EQ(fileBytes(file), good);
    // The refused save must not count as a save, or the user could close the document and lose the
    // logo.
    EXPECT_TRUE(document.isDocumentEdited());
}

TEST_F(DocumentRoundTrip, AnOlderProjectOfEightyMiBOpensAndSavesAsADocument)
{
    const QString project = path(u"large.qrproject"_s);
    runFixtureScript(u"oldprojects/make_oldprojects.py"_s, {u"--large"_s, project, u"80"_s});
    // Guards the test itself: a smaller fixture would open without showing anything about large
    // projects.
    ASSERT_GT(QFile(project).size(), 80 * 1024 * 1024);

    testing::internal::CaptureStdout();
    const bool opened = document.readFromFile(project);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(document.wasImported());
    EXPECT_EQ(document.model()->phone()->callingId(), u"+49 30 1234567"_s);
    // The imported logo is brought down to the same side limit as one set by hand, which lets the
    // converted document be saved and read again below.
    EXPECT_EQ(logo()->image().width(), Logo::maximumImageSide);

    auto reopened = saveAndReopen(u"converted.wux"_s);
    EXPECT_EQ(reopenedLogo(reopened)->image().width(), Logo::maximumImageSide);
    EXPECT_EQ(reopened->model()->phone()->callingId(), u"+49 30 1234567"_s);
}

} // namespace
} // namespace wux
