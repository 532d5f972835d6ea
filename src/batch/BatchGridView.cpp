/*
 * Shows a BatchGridController's cells in a table and turns keys, header drags and selections into
 * calls on that controller. setController() joins the two: it sets the model, hands the view over
 * as the grid, restores the column widths and connects the selection to the preview. Commands
 * carry sets of column and row indexes taken from the selection. Two flags, one for restored
 * widths and one for undone header moves, keep header signals raised by the view's own changes
 * from being taken for the user's.
 */
#include "BatchGridView.h"

#include "BatchGridController.h"
#include "platform/DefaultsSetting.h"
#include "platform/DefaultsSettings.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

#include <limits>

namespace wux {

namespace {

// The part argument picks the row or the column of a cell. A block of three rows and two columns
// gives six entries, each column number three times, before normalizedIndexes() gets the list.
IndexSet indexSetOf(const QModelIndexList& cells, int (QModelIndex::*part)() const)
{
    IndexSet indexes;
    indexes.reserve(std::size_t(cells.size()));
    for (const QModelIndex& cell : cells)
        indexes.push_back((cell.*part)());
    return normalizedIndexes(std::move(indexes), std::numeric_limits<int>::max());
}

} // namespace

BatchGridView::BatchGridView(SettingsStore* settings, QWidget* parent)
    : QTableView(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("gridView"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setSortingEnabled(false);
    setWordWrap(false);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDragDropOverwriteMode(true);
    setDefaultDropAction(Qt::CopyAction);
    setDropIndicatorShown(true);
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setSectionsMovable(true);
        header->setHighlightSections(true);
    }
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultSectionSize(initialColumnWidth());
    // Rows as high as a line of text, so many show at once.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this](int, int oldVisual, int newVisual) { headerSectionMoved(Qt::Horizontal, oldVisual, newVisual); });
    connect(verticalHeader(), &QHeaderView::sectionMoved, this,
            [this](int, int oldVisual, int newVisual) { headerSectionMoved(Qt::Vertical, oldVisual, newVisual); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!m_restoringWidths)
            storeColumnWidths();
    });
}

BatchGridView::~BatchGridView() = default;

SettingsStore& BatchGridView::settings() const
{
    return m_settings ? *m_settings : SettingsStore::standard();
}

QString BatchGridView::columnWidthsKey()
{
    return defaults::batchGridColumnWidthsKey(defaults::batchGridComponentId);
}

int BatchGridView::initialColumnWidth() const
{
    // A point is 1/72 inch, so at 96 dpi 72 points become 96 pixels.
    return qRound(BatchGridController::initialColumnWidth * logicalDpiX() / 72.0);
}

void BatchGridView::setController(BatchGridController* controller)
{
    m_controller = controller;
    // The model comes first: setModel() makes the header sections that restoreColumnWidths() sizes
    // and the selection model that is connected below.
    setModel(controller);
    if (!controller)
        return;
    controller->setGrid(this);
    restoreColumnWidths();
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, controller, &BatchGridController::refreshPreview);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, controller, &BatchGridController::refreshPreview);
}

void BatchGridView::restoreColumnWidths()
{
    const QVariantList stored = settings().value(columnWidthsKey()).toList();
    // resizeSection() emits sectionResized; without the flag the half-restored widths would be
    // written over the stored ones.
    m_restoringWidths = true;
    for (int column = 0; column < horizontalHeader()->count(); ++column) {
        const std::optional<qint64> width = column < stored.size() ? storedInteger(stored.at(column)) : std::nullopt;
        // With 120 and 0 stored for three columns, the first gets 120, while the 0 and the missing
        // third entry fall back to the initial width.
        const bool usable = width && *width > 0 && *width <= 100000;
        horizontalHeader()->resizeSection(column, usable ? int(*width) : initialColumnWidth());
    }
    m_restoringWidths = false;
}

void BatchGridView::storeColumnWidths()
{
    QVariantList widths;
    for (int column = 0; column < horizontalHeader()->count(); ++column)
        widths.append(qint64(horizontalHeader()->sectionSize(column)));
    settings().setValue(columnWidthsKey(), widths);
}

// Columns and rows are gathered separately, so the pair does not tell which cells were selected:
// cells (0, 0) and (1, 1) give the same two sets as the full square of four.
IndexSet BatchGridView::selectedColumnIndexes() const
{
    QModelIndexList cells = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (cells.isEmpty() && currentIndex().isValid())
        cells.append(currentIndex());
    return indexSetOf(cells, &QModelIndex::column);
}

IndexSet BatchGridView::selectedRowIndexes() const
{
    QModelIndexList cells = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (cells.isEmpty() && currentIndex().isValid())
        cells.append(currentIndex());
    return indexSetOf(cells, &QModelIndex::row);
}

void BatchGridView::commitEditing()
{
    QWidget* editor = QApplication::focusWidget();
    // An editor counts only while this view is editing and the focus is inside it; otherwise
    // nothing is stored or closed.
    if (state() != QAbstractItemView::EditingState || !editor || !isAncestorOf(editor))
        return;
    // Stored before closing, since closeEditor() gives the editor up. NoHint keeps the view from
    // going on to another cell.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void BatchGridView::copy()
{
    if (m_controller)
        m_controller->copyCells(selectedColumnIndexes(), selectedRowIndexes());
}

void BatchGridView::paste()
{
    if (m_controller)
        m_controller->pasteCells(selectedColumnIndexes(), selectedRowIndexes());
}

void BatchGridView::keyPressEvent(QKeyEvent* event)
{
    // These keys are taken before the base class sees them. AnyKeyPressed is an edit trigger, so
    // Space would otherwise start editing the cell. Delete or Space with a modifier passes through
    // to the base class.
    if (m_controller) {
        if (event->matches(QKeySequence::Copy)) {
            copy();
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            paste();
            return;
        }
        if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
            event->modifiers() == Qt::NoModifier) {
            m_controller->deleteAction();
            return;
        }
        if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
            m_controller->quickLookAction();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void BatchGridView::headerSectionMoved(Qt::Orientation orientation, int oldVisual, int newVisual)
{
    if (m_undoingHeaderMove || !m_controller || oldVisual == newVisual)
        return;
    // The header goes back to its order, so its titles stay with the positions; the cells move.
    QHeaderView* header = orientation == Qt::Horizontal ? horizontalHeader() : verticalHeader();
    // moveSection() emits sectionMoved again before it returns; the flag stops that nested call
    // from moving cells a second time.
    m_undoingHeaderMove = true;
    header->moveSection(newVisual, oldVisual);
    m_undoingHeaderMove = false;

    // A dragged section among the selected whole rows (columns) takes them all along.
    const QModelIndexList whole =
        orientation == Qt::Horizontal ? selectionModel()->selectedColumns() : selectionModel()->selectedRows();
    // Only columns or rows selected from end to end are in this list, so a few selected cells take
    // no neighbours along.
    IndexSet moved = indexSetOf(whole, orientation == Qt::Horizontal ? &QModelIndex::column : &QModelIndex::row);
    if (std::find(moved.begin(), moved.end(), oldVisual) == moved.end())
        moved = {oldVisual};
    // Counted in positions before the move: past the section when it goes down.
    const int toIndex = newVisual > oldVisual ? newVisual + 1 : newVisual;
    // Section 1 dragged to position 3 gives toIndex 4; section 3 dragged to position 1 gives 1.
    if (orientation == Qt::Horizontal)
        m_controller->moveColumnsAtIndexes(moved, toIndex);
    else
        m_controller->moveRowsAtIndexes(moved, toIndex);
}

} // namespace wux
