/*
 * Drives QRGenerator through its two setters, text and error level, and checks what comes out: the
 * libqrencode symbol, two lists of points, a failure value and the didChangeQRCode signal. What is
 * expected comes from elsewhere than the generator: a direct call to the encoder, a ZXing decode
 * of the drawn symbol and a table of alignment coordinates. The tests also pin the rules between
 * calls: an equal value changes nothing, a bad value removes symbol and lists together, and a good
 * one brings them back.
 */
#include "EngineTestSupport.h"
#include "engine/QRGenerator.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QObject>
#include <QSignalSpy>

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>
#include <vector>

using namespace wux;

namespace {

// Copies the points into a vector so that they can be compared with ==. An absent list and an
// empty one both come out as an empty vector, so a test that cares about the difference has to
// check the pointer itself.
std::vector<QRPoint> pointsOf(const std::shared_ptr<const ControlPoints>& list)
{
    // An existing list may have a null array: that is how a version 1 symbol reports its zero
    // alignment points.
    if (!list || list->points() == nullptr)
        return {};
    return {list->points(), list->points() + list->pointCount()};
}

// Modules lie row by row, width bytes to a row, with y counted downwards: (2, 4) in a symbol 21
// wide is byte 4 * 21 + 2 = 86. The byte is compared with 1 and not masked, so this works on the
// generator's bytes of 0 and 1 but not on raw libqrencode output, which keeps flags in the higher
// bits.
bool isDark(const QRcode* code, int x, int y)
{
    return code->data[y * code->width + x] == 1;
}

// Centre row and column coordinates of the alignment patterns, ISO/IEC 18004 Annex E, by version.
const std::vector<int>& annexECoordinates(int version)
{
    // Indexed by the version itself, which is why two empty rows stand in front. Being static, it
    // is built once and the returned reference stays valid.
    static const std::vector<std::vector<int>> table = {
        {},                             // 0
        {},                             // 1
        {6, 18},                        // 2
        {6, 22},                        // 3
        {6, 26},                        // 4
        {6, 30},                        // 5
        {6, 34},                        // 6
        {6, 22, 38},                    // 7
        {6, 24, 42},                    // 8
        {6, 26, 46},                    // 9
        {6, 28, 50},                    // 10
        {6, 30, 54},                    // 11
        {6, 32, 58},                    // 12
        {6, 34, 62},                    // 13
        {6, 26, 46, 66},                // 14
        {6, 26, 48, 70},                // 15
        {6, 26, 50, 74},                // 16
        {6, 30, 54, 78},                // 17
        {6, 30, 56, 82},                // 18
        {6, 30, 58, 86},                // 19
        {6, 34, 62, 90},                // 20
        {6, 28, 50, 72, 94},            // 21
        {6, 26, 50, 74, 98},            // 22
        {6, 30, 54, 78, 102},           // 23
        {6, 28, 54, 80, 106},           // 24
        {6, 32, 58, 84, 110},           // 25
        {6, 30, 58, 86, 114},           // 26
        {6, 34, 62, 90, 118},           // 27
        {6, 26, 50, 74, 98, 122},       // 28
        {6, 30, 54, 78, 102, 126},      // 29
        {6, 26, 52, 78, 104, 130},      // 30
        {6, 30, 56, 82, 108, 134},      // 31
        {6, 34, 60, 86, 112, 138},      // 32
        {6, 30, 58, 86, 114, 142},      // 33
        {6, 34, 62, 90, 118, 146},      // 34
        {6, 30, 54, 78, 102, 126, 150}, // 35
        {6, 24, 50, 76, 102, 128, 154}, // 36
        {6, 28, 54, 80, 106, 132, 158}, // 37
        {6, 32, 58, 84, 110, 136, 162}, // 38
        {6, 26, 54, 82, 110, 138, 166}, // 39
        {6, 30, 58, 86, 114, 142, 170}, // 40
    };
    // at() throws for a version past 40, and for a negative one too, since the cast turns it into
    // a huge index.
    return table.at(std::size_t(version));
}

// Every combination of the coordinates except the three on finder patterns.
std::set<std::pair<int, int>> annexECentres(int version)
{
    // Version 7 has {6, 22, 38}: nine pairs less (6, 6), (6, 38) and (38, 6) leave six. Version 2
    // has {6, 18}, which leaves (18, 18) alone.
    const std::vector<int>& coords = annexECoordinates(version);
    std::set<std::pair<int, int>> centres;
    if (coords.empty())
        return centres;
    // The early return for versions without coordinates must come first, as front() and back() are
    // undefined on an empty vector.
    const int first = coords.front();
    const int last = coords.back();
    for (const int x : coords) {
        for (const int y : coords) {
            // The fourth corner, (last, last), stays in: a QR symbol has no finder pattern at the
            // bottom right.
            const bool onFinder = (x == first && y == first) || (x == first && y == last) || (x == last && y == first);
            if (!onFinder)
                centres.insert({x, y});
        }
    }
    return centres;
}

// The state after a refused input: symbol, module count and both lists go together. The failure
// value is left to the callers, because it differs with the input. EXPECT rather than ASSERT lets
// one run report each part that is wrong.
void expectNoSymbol(const QRGenerator& generator)
{
    EXPECT_EQ(generator.qrCode(), nullptr);
    EXPECT_EQ(generator.numberOfModules(), 0);
    EXPECT_EQ(generator.controlPoints(), nullptr) << "the list is absent, not empty";
    EXPECT_EQ(generator.mainControlPoints(), nullptr) << "the list is absent, not empty";
}

} // namespace

