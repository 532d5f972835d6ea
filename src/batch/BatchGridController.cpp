/*
 * Keeps the batch grid's texts as one string list per column and serves them to the view as a flat
 * Qt table model. Typed, pasted and dropped text comes together in setValue, which applies the
 * prefix and default-name rules and stores through storeCell, the step that tells the views.
 * Clearing goes to storeCell directly. The column lists must stay equally long, since rowCount
 * reads just the first, so row changes are made to every list between the model's begin and end
 * signals. Moves use the layout signals and remap persistent indexes instead. The commands at the
 * end work from the selection of the attached grid and do nothing useful without one.
 */
#include "BatchGridController.h"

#include "BatchGridView.h"
#include "BatchPreviewPanel.h"
#include "ParsingExtensions.h"
#include "platform/Diagnostics.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMimeData>

#include <algorithm>
#include <numeric>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// The new position of every old position after the move.
std::vector<int> movedPositions(int count, const IndexSet& indexes, int toIndex)
{
    // Runs the real move on the numbers 0 to count - 1, so this table cannot disagree with how the
    // cells themselves are moved.
    QList<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    moveObjectsAtIndexes(order, indexes, toIndex);
    // order tells which old position now sits at each place; the loop inverts that. If a move of 4
    // items leaves order as 1, 2, 0, 3, the result is 2, 0, 1, 3: old item 0 is now at position 2.
    std::vector<int> newPosition(std::size_t(count), 0);
    for (int position = 0; position < count; ++position)
        newPosition[std::size_t(order.at(position))] = position;
    return newPosition;
}

bool isLineBreak(QChar c)
{
    // Every line-break character of Unicode: a CR LF pair gives an empty line between its halves.
    const char16_t u = c.unicode();
    // The range takes in line feed, vertical tab, form feed and carriage return; the others are
    // next line, line separator and paragraph separator.
    return (u >= 0x0a && u <= 0x0d) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QList<QStringList> pastedLines(const QString& text)
{
    QList<QStringList> lines;
    qsizetype start = 0;
    // Runs one step past the last character, so the end of the text closes a final line that has
    // no break after it.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text.at(i)))
            continue;
        // Skips empty lines, including the one inside a CR LF pair: "a\tb\r\nc" gives the lines
        // (a, b) and (c). A line holding just a tab is not empty and gives two empty cells.
        if (i > start)
            lines.append(text.mid(start, i - start).split(u'\t'));
        start = i + 1;
    }
    return lines;
}

} // namespace

BatchGridController::BatchGridController(QObject* parent)
    : QAbstractTableModel(parent)
{
    // Columns come first, because addRows does nothing while there are none.
    addColumns(2);
    addRows(initialRowCount);
}

BatchGridController::~BatchGridController() = default;

// --- Cells --------------------------------------------------------------------------------------

std::optional<QString> BatchGridController::value(int column, int row) const
{
    if (column < 0 || column >= m_columns.size() || row < 0 || row >= m_columns.at(column).size())
        return std::nullopt;
    return m_columns.at(column).at(row);
}

QString BatchGridController::defaultName(int row)
{
    // Four digits is the minimum width, not a limit: row 9999 gives "qr_10000".
    return u"qr_%1"_s.arg(row + 1, 4, 10, QChar(u'0'));
}

void BatchGridController::setValue(int column, int row, const std::optional<QString>& value)
{
    if (column < 0 || column >= m_columns.size() || row < 0 || row >= m_columns.at(column).size())
        return;
    QString text = value.value_or(QString());
    if (column == 0) {
        if (m_prefix && !m_prefix->isEmpty() && !containsHttpScheme(text))
            text = *m_prefix + text;
        // Looks at the text with its prefix already added, and leaves an existing name alone. The
        // nested call is for column 1, which skips this block, so it goes no deeper.
        if (m_columns.size() > 1 && m_columns.at(1).value(row).isEmpty() && !text.isEmpty())
            setValue(1, row, defaultName(row));
    }
    storeCell(column, row, text);
}

void BatchGridController::storeCell(int column, int row, const QString& text)
{
    // No range check here: callers must have checked the position first.
    m_columns[column][row] = text;
    const QModelIndex cell = index(row, column);
    Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
}

