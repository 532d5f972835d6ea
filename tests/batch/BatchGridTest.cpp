/*
 * Tests the batch grid, a table model with one column of texts and one of file names, together
 * with its view. The model part covers what happens to a cell on its way in: typing, pasting and
 * dropping add the prefix to texts and give unnamed rows a default name, while moves, removals and
 * copies take cells as they stand. The view part sends keys and header drags to a real widget and
 * checks the resulting cells, the stored column widths and the code preview. The model's own calls
 * take the column before the row, whereas Qt's index() takes the row first.
 */
#include "BatchTestSupport.h"
#include "batch/BatchGridController.h"
#include "batch/BatchGridView.h"
#include "batch/BatchPreviewPanel.h"
#include "batch/BatchRowRenderer.h"
#include "batch/ParsingExtensions.h"
#include "batch/SwappingAdditions.h"
#include "document/Customization.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMimeData>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// The texts of the first rows of both columns, as "text|name" per row.
QStringList firstRows(const BatchGridController& grid, int count)
{
    // Reads the stored columns directly. A named row looks like "a|qr_0001" and an empty one is
    // the bare separator.
    QStringList rows;
    for (int row = 0; row < count; ++row)
        rows.append(grid.columns().at(0).at(row) + u'|' + grid.columns().at(1).at(row));
    return rows;
}

TEST(BatchGrid, StartsWithTwoColumnsOfEmptyCellsAndFixedHeaders)
{
    BatchGridController grid;
    ASSERT_EQ(grid.columns().size(), 2);
    // There are 1001 rows from the start, so 1000 is the last valid index and 1001 is the first
    // one outside.
    EXPECT_EQ(grid.columns().at(0).size(), 1001);
    EXPECT_EQ(grid.columns().at(1).size(), 1001);
    EXPECT_EQ(grid.rowCount(), 1001);
    EXPECT_EQ(grid.columnCount(), 2);
    // An empty cell gives an empty text, while a position outside the grid gives no value at all.
    // The checks that follow rely on that difference.
    EXPECT_EQ(grid.value(0, 1000), QString());
    EXPECT_FALSE(grid.value(2, 0));
    EXPECT_FALSE(grid.value(0, 1001));
    EXPECT_FALSE(grid.data(grid.index(1001, 0)).isValid());
    EXPECT_EQ(grid.headerData(0, Qt::Horizontal).toString(), u"URL / Text"_s);
    EXPECT_EQ(grid.headerData(1, Qt::Horizontal).toString(), u"Filename"_s);
    EXPECT_TRUE(grid.flags(grid.index(3, 1)).testFlag(Qt::ItemIsEditable));
}

TEST(BatchGrid, ContainsHttpSchemeLooksForTheSeparatorAnywhere)
{
    EXPECT_TRUE(containsHttpScheme(u"https://example.com"_s));
    EXPECT_TRUE(containsHttpScheme(u"see ftp://x"_s));
    EXPECT_FALSE(containsHttpScheme(u"example.com"_s));
    // A colon alone is not enough: the three characters "://" have to stand together.
    EXPECT_FALSE(containsHttpScheme(u"tel:123"_s));
    EXPECT_FALSE(containsHttpScheme(u":/ /"_s));
}

