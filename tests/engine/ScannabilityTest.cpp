// The rating of whole designs, held against readers nobody here wrote. Each design is drawn as the
// preview draws it (10 px a module unless it says otherwise), rated as the preview rates it, and
// exported as PNG at its drawn size and at 600 px, as SVG rendered by librsvg at 617 px (a scale that
// is no whole number) and as PDF rendered by poppler at 150 dpi; zbar, ZXing-cpp and ZXing Java read
// the files. The expected ratings were decided by those reads.

// Before ZXing's headers, whose error macros clash with zbar's C++ wrapper.
#include <zbar.h>

#include "ExportTestSupport.h"
#include "OutsideReaders.h"
#include "SvgRenderSupport.h"
#include "document/AllignmentPatterns.h"
#include "document/Customization.h"
#include "document/ExportSettings.h"
#include "document/Fill.h"
#include "document/Shadow.h"
#include "engine/ImageDecoder.h"
#include "engine/QRDraw.h"
#include "engine/QRGenerator.h"
#include "engine/RandomSource.h"

#include <gtest/gtest.h>

#include <poppler-qt6.h>

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace wux;
using namespace wux::test;

namespace {

const QString shortUrl = QStringLiteral("https://example.com");
// A version 11 symbol.
const QString longUrl = QStringLiteral("https://example.com/") + QString(280, u'y');

struct DesignCase
{
    std::string name;
    std::function<void(Customization&)> apply;
    unsigned rating;
    QString text = shortUrl;
};

Color hex(const char* text)
{
    return Color::fromHexString(QString::fromLatin1(text));
}

std::vector<DesignCase> designCases()
{
    // Pixel styles: 1, 6, 7 and the stripes 10 to 13 leave gaps between the modules that no reader
    // bridges; chained (2), hearts (3) and eggs (4) are read by zbar only, and the hearts fail the
    // sharpened check.
    const unsigned pixelStyleRatings[] = {100, 0, 25, 0, 25, 100, 0, 0, 100, 100, 0, 0, 0, 0};
    // Finder styles 1 to 9: 8 is read by zbar alone and fails the sharpened check, 9 is read by ZXing
    // alone.
    const unsigned finderStyleRatings[] = {100, 100, 100, 100, 100, 100, 100, 0, 25};
    std::vector<DesignCase> cases;
    for (int style = 0; style < 14; ++style) {
        cases.push_back({"pixel style " + std::to_string(style),
                         [style](Customization& c) { c.setPixelStyleType(style); }, pixelStyleRatings[style]});
    }
    for (int style = 1; style <= 9; ++style) {
        cases.push_back({"finder style " + std::to_string(style),
                         [style](Customization& c) { c.allignmentPatterns()->setStyleType(style); },
                         finderStyleRatings[style - 1]});
    }
    cases.push_back(
        {"finder style 6, version 11", [](Customization& c) { c.allignmentPatterns()->setStyleType(6); }, 25, longUrl});
    cases.push_back({"version 11", [](Customization&) {}, 100, longUrl});
    cases.push_back({"pixel size 4", [](Customization& c) { c.setPixelSize(4); }, 100});
    cases.push_back({"yellow on white", [](Customization& c) { c.pixelFill()->setColor1(hex("#ffd600")); }, 25});
    cases.push_back({"#999 grey on white", [](Customization& c) { c.pixelFill()->setColor1(hex("#999999")); }, 25});
    cases.push_back({"blue on light blue",
                     [](Customization& c) {
                         c.pixelFill()->setColor1(hex("#4080ff"));
                         c.backgroundFill()->setColor1(hex("#b4d2ff"));
                     },
                     25});
    cases.push_back({"dark blue on light blue",
                     [](Customization& c) {
                         c.pixelFill()->setColor1(hex("#0000ff"));
                         c.backgroundFill()->setColor1(hex("#add8e6"));
                     },
                     100});
    cases.push_back({"inner and outer shadow on a gradient",
                     [](Customization& c) {
                         c.backgroundFill()->setStyleType(1);
                         c.backgroundFill()->setColor2(hex("#8080ff"));
                         c.innerShadow()->setIsUsed(true);
                         c.innerShadow()->setLength(2.5f);
                         c.outerShadow()->setIsUsed(true);
                     },
                     25});
    return cases;
}

// The first page at 150 dpi on white paper.
QImage renderPdf(const QString& path)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(readBytes(path));
    if (!document || document->numPages() < 1)
        return {};
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setPaperColor(Qt::white);
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    return page ? page->renderToImage(150, 150) : QImage();
}

// What each reader made of the exported files of one design.
struct Reads
{
    std::string name;
    unsigned rating = 0;
    unsigned expected = 0;
    std::string text;
    QStringList files;
    std::map<QString, std::string> zbar;
    std::map<QString, std::string> zxing;

    bool readBy(const std::map<QString, std::string>& reader, const QString& file) const
    {
        const auto found = reader.find(file);
        return found != reader.end() && found->second == text;
    }
};

} // namespace