// The initial text is 15 bytes and version 1 holds 17 at level L, so the smallest symbol is
// enough: 17 + 4 * 1 = 21 modules a side.
TEST(QRGenerator, NewGeneratorHoldsTheInitialText)
{
    QRGenerator generator;
    EXPECT_EQ(generator.stringToEncode(), QStringLiteral("Think Different"));
    EXPECT_EQ(generator.qrErrorLevel(), 0);
    ASSERT_NE(generator.qrCode(), nullptr);
    EXPECT_EQ(generator.qrCode()->version, 1);
    EXPECT_EQ(generator.qrCode()->width, 21);
    EXPECT_EQ(generator.numberOfModules(), 21);

    // A finder pattern is 7 modules wide with its dark centre at offsets 2 to 4. The top left
    // centre covers rows 2 to 4, so its bottom left module is (2, 4). The lower pattern starts at
    // row 14, which gives (2, 18), and the right one at column 14, which gives (16, 4).
    EXPECT_EQ(pointsOf(generator.mainControlPoints()), (std::vector<QRPoint> {{2, 4}, {2, 18}, {16, 4}}));
    ASSERT_NE(generator.controlPoints(), nullptr) << "a version 1 symbol has an empty list, not an absent one";
    EXPECT_EQ(generator.controlPoints()->pointCount(), 0u);
    EXPECT_EQ(generator.controlPoints()->points(), nullptr);
}

TEST(QRGenerator, EqualTextOrLevelNeitherEncodesNorNotifies)
{
    QRGenerator generator;
    // The spy is connected after construction, so it counts only what the two setters below emit.
    QSignalSpy spy(&generator, &QRGenerator::didChangeQRCode);
    const QRcode* before = generator.qrCode();
    // Holding the old list keeps its memory in use, so a list made anew could not turn up at the
    // same address and pass for the old one.
    const auto pointsBefore = generator.controlPoints();

    generator.setStringToEncode(QStringLiteral("Think Different"));
    generator.setQrErrorLevel(0);

    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(generator.qrCode(), before);
    EXPECT_EQ(generator.controlPoints(), pointsBefore);
}

TEST(QRGenerator, EachChangeEncodesAndNotifiesOnce)
{
    QRGenerator generator;
    QSignalSpy spy(&generator, &QRGenerator::didChangeQRCode);
    // Kept alive for the comparison below: a freed list could lend its address to the new one, and
    // the two would then look equal.
    const auto finderBefore = generator.mainControlPoints();

    generator.setStringToEncode(QStringLiteral("Hello"));
    EXPECT_EQ(spy.count(), 1);
    ASSERT_NE(generator.qrCode(), nullptr);
    EXPECT_NE(generator.mainControlPoints(), finderBefore) << "the point lists are replaced";

    generator.setQrErrorLevel(QR_ECLEVEL_H);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(generator.qrErrorLevel(), 3);
    ASSERT_NE(generator.qrCode(), nullptr);

    // The text is compared as text: a copy of the same characters is no change.
    generator.setStringToEncode(QString::fromUtf8("Hel") + QStringLiteral("lo"));
    EXPECT_EQ(spy.count(), 2);
}