TEST(BatchGrid, TypedTextsGetDefaultNamesAndTypedNamesStay)
{
    BatchGridController grid;
    grid.setValue(0, 0, u"first"_s);
    // Default names count from 1, so the row with index 41 becomes qr_0042.
    grid.setValue(0, 41, u"forty-second"_s);
    EXPECT_EQ(grid.value(1, 0), u"qr_0001"_s);
    EXPECT_EQ(grid.value(1, 41), u"qr_0042"_s);
    EXPECT_EQ(BatchGridController::defaultName(999), u"qr_1000"_s);
    // Four digits are the least, not the most: index 10000 gives the five digits of 10001 uncut.
    EXPECT_EQ(BatchGridController::defaultName(10000), u"qr_10001"_s);

    // A name typed first is kept when the text comes later, and a changed text keeps the name.
    grid.setValue(1, 2, u"mine"_s);
    grid.setValue(0, 2, u"text"_s);
    EXPECT_EQ(grid.value(1, 2), u"mine"_s);
    grid.setValue(0, 0, u"changed"_s);
    EXPECT_EQ(grid.value(1, 0), u"qr_0001"_s);

    // Through the model, as the view's editor stores it; an absent value is the empty text.
    EXPECT_TRUE(grid.setData(grid.index(5, 0), u"typed"_s));
    EXPECT_EQ(grid.value(0, 5), u"typed"_s);
    EXPECT_EQ(grid.value(1, 5), u"qr_0006"_s);
    // Clearing a name leaves it empty. The default is not filled in again, although the row still
    // has its text.
    EXPECT_TRUE(grid.setData(grid.index(5, 1), QVariant()));
    EXPECT_EQ(grid.value(1, 5), QString());
    // An empty text gives no name.
    grid.setValue(0, 7, QString());
    EXPECT_EQ(grid.value(1, 7), QString());
    // Outside the grid nothing happens.
    grid.setValue(0, 1001, u"x"_s);
    grid.setValue(2, 0, u"x"_s);
    EXPECT_EQ(grid.rowCount(), 1001);
}

TEST(BatchGrid, PrefixCases)
{
    struct Case
    {
        // An absent prefix and an empty one behave alike: both leave the typed text as it is.
        std::optional<QString> prefix;
        QString typed;
        QString stored;
        QString name;
    };
    const std::vector<Case> cases {
        {u"tel:"_s, u"123"_s, u"tel:123"_s, u"qr_0001"_s},
        {u"https://"_s, u"example.com"_s, u"https://example.com"_s, u"qr_0001"_s},
        {u"https://"_s, u"http://example.com"_s, u"http://example.com"_s, u"qr_0001"_s},
        {u"tel:"_s, u"say a://b"_s, u"say a://b"_s, u"qr_0001"_s},
        // Clearing a text with a prefix set stores the prefix alone, and the row gets its name.
        {u"tel:"_s, QString(), u"tel:"_s, u"qr_0001"_s},
        {QString(), u"123"_s, u"123"_s, u"qr_0001"_s},
        {std::nullopt, u"123"_s, u"123"_s, u"qr_0001"_s},
    };
    for (const Case& c : cases) {
        BatchGridController grid;
        grid.setPrefix(c.prefix);
        grid.setValue(0, 0, c.typed);
        EXPECT_EQ(grid.value(0, 0), c.stored) << c.typed.toStdString();
        EXPECT_EQ(grid.value(1, 0), c.name) << c.typed.toStdString();
        // Names never get the prefix.
        grid.setValue(1, 1, u"name"_s);
        EXPECT_EQ(grid.value(1, 1), u"name"_s);
    }
}