void BatchGridController::clearCells(const QModelIndexList& cells)
{
    // An empty cell still has a value, so the test skips just positions outside the lists. Going
    // through setValue instead could put the prefix into a cell that was meant to be emptied.
    for (const QModelIndex& cell : cells) {
        if (value(cell.column(), cell.row()))
            storeCell(cell.column(), cell.row(), QString());
    }
}

// --- Rows and columns ---------------------------------------------------------------------------

void BatchGridController::addColumns(int count)
{
    if (count <= 0)
        return;
    // New columns get the length of the first one, which keeps all lists equally long.
    const qsizetype rows = m_columns.isEmpty() ? 0 : m_columns.constFirst().size();
    beginInsertColumns({}, int(m_columns.size()), int(m_columns.size()) + count - 1);
    for (int i = 0; i < count; ++i)
        m_columns.append(QStringList(rows, QString()));
    endInsertColumns();
}

void BatchGridController::addRows(int count)
{
    if (count <= 0 || m_columns.isEmpty())
        return;
    const int rows = rowCount();
    // Qt takes the last row inclusively: the first 1001 rows are announced as 0 to 1000.
    beginInsertRows({}, rows, rows + count - 1);
    for (QStringList& column : m_columns)
        column.append(QStringList(count, QString()));
    endInsertRows();
}

bool BatchGridController::removeRowsAtIndexes(const IndexSet& rowIndexes)
{
    const IndexSet rows = normalizedIndexes(rowIndexes, rowCount());
    if (rows.empty())
        return false;
    // Runs of adjacent rows from the last one up, so the earlier indexes stay valid.
    auto last = rows.rbegin();
    // The set is walked backwards, so last is the highest row of a run and first the lowest. For
    // rows 2, 3 and 7, row 7 goes first, then 2 to 3 as one removal of 3 - 2 + 1 = 2 rows. This
    // needs the indexes ascending and without duplicates.
    while (last != rows.rend()) {
        auto first = last;
        while (std::next(first) != rows.rend() && *std::next(first) == *first - 1)
            ++first;
        beginRemoveRows({}, *first, *last);
        for (QStringList& column : m_columns)
            column.remove(*first, *last - *first + 1);
        endRemoveRows();
        last = std::next(first);
    }
    return true;
}

bool BatchGridController::moveRowsAtIndexes(const IndexSet& rowIndexes, int toIndex)
{
    const IndexSet rows = normalizedIndexes(rowIndexes, rowCount());
    if (rows.empty())
        return false;
    // A layout change covers rows picked from several places in one step, where Qt's row-move
    // signals describe a single adjacent block.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<int> moved = movedPositions(rowCount(), rows, toIndex);
    for (QStringList& column : m_columns)
        moveObjectsAtIndexes(column, rows, toIndex);
    // Selections and the current cell are held through persistent indexes, so these are mapped to
    // the new rows before layoutChanged lets the views read them.
    const QModelIndexList persistent = persistentIndexList();
    for (const QModelIndex& from : persistent)
        changePersistentIndex(from, index(moved[std::size_t(from.row())], from.column()));
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    writeDiagnosticLine(u"moved"_s);
    return true;
}

bool BatchGridController::moveColumnsAtIndexes(const IndexSet& columnIndexes, int toIndex)
{
    const IndexSet columns = normalizedIndexes(columnIndexes, m_columns.size());
    if (columns.empty())
        return false;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::HorizontalSortHint);
    const std::vector<int> moved = movedPositions(int(m_columns.size()), columns, toIndex);
    // Moves whole lists. setValue and refreshPreview go by position, so whichever list lands at 0
    // is treated as the contents from then on.
    moveObjectsAtIndexes(m_columns, columns, toIndex);
    const QModelIndexList persistent = persistentIndexList();
    for (const QModelIndex& from : persistent)
        changePersistentIndex(from, index(from.row(), moved[std::size_t(from.column())]));
    Q_EMIT layoutChanged({}, QAbstractItemModel::HorizontalSortHint);
    return true;
}

// --- Clipboard and drops ------------------------------------------------------------------------