TEST(QRGenerator, EncodesTheLevelAndTheUtf8Bytes)
{
    // Mixes characters of one to four UTF-8 bytes with digits and capitals, for which QR has
    // denser modes. The space after \x82 also ends the hex escape; without it the digits that
    // follow would be read as part of the escape.
    const QString text = QString::fromUtf8("Grüße 日本 \xF0\x9F\x99\x82 0123456789 HELLO");
    for (int level = QR_ECLEVEL_L; level <= QR_ECLEVEL_H; ++level) {
        QRGenerator generator;
        generator.setQrErrorLevel(level);
        generator.setStringToEncode(text);
        ASSERT_NE(generator.qrCode(), nullptr) << level;

        const QByteArray utf8 = text.toUtf8();
        // The reference symbol belongs to this test and is released by QRcode_free. Version 0 lets
        // the library choose the smallest version that fits, and the final 1 keeps upper and lower
        // case apart.
        std::unique_ptr<QRcode, decltype(&QRcode_free)> direct(
            QRcode_encodeString(utf8.constData(), 0, QRecLevel(level), QR_MODE_8, 1), &QRcode_free);
        ASSERT_NE(direct, nullptr);
        // Version and width must agree before the loop, which uses one index for both arrays.
        ASSERT_EQ(generator.qrCode()->version, direct->version) << level;
        ASSERT_EQ(generator.qrCode()->width, direct->width) << level;
        const int count = direct->width * direct->width;
        // The colour is the lowest bit of a libqrencode byte. The mask is put on the direct symbol
        // only, so a flag left in the generator's byte would show up as a difference.
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(generator.qrCode()->data[i], direct->data[i] & 1) << "level " << level << ", module " << i;
    }
}

TEST(QRGenerator, EveryModuleByteIsZeroOrOne)
{
    QRGenerator generator;
    for (const auto& [text, level] : {std::pair {QStringLiteral("Hello"), 0},
                                      {QString(300, u'x'), 1},
                                      {QStringLiteral("https://example.com/ABC?1=2"), 2},
                                      {QString(1000, u'7'), 3}}) {
        // Setting the level first encodes the previous text at the new level; only the symbol
        // after the second setter is examined.
        generator.setQrErrorLevel(level);
        generator.setStringToEncode(text);
        ASSERT_NE(generator.qrCode(), nullptr) << text.size();
        // Fetched after both setters, since a change replaces the symbol and an earlier pointer
        // would no longer be the current one.
        const QRcode* code = generator.qrCode();
        const int count = code->width * code->width;
        const auto dark = std::count(code->data, code->data + count, 1);
        const auto light = std::count(code->data, code->data + count, 0);
        // The two counts add up to the total only if no byte holds another value. A byte such as 3
        // would be missing from both.
        EXPECT_EQ(dark + light, count) << text.size();
        EXPECT_GT(dark, 0);
        EXPECT_GT(light, 0);
    }
}

// Draws the symbol as a plain picture and reads it with an independent decoder, so swapped axes or
// damaged bytes would show even where the generator's own values look consistent.
TEST(QRGenerator, SymbolDecodesBackToTheText)
{
    QRGenerator generator;
    const QString text = QString::fromUtf8("Grüße 日本: https://example.com/?q=1");
    generator.setStringToEncode(text);
    const QRcode* code = generator.qrCode();
    ASSERT_NE(code, nullptr);

    constexpr int moduleSize = 4;
    // Counted in modules: the standard asks for a light margin four modules wide, and readers may
    // miss a symbol without it.
    constexpr int quiet = 4;
    // A symbol 29 modules wide gives (29 + 8) * 4 = 148 pixels.
    const int side = (code->width + 2 * quiet) * moduleSize;
    QImage image(side, side, QImage::Format_Grayscale8);
    // A new QImage has undefined pixels. White here provides the margin and the light modules, so
    // the loops draw the dark ones alone.
    image.fill(255);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            if (!isDark(code, x, y))
                continue;
            for (int dy = 0; dy < moduleSize; ++dy) {
                // Rows are reached through scanLine because QImage pads them to four bytes, so the
                // width need not be the distance between two rows.
                uchar* line = image.scanLine((y + quiet) * moduleSize + dy);
                std::fill_n(line + (x + quiet) * moduleSize, moduleSize, uchar(0));
            }
        }
    }
    // The view borrows the pixels without copying, so the image must stay alive and unchanged
    // until ReadBarcode returns. The row length is passed along for the same padding.
    ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                          int(image.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    ASSERT_TRUE(result.isValid());
    EXPECT_EQ(QString::fromStdString(result.text()), text);
}