TEST(BatchGrid, MoveObjectsAtIndexes)
{
    struct Case
    {
        IndexSet indexes;
        // Counted in the list as it was before the move: the moved items land in front of the one
        // that stood there, and 5, the length of the list, means the end.
        int to;
        QList<int> result;
    };
    // The target is lowered by the number of moved items in front of it. For {0, 4} to 3, the
    // items 1, 2, 3 remain, one moved item stood before the target, and 0 and 4 go in at 2, giving
    // 1, 2, 0, 4, 3.
    const std::vector<Case> cases {
        {{2, 3}, 0, {2, 3, 0, 1, 4}},
        {{0}, 3, {1, 2, 0, 3, 4}},
        {{4}, 0, {4, 0, 1, 2, 3}},
        {{0}, 5, {1, 2, 3, 4, 0}},
        // A run dropped onto itself stays; a set around the target keeps the target's place.
        {{1, 2, 3}, 2, {0, 1, 2, 3, 4}},
        {{0, 4}, 3, {1, 2, 0, 4, 3}},
        // Unsorted, repeated and outside indexes.
        {{3, 2, 3, 9}, 0, {2, 3, 0, 1, 4}},
        {{}, 0, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        QList<int> list {0, 1, 2, 3, 4};
        moveObjectsAtIndexes(list, c.indexes, c.to);
        EXPECT_EQ(list, c.result) << "to " << c.to;
    }
}

TEST(BatchGrid, RowAndColumnMovesMoveTheCellsAndLeaveTheHeaders)
{
    BatchGridController grid;
    for (int row = 0; row < 5; ++row)
        grid.setValue(0, row, QString::number(row));
    // Whole rows move, names included: the text 2 keeps the name qr_0003 although it now stands in
    // the first row.
    EXPECT_TRUE(grid.moveRowsAtIndexes({2, 3}, 0));
    EXPECT_EQ(firstRows(grid, 5),
              (QStringList {u"2|qr_0003"_s, u"3|qr_0004"_s, u"0|qr_0001"_s, u"1|qr_0002"_s, u"4|qr_0005"_s}));
    EXPECT_EQ(grid.rowCount(), 1001);

    EXPECT_TRUE(grid.moveColumnsAtIndexes({1}, 0));
    EXPECT_EQ(grid.value(0, 0), u"qr_0003"_s);
    EXPECT_EQ(grid.value(1, 0), u"2"_s);
    // Header titles belong to the position and not to the cells, so the names now stand under the
    // title for texts.
    EXPECT_EQ(grid.headerData(0, Qt::Horizontal).toString(), u"URL / Text"_s);
    EXPECT_EQ(grid.headerData(1, Qt::Horizontal).toString(), u"Filename"_s);
    // Reports false when no given index lies in the grid.
    EXPECT_FALSE(grid.moveRowsAtIndexes({5000}, 0));
}

TEST(BatchGrid, AddAndRemoveRows)
{
    BatchGridController grid;
    grid.setValue(0, 0, u"a"_s);
    grid.setValue(0, 1, u"b"_s);
    grid.setValue(0, 2, u"c"_s);
    grid.setValue(0, 3, u"d"_s);
    // Both columns have to grow together, as a row is made of the cells at the same index in each.
    grid.addRows(3);
    EXPECT_EQ(grid.rowCount(), 1004);
    EXPECT_EQ(grid.columns().at(1).size(), 1004);
    // The indexes mean the rows before the removal. Taking out 0, 2 and 3 leaves b, which moves up
    // with its name, and 1004 rows become 1001 again.
    EXPECT_TRUE(grid.removeRowsAtIndexes({0, 2, 3}));
    EXPECT_EQ(grid.rowCount(), 1001);
    EXPECT_EQ(firstRows(grid, 2), (QStringList {u"b|qr_0002"_s, u"|"_s}));
    EXPECT_FALSE(grid.removeRowsAtIndexes({-1, 5000}));
}

TEST(BatchGrid, CopyJoinsColumnsByTabsAndRowsByLineFeeds)
{
    BatchGridController grid;
    grid.setValue(0, 0, u"https://a.example"_s);
    grid.setValue(0, 1, u"second"_s);
    grid.setValue(1, 1, u"b"_s);
    EXPECT_EQ(grid.copyText({0, 1}, {0, 1}), u"https://a.example\tqr_0001\nsecond\tb"_s);
    // Columns come first, then rows. The rows are given as 1, 0 but copied from top to bottom, so
    // the order of selection does not matter.
    EXPECT_EQ(grid.copyText({1}, {1, 0}), u"qr_0001\nb"_s);

    // The columns are given in reverse here and still come out from left to right.
    grid.copyCells({1, 0}, {0, 1});
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(u"text/tab-separated-values"_s), QByteArray("https://a.example\tqr_0001\nsecond\tb"));
    EXPECT_EQ(data->text(), u"https://a.example\tqr_0001\nsecond\tb"_s);
    // This format holds one line for each copied column, not for each cell.
    EXPECT_EQ(data->data(QString::fromLatin1(BatchGridController::columnClassMimeType)),
              QByteArray("QStyledItemDelegate\nQStyledItemDelegate"));
}

