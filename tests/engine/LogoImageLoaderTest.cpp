/*
 * Checks how a logo file turns into a QImage, from the size arithmetic up to whole files. The
 * redraw test demands that redrawPixelSize and redrawImage accept and refuse the same sizes. The
 * loading tests write small files into a temporary folder or take fixtures, pass the path to
 * loadLogoImage and look at the size and a few pixels. A refused file must give a null image
 * together with an error text. The last test also changes TMPDIR for the whole process and puts it
 * back on leaving.
 */
#include "engine/ImageWriters.h"
#include "engine/LogoImageLoader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <optional>

// Found by the test macros through the argument's namespace.
static void PrintTo(const QSize& size, std::ostream* out)
{
    *out << size.width() << " x " << size.height();
}

namespace wux {
namespace {

using namespace Qt::StringLiterals;
using test::fixturePath;

// A copy of a fixture under another name.
QString copyAs(const QTemporaryDir& folder, const QString& fixture, const QString& name)
{
    const QString path = folder.filePath(name);
    // QFile::copy does not overwrite, so a file left under this name would make the copy fail.
    // Removing a name that does not exist does no harm.
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(fixturePath(fixture), path)) << name.toStdString();
    return path;
}

QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    return test::writeFileBytes(folder.filePath(name), bytes);
}

// Wholly opaque only: an edge pixel with alpha 254 already fails, so test points belong well
// inside a shape.
bool isFilled(const QImage& image, QPoint at)
{
    return image.pixelColor(at).alpha() == 255;
}

