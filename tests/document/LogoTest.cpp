/*
 * Checks how a logo behaves as an undoable part of a document and how it travels through its saved
 * JSON form. The undo tests set values on a Logo attached to a test document, end the event loop
 * turn, then count steps and go back and forth. The storage tests build a JSON record, decode it,
 * encode the result and compare bytes or text. Tests that need real files use a fixture with a
 * temporary folder, because setImage takes the SVG text from the file its URL names. The remaining
 * tests try the SVG parser by itself, on text it must accept or refuse and at its size limit.
 */
#include "DesignTestSupport.h"
#include "platform/JsonRecord.h"
#include "document/Logo.h"
#include "document/SvgDocument.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace wux;
using wux::test::endEventLoopTurn;

namespace {

// An SVG file with the parts a careless writer would change: the declaration, CDATA, a comment,
// runs of white space, non-ASCII text and no line break at the end.
const QByteArray kSvg = QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
  <style><![CDATA[ rect { fill: #f00; } /* <not markup> */ ]]></style>
  <!-- Grüße, 日本 -->
  <rect   width="10"
          height="10"/>
	<text>  two  spaces  </text>
</svg>)");

// Pixels of different colours, one half transparent, so a lost channel or a swapped order shows.
QImage sampleImage()
{
    // ARGB32 stores colours not multiplied by alpha, so the half transparent pixel (10, 20, 30,
    // 128) is held exactly. A premultiplied format would round its colours, and the comparisons
    // for equality would no longer be exact.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 255, 0, 255));
    image.setPixel(2, 0, qRgba(0, 0, 255, 255));
    image.setPixel(0, 1, qRgba(10, 20, 30, 128));
    image.setPixel(1, 1, qRgba(0, 0, 0, 0));
    image.setPixel(2, 1, qRgba(255, 255, 255, 255));
    return image;
}

QImage otherImage()
{
    // Differs from the sample in size as well as in colour, 2x2 against 3x2, so a test that swaps
    // one for the other cannot pass by accident.
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(qRgba(1, 2, 3, 255));
    return image;
}

// PNG loses no pixels and keeps alpha, so an image read back from these bytes can be compared with
// its source for equality.
QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Base64 consists of ASCII characters alone, so the Latin-1 conversion loses nothing.
QString base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// Decodes the record that `json` holds, as a document read does.
std::unique_ptr<Logo> decodeObject(const QJsonObject& json, QString* error = nullptr)
{
    // The record carries the message of a failed read, so it has to outlive the decode call. The
    // error is copied out here because the record goes away when the helper returns; a failed read
    // gives the caller a null pointer.
    JsonRecord record(json);
    auto logo = Logo::decode(record);
    if (error)
        *error = record.error();
    return logo;
}

// Writes the logo as document text and reads it back from that text.
std::unique_ptr<Logo> saveAndRead(const Logo& logo)
{
    // The way through real text matters: it shows what a file would bring back, not just what the
    // JSON objects hold in memory. Text that did not parse would give an empty object and so a
    // logo with initial values, which the callers' value checks would catch.
    return decodeObject(QJsonDocument::fromJson(test::jsonText(logo.encode())).object());
}

// QImage counts two images as different when their formats differ, even if the pixels look the
// same. A reader may choose another format than the one written, so both sides are brought to
// ARGB32 before they are compared.
QImage argb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Googletest builds a new fixture for each test, so every test starts with an empty folder and an
// undo stack of its own. The folder and its files are deleted with m_dir. Logos are locals of the
// test bodies and so are destroyed before m_doc.
class LogoFiles : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // usable folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Opening for writing truncates a file of the same name. The bytes are complete on disk once
    // this returns, since the local QFile closes in its destructor. The check is an EXPECT because
    // ASSERT needs a function that returns void.
    QUrl write(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }

    // Only builds the address; nothing is created, so the URL names a file that does not exist.
    QUrl missing(const QString& name) const { return QUrl::fromLocalFile(m_dir.filePath(name)); }

    QTemporaryDir m_dir;
    test::TestDocument m_doc;
};

} // namespace

TEST(Logo, NewLogoHasItsInitialValues)
{
    Logo logo;
    // These numbers are also what a read must supply for keys that are missing or null, so a
    // changed default shows up in the decoding tests as well.
    EXPECT_EQ(logo.size(), 60);
    EXPECT_EQ(logo.border(), 0);
    EXPECT_EQ(logo.overlayLayoutType(), 0);
    EXPECT_TRUE(logo.image().isNull());
    EXPECT_TRUE(logo.imageUrl().isEmpty());
    EXPECT_TRUE(logo.svgDocument().isNull());
    EXPECT_EQ(logo.document(), nullptr);
}

TEST_F(LogoFiles, AddingAnSvgFileIsOneStepWhoseUndoTakesBackImageUrlAndDocument)
{
    // The file has to exist before setImage is called, because the SVG text is taken from it
    // there.
    const QUrl url = write(QStringLiteral("logo.svg"), kSvg);
    Logo logo;
    logo.setDocument(&m_doc);
    QSignalSpy svgChanged(&logo, &Logo::svgDocumentChanged);

    logo.setImage(sampleImage(), url);
    // Steps are counted once the turn has ended. Tests that want two separate steps end the turn
    // between the two edits.
    endEventLoopTurn();

    EXPECT_EQ(logo.image(), sampleImage());
    EXPECT_EQ(logo.imageUrl(), url);
    EXPECT_EQ(logo.svgDocument().xmlData(), kSvg);
    // One signal for the whole change, although image, address and SVG document were set together.
    // The undo below adds exactly one more, which gives the count of 2.
    EXPECT_EQ(svgChanged.count(), 1);
    EXPECT_EQ(m_doc.undo()->undoCount(), 1);
    EXPECT_EQ(m_doc.undo()->undoMenuItemTitle(), QStringLiteral("Undo Add Logo Image"));

    m_doc.undo()->undo();
    EXPECT_TRUE(logo.image().isNull()) << "a first logo goes back to no image";
    EXPECT_TRUE(logo.svgDocument().isNull()) << "the image, its address and its SVG are one value";
    EXPECT_TRUE(logo.imageUrl().isEmpty());
    EXPECT_EQ(svgChanged.count(), 2);
    EXPECT_FALSE(m_doc.undo()->canUndo());

    m_doc.undo()->redo();
    EXPECT_EQ(logo.image(), sampleImage());
    EXPECT_EQ(logo.svgDocument().xmlData(), kSvg);
    EXPECT_EQ(logo.imageUrl(), url);
}

TEST_F(LogoFiles, OnlyAReadableFileWithTheLowerCaseSvgExtensionGivesADocument)
{
    const QUrl svgUrl = write(QStringLiteral("first.svg"), kSvg);
    // Each case pairs a URL that must give no SVG document with the words printed when the check
    // fails.
    struct Case
    {
        const char* what;
        QUrl url;
    };
    // The extension is compared with regard to case, so "SVG" and "Svg" do not count. On a file
    // system that ignores case these two names are the same file, which changes nothing because
    // both hold the same bytes. The later cases have the right extension but content that cannot
    // be read or parsed, or no local file behind the URL.
    const Case cases[] = {
        {"extension in capitals", write(QStringLiteral("logo.SVG"), kSvg)},
        {"mixed case", write(QStringLiteral("logo.Svg"), kSvg)},
        {"a PNG file after an SVG logo", write(QStringLiteral("logo.png"), pngBytes(sampleImage()))},
        {"SVG text under another extension", write(QStringLiteral("logo.svg.txt"), kSvg)},
        {"not well-formed XML", write(QStringLiteral("broken.svg"), "<svg><g></svg>")},
        {"an empty file", write(QStringLiteral("empty.svg"), {})},
        {"a file that is not there", missing(QStringLiteral("gone.svg"))},
        {"a URL that is no local file", QUrl(QStringLiteral("https://example.com/logo.svg"))},
    };
    for (const Case& c : cases) {
        Logo logo;
        logo.setDocument(&m_doc);
        // Every case starts from a logo that already has a document. Without it, the null check
        // below would also pass if setImage merely left the old state alone.
        logo.setImage(otherImage(), svgUrl);
        ASSERT_FALSE(logo.svgDocument().isNull());

        logo.setImage(sampleImage(), c.url);
        EXPECT_TRUE(logo.svgDocument().isNull()) << c.what;
        EXPECT_EQ(logo.image(), sampleImage()) << c.what << ": the image is set all the same";
        EXPECT_EQ(logo.imageUrl(), c.url) << c.what;
        // Ends the turn while this logo still exists and before the next case makes its edits in
        // the shared test document.
        endEventLoopTurn();
    }
}

TEST_F(LogoFiles, AFileNameThatNeedsPercentEncodingIsFound)
{
    // The name holds a space, a '#' and a letter outside ASCII. An unencoded '#' would begin the
    // fragment of the URL and cut the path short, so the setter has to turn the URL back into a
    // file path rather than use its text.
    const QUrl url = write(QStringLiteral("mein Logo #1 ü.svg"), kSvg);
    // Makes sure that the URL really is in encoded form; otherwise the test would prove nothing
    // about decoding it.
    ASSERT_TRUE(url.toEncoded().contains("%20"));
    Logo logo;
    logo.setImage(sampleImage(), url);
    EXPECT_EQ(logo.svgDocument().xmlData(), kSvg);
}

TEST_F(LogoFiles, RemovingTheImageIsOneStepWhoseUndoBringsBackTheWholeLogo)
{
    Logo logo;
    logo.setDocument(&m_doc);
    logo.setImage(sampleImage(), write(QStringLiteral("logo.svg"), kSvg));
    // Without this break between the edits, adding and removing could not be counted as the two
    // steps expected below.
    endEventLoopTurn();

    logo.removeImage();
    endEventLoopTurn();
    EXPECT_TRUE(logo.image().isNull());
    EXPECT_TRUE(logo.imageUrl().isEmpty());
    EXPECT_TRUE(logo.svgDocument().isNull());
    EXPECT_EQ(m_doc.undo()->undoCount(), 2);
    EXPECT_EQ(m_doc.undo()->undoMenuItemTitle(), QStringLiteral("Undo Remove Logo Image"));

    m_doc.undo()->undo();
    EXPECT_EQ(logo.image(), sampleImage());
    EXPECT_EQ(logo.svgDocument().xmlData(), kSvg);
    EXPECT_FALSE(logo.imageUrl().isEmpty());
    // With the removal undone, the step on top of the stack is the earlier one that added the
    // logo.
    EXPECT_EQ(m_doc.undo()->undoMenuItemTitle(), QStringLiteral("Undo Add Logo Image"));
}

TEST(Logo, ALargerImageIsKeptAtTheLargestSideAndItsShape)
{
    // The larger side is brought down to 4096 and the other follows in proportion. For 8000x6000
    // the factor is 4096/8000 = 0.512, and 6000 * 0.512 = 3072. For 3000x9000 the width becomes
    // 3000 * 4096/9000 = 1365.3, kept as 1365. A side of exactly 4096 is within the limit and
    // stays.
    const struct
    {
        QSize in;
        QSize kept;
    } cases[] = {
        {{4096, 10}, {4096, 10}},
        {{8000, 6000}, {4096, 3072}},
        {{3000, 9000}, {1365, 4096}},
    };
    for (const auto& c : cases) {
        QImage image(c.in, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        Logo logo;
        logo.setImage(image);
        EXPECT_EQ(logo.image().size(), c.kept) << c.in.width() << "x" << c.in.height();
        // The path need not exist: the image is passed in by the caller, and the URL supplies only
        // the address and a possible SVG document.
        logo.setImage(image, QUrl::fromLocalFile(QStringLiteral("/nowhere/logo.png")));
        EXPECT_EQ(logo.image().size(), c.kept) << "also when added from a file";
        // The source has a single colour, so after scaling the middle pixel must still have it
        // exactly.
        EXPECT_EQ(logo.image().pixel(c.kept.width() / 2, c.kept.height() / 2), QColor(Qt::darkCyan).rgb());
    }
}

TEST(Logo, EverySetIsAStepAlsoForAnUnchangedValue)
{
    // setSame passes the value a new logo already has, setOther a different one, and isInitial
    // tells which of the two is in place. The name is the undo action name; an empty one means the
    // menu shows a bare "Undo".
    struct Case
    {
        const char* property;
        std::function<void(Logo&)> setSame;
        std::function<void(Logo&)> setOther;
        std::function<bool(const Logo&)> isInitial;
        QString name;
    };
    // Setting an image without a URL is named "Change Logo Image", whereas the tests with a file
    // expect "Add Logo Image". The border has no name at all.
    const Case cases[] = {
        {"size", [](Logo& l) { l.setSize(60); }, [](Logo& l) { l.setSize(25); },
         [](const Logo& l) { return l.size() == 60; }, QStringLiteral("Change Logo Size")},
        {"overlayLayoutType", [](Logo& l) { l.setOverlayLayoutType(0); }, [](Logo& l) { l.setOverlayLayoutType(3); },
         [](const Logo& l) { return l.overlayLayoutType() == 0; }, QStringLiteral("Change Logo Layout")},
        {"image", [](Logo& l) { l.setImage(QImage()); }, [](Logo& l) { l.setImage(sampleImage()); },
         [](const Logo& l) { return l.image().isNull(); }, QStringLiteral("Change Logo Image")},
        {"border", [](Logo& l) { l.setBorder(0); }, [](Logo& l) { l.setBorder(7); },
         [](const Logo& l) { return l.border() == 0; }, QString()},
    };
    for (const Case& c : cases) {
        // A document for each case, so that the count of 1 below belongs to this property alone.
        test::TestDocument doc;
        Logo logo;
        logo.setDocument(&doc);

        c.setSame(logo);
        endEventLoopTurn();
        EXPECT_EQ(doc.undo()->undoCount(), 1) << c.property;
        EXPECT_EQ(doc.undo()->undoActionName(), c.name) << c.property;
        EXPECT_EQ(doc.undo()->undoMenuItemTitle(),
                  c.name.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo ") + c.name)
            << c.property;

        c.setOther(logo);
        endEventLoopTurn();
        EXPECT_FALSE(c.isInitial(logo)) << c.property;
        // Takes back only the step made by setOther. The step made by setSame stays beneath it,
        // and the value is the initial one again.
        doc.undo()->undo();
        EXPECT_TRUE(c.isInitial(logo)) << c.property;
        EXPECT_EQ(doc.undo()->redoActionName(), c.name) << c.property;
        doc.undo()->redo();
        EXPECT_FALSE(c.isInitial(logo)) << c.property;
    }
}

TEST(Logo, SettersWithoutAnUndoManagerOnlyStore)
{
    // Stands for a document that exists but has no undo manager, so a setter has to check the
    // manager as well as the document.
    class NoUndoDocument : public DocumentInterface
    {
    public:
        UndoManager* undoManager() const override { return nullptr; }

    protected:
        void setDisplayedText(const QString&) override { }
    };
    NoUndoDocument plain;
    auto doc = std::make_unique<test::TestDocument>();

    // Three ways to end up without an undo manager: no document was set, the document has none, or
    // the document was destroyed while the logo still pointed at it.
    Logo withoutDocument;
    Logo withoutManager;
    withoutManager.setDocument(&plain);
    Logo documentGone;
    documentGone.setDocument(doc.get());
    // The logo does not own its document. Destroying the document must leave null behind, since a
    // dangling pointer would be used by the next setter.
    doc.reset();
    EXPECT_EQ(documentGone.document(), nullptr);

    // Set, remove and set again run through each image path without undo. The image checked at the
    // end comes from the last call, whose file does not exist.
    for (Logo* logo : {&withoutDocument, &withoutManager, &documentGone}) {
        logo->setSize(-5);
        logo->setBorder(3);
        logo->setImage(sampleImage());
        logo->removeImage();
        logo->setImage(sampleImage(), QUrl(QStringLiteral("file:///nowhere/logo.png")));
        EXPECT_EQ(logo->size(), -5) << "no value is limited to a range";
        EXPECT_EQ(logo->border(), 3);
        EXPECT_EQ(logo->image(), sampleImage());
    }
}

TEST(Logo, SettersNotifyTheirProperty)
{
    Logo logo;
    QSignalSpy size(&logo, &Logo::sizeChanged);
    QSignalSpy border(&logo, &Logo::borderChanged);
    QSignalSpy image(&logo, &Logo::imageChanged);
    QSignalSpy layout(&logo, &Logo::overlayLayoutTypeChanged);
    QSignalSpy svg(&logo, &Logo::svgDocumentChanged);
    // Each setter gets the value the logo already has, and each signal is still expected once.
    // Code that listens cannot take a signal to mean that the value differs.
    logo.setSize(60);
    logo.setBorder(0);
    logo.setOverlayLayoutType(0);
    logo.setImage(QImage());
    logo.setSvgDocument(SvgDocument());
    EXPECT_EQ(size.count(), 1);
    EXPECT_EQ(border.count(), 1);
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(image.count(), 1);
    EXPECT_EQ(svg.count(), 1);
    // Writes through Qt's property system with a 64-bit integer, which has to be converted to the
    // property's type. The second signal shows that this way notifies just like the setter.
    EXPECT_TRUE(logo.setProperty("size", QVariant::fromValue<qint64>(42)));
    EXPECT_EQ(logo.size(), 42);
    EXPECT_EQ(size.count(), 2);
}

TEST(Logo, EncodingANewLogo)
{
    Logo logo;
    // Compares the exact text and so fixes key order and indentation too. A missing image is
    // written as null, but a missing SVG document leaves its key out altogether, and the image's
    // address is not written.
    EXPECT_EQ(test::jsonText(logo.encode()),
              QByteArray("{\n"
                         "  \"size\": 60,\n"
                         "  \"overlayLayoutType\": 0,\n"
                         "  \"border\": 0,\n"
                         "  \"image\": null\n"
                         "}\n"));
}

TEST(Logo, DecodingAnEmptyOrNullRecordGivesANewLogo)
{
    // Three ways to say nothing: no keys, keys set to null, and keys the read does not use. The
    // number under "imageUrl" does not fail the read, because that key is ignored whatever its
    // type.
    const char* cases[] = {
        "{}",
        R"({"size": null, "border": null, "overlayLayoutType": null, "image": null, "svgDocument": null})",
        R"({"imageUrl": 5, "somethingElse": [1, 2]})",
    };
    for (const char* text : cases) {
        auto logo = decodeObject(test::parseObject(text));
        ASSERT_TRUE(logo) << text;
        EXPECT_EQ(logo->size(), 60) << text;
        EXPECT_EQ(logo->border(), 0) << text;
        EXPECT_EQ(logo->overlayLayoutType(), 0) << text;
        EXPECT_TRUE(logo->image().isNull()) << text;
        EXPECT_TRUE(logo->svgDocument().isNull()) << text;
        EXPECT_TRUE(logo->imageUrl().isEmpty()) << text;
        // Comparing the encoded text with that of a new logo also catches leftovers that the
        // getters do not show, such as kept bytes.
        EXPECT_EQ(test::jsonText(logo->encode()), test::jsonText(Logo().encode())) << text;
    }
}

TEST(Logo, DecodingStoresTheValuesAsFound)
{
    // Values are taken without a range check. 2.0 counts as the whole number 2, while a fraction
    // such as 60.5 fails the read in the next test.
    auto logo = decodeObject(test::parseObject(R"({"overlayLayoutType": 9, "size": -3, "border": 2.0})"));
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->overlayLayoutType(), 9);
    EXPECT_EQ(logo->size(), -3);
    EXPECT_EQ(logo->border(), 2);
}

TEST(Logo, AValueOfTheWrongTypeFailsTheRead)
{
    // Pairs a record with the key its error must name. Numbers in text form are not converted, and
    // text that is not valid Base64 fails here, unlike valid Base64 whose content cannot be
    // parsed, which is kept.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"image": 5})", "image"},
        {R"({"image": true})", "image"},
        {R"({"image": {}})", "image"},
        {R"({"image": "not base64!"})", "image"},
        {R"({"svgDocument": 1})", "svgDocument"},
        {R"({"svgDocument": ["PHN2Zy8+"]})", "svgDocument"},
        {R"({"size": "60"})", "size"},
        {R"({"size": 60.5})", "size"},
        {R"({"border": false})", "border"},
        {R"({"overlayLayoutType": [0]})", "overlayLayoutType"},
    };
    for (const auto& [text, key] : cases) {
        QString error;
        EXPECT_FALSE(decodeObject(test::parseObject(text), &error)) << text;
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(key) + QStringLiteral(": ")))
            << text << " " << error.toStdString();
    }
}

