#pragma once

#include "SwappingAdditions.h"

#include <QString>
#include <QTableView>

namespace wux {

class BatchGridController;
class SettingsStore;

// The batch grid on screen: a table over a BatchGridController with its keys (Delete, Copy, Paste,
// Space for the preview), plain-text drops onto cells, rows and columns moved by dragging their
// headers (the headers stay in place, the cells move) and column widths kept in the settings.
class BatchGridView : public QTableView
{
    Q_OBJECT

public:
    // Widths are kept in `settings`; null means the standard store.
    explicit BatchGridView(SettingsStore* settings = nullptr, QWidget* parent = nullptr);
    ~BatchGridView() override;

    // Serves the controller: its model, its grid, the stored column widths.
    void setController(BatchGridController* controller);
    BatchGridController* controller() const { return m_controller; }

    // The settings key of the column widths.
    static QString columnWidthsKey();
    // The first width of a column in the view's pixels: BatchGridController::initialColumnWidth points.
    int initialColumnWidth() const;

    // The columns and rows of the selected cells; the current cell when nothing is selected.
    IndexSet selectedColumnIndexes() const;
    IndexSet selectedRowIndexes() const;

    // Ends the editing of a cell, storing what was typed.
    void commitEditing();

    void copy();
    void paste();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    SettingsStore& settings() const;
    void restoreColumnWidths();
    void storeColumnWidths();
    void headerSectionMoved(Qt::Orientation orientation, int oldVisual, int newVisual);

    BatchGridController* m_controller = nullptr;
    SettingsStore* m_settings = nullptr;
    bool m_restoringWidths = false;
    bool m_undoingHeaderMove = false;
};

} // namespace wux