QString BatchGridController::copyText(const IndexSet& columnIndexes, const IndexSet& rowIndexes) const
{
    const IndexSet columns = normalizedIndexes(columnIndexes, m_columns.size());
    const IndexSet rows = normalizedIndexes(rowIndexes, rowCount());
    QStringList lines;
    lines.reserve(qsizetype(rows.size()));
    for (const int row : rows) {
        QStringList cells;
        for (const int column : columns)
            cells.append(m_columns.at(column).at(row));
        lines.append(cells.join(u'\t'));
    }
    return lines.join(u'\n');
}

void BatchGridController::copyCells(const IndexSet& columns, const IndexSet& rows) const
{
    const QString text = copyText(columns, rows);
    auto* data = new QMimeData;
    // UTF-8 here must match the decoding in pasteCells.
    data->setData(QString::fromLatin1(tabularTextMimeType), text.toUtf8());
    data->setText(text);
    // The class of the cell each copied column is drawn with: one text cell for every column.
    const QString cellClass =
        QString::fromLatin1(grid() ? grid()->itemDelegate()->metaObject()->className() : "QStyledItemDelegate");
    const IndexSet copied = normalizedIndexes(columns, m_columns.size());
    data->setData(QString::fromLatin1(columnClassMimeType),
                  QStringList(qsizetype(copied.size()), cellClass).join(u'\n').toUtf8());
    // The clipboard takes ownership of data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
}

void BatchGridController::pasteCells(const IndexSet& columns, const IndexSet& rows)
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data)
        return;
    // A missing format yields empty bytes, which leads to the plain-text fallback.
    QString text = QString::fromUtf8(data->data(QString::fromLatin1(tabularTextMimeType)));
    if (text.isEmpty())
        text = data->text();
    pasteText(text, columns, rows);
}

void BatchGridController::pasteText(const QString& text, const IndexSet& columnIndexes, const IndexSet& rowIndexes)
{
    const IndexSet columns = normalizedIndexes(columnIndexes, columnCount());
    const IndexSet rows = normalizedIndexes(rowIndexes, rowCount());
    if (text.isEmpty() || columns.empty() || rows.empty())
        return;
    const QList<QStringList> lines = pastedLines(text);
    if (lines.isEmpty())
        return;
    const bool single = columns.size() == 1 && rows.size() == 1;
    const int firstColumn = columns.front();
    const int firstRow = rows.front();
    // Three lines of two cells pasted into row index 1000 of 1001 give width 2 and height 3, so
    // 1000 + 3 - 1001 = 2 rows are added. Columns are not added: setValue ignores cells that fall
    // past the last one.
    const qsizetype width = single ? lines.constFirst().size() : qsizetype(columns.size());
    const qsizetype height = single ? lines.size() : qsizetype(rows.size());
    // A block pasted into one cell keeps all its lines: rows are added for those past the last one.
    if (single && firstRow + height > rowCount())
        addRows(int(firstRow + height - rowCount()));
    // Targets run on from the first selected cell. Lines shorter than the width leave the
    // remaining cells untouched. Column 0 is written before column 1, so a pasted name replaces
    // the default name just filled in.
    for (qsizetype i = 0; i < std::min(height, lines.size()); ++i) {
        const QStringList& cells = lines.at(i);
        for (qsizetype j = 0; j < std::min(width, cells.size()); ++j)
            setValue(firstColumn + int(j), firstRow + int(i), cells.at(j));
    }
}

bool BatchGridController::dropText(int column, int row, const QString& text)
{
    // Used as a range check: an empty cell passes. The text is stored whole in this one cell, not
    // split at tabs or line breaks as a paste is.
    if (!value(column, row))
        return false;
    setValue(column, row, text);
    return true;
}

// --- Commands -----------------------------------------------------------------------------------

void BatchGridController::deleteAction()
{
    if (m_grid)
        clearCells(m_grid->selectionModel()->selectedIndexes());
}