TEST(Logo, SvgDataThatIsNoXmlIsKeptUntilTheDocumentIsReplaced)
{
    // The length is given for the last entry because it begins with a zero byte, at which a plain
    // C string would end: 3 bytes and the 7 of " binary" make 10.
    const QByteArray cases[] = {
        "this is not XML",
        "<svg><g></svg>",
        "<svg xmlns=\"http://www.w3.org/2000/svg\">",
        QByteArray("\x00\xff\xfe binary", 10),
    };
    for (const QByteArray& bytes : cases) {
        QJsonObject json;
        json.insert(QStringLiteral("svgDocument"), base64(bytes));
        auto logo = decodeObject(json);
        ASSERT_TRUE(logo) << bytes.toStdString();
        // The read succeeds, yet there is no document to show. The undecoded bytes stay with the
        // logo and come out again when it is encoded.
        EXPECT_TRUE(logo->svgDocument().isNull());

        const json::Object encoded = logo->encode();
        EXPECT_EQ(test::keysOf(encoded).last(), QStringLiteral("svgDocument"));
        EXPECT_EQ(test::toQJson(encoded).value(QStringLiteral("svgDocument")).toString(), base64(bytes));
        auto reread = saveAndRead(*logo);
        ASSERT_TRUE(reread);
        EXPECT_EQ(test::toQJson(reread->encode()).value(QStringLiteral("svgDocument")).toString(), base64(bytes))
            << "a second save keeps the bytes too";

        // Removal has to clear the kept bytes even though neither an image nor a document was
        // visible. Otherwise they would return with the next save.
        logo->removeImage();
        EXPECT_FALSE(test::keysOf(logo->encode()).contains(QStringLiteral("svgDocument")))
            << "removing the logo drops them";
    }

    QJsonObject json;
    json.insert(QStringLiteral("svgDocument"), base64("<svg"));
    auto logo = decodeObject(json);
    ASSERT_TRUE(logo);
    // A real document takes the place of the kept bytes, so just one of the two is ever written
    // under the key.
    logo->setSvgDocument(*SvgDocument::fromData("<svg/>"));
    EXPECT_EQ(test::toQJson(logo->encode()).value(QStringLiteral("svgDocument")).toString(), base64("<svg/>"));
}