TEST(BatchGrid, PasteCases)
{
    struct Case
    {
        const char* name;
        QString text;
        IndexSet columns;
        IndexSet rows;
        // The state of rows 5 to 7 after the paste, each as "text|name". Row 7 shows whether
        // anything was written too far.
        QStringList rows5to7;
    };
    // A single target cell is only the starting point, from which the block spreads right and
    // down. Several target rows are a limit: three lines pasted into rows 5 and 6 lose the third,
    // and with one column selected only the first cell of each line is used. A row that gets a
    // text but no name cell takes its default name, whereas an empty name cell in the pasted line
    // counts as given and stays empty.
    const std::vector<Case> cases {
        {"two lines of two cells into one cell", u"a\tx\nb\ty"_s, {0}, {5}, {u"a|x"_s, u"b|y"_s, u"|"_s}},
        {"CR LF as LF", u"a\tx\r\nb\ty\r\n"_s, {0}, {5}, {u"a|x"_s, u"b|y"_s, u"|"_s}},
        {"three cells: the third falls outside", u"a\tx\tz\nb\ty\tz"_s, {0}, {5}, {u"a|x"_s, u"b|y"_s, u"|"_s}},
        {"one column of two rows takes the first cells",
         u"a\tx\tz\nb\ty\tz\nc\tw"_s,
         {0},
         {5, 6},
         {u"a|qr_0006"_s, u"b|qr_0007"_s, u"|"_s}},
        {"a name column cell takes the names", u"x\ny"_s, {1}, {5}, {u"|x"_s, u"|y"_s, u"|"_s}},
        {"empty lines skipped, empty cells kept", u"\n\na\t\n\n\tb\n"_s, {0}, {5}, {u"a|"_s, u"|b"_s, u"|"_s}},
        {"a short line fills its own cells", u"a\tx\nb"_s, {0}, {5}, {u"a|x"_s, u"b|qr_0007"_s, u"|"_s}},
    };
    for (const Case& c : cases) {
        BatchGridController grid;
        grid.pasteText(c.text, c.columns, c.rows);
        QStringList rows;
        // The values are dereferenced without a check, which holds because rows 5 to 7 lie inside
        // the grid.
        for (int row = 5; row < 8; ++row)
            rows.append(*grid.value(0, row) + u'|' + *grid.value(1, row));
        EXPECT_EQ(rows, c.rows5to7) << c.name;
        EXPECT_EQ(grid.rowCount(), 1001) << c.name;
    }
}

TEST(BatchGrid, PastedTextsGetThePrefixAndDefaultNamesAndAPastePastTheEndAddsRows)
{
    BatchGridController grid;
    grid.setPrefix(u"https://"_s);
    // Two lines starting at row 999 just fit, since 1000 is the last row. The second line brings
    // its own scheme and gets no prefix.
    grid.pasteText(u"a.example\nftp://b.example\n"_s, {0}, {999});
    EXPECT_EQ(grid.value(0, 999), u"https://a.example"_s);
    EXPECT_EQ(grid.value(1, 999), u"qr_1000"_s);
    EXPECT_EQ(grid.value(0, 1000), u"ftp://b.example"_s);

    // Four lines from row 999 reach row 1002, so two rows are added and the count becomes 1003.
    grid.pasteText(u"1\n2\n3\n4"_s, {0}, {999});
    EXPECT_EQ(grid.rowCount(), 1003);
    EXPECT_EQ(grid.value(0, 1002), u"https://4"_s);
    EXPECT_EQ(grid.value(1, 1002), u"qr_1003"_s);
    EXPECT_EQ(grid.columns().at(1).size(), 1003);

    // Nothing to paste changes nothing.
    grid.pasteText(u"\r\n\n"_s, {0}, {0});
    grid.pasteText(QString(), {0}, {0});
    EXPECT_EQ(grid.value(0, 0), QString());
}

TEST(BatchGrid, PasteReadsTabularTextBeforePlainText)
{
    BatchGridController grid;
    // Created with new because the clipboard takes ownership of it in setMimeData().
    auto* data = new QMimeData;
    data->setData(u"text/tab-separated-values"_s, QByteArray("tab\tname"));
    data->setText(u"plain"_s);
    QApplication::clipboard()->setMimeData(data);
    grid.pasteCells({0}, {0});
    EXPECT_EQ(firstRows(grid, 1), QStringList {u"tab|name"_s});

    // Replaces the whole clipboard content, so the tabular data from before is gone and the plain
    // text is what remains to be read.
    QApplication::clipboard()->setText(u"plain only"_s);
    grid.pasteCells({0}, {1});
    EXPECT_EQ(grid.value(0, 1), u"plain only"_s);
}