// A final state the generator must refuse, and the reason it must give. The level is a plain int
// so that values outside 0 to 3 can be listed.
struct BadInput
{
    const char* name;
    QString text;
    int level;
    QRGenerator::Failure failure;
};

TEST(QRGenerator, BadInputGivesNoSymbolAndOneNotification)
{
    // The capacity rows lie one byte past the limit: 2954 against 2953 at level L, 1274 against
    // 1273 at H. A text with a NUL must be refused whole, not shortened to the part before it.
    const BadInput cases[] = {
        {"empty text", QString(), 0, QRGenerator::Failure::EmptyText},
        {"NUL inside", QStringLiteral("Think") + QChar(u'\0') + QStringLiteral("Different"), 0,
         QRGenerator::Failure::Unencodable},
        {"NUL first", QChar(u'\0') + QStringLiteral("abc"), 0, QRGenerator::Failure::Unencodable},
        {"level -1", QStringLiteral("Think Different"), -1, QRGenerator::Failure::Unencodable},
        {"level 4", QStringLiteral("Think Different"), 4, QRGenerator::Failure::Unencodable},
        {"over capacity at L", QString(2954, u'a'), 0, QRGenerator::Failure::TooLong},
        {"over capacity at H", QString(1274, u'a'), 3, QRGenerator::Failure::TooLong},
        // 2363 three-byte characters are 7089 bytes; one more is over any symbol's capacity.
        {"over the byte bound in UTF-8", QString(2364, QChar(0x65E5)), 0, QRGenerator::Failure::TooLong},
        {"over the byte bound", QString(7090, u'7'), 0, QRGenerator::Failure::TooLong},
    };
    for (const BadInput& bad : cases) {
        SCOPED_TRACE(bad.name);
        QRGenerator generator;
        // Makes exactly one of the two setters below a real change. The row at level 3 starts
        // there, so only its text is new; the rows with level -1 or 4 use the initial text, so
        // only their level is new. Starting the level 3 row at 0 would give two signals.
        generator.setQrErrorLevel(bad.level == 3 ? 3 : 0);
        // Created after the starting level is set, so that this change is not counted.
        QSignalSpy spy(&generator, &QRGenerator::didChangeQRCode);

        generator.setStringToEncode(bad.text);
        generator.setQrErrorLevel(bad.level);

        EXPECT_EQ(spy.count(), 1);
        // Refused values are kept as they were set, not rolled back, which is why setting them
        // again counts as no change.
        EXPECT_EQ(generator.stringToEncode(), bad.text);
        EXPECT_EQ(generator.qrErrorLevel(), bad.level);
        expectNoSymbol(generator);
        EXPECT_EQ(generator.failure(), bad.failure);

        // Setting the same bad values again is no change either.
        generator.setStringToEncode(bad.text);
        generator.setQrErrorLevel(bad.level);
        EXPECT_EQ(spy.count(), 1);

        // A good text at a good level brings a symbol back.
        generator.setQrErrorLevel(1);
        // Neither 1 nor this text occurs in the table, so both setters really change something in
        // each row. Where the text was the bad part, the symbol can return only with this call.
        generator.setStringToEncode(QStringLiteral("back"));
        EXPECT_NE(generator.qrCode(), nullptr);
        EXPECT_NE(generator.controlPoints(), nullptr);
        EXPECT_NE(generator.mainControlPoints(), nullptr);
        // The reason must be cleared on success, or a caller would read the old failure next to a
        // valid symbol.
        EXPECT_EQ(generator.failure(), QRGenerator::Failure::None);
    }
}