TEST_F(LogoFiles, AddingALogoReplacesKeptSvgData)
{
    QJsonObject json;
    json.insert(QStringLiteral("svgDocument"), base64("<broken"));
    auto logo = decodeObject(json);
    ASSERT_TRUE(logo);
    // A PNG file gives no SVG document, so nothing new goes under the key. The kept bytes must
    // still go, or the saved file would pair the new image with SVG data from the old logo.
    logo->setImage(sampleImage(), write(QStringLiteral("logo.png"), pngBytes(sampleImage())));
    EXPECT_FALSE(test::keysOf(logo->encode()).contains(QStringLiteral("svgDocument")));
}

TEST(Logo, ImageDataThatNoFormatReadsIsWrittenBackByteForByte)
{
    const QByteArray cases[] = {
        QByteArray("\x00\x01\x02 no image at all \xff", 21),
        // Looks like a PNG, then stops.
        pngBytes(sampleImage()).left(40),
        // An SVG image whose declared size no bitmap may have.
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="100000" height="100000"><rect width="9" height="9"/></svg>)",
    };
    for (const QByteArray& bytes : cases) {
        QJsonObject json;
        json.insert(QStringLiteral("image"), base64(bytes));
        json.insert(QStringLiteral("size"), 40);
        auto logo = decodeObject(json);
        ASSERT_TRUE(logo);
        EXPECT_TRUE(logo->image().isNull());
        EXPECT_EQ(logo->size(), 40) << "the read goes on";
        EXPECT_EQ(test::toQJson(logo->encode()).value(QStringLiteral("image")).toString(), base64(bytes));

        test::TestDocument doc;
        // Attached only after the read, so decoding itself leaves no step and the single undo
        // below takes back setImage.
        logo->setDocument(&doc);
        logo->setImage(otherImage());
        endEventLoopTurn();
        EXPECT_NE(test::toQJson(logo->encode()).value(QStringLiteral("image")).toString(), base64(bytes))
            << "an image the user sets replaces the kept bytes";
        doc.undo()->undo();
        EXPECT_EQ(test::toQJson(logo->encode()).value(QStringLiteral("image")).toString(), base64(bytes))
            << "undo brings the kept bytes back";
        logo->removeImage();
        // The key stays with a null value, as in a new logo, and the kept bytes are gone.
        EXPECT_EQ(test::toQJson(logo->encode()).value(QStringLiteral("image")), QJsonValue(QJsonValue::Null));
    }
}

