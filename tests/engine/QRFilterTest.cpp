/*
 * Checks the neighbour mask that QRFilter derives from a symbol, one byte per module in row order.
 * A light module is 0; a dark one is 16 plus 1 for a dark left neighbour, 2 for the right, 4 for
 * the next row and 8 for the previous row. Three corners get fixed bytes whatever the modules say.
 * Small matrices are compared with masks worked out by hand, real symbols with a direct neighbour
 * count. Other tests edit the mask or replace the symbol and then regenerate from the filter's own
 * copy.
 */
#include "EngineTestSupport.h"
#include "engine/QRFilter.h"
#include "engine/QRGenerator.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

using namespace wux;
using test::MatrixSymbol;

namespace {

// Returns a copy, so a mask saved before an edit or a regeneration can still be compared
// afterwards.
std::vector<std::uint8_t> maskOf(const QRFilter& filter)
{
    const auto count = std::size_t(filter.width()) * std::size_t(filter.width());
    return {filter.filter(), filter.filter() + count};
}

std::uint8_t maskAt(const QRFilter& filter, int row, int column)
{
    return filter.filter()[row * filter.width() + column];
}

// The light matrix's mask: zero apart from the three fixed corner bytes.
std::vector<std::uint8_t> cornersOnly(int width)
{
    std::vector<std::uint8_t> mask(std::size_t(width * width), 0);
    // The values are those of a dark corner with both inner neighbours dark: 16 + 2 + 4 = 22 at
    // the top left, 16 + 1 + 4 = 21 at the top right and 16 + 2 + 8 = 26 at the bottom left.
    mask[0] = 22;
    mask[std::size_t(width - 1)] = 21;
    mask[std::size_t((width - 1) * width)] = 26;
    return mask;
}

} // namespace

TEST(QRFilter, NoFilterWithoutModules)
{
    EXPECT_EQ(QRFilter::filterWithQRCode(nullptr), nullptr);

    unsigned char byte = 1;
    // A negative width has a positive square, (-21) * (-21) = 441, so the width itself must be
    // checked before a module count is computed. Just one byte stands behind the pointer.
    for (const int width : {0, -1, -21}) {
        QRcode code {1, width, &byte};
        EXPECT_EQ(QRFilter::filterWithQRCode(&code), nullptr) << width;
    }
    QRcode noData {1, 21, nullptr};
    EXPECT_EQ(QRFilter::filterWithQRCode(&noData), nullptr);
}

TEST(QRFilter, SingleDarkModule)
{
    MatrixSymbol symbol = MatrixSymbol::light(11);
    symbol.setDark(5, 5);
    const auto filter = QRFilter::filterWithQRCode(symbol.code());
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->width(), 11);

    std::vector<std::uint8_t> expected = cornersOnly(11);
    expected[5 * 11 + 5] = 16;
    EXPECT_EQ(maskOf(*filter), expected);
    // The fourth corner has no fixed byte, so in a light matrix it stays 0.
    EXPECT_EQ(maskAt(*filter, 10, 10), 0) << "the bottom-right corner follows the rule";
}

TEST(QRFilter, NeighbourPairs)
{
    // The temporary matrix is gone once this statement ends, so the mask read below must belong to
    // the filter.
    const auto across = QRFilter::filterWithQRCode(MatrixSymbol({"", "", "", " ## ", "", "", ""}).code());
    ASSERT_NE(across, nullptr);
    EXPECT_EQ(maskAt(*across, 3, 1), 18) << "left one: right neighbour dark";
    EXPECT_EQ(maskAt(*across, 3, 2), 17) << "right one: left neighbour dark";

    const auto down = QRFilter::filterWithQRCode(MatrixSymbol({"", "", "  #", "  #", "", "", ""}).code());
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(maskAt(*down, 2, 2), 20) << "upper one: next-row neighbour dark";
    EXPECT_EQ(maskAt(*down, 3, 2), 24) << "lower one: previous-row neighbour dark";

    const auto diagonal = QRFilter::filterWithQRCode(MatrixSymbol({"", "", "  #", "   #", "", "", ""}).code());
    ASSERT_NE(diagonal, nullptr);
    EXPECT_EQ(maskAt(*diagonal, 2, 2), 16) << "diagonal modules are no neighbours";
    EXPECT_EQ(maskAt(*diagonal, 3, 3), 16);
}

TEST(QRFilter, BordersCountAsLight)
{
    const auto filter = QRFilter::filterWithQRCode(MatrixSymbol({"#####", "#####", "#####", "#####", "#####"}).code());
    ASSERT_NE(filter, nullptr);
    // Inner modules reach 16 + 1 + 2 + 4 + 8 = 31. The top row lacks the 8 and gives 23, the
    // bottom row lacks the 4 and gives 27, and the bottom-right corner keeps 16 + 1 + 8 = 25.
    const std::vector<std::uint8_t> expected = {
        22, 23, 23, 23, 21, //
        30, 31, 31, 31, 29, //
        30, 31, 31, 31, 29, //
        30, 31, 31, 31, 29, //
        26, 27, 27, 27, 25, //
    };
    EXPECT_EQ(maskOf(*filter), expected);
}