// The byte bound is a first gate and no promise that a text fits: 7089 digits pass and encode,
// whereas 2954 letters lie far below it and still fail as too long.
TEST(QRGenerator, TheLargestSymbolIsReachedAndAHugeTextIsRefusedBeforeEncoding)
{
    QRGenerator generator;
    // 7089 digits are the numeric capacity of version 40 at level L: the bound itself still encodes.
    generator.setStringToEncode(QString(QRGenerator::maximumTextBytes, u'7'));
    ASSERT_NE(generator.qrCode(), nullptr);
    EXPECT_EQ(generator.qrCode()->version, 40);

    // 20 MB would take the encoder gigabytes to refuse; it never reaches it.
    generator.setStringToEncode(QString(20 * 1024 * 1024, u'a'));
    // The version 40 symbol from above must be gone; a refused text does not leave the last good
    // symbol in place.
    expectNoSymbol(generator);
    EXPECT_EQ(generator.failure(), QRGenerator::Failure::TooLong);
}

TEST(QRGenerator, CapacityFailureAndRecovery)
{
    QRGenerator generator;
    generator.setQrErrorLevel(QR_ECLEVEL_H);

    // 1273 bytes are the 8-bit capacity of version 40 at level H, 2953 at level L.
    generator.setStringToEncode(QString(1273, u'a'));
    ASSERT_NE(generator.qrCode(), nullptr);
    EXPECT_EQ(generator.qrCode()->version, 40);
    // 17 + 4 * 40 = 177.
    EXPECT_EQ(generator.numberOfModules(), 177);

    // 1500 lies between the two capacities, so the same text fails at H and fits at L. The next
    // steps can then recover by the level alone and afterwards by the text alone.
    generator.setStringToEncode(QString(1500, u'a'));
    expectNoSymbol(generator);

    generator.setQrErrorLevel(QR_ECLEVEL_L);
    ASSERT_NE(generator.qrCode(), nullptr) << "lowering the level brings the symbol back";
    EXPECT_NE(generator.controlPoints(), nullptr);
    EXPECT_NE(generator.mainControlPoints(), nullptr);

    generator.setQrErrorLevel(QR_ECLEVEL_H);
    expectNoSymbol(generator);
    generator.setStringToEncode(QString(1200, u'a'));
    EXPECT_NE(generator.qrCode(), nullptr) << "shortening the text brings the symbol back";

    generator.setQrErrorLevel(QR_ECLEVEL_L);
    // The largest 8-bit text at level L. The 2954 below adds the one byte that no longer fits.
    generator.setStringToEncode(QString(2953, u'a'));
    ASSERT_NE(generator.qrCode(), nullptr);
    EXPECT_EQ(generator.qrCode()->version, 40);
    generator.setStringToEncode(QString(2954, u'a'));
    expectNoSymbol(generator);
}

// One generator runs through all 40 versions, so stale points from the previous, smaller symbol
// would be caught as well.
TEST(QRGenerator, FinderAndAlignmentPointsForEveryVersion)
{
    QRGenerator generator;
    for (int version = 1; version <= 40; ++version) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(test::encodeTextOfVersion(generator, version));
        const QRcode* code = generator.qrCode();
        const int w = code->width;
        ASSERT_EQ(w, 17 + 4 * version);

        // Finder points: the lowest row and leftmost column of each dark 3 x 3 centre.
        const std::vector<QRPoint> finders = pointsOf(generator.mainControlPoints());
        // The last row index is w - 1 and the lower centre ends two rows above it, hence w - 3;
        // the right centre begins at w - 5. For version 40 these are (2, 174) and (172, 4).
        ASSERT_EQ(finders, (std::vector<QRPoint> {{2, 4}, {2, w - 3}, {w - 5, 4}}));
        for (const QRPoint& p : finders) {
            for (int dx = 0; dx < 3; ++dx) {
                // The point is the bottom row of the centre, so its rows are reached by going up,
                // with y - dy.
                for (int dy = 0; dy < 3; ++dy)
                    EXPECT_TRUE(isDark(code, p.x + dx, p.y - dy)) << p.x << "," << p.y;
            }
            // The modules to the left and below belong to the light ring. This pins the point to
            // the corner itself: one further inside the centre would have a dark neighbour.
            EXPECT_FALSE(isDark(code, p.x - 1, p.y));
            EXPECT_FALSE(isDark(code, p.x, p.y + 1));
        }

        const std::vector<QRPoint> centres = pointsOf(generator.controlPoints());
        ASSERT_NE(generator.controlPoints(), nullptr);
        EXPECT_EQ(generator.controlPoints()->pointCount(), centres.size());
        const auto expected = annexECentres(version);
        const std::size_t n = annexECoordinates(version).size();
        // The full grid less the three finder corners: 3 * 3 - 3 = 6 for version 7 and 7 * 7 - 3 =
        // 46 for version 40. Version 1 needs its own branch, as 0 - 3 would wrap around in an
        // unsigned type.
        EXPECT_EQ(centres.size(), n == 0 ? 0 : n * n - 3);
        // A set drops duplicates, so its size reveals a repeated centre. It also forgets the
        // order, which the next test checks.
        std::set<std::pair<int, int>> got;
        for (const QRPoint& p : centres)
            got.insert({p.x, p.y});
        EXPECT_EQ(got.size(), centres.size()) << "no centre twice";
        EXPECT_EQ(got, expected);

        // Each centre is a dark module inside a light ring inside a dark ring in the real symbol.
        for (const QRPoint& p : centres) {
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    // The larger of the two distances numbers the square ring around the centre: 0
                    // is the centre, 1 the light ring of 8 modules, 2 the dark ring of 16. The
                    // offset (1, -2) gives 2 and must be dark.
                    const bool ring1 = std::max(std::abs(dx), std::abs(dy)) == 1;
                    ASSERT_EQ(isDark(code, p.x + dx, p.y + dy), !ring1)
                        << "centre " << p.x << "," << p.y << " offset " << dx << "," << dy;
                }
            }
        }
    }
}