TEST(Logo, AnImageIsStoredAsTiffAndKeepsItsPixels)
{
    Logo logo;
    logo.setImage(sampleImage());
    const QJsonObject json = test::toQJson(logo.encode());
    const QByteArray stored = QByteArray::fromBase64(json.value(QStringLiteral("image")).toString().toLatin1());
    ASSERT_GE(stored.size(), 4);
    // A TIFF file starts with its byte order, "II" or "MM", and then the number 42, which is '*',
    // as two bytes in that order. Either is accepted. The length of 4 is given because one of the
    // bytes is zero.
    EXPECT_TRUE(stored.startsWith(QByteArray("II*\0", 4)) || stored.startsWith(QByteArray("MM\0*", 4)))
        << "the image is written as TIFF";

    auto back = saveAndRead(logo);
    ASSERT_TRUE(back);
    EXPECT_EQ(argb(back->image()), sampleImage());
    EXPECT_EQ(test::jsonText(back->encode()), test::jsonText(logo.encode())) << "a second save writes the same";
}

TEST(Logo, AStoredImageOfAnotherFormatIsRead)
{
    QJsonObject json;
    // The record names no format, so the reader has to recognise PNG from the bytes themselves.
    json.insert(QStringLiteral("image"), base64(pngBytes(sampleImage())));
    auto logo = decodeObject(json);
    ASSERT_TRUE(logo);
    EXPECT_EQ(argb(logo->image()), sampleImage());
}