TEST(RedrawImage, TruncatesEachSideToWholePixels)
{
    QImage source(2, 1, QImage::Format_ARGB32);
    source.setPixelColor(0, 0, Qt::red);
    source.setPixelColor(1, 0, QColor(0, 0, 255, 0));

    struct Case
    {
        double width, height;
        std::optional<QSize> expected;
    };
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // The limit applies after truncation: 16384.9 becomes 16384 and passes, 16385 does not. At the
    // lower end 0.99 becomes 0 and is refused. Not-a-number, infinity and 1e12 have to be caught
    // as doubles, since converting a value outside int's range is undefined.
    const Case cases[] = {
        {2000, 2588.2, QSize(2000, 2588)}, {40.99, 10.5, QSize(40, 10)}, {1, 1, QSize(1, 1)},
        {16384.9, 1, QSize(16384, 1)},     {0.99, 10, std::nullopt},     {0, 0, std::nullopt},
        {-20, 10, std::nullopt},           {16385, 1, std::nullopt},     {nan, 10, std::nullopt},
        {10, infinity, std::nullopt},      {1e12, 1e12, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(redrawPixelSize(c.width, c.height), c.expected) << c.width << " x " << c.height;
        const QImage redrawn = redrawImage(source, c.width, c.height);
        EXPECT_EQ(redrawn.isNull(), !c.expected) << c.width << " x " << c.height;
        if (c.expected) {
            EXPECT_EQ(redrawn.size(), *c.expected);
        }
    }

    // The source fills the whole bitmap, its transparent half replacing what was there.
    const QImage redrawn = redrawImage(source, 40.7, 10);
    // 40.7 is cut to 40 columns, 20 for each source pixel: column 2 lies in the red half and
    // column 37 in the transparent one, both well away from the seam at 20.
    EXPECT_EQ(redrawn.pixelColor(2, 5), QColor(Qt::red));
    EXPECT_EQ(redrawn.pixelColor(37, 5).alpha(), 0);
    EXPECT_TRUE(redrawImage(QImage(), 10, 10).isNull());
}

TEST(LoadLogoImage, RedrawsPdfAndEpsToTheShorterSideAndKeepsBitmaps)
{
    QTemporaryDir folder;
    QImage page(612, 792, QImage::Format_RGB32);
    page.fill(Qt::darkBlue);
    const QString letter = folder.filePath(u"letter.eps"_s);
    // The explicit format wins over the suffix, so this is PNG data under an .eps name.
    ASSERT_TRUE(page.save(letter, "png"));
    // 2000 / 99 × 99 is a hair below 2000.
    const QString narrow = folder.filePath(u"narrow.pdf"_s);
    // Truncating the bare product for the width would give 1999 where 2000 is expected. The height
    // is 200 × 2000 / 99 = 4040.4, cut to 4040.
    ASSERT_TRUE(page.copy(0, 0, 99, 200).save(narrow, "png"));
    struct Case
    {
        QString path;
        QSize expected;
        // A point of the filled left half and one of the empty right half, when the page has them.
        std::optional<QPoint> filled, empty;
    };
    // A redraw brings the shorter side to 2000, up or down: 100 × 50 is scaled by 40, 4000 × 3000
    // by two thirds. The points are in pixels of the result.
    const Case cases[] = {
        {fixturePath(u"logos/page-100x50.pdf"_s), {4000, 2000}, QPoint(1000, 1000), QPoint(3000, 1000)},
        // 2666.67 truncated.
        {fixturePath(u"logos/page-4000x3000.pdf"_s), {2666, 2000}, QPoint(600, 1000), QPoint(2000, 1000)},
        {fixturePath(u"logos/page-100x50.eps"_s), {4000, 2000}, QPoint(1000, 1000), std::nullopt},
        {fixturePath(u"logos/opaque.png"_s), {16, 16}, QPoint(8, 8), std::nullopt},
        {fixturePath(u"logos/wide.png"_s), {32, 16}, QPoint(30, 8), std::nullopt},
        // The extension decides, not the content: a bitmap named .pdf is redrawn too ...
        {copyAs(folder, u"logos/wide.png"_s, u"wide.pdf"_s), {4000, 2000}, QPoint(3900, 1000), std::nullopt},
        // A letter page: 2000 × 2588.2.
        {letter, {2000, 2588}, QPoint(1000, 2500), std::nullopt},
        {narrow, {2000, 4040}, QPoint(1000, 4000), std::nullopt},
        // ... and a page whose extension is not written exactly "pdf" or "eps" keeps its own size.
        {copyAs(folder, u"logos/page-100x50.pdf"_s, u"page.PDF"_s), {100, 50}, QPoint(25, 25), QPoint(75, 25)},
        {copyAs(folder, u"logos/page-100x50.eps"_s, u"page.Eps"_s), {100, 50}, QPoint(25, 25), std::nullopt},
        {copyAs(folder, u"logos/page-100x50.pdf"_s, u"page"_s), {100, 50}, QPoint(25, 25), QPoint(75, 25)},
        // A PNG named as text is read by its content.
        {copyAs(folder, u"logos/opaque.png"_s, u"opaque.txt"_s), {16, 16}, QPoint(8, 8), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString error;
        const QImage image = loadLogoImage(c.path, &error);
        ASSERT_FALSE(image.isNull()) << error.toStdString();
        EXPECT_EQ(image.size(), c.expected);
        if (c.filled) {
            EXPECT_TRUE(isFilled(image, *c.filled));
        }
        if (c.empty) {
            EXPECT_EQ(image.pixelColor(*c.empty).alpha(), 0) << "a PDF page is drawn without paper";
        }
    }
}

TEST(LoadLogoImage, DecodesHeic)
{
    QTemporaryDir folder;
    QImage picture(48, 32, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 200));
    const EncodedImage heic = heicData(picture, {});
    ASSERT_TRUE(heic.ok()) << heic.error.toStdString();
    // The bytes are the same under each name: neither an upper-case suffix nor a wrong .png may
    // keep the content from being recognised.
    for (const QString& name : {u"logo.heic"_s, u"logo.HEIC"_s, u"logo.png"_s}) {
        const QImage image = loadLogoImage(writeFile(folder, name, heic.data));
        ASSERT_EQ(image.size(), QSize(48, 32)) << name.toStdString();
        const QColor middle = image.pixelColor(24, 16);
        EXPECT_NEAR(middle.blue(), 200, 8);
        EXPECT_NEAR(middle.red(), 40, 8);
    }
}

TEST(LoadLogoImage, PhotosStandAsTheirOrientationSays)
{
    QTemporaryDir folder;
    QImage photo(40, 20, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    QImageWriter writer(folder.filePath(u"turned.jpg"_s), "jpeg");
    // The JPEG writer records the turn as orientation metadata and leaves the pixels at 40 × 20,
    // so a loader that ignored the metadata would return the sides unswapped.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(photo));
    EXPECT_EQ(loadLogoImage(writer.fileName()).size(), QSize(20, 40));
}

TEST(LoadLogoImage, RefusesWhatIsNoUsableLogo)
{
    QTemporaryDir folder;
    const QString tooWide = folder.filePath(u"too-wide.png"_s);
    // One pixel past the limit is the narrowest picture that must be refused; a height of 1 keeps
    // it small.
    QImage strip(largestLogoSide + 1, 1, QImage::Format_Grayscale8);
    strip.fill(0);
    ASSERT_TRUE(strip.save(tooWide));
    // A page of 100 × 0 points.
    const QString flatPdf = writeFile(
        folder, u"flat.pdf"_s,
        test::readFixture(u"logos/page-100x50.pdf"_s).replace("/MediaBox [ 0 0 100 50 ]", "/MediaBox [ 0 0 100  0 ]"));
    // Its redraw would be 200000 pixels wide.
    const QString thinEps = writeFile(folder, u"thin.eps"_s,
                                      "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 1\n%%EndComments\n"
                                      "0 0 100 1 rectfill\nshowpage\n");
    // The flat PDF swaps 50 for a space and 0, which keeps the byte count and so the offsets in
    // the file's cross-reference table; only the page height changes. The thin EPS has a shorter
    // side of 1, hence a scale of 2000 and a width of 100 × 2000. The last two paths are a file
    // that does not exist and a folder.
    const QString paths[] = {
        fixturePath(u"logos/truncated.png"_s),
        fixturePath(u"logos/html.svg"_s),
        writeFile(folder, u"notes.txt"_s, "just some text\n"),
        writeFile(folder, u"empty.png"_s, {}),
        writeFile(folder, u"broken.pdf"_s, "%PDF-1.4\nnothing else"),
        writeFile(folder, u"broken.eps"_s, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n(unclosed"),
        tooWide,
        flatPdf,
        thinEps,
        folder.filePath(u"missing.png"_s),
        folder.path(),
    };
    for (const QString& path : paths) {
        QString error;
        EXPECT_TRUE(loadLogoImage(path, &error).isNull()) << path.toStdString();
        EXPECT_FALSE(error.isEmpty()) << path.toStdString();
    }
}

TEST(LoadLogoImage, PostScriptRunsInSafeMode)
{
    // Ghostscript lets files be read and written in the temporary folder ($TMPDIR), wherever the
    // checkout lies; a private one keeps both the probe and the fixture outside it.
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QByteArray oldTemporary = qgetenv("TMPDIR");
    // qgetenv gives an empty array both for an unset variable and for an empty one, so this flag
    // is needed to restore the right state.
    const bool hadTemporary = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    // Runs on a failed ASSERT too, which returns early. Being declared after the temporary folder,
    // it is destroyed first, so TMPDIR is restored before that folder is removed.
    const auto restore = qScopeGuard([&] {
        if (hadTemporary)
            qputenv("TMPDIR", oldTemporary);
        else
            qunsetenv("TMPDIR");
    });
    // Created under the working directory, because the default place would be the new TMPDIR,
    // where writing is allowed.
    QTemporaryDir folder(QDir::current().filePath(u"safe-mode-XXXXXX"_s));
    ASSERT_TRUE(folder.isValid());
    const QString probe = folder.filePath(u"written-by-postscript"_s);
    // Red unless the file of another logo could be read; each refusal is caught, so the page is drawn.
    const QByteArray eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n%%EndComments\n"
                           "{ (" +
        QFile::encodeName(probe) +
        ") (w) file dup (owned) writestring closefile } stopped pop\n"
        "1 0 0 setrgbcolor\n"
        "{ (" +
        QFile::encodeName(fixturePath(u"logos/opaque.png"_s)) +
        ") (r) file closefile 0 0 1 setrgbcolor } stopped pop\n"
        "0 0 10 10 rectfill\nshowpage\n";
    const QImage image = loadLogoImage(writeFile(folder, u"probe.eps"_s, eps));
    ASSERT_EQ(image.size(), QSize(2000, 2000));
    // Red is set before the read is tried and blue only after it has succeeded, so the colour of
    // the centre tells which way it went.
    EXPECT_EQ(image.pixelColor(1000, 1000), QColor(Qt::red)) << "Ghostscript must refuse to read other files";
    EXPECT_FALSE(QFile::exists(probe)) << "Ghostscript must refuse to write files";
}

} // namespace
} // namespace wux