TEST(BatchGrid, DroppedPlainTextIsStoredAsTyped)
{
    BatchGridController grid;
    grid.setPrefix(u"tel:"_s);
    QMimeData data;
    data.setText(u"555"_s);
    // For a drop onto a cell Qt passes -1 for row and column and names the cell by the parent
    // index.
    EXPECT_TRUE(grid.canDropMimeData(&data, Qt::CopyAction, -1, -1, grid.index(3, 0)));
    EXPECT_TRUE(grid.dropMimeData(&data, Qt::CopyAction, -1, -1, grid.index(3, 0)));
    EXPECT_EQ(grid.value(0, 3), u"tel:555"_s);
    EXPECT_EQ(grid.value(1, 3), u"qr_0004"_s);
    // Here the position comes as row 4 and column 1 with no parent. The target is the name column,
    // so the text gets no prefix.
    EXPECT_TRUE(grid.dropMimeData(&data, Qt::CopyAction, 4, 1, QModelIndex()));
    EXPECT_EQ(grid.value(1, 4), u"555"_s);
    QMimeData image;
    image.setImageData(QImage(2, 2, QImage::Format_RGB32));
    EXPECT_FALSE(grid.canDropMimeData(&image, Qt::CopyAction, -1, -1, grid.index(3, 0)));
    // With neither a position nor a parent there is no cell to store into, and the drop is
    // refused.
    EXPECT_FALSE(grid.dropMimeData(&data, Qt::CopyAction, -1, -1, QModelIndex()));
}

// Puts a shown view on a fresh grid with settings of its own. The view is declared last and so is
// destroyed first, while the grid and the settings it points to still exist.
class GridViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view = std::make_unique<BatchGridView>(settings.store.get());
        view->setController(&grid);
        view->resize(400, 300);
        view->show();
    }

    // Takes rows and columns in Qt's order, top and left before bottom and right, both ends
    // included.
    void select(int top, int left, int bottom, int right)
    {
        view->selectionModel()->select(QItemSelection(grid.index(top, left), grid.index(bottom, right)),
                                       QItemSelectionModel::ClearAndSelect);
        // The current cell is set separately, and NoUpdate keeps that from changing the selection
        // just made.
        view->selectionModel()->setCurrentIndex(grid.index(top, left), QItemSelectionModel::NoUpdate);
    }

    test::TemporarySettings settings;
    BatchGridController grid;
    std::unique_ptr<BatchGridView> view;
};

TEST_F(GridViewFixture, KeysCopyPasteAndDeleteTheSelection)
{
    grid.setValue(0, 0, u"a"_s);
    grid.setValue(0, 1, u"b"_s);
    select(0, 0, 1, 1);
    QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"a\tqr_0001\nb\tqr_0002"_s);

    // A single selected cell is enough for the paste to write the whole block of two by two.
    select(10, 0, 10, 0);
    QTest::keyClick(view.get(), Qt::Key_V, Qt::ControlModifier);
    // The names are the copied ones. Default names for these rows would have been qr_0011 and
    // qr_0012.
    EXPECT_EQ(firstRows(grid, 12).mid(10), (QStringList {u"a|qr_0001"_s, u"b|qr_0002"_s}));

    // Delete empties the cells as they are, without a prefix or a default name.
    grid.setPrefix(u"tel:"_s);
    select(10, 0, 11, 1);
    QTest::keyClick(view.get(), Qt::Key_Delete);
    EXPECT_EQ(firstRows(grid, 12).mid(10), (QStringList {u"|"_s, u"|"_s}));
    // Cells outside the selection keep their text.
    EXPECT_EQ(grid.value(0, 0), u"a"_s);
}