TEST_F(LogoFiles, AnSvgLogoSurvivesSaveAndReadByteForByte)
{
    Logo logo;
    // The three numbers differ from each other and from the initial values, so a swapped or
    // forgotten key shows.
    logo.setSize(35);
    logo.setOverlayLayoutType(2);
    logo.setBorder(1);
    logo.setImage(sampleImage(), write(QStringLiteral("logo.svg"), kSvg));

    const json::Object encoded = logo.encode();
    EXPECT_EQ(test::keysOf(encoded),
              (QStringList {QStringLiteral("size"), QStringLiteral("overlayLayoutType"), QStringLiteral("border"),
                            QStringLiteral("image"), QStringLiteral("svgDocument")}));
    EXPECT_EQ(test::toQJson(encoded).value(QStringLiteral("svgDocument")).toString(), base64(kSvg));

    auto back = saveAndRead(logo);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->svgDocument().xmlData(), kSvg);
    // The address is not part of the saved form. The SVG survives without it because its bytes are
    // stored in the record.
    EXPECT_TRUE(back->imageUrl().isEmpty());
    EXPECT_EQ(argb(back->image()), sampleImage());
    EXPECT_EQ(back->size(), 35);
    EXPECT_EQ(back->overlayLayoutType(), 2);
    EXPECT_EQ(back->border(), 1);
}