// The order is fixed: first, for each coordinate between the first and the last, the pair (6, c)
// and (c, 6); then the remaining grid row by row, with x running fastest. Version 7 has the pair
// for 22 and then two rows of two.
TEST(QRGenerator, AlignmentCentresComeInOrder)
{
    QRGenerator generator;
    const std::pair<int, std::vector<QRPoint>> cases[] = {
        {2, {{18, 18}}},
        {6, {{34, 34}}},
        {7, {{6, 22}, {22, 6}, {22, 22}, {38, 22}, {22, 38}, {38, 38}}},
        {14,
         {{6, 26},
          {26, 6},
          {6, 46},
          {46, 6},
          {26, 26},
          {46, 26},
          {66, 26},
          {26, 46},
          {46, 46},
          {66, 46},
          {26, 66},
          {46, 66},
          {66, 66}}},
    };
    for (const auto& [version, expected] : cases) {
        ASSERT_TRUE(test::encodeTextOfVersion(generator, version)) << version;
        EXPECT_EQ(pointsOf(generator.controlPoints()), expected) << version;
    }

    ASSERT_TRUE(test::encodeTextOfVersion(generator, 40));
    const std::vector<QRPoint> v40 = pointsOf(generator.controlPoints());
    ASSERT_EQ(v40.size(), 46u);
    // Ten paired points come from the five middle coordinates 30 to 142, followed by the start of
    // the first full row. That row has six centres at indices 10 to 15, so index 16 opens the
    // next.
    const std::vector<QRPoint> head(v40.begin(), v40.begin() + 12);
    EXPECT_EQ(head,
              (std::vector<QRPoint> {{6, 30},
                                     {30, 6},
                                     {6, 58},
                                     {58, 6},
                                     {6, 86},
                                     {86, 6},
                                     {6, 114},
                                     {114, 6},
                                     {6, 142},
                                     {142, 6},
                                     {30, 30},
                                     {58, 30}}));
    EXPECT_EQ(v40[15], (QRPoint {170, 30})) << "each row of centres runs to the last column";
    EXPECT_EQ(v40[16], (QRPoint {30, 58}));
    EXPECT_EQ(v40.back(), (QRPoint {170, 170}));
}

TEST(QRGenerator, ConnectionEndsWithTheReceiver)
{
    QRGenerator generator;
    int told = 0;
    // The receiver is the context object of the connection. Qt drops the connection when it is
    // destroyed, so the lambda is not called afterwards.
    auto receiver = std::make_unique<QObject>();
    QObject::connect(&generator, &QRGenerator::didChangeQRCode, receiver.get(), [&told] { ++told; });

    generator.setStringToEncode(QStringLiteral("one"));
    EXPECT_EQ(told, 1);
    receiver.reset();
    generator.setStringToEncode(QStringLiteral("two"));
    EXPECT_EQ(told, 1);
    // The generator does not depend on a listener: the second text is encoded with nobody
    // connected.
    EXPECT_NE(generator.qrCode(), nullptr);
}