TEST(ScannabilityTest, RatingsAgreeWithOutsideReadersOfTheExports)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<Reads> designs;
    QStringList allFiles;
    int index = 0;
    for (const DesignCase& design : designCases()) {
        Customization customization;
        design.apply(customization);
        QRGenerator generator;
        generator.setQrErrorLevel(int(customization.errorCorrectionLevelType()));
        generator.setStringToEncode(design.text);
        ASSERT_NE(generator.qrCode(), nullptr) << design.name;
        QRDraw draw;
        DefaultRandomSource random(11);
        draw.setRandomSource(&random);
        draw.setSeasonalSeedSource([] { return 7u; });
        draw.setCustomization(&customization);
        draw.setQRCode(generator.qrCode(), generator.controlPoints(), generator.mainControlPoints());
        const QImage preview = draw.qrFinalImage();
        ASSERT_FALSE(preview.isNull()) << design.name;

        Reads reads;
        reads.name = design.name;
        reads.expected = design.rating;
        reads.text = design.text.toStdString();
        const QVariantMap params {
            {QStringLiteral("modulesCount"), generator.qrCode()->width + 4},
            {QStringLiteral("pixelStyle"), customization.pixelStyleType()},
            {QStringLiteral("controlPointsStyle"), customization.allignmentPatterns()->colorOverrideType()},
        };
        reads.rating = ImageDecoder::scanningChanceOfImage(preview, params);

        // The drawn size (what the export proposes), the size the readers were first tried at, and the
        // vector files as a viewer shows them.
        const auto add = [&](const QString& file, const QImage& image) {
            ASSERT_FALSE(image.isNull()) << design.name << ": " << file.toStdString();
            ASSERT_TRUE(image.save(file)) << design.name;
            reads.files << file;
            reads.zbar[file] = zbarText(image);
            reads.zxing[file] = zxingText(image);
        };
        const QString stem = dir.filePath(QStringLiteral("design-%1").arg(index));
        ExportSettings settings;
        QString error;
        for (const int side : {0, 600}) {
            settings.setResolution(side);
            const QString file = stem + QStringLiteral("-%1.png").arg(side);
            ASSERT_TRUE(draw.saveTo(file, QStringLiteral("png"), settings, &error)) << error.toStdString();
            add(file, QImage(file));
        }
        ASSERT_TRUE(draw.saveTo(stem + QStringLiteral(".svg"), QStringLiteral("svg"), settings, &error))
            << error.toStdString();
        add(stem + QStringLiteral("-svg.png"), renderWithLibrsvg(readBytes(stem + QStringLiteral(".svg")), 617));
        ASSERT_TRUE(draw.saveTo(stem + QStringLiteral(".pdf"), QStringLiteral("pdf"), settings, &error))
            << error.toStdString();
        add(stem + QStringLiteral("-pdf.png"), renderPdf(stem + QStringLiteral(".pdf")));
        allFiles += reads.files;
        designs.push_back(std::move(reads));
        ++index;
    }

    // One run of the Java reader for all files; without it the two others decide alone.
    const bool withJava = javaReaderAvailable();
    const std::map<QString, std::string> java = withJava ? javaTexts(allFiles) : std::map<QString, std::string>();
    if (!withJava)
        std::printf("ZXing Java is not installed: read by zbar and ZXing-cpp only\n");

    for (const Reads& reads : designs) {
        SCOPED_TRACE(reads.name);
        std::string seen;
        bool allRead = true;
        bool anyRead = false;
        bool bothDecodersReadAll = true;
        for (const QString& file : reads.files) {
            const bool zbar = reads.readBy(reads.zbar, file);
            const bool zxing = reads.readBy(reads.zxing, file);
            const bool javaRead = withJava && reads.readBy(java, file);
            allRead = allRead && zbar && zxing && (javaRead || !withJava);
            anyRead = anyRead || zbar || zxing || javaRead;
            bothDecodersReadAll = bothDecodersReadAll && zbar && zxing;
            seen += " " + file.section(u'/', -1).toStdString() + ": zbar " + (zbar ? "yes" : "no") + ", ZXing-cpp " +
                (zxing ? "yes" : "no") + ", ZXing Java " + (withJava ? (javaRead ? "yes" : "no") : "absent") + ";";
        }
        SCOPED_TRACE("read:" + seen);
        EXPECT_EQ(reads.rating, reads.expected);
        // A code rated 100 reads in every reader in every file; one that no reader reads is never 100.
        EXPECT_TRUE(reads.rating != 100 || allRead) << "rated 100, but a reader fails";
        EXPECT_TRUE(anyRead || reads.rating != 100) << "rated 100, but no reader reads it";
        // One that both decoders read in every file is never rated 0; a 25 is a code some reader reads.
        EXPECT_TRUE(!bothDecodersReadAll || reads.rating != 0) << "rated 0, but both decoders read it";
        EXPECT_TRUE(reads.rating != 25 || anyRead) << "rated 25, but no reader reads it";
    }
}