TEST(QRFilter, TinyMatrices)
{
    // The fixed corner bytes fall on one another in a 1 x 1 matrix; the last one written stays.
    const auto one = QRFilter::filterWithQRCode(MatrixSymbol({"#"}).code());
    ASSERT_NE(one, nullptr);
    // With a width of 1 the three corner positions are all index 0, so 26 replaces the other two
    // values.
    EXPECT_EQ(maskOf(*one), (std::vector<std::uint8_t> {26}));

    const auto two = QRFilter::filterWithQRCode(MatrixSymbol({"##", "##"}).code());
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(maskOf(*two), (std::vector<std::uint8_t> {22, 21, 26, 25}));
}

TEST(QRFilter, RegenerateUndoesEdits)
{
    QRGenerator generator;
    // A text this long needs a symbol well over 30 modules wide, which keeps the rows and columns
    // edited below inside the mask.
    generator.setStringToEncode(QString(200, u'q'));
    const auto filter = QRFilter::filterWithQRCode(generator.qrCode());
    ASSERT_NE(filter, nullptr);
    const std::vector<std::uint8_t> original = maskOf(*filter);

    // Clear a block and fill another, as the logo layouts do, through the writable mask.
    const int w = filter->width();
    std::uint8_t* mask = filter->filter();
    for (int r = 10; r < 20; ++r) {
        std::fill_n(mask + r * w + 10, 10, std::uint8_t(0));
        std::fill_n(mask + r * w + 25, 5, std::uint8_t(31));
    }
    // Guards the test itself: had the edits changed nothing, the check after regenerating would
    // pass without proof.
    ASSERT_NE(maskOf(*filter), original);

    filter->regenerate();
    EXPECT_EQ(maskOf(*filter), original);
}

TEST(QRFilter, KeepsItsOwnCopyOfTheModules)
{
    QRGenerator generator;
    generator.setStringToEncode(QStringLiteral("copy me"));
    const QRcode* code = generator.qrCode();
    ASSERT_NE(code, nullptr);
    const auto filter = QRFilter::filterWithQRCode(code);
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(filter->width(), code->width);
    const int count = code->width * code->width;
    // Copied while the symbol is still alive; the code pointer must not be used after the next
    // encoding.
    const std::vector<std::uint8_t> modules(code->data, code->data + count);
    EXPECT_TRUE(std::equal(modules.begin(), modules.end(), filter->modules()));
    const std::vector<std::uint8_t> mask = maskOf(*filter);

    // The next encoding frees the symbol; the filter still holds and rebuilds from its copy.
    generator.setStringToEncode(QString(500, u'z'));
    filter->regenerate();
    EXPECT_TRUE(std::equal(modules.begin(), modules.end(), filter->modules()));
    EXPECT_EQ(maskOf(*filter), mask);
}

TEST(QRFilter, MatchesDirectNeighbourCountOnRealSymbols)
{
    // The characters each fit in one QChar, so picking single positions cannot split a surrogate
    // pair. Several take more than one byte in UTF-8.
    const QString alphabet = QString::fromUtf8("abcXYZ0123456789 :/.?=&%äöü日本€");
    // A fixed seed repeats the same texts from run to run with one standard library; the
    // distributions may give other values with another.
    std::mt19937 random(20240501u);
    std::uniform_int_distribution<int> lengthOf(1, 600);
    std::uniform_int_distribution<int> levelOf(0, 3);
    std::uniform_int_distribution<qsizetype> letterOf(0, alphabet.size() - 1);

    QRGenerator generator;
    int checked = 0;
    for (int round = 0; round < 40; ++round) {
        QString text;
        const int length = lengthOf(random);
        for (int i = 0; i < length; ++i)
            text += alphabet.at(letterOf(random));
        generator.setQrErrorLevel(levelOf(random));
        generator.setStringToEncode(text);
        // A long text may not fit at some error levels and then yields no symbol, so the round is
        // skipped.
        if (!generator.qrCode())
            continue;
        const auto filter = QRFilter::filterWithQRCode(generator.qrCode());
        ASSERT_NE(filter, nullptr);
        // Finder corners are dark in every real symbol, so the fixed corner bytes agree with the rule.
        EXPECT_EQ(maskOf(*filter), test::neighbourMaskOf(generator.qrCode()->data, generator.qrCode()->width))
            << "round " << round << ", level " << generator.qrErrorLevel() << ", length " << length;
        ++checked;
    }
    // Keeps the test from passing when most rounds were skipped: at least 31 of the 40 must have
    // compared a mask.
    EXPECT_GT(checked, 30);
}
