#pragma once

#include "BatchGridView.h"
#include "BatchPreviewPanel.h"
#include "SwappingAdditions.h"

#include <QAbstractTableModel>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QMimeData;

namespace wux {

// The cells of the batch grid: two columns of texts, the contents to encode ("URL / Text") and the
// file names ("Filename"), one row per code file. It is the model of the grid view and applies the
// two rules of quick batch input: a prefix in front of contents without "://", and a numbered
// default name for a row whose text is filled while its name is empty.
class BatchGridController : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int initialRowCount = 1001;
    // Width of a column before the user sets one, in points (1/72 inch).
    static constexpr int initialColumnWidth = 60;
    // The private clipboard type that names the cell class of each copied column.
    static constexpr const char* columnClassMimeType = "application/x-wux-column-class";
    static constexpr const char* tabularTextMimeType = "text/tab-separated-values";

    // The code of a row's text for the preview, or a null image with the reason.
    using PreviewRenderer = std::function<QImage(const QString& text, QString* reason)>;

    // Two columns of initialRowCount empty cells.
    explicit BatchGridController(QObject* parent = nullptr);
    ~BatchGridController() override;

    // Column 0 the contents, column 1 the file names; both always of the same length.
    const QList<QStringList>& columns() const { return m_columns; }
    // Put in front of column-0 values without "://" from now on; values in the grid stay.
    const std::optional<QString>& prefix() const { return m_prefix; }
    void setPrefix(const std::optional<QString>& prefix) { m_prefix = prefix; }

    // The view this controller serves: the selection it copies, pastes and clears, and the
    // window of its preview.
    BatchGridView* grid() const { return m_grid; }
    void setGrid(BatchGridView* grid) { m_grid = grid; }

    // The text at a position; nothing outside the lists.
    std::optional<QString> value(int column, int row) const;
    // The edit rule of typing, pasting and dropping: outside the lists nothing happens; an absent
    // value is the empty text; in column 0 the prefix goes in front of a value without "://" and
    // an empty name cell of the row first gets the default name ("qr_0001" for row 0).
    void setValue(int column, int row, const std::optional<QString>& value);
    // The default file name of a row: "qr_%04li" with the row counted from 1.
    static QString defaultName(int row);

    // Appends empty cells to every column.
    void addRows(int count);
    // Removes the rows at the indexes from every column; false when none of them is a row.
    bool removeRowsAtIndexes(const IndexSet& rows);
    // Moves the rows (in every column) or the column lists with moveObjectsAtIndexes; the headers
    // stay with the positions. True when the move was made.
    bool moveRowsAtIndexes(const IndexSet& rows, int toIndex);
    bool moveColumnsAtIndexes(const IndexSet& columns, int toIndex);
    // Empties the cells at the positions as they are, without the edit rule.
    void clearCells(const QModelIndexList& cells);

    // The copy rule: for each row (ascending) the texts of the columns (ascending) joined by a
    // tab, the rows joined by "\n" without one at the end.
    QString copyText(const IndexSet& columns, const IndexSet& rows) const;
    // Puts that text on the clipboard as tabular and as plain text, with the column class list.
    void copyCells(const IndexSet& columns, const IndexSet& rows) const;
    // The paste rule with the clipboard's tabular text, else its plain text.
    void pasteCells(const IndexSet& columns, const IndexSet& rows);
    // The paste rule: lines (at any line break, empty ones skipped) of tab-separated cells go through
    // the edit rule from the first selected column and row. One selected cell takes the whole
    // block, adding rows for lines past the last row; a larger selection takes what fits in it.
    void pasteText(const QString& text, const IndexSet& columns, const IndexSet& rows);
    // Stores a dropped plain text at the cell through the edit rule; false outside the grid.
    bool dropText(int column, int row, const QString& text);

    // The grid's delete command: empties its selected cells.
    void deleteAction();
    // Shows the preview of the first selected row's code, or hides it when it shows.
    void quickLookAction();
    void setPreviewRenderer(PreviewRenderer renderer) { m_previewRenderer = std::move(renderer); }
    // The preview panel; null until it was first shown.
    BatchPreviewPanel* previewPanel() const { return m_previewPanel; }
    // Shows the first selected row in the preview when it is visible.
    void refreshPreview();

    // QAbstractItemModel.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

private:
    void addColumns(int count);
    void storeCell(int column, int row, const QString& text);
    // The first selected row's text and name; nothing without a selection.
    std::optional<int> firstSelectedRow() const;

    QList<QStringList> m_columns;
    std::optional<QString> m_prefix;
    QPointer<BatchGridView> m_grid;
    QPointer<BatchPreviewPanel> m_previewPanel;
    PreviewRenderer m_previewRenderer;
};

} // namespace wux