TEST_F(GridViewFixture, DraggedHeadersMoveCellsWhileTheHeadersStayInPlace)
{
    for (int row = 0; row < 5; ++row)
        grid.setValue(0, row, QString::number(row));
    // Row 0 dragged below row 2.
    view->verticalHeader()->moveSection(0, 2);
    EXPECT_EQ(firstRows(grid, 3), (QStringList {u"1|qr_0002"_s, u"2|qr_0003"_s, u"0|qr_0001"_s}));
    // The drag is carried out on the cells, and the header section goes back to its place.
    // Otherwise the move would show twice, once in the data and once in the header.
    EXPECT_EQ(view->verticalHeader()->logicalIndex(0), 0);
    EXPECT_EQ(view->verticalHeader()->logicalIndex(2), 2);

    // Selected whole rows move together with the dragged one.
    view->selectionModel()->select(QItemSelection(grid.index(3, 0), grid.index(4, 1)),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Only row 4 is dragged, but row 3 is selected with it, so both land at the top in their old
    // order.
    view->verticalHeader()->moveSection(4, 0);
    EXPECT_EQ(firstRows(grid, 5),
              (QStringList {u"3|qr_0004"_s, u"4|qr_0005"_s, u"1|qr_0002"_s, u"2|qr_0003"_s, u"0|qr_0001"_s}));

    // A column drag works the same way: the names move into the first column, and the header
    // sections and titles stay.
    view->horizontalHeader()->moveSection(1, 0);
    EXPECT_EQ(grid.value(0, 0), u"qr_0004"_s);
    EXPECT_EQ(view->horizontalHeader()->logicalIndex(0), 0);
    EXPECT_EQ(grid.headerData(0, Qt::Horizontal).toString(), u"URL / Text"_s);
}

TEST_F(GridViewFixture, ColumnWidthsStartAt60PointsAndAreKept)
{
    // A point is 1/72 inch, so at 96 dots per inch 60 points are 60 * 96 / 72 = 80 pixels.
    const int first = qRound(60 * view->logicalDpiX() / 72.0);
    EXPECT_EQ(view->initialColumnWidth(), first);
    EXPECT_EQ(view->columnWidth(0), first);
    EXPECT_EQ(view->columnWidth(1), first);
    // Setting the initial widths must not store them; only a later resize does.
    EXPECT_FALSE(settings.store->contains(BatchGridView::columnWidthsKey()));

    view->horizontalHeader()->resizeSection(0, 240);
    // One resize stores the widths of both columns, including the one that was not touched.
    EXPECT_EQ(settings.store->value(BatchGridView::columnWidthsKey()).toList(), (QVariantList {240, first}));
    BatchGridController other;
    BatchGridView again(settings.store.get());
    again.setController(&other);
    EXPECT_EQ(again.columnWidth(0), 240);
    EXPECT_EQ(again.columnWidth(1), first);

    // A stored value of another kind gives the first width.
    settings.store->setValue(BatchGridView::columnWidthsKey(), QVariantList {u"wide"_s, -4});
    BatchGridView third(settings.store.get());
    third.setController(&other);
    // Neither a text nor a negative number is a usable width, and each column falls back to the
    // initial one.
    EXPECT_EQ(third.columnWidth(0), first);
    EXPECT_EQ(third.columnWidth(1), first);
}

TEST_F(GridViewFixture, SpaceShowsTheSelectedRowsCodeAndHidesIt)
{
    Customization design;
    // The design is captured by reference and read at each call, so the level set further down
    // still shows in the preview.
    grid.setPreviewRenderer([&design](const QString& text, QString* reason) {
        BatchRowRenderer renderer(&design);
        return renderer.image(text, reason);
    });
    grid.setValue(0, 0, u"https://first.example"_s);
    grid.setValue(0, 1, u"https://second.example"_s);
    // Too long for the largest QR symbol, so the renderer gives a null image and a reason.
    grid.setValue(0, 2, QString(3000, u'x'));
    design.setErrorCorrectionLevelType(3);
    select(1, 0, 1, 0);
    view->setFocus();
    QTest::keyClick(view.get(), Qt::Key_Space);
    BatchPreviewPanel* panel = grid.previewPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    const test::ReadCode read = test::readCode(panel->image());
    EXPECT_EQ(read.text, "https://second.example");
    EXPECT_EQ(read.ecLevel, "H");

    // The preview follows the selection; a text no symbol holds shows why.
    select(2, 0, 2, 0);
    EXPECT_TRUE(panel->image().isNull());
    EXPECT_FALSE(panel->reason().isEmpty());
    // The selected cell is the name in row 0, yet the preview shows the code of that row's text.
    select(0, 1, 0, 1);
    EXPECT_EQ(test::readCode(panel->image()).text, "https://first.example");

    // The same key hides the panel again. The panel object remains, so the pointer taken earlier
    // can still be asked.
    QTest::keyClick(view.get(), Qt::Key_Space);
    EXPECT_FALSE(panel->isVisible());
}

} // namespace
} // namespace wux