TEST_F(LogoFiles, AnExternalEntityNeverBringsInTheFilesContents)
{
    const QByteArray secret = "secret-4f1c9a-of-the-user";
    const QUrl secretUrl = write(QStringLiteral("secret.txt"), secret);
    const QByteArray target = secretUrl.toString().toUtf8();
    // The four texts point at the same local file in different ways: an entity used in text, a
    // parameter entity inside the DTD, an external DTD, and an entity used in an attribute value.
    const QByteArray inText = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY xxe SYSTEM \"" + target +
        "\">]>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><text>&xxe;</text></svg>";
    const QByteArray parameter = "<!DOCTYPE svg [<!ENTITY % p SYSTEM \"" + target + "\"> %p;]><svg/>";
    const QByteArray externalDtd = "<!DOCTYPE svg SYSTEM \"" + target + "\"><svg/>";
    const QByteArray inAttribute = "<!DOCTYPE svg [<!ENTITY xxe SYSTEM \"" + target + "\">]><svg id=\"&xxe;\"/>";

    // The reader skips the references; the document is the text as written, nothing more.
    for (const QByteArray& xml : {inText, parameter, externalDtd}) {
        const auto document = SvgDocument::fromData(xml);
        ASSERT_TRUE(document) << xml.toStdString();
        EXPECT_EQ(document->xmlData(), xml);
    }
    EXPECT_FALSE(SvgDocument::fromData(inAttribute)) << "a reference in an attribute is an error";

    Logo logo;
    logo.setImage(sampleImage(), write(QStringLiteral("hostile.svg"), inText));
    EXPECT_EQ(logo.svgDocument().xmlData(), inText);
    const QByteArray saved = test::jsonText(logo.encode());
    EXPECT_FALSE(saved.contains(secret));
    // The SVG is saved as Base64, so looking for the plain text alone would say little. The
    // document read back below is searched once more as plain bytes.
    EXPECT_FALSE(saved.contains(secret.toBase64()));
    auto back = saveAndRead(logo);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->svgDocument().xmlData().contains(secret));
}

