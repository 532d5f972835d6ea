/*
 * Draws QR codes from the generator's module matrix in chosen colours, module sizes and gaps, then
 * compares the ratings of ImageDecoder and the answers of its two decoders with exact expected
 * values. A drawn image travels together with its module count, which the rating needs to scale
 * it. The overall rating is expected to be the lower of two separate checks, one on a sharpened
 * copy and one on the image as drawn, so the tests exercise both alone and combined. Diagnostics
 * are checked by capturing standard output, and further tests cover the colour and median filters
 * beneath the ratings.
 */
#include "engine/ImageDecoder.h"
#include "engine/ImageFilters.h"
#include "engine/LuminanceImageDecoder.h"
#include "engine/QRGenerator.h"
#include "engine/ZBarImageDecoder.h"

#include <gtest/gtest.h>

#include <ZXing/ReadBarcode.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QVariantMap>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace wux;

namespace {

// The tests fill this by position, as in {dark, light, pixelSize, gap}, so the order of the fields
// must stay. The gap is taken off both sides of a module: twice the gap has to be smaller than
// pixelSize, or nothing dark is drawn.
struct Look
{
    QColor dark = Qt::black;
    QColor light = Qt::white;
    int pixelSize = 10;
    // Light pixels left on each side of every module, as the separated styles draw them.
    int gap = 0;
};

// The count includes the quiet zone, so image width divided by modulesCount is the module size. If
// the text could not be encoded, the image is null and the count 0.
struct DrawnCode
{
    QImage image;
    int modulesCount = 0;
};

// The renderer's layout: a quiet zone of two modules on every side, row 0 at the top.
DrawnCode drawnCode(const QString& text, const Look& look = {})
{
    QRGenerator generator;
    generator.setStringToEncode(text);
    const QRcode* code = generator.qrCode();
    if (code == nullptr)
        return {};
    // Two quiet modules on each side add four. A symbol 29 modules wide gives n = 33, which at 10
    // px per module is an image of 330 by 330 pixels.
    const int n = code->width + 4;
    const int pr = look.pixelSize;
    const int g = look.gap;
    QImage image(n * pr, n * pr, QImage::Format_ARGB32_Premultiplied);
    image.fill(look.light);
    QPainter painter(&image);
    for (int r = 0; r < code->width; ++r) {
        for (int c = 0; c < code->width; ++c) {
            // Only the lowest bit of a module byte tells dark from light; the other bits mark what
            // kind of module it is and must be masked off. At 10 px the module in row 0, column 0
            // fills 10 by 10 pixels from (20, 20); with a gap of 1 it fills 8 by 8 from (21, 21).
            if (code->data[r * code->width + c] & 1)
                painter.fillRect(QRect((c + 2) * pr + g, (r + 2) * pr + g, pr - 2 * g, pr - 2 * g), look.dark);
        }
    }
    return {image, n};
}

QVariantMap paramsFor(int modulesCount, int pixelStyle = 0, int controlPointsStyle = 0)
{
    return {{QStringLiteral("modulesCount"), modulesCount},
            {QStringLiteral("pixelStyle"), pixelStyle},
            {QStringLiteral("controlPointsStyle"), controlPointsStyle}};
}

// Gives the full rating with both style parameters at 0. The two helpers below run its component
// checks one at a time, and those take the module count directly instead of a parameter map.
unsigned ratingOf(const DrawnCode& code)
{
    return ImageDecoder::scanningChanceOfImage(code.image, paramsFor(code.modulesCount));
}

unsigned sharpenedOf(const DrawnCode& code)
{
    return ImageDecoder::sharpenedImageChance(code.image, code.modulesCount);
}

unsigned drawnOf(const DrawnCode& code)
{
    return ImageDecoder::drawnImageChance(code.image, code.modulesCount);
}

// The lines of the output that start with the prefix.
std::vector<std::string> linesStartingWith(const std::string& output, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A last line without a line break still counts, while a final line break adds no empty line.
    // The returned lines have lost their line breaks, so expected texts must be written without
    // them.
    while (start < output.size()) {
        const std::size_t end = output.find('\n', start);
        const std::string line = output.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Searching backwards from position 0 can match at the very start only, so a prefix found
        // later in the line does not count.
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// What the rating hands to the decoders: the image at 4 px per module, contrast raised and
// median-filtered, then enlarged three times.
QImage preparedImage(const DrawnCode& code)
{
    // For 33 modules the side is 132 pixels, and 396 after the enlargement. This repeats the
    // decoder's own preparation with its contrast pass only, not the brightened one, and has to
    // follow any change made there. Radius 0 stands for a single round of contrast and median
    // filter.
    const int side = code.modulesCount * 4;
    const QImage filtered = ImageDecoder::newMedianBluredImage(code.image.scaled(side, side), 0);
    return filtered.scaled(side * 3, side * 3).convertToFormat(QImage::Format_RGB32);
}

// GoogleTest allows one capture of standard output at a time, so calls must not be nested.
// Whatever run prints is withheld from the console and returned, including messages of
// expectations that fail inside it.
std::string capturedOutput(const std::function<void()>& run)
{
    testing::internal::CaptureStdout();
    run();
    return testing::internal::GetCapturedStdout();
}

std::string symbolLine(const QString& text)
{
    // Counts UTF-8 bytes: "Grüße" has 5 characters but adds 7. The line break at the end belongs
    // to the expected output.
    return "decoded QR-Code symbol (" + std::to_string(text.toUtf8().size()) + " bytes)\n";
}

// An EAN-13 symbol drawn by hand: guards 101, 01010, 101; the first digit picks the L/G pattern of
// the left half; G codes are the R codes reversed, R codes the L codes inverted.
QImage ean13Image(const std::string& digits, int barWidth)
{
    static const char* const lCodes[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                         "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char* const parities[] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                           "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    const auto rCode = [](int digit) {
        std::string code = lCodes[digit];
        for (char& bit : code)
            bit = bit == '1' ? '0' : '1';
        return code;
    };
    std::string bits = "101";
    const int first = digits[0] - '0';
    for (int i = 1; i <= 6; ++i) {
        const int digit = digits[std::size_t(i)] - '0';
        // With 4006381333931 the first digit 4 selects LGLLGG. The next digit, 0, is then drawn as
        // L, 0001101, and the 0 after it as G: its R code 1110010 read backwards, 0100111.
        if (parities[first][i - 1] == 'L') {
            bits += lCodes[digit];
        } else {
            const std::string r = rCode(digit);
            bits += std::string(r.rbegin(), r.rend());
        }
    }
    bits += "01010";
    for (int i = 7; i <= 12; ++i)
        bits += rCode(digits[std::size_t(i)] - '0');
    bits += "101";

    const int quiet = 11;
    // The symbol has 3 + 42 + 5 + 42 + 3 = 95 bars and spaces, with 11 quiet ones on either side:
    // 117 in all, or 351 pixels at a bar width of 3. The image is square because the rating scales
    // to a square, and the bars fill the middle half of its height.
    const int side = (int(bits.size()) + 2 * quiet) * barWidth;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (std::size_t i = 0; i < bits.size(); ++i) {
        if (bits[i] == '1')
            painter.fillRect(QRect((quiet + int(i)) * barWidth, side / 4, barWidth, side / 2), Qt::black);
    }
    return image;
}

// 29 bytes long, which is the length the diagnostic lines must report. Its host name is also what
// the tests search for to show that the payload is not printed.
const QString sampleText = QStringLiteral("https://example.com/wux?id=42");

struct RatingCase
{
    const char* name;
    QColor dark;
    QColor light;
    unsigned rating;
};

} // namespace

// The ratings seen here are 100, 25 and 0. The nearly equal greys stay unreadable because contrast
// hardly separates them: 127 remains 127 and 131 becomes 132, a distance of five levels instead of
// four.
TEST(ImageDecoder, RatesByHowTheColoursRead)
{
    // Light modules: 180 raised to 183 stays readable, brightened by 0.3 it is white like the rest.
    const RatingCase cases[] = {
        {"black on white", Qt::black, Qt::white, 100},
        {"dark blue on yellow", QColor(20, 30, 120), QColor(250, 230, 60), 100},
        {"nearly equal greys", QColor(127, 127, 127), QColor(131, 131, 131), 0},
        {"nearly equal reds", QColor(200, 40, 40), QColor(204, 42, 40), 0},
        {"light grey on white", QColor(180, 180, 180), Qt::white, 25},
        {"pale blue on white", QColor(175, 190, 230), Qt::white, 25},
    };
    for (const RatingCase& c : cases) {
        const DrawnCode code = drawnCode(sampleText, {c.dark, c.light, 10});
        ASSERT_FALSE(code.image.isNull()) << c.name;
        EXPECT_EQ(ratingOf(code), c.rating) << c.name;
    }
}

// The image is rescaled from the module count before it is read, so the drawn size should drop
// out. Sizes such as 3, 7 and 10 force a scale factor that is not a whole number.
TEST(ImageDecoder, RatingDoesNotDependOnTheDrawnModuleSize)
{
    for (const int pixelSize : {1, 3, 4, 7, 10, 16}) {
        const DrawnCode code = drawnCode(sampleText, {Qt::black, Qt::white, pixelSize});
        EXPECT_EQ(ratingOf(code), 100u) << pixelSize;
    }
}

TEST(ImageDecoder, NoModulesOrNoImageRatesZero)
{
    const DrawnCode code = drawnCode(sampleText);
    // The same image has to rate 100 first; otherwise the zeros below could come from an
    // unreadable code instead of from the refused argument.
    ASSERT_EQ(ratingOf(code), 100u);
    EXPECT_EQ(ImageDecoder::scanningChanceOfImage(code.image, {}), 0u);
    // A side that would exceed the largest bitmap is refused rather than allocated.
    for (const int modules : {0, -5, std::numeric_limits<int>::min(), 1366, std::numeric_limits<int>::max()}) {
        EXPECT_EQ(ImageDecoder::scanningChanceOfImage(code.image, paramsFor(modules)), 0u) << modules;
        EXPECT_EQ(ImageDecoder::sharpenedImageChance(code.image, modules), 0u) << modules;
        EXPECT_EQ(ImageDecoder::drawnImageChance(code.image, modules), 0u) << modules;
    }
    EXPECT_EQ(ImageDecoder::scanningChanceOfImage(QImage(), paramsFor(code.modulesCount)), 0u);
    EXPECT_EQ(ImageDecoder::sharpenedImageChance(QImage(), code.modulesCount), 0u);
    EXPECT_EQ(ImageDecoder::drawnImageChance(QImage(), code.modulesCount), 0u);
}

TEST(ImageDecoder, StyleParametersDoNotChangeTheRating)
{
    // These rate 100, 25 and 0, so a style parameter that raised or lowered the rating would show
    // in at least one of them.
    const DrawnCode codes[] = {
        drawnCode(sampleText),
        drawnCode(sampleText, {QColor(180, 180, 180), Qt::white, 10}),
        drawnCode(sampleText, {QColor(127, 127, 127), QColor(131, 131, 131), 10}),
    };
    for (const DrawnCode& code : codes) {
        const unsigned plain = ratingOf(code);
        for (const int pixelStyle : {0, 3, 13, 99}) {
            for (const int controlPointsStyle : {0, 1, 2}) {
                EXPECT_EQ(ImageDecoder::scanningChanceOfImage(
                              code.image, paramsFor(code.modulesCount, pixelStyle, controlPointsStyle)),
                          plain)
                    << pixelStyle << " " << controlPointsStyle;
            }
        }
    }
}

TEST(ImageDecoder, ReadsUtf8Payloads)
{
    // Characters of two and three UTF-8 bytes. The decoders are also asked directly about the
    // unscaled drawing, so a failure shows whether reading or rating is at fault. They answer yes
    // or no only; the decoded text is not compared.
    for (const QString& text : {QStringLiteral("Grüße aus Köln"), QStringLiteral("日本語のテキスト"),
                                QStringLiteral("WIFI:T:WPA;S:Café ☕;P:pässwörd;;")}) {
        const DrawnCode code = drawnCode(text);
        ASSERT_FALSE(code.image.isNull());
        EXPECT_EQ(ratingOf(code), 100u) << text.toStdString();
        EXPECT_TRUE(ZBarImageDecoder::canRecognizeImage(code.image)) << text.toStdString();
        EXPECT_TRUE(LuminanceImageDecoder::canRecognizeImage(code.image)) << text.toStdString();
    }
}

TEST(ImageDecoder, EitherDecoderAloneGivesTheSharpenedRating)
{
    // Mid-grey modules: ZBar reads them, the local-average binarizer takes the inside of every large
    // module for light. Black on a very dark background: the other way round, and brightened the
    // background is too close to the modules for either.
    struct OneDecoderCase
    {
        const char* name;
        Look look;
        bool zbar;
        bool luminance;
        unsigned sharpened;
    };
    const OneDecoderCase cases[] = {
        {"grey on white", {QColor(150, 150, 150), Qt::white, 10}, true, false, 100},
        {"black on very dark grey", {Qt::black, QColor(20, 20, 20), 10}, false, true, 25},
    };
    for (const OneDecoderCase& c : cases) {
        const DrawnCode code = drawnCode(sampleText, c.look);
        // Asking each decoder about the prepared image proves that just one of them reads it, so
        // the sharpened rating that follows must rest on that decoder alone.
        const QImage prepared = preparedImage(code);
        EXPECT_EQ(ZBarImageDecoder::canRecognizeImage(prepared), c.zbar) << c.name;
        EXPECT_EQ(LuminanceImageDecoder::canRecognizeImage(prepared), c.luminance) << c.name;
        EXPECT_EQ(sharpenedOf(code), c.sharpened) << c.name;
    }
}

TEST(ImageDecoder, DrawnCheckCountsTheDecodersThatRead)
{
    // The drawn image keeps what the sharpened check image loses: the 2-pixel gaps between the
    // modules vanish when the image is redrawn at 4 px a module, and they break every reader.
    struct DrawnCase
    {
        const char* name;
        Look look;
        unsigned sharpened;
        unsigned drawn;
    };
    const DrawnCase cases[] = {
        {"black on white", {}, 100, 100},
        {"grey on white, read by ZBar only", {QColor(150, 150, 150), Qt::white, 10}, 100, 25},
        {"nearly equal greys", {QColor(127, 127, 127), QColor(131, 131, 131), 10}, 0, 0},
        {"separated modules", {Qt::black, Qt::white, 10, 1}, 100, 0},
        {"separated large modules", {Qt::black, Qt::white, 20, 2}, 100, 0},
        {"light grey on white", {QColor(180, 180, 180), Qt::white, 10}, 25, 25},
        {"black on very dark grey, lost when brightened", {Qt::black, QColor(20, 20, 20), 10}, 25, 100},
    };
    for (const DrawnCase& c : cases) {
        const DrawnCode code = drawnCode(sampleText, c.look);
        EXPECT_EQ(sharpenedOf(code), c.sharpened) << c.name;
        EXPECT_EQ(drawnOf(code), c.drawn) << c.name;
        // The weaker check decides. Separated modules score 100 sharpened but 0 drawn and so rate
        // 0; black on very dark grey scores 25 and 100 and so rates 25.
        EXPECT_EQ(ratingOf(code), std::min(c.sharpened, c.drawn)) << c.name;
    }
}

TEST(ImageDecoder, DrawnCheckReadsEveryModuleSize)
{
    // Smaller modules are scaled up to 8 px, larger ones down.
    for (const int pixelSize : {1, 2, 3, 4, 7, 8, 16, 24}) {
        const DrawnCode code = drawnCode(sampleText, {Qt::black, Qt::white, pixelSize});
        EXPECT_EQ(drawnOf(code), 100u) << pixelSize;
    }
}

TEST(ImageDecoder, DiagnosticNamesTheCheckThatFailed)
{
    struct LineCase
    {
        Look look;
        std::vector<std::string> lines;
    };
    const LineCase cases[] = {
        {{}, {}},
        {{Qt::black, Qt::white, 10, 1},
         {"scannability: the check of the drawn image failed (0), the sharpened check rated 100"}},
        {{Qt::black, QColor(20, 20, 20), 10},
         {"scannability: the sharpened check failed (25), the check of the drawn image rated 100"}},
    };
    for (const LineCase& c : cases) {
        const DrawnCode code = drawnCode(sampleText, c.look);
        // Only the printed text matters here, so the rating is dropped. The output also holds the
        // "decoded" lines of ZBar, which is why it is filtered by prefix before the comparison.
        const std::string output = capturedOutput([&] { ratingOf(code); });
        EXPECT_EQ(linesStartingWith(output, "scannability:"), c.lines) << output;
        // The data never shows.
        EXPECT_EQ(output.find("example.com"), std::string::npos);
    }
}

TEST(ImageDecoder, DecodersReadDrawnCodes)
{
    const DrawnCode large = drawnCode(sampleText, {Qt::black, Qt::white, 12});
    // QImage shares its pixels until one copy is changed. Inverting therefore detaches this copy
    // and leaves large.image as drawn for the first case below.
    QImage inverted = large.image;
    inverted.invertPixels();
    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    struct DecoderCase
    {
        const char* name;
        QImage image;
        bool zbar;
        bool luminance;
    };
    const DecoderCase cases[] = {
        {"black on white", large.image, true, true},
        {"four pixels per module", drawnCode(sampleText, {Qt::black, Qt::white, 4}).image, true, true},
        {"grey modules", drawnCode(sampleText, {QColor(150, 150, 150), Qt::white, 12}).image, true, false},
        // One pixel per module is too fine for ZBar's scanner.
        {"one pixel per module", drawnCode(sampleText, {Qt::black, Qt::white, 1}).image, false, true},
        // Light on dark: neither decoder is asked to try the inverse.
        {"inverted", inverted, false, false},
        {"blank", blank, false, false},
        {"null", QImage(), false, false},
    };
    for (const DecoderCase& c : cases) {
        EXPECT_EQ(ZBarImageDecoder::canRecognizeImage(c.image), c.zbar) << c.name;
        EXPECT_EQ(LuminanceImageDecoder::canRecognizeImage(c.image), c.luminance) << c.name;
    }
}

TEST(ImageDecoder, DiagnosticLineShowsTypeAndLengthOnly)
{
    for (const QString& text :
         {QStringLiteral("WIFI:T:WPA;S:Home;P:geheim123;;"), QStringLiteral("Passwort: Grüße 日本")}) {
        const DrawnCode code = drawnCode(text, {Qt::black, Qt::white, 12});
        bool read = false;
        const std::string output = capturedOutput([&] { read = ZBarImageDecoder::canRecognizeImage(code.image); });
        EXPECT_TRUE(read);
        // The length is that of the UTF-8 bytes, not of the characters.
        EXPECT_EQ(output, symbolLine(text));
        EXPECT_EQ(output.find("geheim"), std::string::npos);
        EXPECT_EQ(output.find("Passwort"), std::string::npos);
    }
}

// The rating's lines are those of the sharpened check plus at most one from the drawn check: 2 +
// 1, 1 + 1, 0 + 0 and 0 + 1. The last case also shows that the drawn image is still checked after
// a poor sharpened result.
TEST(ImageDecoder, OneDiagnosticLinePerReadOfZBar)
{
    // Each pass of the sharpened check and the check of the drawn image ask ZBar once.
    struct LinesCase
    {
        Look look;
        int sharpenedLines;
        int ratingLines;
    };
    const LinesCase cases[] = {
        {{Qt::black, Qt::white, 10}, 2, 3},
        {{QColor(180, 180, 180), Qt::white, 10}, 1, 2},
        {{QColor(127, 127, 127), QColor(131, 131, 131), 10}, 0, 0},
        // The sharpened image is read by the second decoder only, the drawn one by both.
        {{Qt::black, QColor(20, 20, 20), 10}, 0, 1},
    };
    for (const LinesCase& c : cases) {
        const DrawnCode code = drawnCode(sampleText, c.look);
        std::string symbol = symbolLine(sampleText);
        // linesStartingWith returns lines without their line break, so it has to go from the
        // expected one too.
        symbol.pop_back();
        const auto decodedLines = [](const std::string& output) { return linesStartingWith(output, "decoded "); };
        const std::vector<std::string> sharpened = decodedLines(capturedOutput([&] { sharpenedOf(code); }));
        const std::vector<std::string> rating = decodedLines(capturedOutput([&] { ratingOf(code); }));
        // The round brackets build a vector of that many copies of the line; a count of 0 gives an
        // empty vector, meaning that no line was printed.
        EXPECT_EQ(sharpened, std::vector<std::string>(std::size_t(c.sharpenedLines), symbol));
        EXPECT_EQ(rating, std::vector<std::string>(std::size_t(c.ratingLines), symbol));
    }
}

TEST(ImageDecoder, OtherBarcodesAreNotCounted)
{
    const std::string digits = "4006381333931";
    const QImage ean = ean13Image(digits, 3);

    // The drawing is a readable EAN-13 symbol.
    const QImage grey = ean.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::EAN13);
    const ZXing::Result result = ZXing::ReadBarcode(ZXing::ImageView(grey.constBits(), grey.width(), grey.height(),
                                                                     ZXing::ImageFormat::Lum, int(grey.bytesPerLine())),
                                                    hints);
    // Without this proof, the refusals below could simply mean that the symbol was drawn badly.
    ASSERT_TRUE(result.isValid());
    ASSERT_EQ(result.text(), digits);

    const std::string output = capturedOutput([&] {
        EXPECT_FALSE(ZBarImageDecoder::canRecognizeImage(ean));
        EXPECT_FALSE(LuminanceImageDecoder::canRecognizeImage(ean));
        // Dividing by the bar width of 3 gives 117 modules, a valid count, so the 0 comes from the
        // content and not from a refused argument.
        EXPECT_EQ(ImageDecoder::scanningChanceOfImage(ean, paramsFor(ean.width() / 3)), 0u);
    });
    EXPECT_EQ(output, "");
}

TEST(ImageDecoder, ColourControlValues)
{
    // Contrast 1.15 about the middle: 1.15 v - 19.125; brightness 0.3: v + 76.5; halves round up.
    struct ChannelCase
    {
        int in;
        int contrast;
        int bright;
    };
    // 100 gives 115 - 19.125 = 95.875, so 96, and 176.5, so 177. The other values sit at the
    // limits: 17 is the last to end at 0 and 238 the first to reach 255 by contrast; 177 still
    // gives 254 by brightness, and 178 reaches 255.
    const ChannelCase cases[] = {
        {0, 0, 77},      {17, 0, 94},     {18, 2, 95},     {100, 96, 177},  {128, 128, 205},
        {177, 184, 254}, {178, 186, 255}, {237, 253, 255}, {238, 255, 255}, {255, 255, 255},
    };
    for (const ChannelCase& c : cases) {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setPixel(0, 0, qRgb(c.in, c.in, c.in));
        EXPECT_EQ(ImageDecoder::newIncreaseContrast(image).pixel(0, 0), qRgb(c.contrast, c.contrast, c.contrast))
            << c.in;
        EXPECT_EQ(ImageDecoder::newBrightenImage(image).pixel(0, 0), qRgb(c.bright, c.bright, c.bright)) << c.in;
    }
    // Translucent colour is changed unpremultiplied: 0.5, 0 and 1 at alpha 0.4 brighten to 0.8,
    // 0.3 and 1, which premultiply to 82, 31 and 102.
    QImage translucent(1, 1, QImage::Format_ARGB32_Premultiplied);
    translucent.fill(Qt::transparent);
    // Written and read through the scan line, so the stored premultiplied values themselves are
    // compared. Adding 76.5 straight to the stored 51 would give 127.5, more than the alpha of
    // 102, which no premultiplied colour may exceed.
    reinterpret_cast<QRgb*>(translucent.scanLine(0))[0] = qRgba(51, 0, 102, 102);
    const QImage brightened = ImageDecoder::newBrightenImage(translucent);
    EXPECT_EQ(reinterpret_cast<const QRgb*>(brightened.constScanLine(0))[0], qRgba(82, 31, 102, 102));
}

TEST(ImageDecoder, MedianRadiusAddsRounds)
{
    QImage image(23, 17, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y * 7) % 256, ((x ^ y) * 29) % 256));
    }
    const QImage raised = ImageDecoder::newIncreaseContrast(image);
    const QImage once = medianFilteredImage(raised);
    // Two rounds mean both contrast raises first and then both median filters, not the two in
    // turn.
    const QImage twice = medianFilteredImage(medianFilteredImage(ImageDecoder::newIncreaseContrast(raised)));
    // If a second round left this pattern unchanged, the comparisons below could not tell one
    // round from two.
    ASSERT_NE(once, twice);

    // Zero, negative and undefined radii all fall back to a single round. A fraction counts as a
    // whole further round, so 0.5 does the same as 1.0.
    for (const double radius : {0.0, -1.0, -0.5, std::nan("")})
        EXPECT_EQ(ImageDecoder::newMedianBluredImage(image, radius), once) << radius;
    for (const double radius : {0.5, 1.0})
        EXPECT_EQ(ImageDecoder::newMedianBluredImage(image, radius), twice) << radius;

    // An endless radius ends once the rounds change nothing more.
    const QImage settled = ImageDecoder::newMedianBluredImage(image, std::numeric_limits<double>::infinity());
    ASSERT_FALSE(settled.isNull());
    // One more median pass must change nothing, which shows that the rounds stopped at a stable
    // image and not at some arbitrary limit.
    EXPECT_EQ(medianFilteredImage(settled), settled);
    EXPECT_TRUE(ImageDecoder::newMedianBluredImage(QImage(), 0).isNull());
}