std::optional<int> BatchGridController::firstSelectedRow() const
{
    if (!m_grid)
        return std::nullopt;
    const IndexSet rows = m_grid->selectedRowIndexes();
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

void BatchGridController::quickLookAction()
{
    if (m_previewPanel && m_previewPanel->isVisible()) {
        m_previewPanel->hide();
        return;
    }
    if (!m_grid)
        return;
    // Created on first use, then hidden and shown again. The guarded pointer turns null if the
    // panel is destroyed, and the next call makes a new one.
    if (!m_previewPanel)
        m_previewPanel = new BatchPreviewPanel(m_grid->window());
    // Filled before it is shown, so it does not appear with the previous row's code.
    refreshPreview();
    m_previewPanel->show();
    m_previewPanel->raise();
    m_previewPanel->activateWindow();
}

void BatchGridController::refreshPreview()
{
    // Checks that the panel exists, not that it is visible, because quickLookAction refreshes it
    // while it is still hidden.
    if (!m_previewPanel)
        return;
    const std::optional<int> row = firstSelectedRow();
    if (!row) {
        m_previewPanel->showItem(QString(), QImage(), tr("Select a row to see its code."));
        return;
    }
    const QString text = m_columns.at(0).at(*row);
    const QString name = m_columns.size() > 1 ? m_columns.at(1).at(*row) : QString();
    const QString title = name.isEmpty() ? tr("Row %1").arg(*row + 1) : name;
    if (text.isEmpty()) {
        m_previewPanel->showItem(title, QImage(), tr("This row has no text."));
        return;
    }
    QString reason;
    // A null image keeps the renderer's own reason; the general message is used when no reason was
    // given, as when no renderer is set.
    const QImage image = m_previewRenderer ? m_previewRenderer(text, &reason) : QImage();
    if (image.isNull() && reason.isEmpty())
        reason = tr("There is no design to draw the code with.");
    m_previewPanel->showItem(title, image, reason);
}

// --- QAbstractItemModel -------------------------------------------------------------------------

int BatchGridController::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no child rows in a flat table.
    if (parent.isValid() || m_columns.isEmpty())
        return 0;
    return int(m_columns.constFirst().size());
}

int BatchGridController::columnCount(const QModelIndex& parent) const
{
    // Fixed to the number of columns the constructor adds; the two must change together.
    return parent.isValid() ? 0 : 2;
}

QVariant BatchGridController::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // An invalid index has row and column -1, which value() answers with nothing.
    const std::optional<QString> text = value(index.column(), index.row());
    return text ? QVariant(*text) : QVariant();
}

bool BatchGridController::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !this->value(index.column(), index.row()))
        return false;
    // A null variant becomes an absent value, stored as empty text before the edit rule. The
    // stored text may differ from the one passed in; storeCell announces the change, so no signal
    // is needed here.
    setValue(index.column(), index.row(), value.isNull() ? std::nullopt : std::optional<QString>(value.toString()));
    return true;
}

QVariant BatchGridController::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Counted from 1 like the default names: the row labelled 1 gets "qr_0001".
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case 0:
        return tr("URL / Text");
    case 1:
        return tr("Filename");
    default:
        return {};
    }
}

Qt::ItemFlags BatchGridController::flags(const QModelIndex& index) const
{
    // Drops stay enabled outside the cells, so the view may offer positions between them;
    // dropMimeData decides whether one is usable.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDropEnabled |
        Qt::ItemNeverHasChildren;
}

Qt::DropActions BatchGridController::supportedDropActions() const
{
    // Copy alone, so a drag source is not asked to remove its text.
    return Qt::CopyAction;
}

QStringList BatchGridController::mimeTypes() const
{
    return {u"text/plain"_s};
}

bool BatchGridController::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const
{
    // The position is not judged here; dropText refuses one outside the grid.
    return data && data->hasText();
}

bool BatchGridController::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int column,
                                       const QModelIndex& parent)
{
    if (!data || !data->hasText())
        return false;
    // Onto a cell, or between cells at the position the view names.
    if (parent.isValid())
        return dropText(parent.column(), parent.row(), data->text());
    // Qt passes -1 for both when the drop hits no position, and dropText then returns false. A row
    // just past the last one is refused too, as drops do not add rows.
    return dropText(column, row, data->text());
}

} // namespace wux