TEST(SvgDocument, AnEntityExpansionBombIsRefused)
{
    // Ten levels of ten references each: 10^9 copies of "lol" if it were expanded.
    QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY lol0 \"lol\">\n";
    // Each level refers ten times to the one below, so lol1 stands for 10 copies and lol9 for
    // 10^9, about 3 GB of text from a small input.
    for (int level = 1; level <= 9; ++level) {
        bomb += "<!ENTITY lol" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i)
            bomb += "&lol" + QByteArray::number(level - 1) + ';';
        bomb += "\">\n";
    }
    bomb += "]>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><text>&lol9;</text></svg>";

    EXPECT_FALSE(SvgDocument::fromData(bomb));

    QJsonObject json;
    json.insert(QStringLiteral("svgDocument"), base64(bomb));
    // A refused document does not fail the read of the logo. Its bytes are kept and written back
    // like any other SVG data that cannot be parsed.
    auto logo = decodeObject(json);
    ASSERT_TRUE(logo);
    EXPECT_TRUE(logo->svgDocument().isNull());
    EXPECT_EQ(test::toQJson(logo->encode()).value(QStringLiteral("svgDocument")).toString(), base64(bomb));
}

TEST(SvgDocument, OnlyWellFormedXmlWithAnElementIsADocument)
{
    // Only the XML form is checked, not whether it is SVG: an html root passes. A byte order mark,
    // trailing line breaks and an entity declared in the document itself are allowed and must stay
    // in the data.
    const QByteArray accepted[] = {
        "<svg/>",
        kSvg,
        "\xEF\xBB\xBF<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n\n",
        "<!DOCTYPE svg [<!ENTITY a \"AAA\">]><svg>&a;</svg>",
        "<html><body/></html>",
    };
    for (const QByteArray& xml : accepted) {
        const auto document = SvgDocument::fromData(xml);
        ASSERT_TRUE(document) << xml.toStdString();
        EXPECT_FALSE(document->isNull());
        EXPECT_EQ(document->xmlData(), xml) << "kept exactly as read";
    }
    // The first five have no element at all. The others have an unclosed or wrongly closed tag,
    // two root elements, an entity nobody declared, or the same attribute twice.
    const QByteArray refused[] = {
        "",          "   \n",    "<!-- only a comment -->", "<?xml version=\"1.0\"?>", "plain text", "<svg>",
        "<svg></g>", "<a/><b/>", "<svg>&undeclared;</svg>", "<svg a=\"1\" a=\"2\"/>",
    };
    for (const QByteArray& xml : refused)
        EXPECT_FALSE(SvgDocument::fromData(xml)) << xml.toStdString();
    EXPECT_TRUE(SvgDocument().isNull());
}

TEST(SvgDocument, FromFileHonoursTheSizeLimit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("logo.svg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kSvg);
    // Closing flushes the bytes; fromFile opens the path anew and might otherwise see a shorter
    // file.
    file.close();

    const qint64 size = kSvg.size();
    ASSERT_TRUE(SvgDocument::fromFile(path, size));
    EXPECT_EQ(SvgDocument::fromFile(path, size)->xmlData(), kSvg);
    // The limit is inclusive: a file of exactly `size` bytes is read, and with a limit one byte
    // lower it is refused rather than cut off.
    EXPECT_FALSE(SvgDocument::fromFile(path, size - 1));
    EXPECT_FALSE(SvgDocument::fromFile(dir.filePath(QStringLiteral("missing.svg"))));
    EXPECT_FALSE(SvgDocument::fromFile(dir.path())) << "a folder is no file";
}
