#pragma once

#include "HistoryContext.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractItemModel;
class QAction;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace wux {

class ShortenedURLTableModel;

// The list of the history window: one row per shortened link, newest first, with Copy, Delete,
// Undo and Redo on the store's undo manager, the management page of an entry and the text export.
class ShorteningHistoryViewController : public QWidget
{
    Q_OBJECT

public:
    // Asks where to export; an empty path is a cancelled panel.
    using ExportFileChooser = std::function<QString(QWidget* parent)>;

    explicit ShorteningHistoryViewController(HistoryContext* context, QWidget* parent = nullptr);
    ~ShorteningHistoryViewController() override;

    QTableView* tableView() const { return m_tableView; }
    QAbstractItemModel* arrangedObjects() const;

    // The commands, for the window's Edit menu; Copy and Delete are enabled only with a selection.
    QAction* copyAction() const { return m_copyAction; }
    QAction* deleteAction() const { return m_deleteAction; }
    QAction* undoAction() const { return m_undoAction; }
    QAction* redoAction() const { return m_redoAction; }

    // Puts the selected entries on the clipboard, one line each.
    void copy();
    // Removes the selected entries: one undoable step.
    void deleteSelection();
    // Opens the management page of the first selected entry; an address without scheme is opened
    // as http. Only http and https links are opened.
    void openManageURL();
    // Asks for a ".txt" file and writes every row's line, each ending in CR LF.
    void exportAllAction();
    // Writes the rows as shown to `path`, atomically, in UTF-8; false with the reason.
    bool exportTo(const QString& path, QString* error = nullptr) const;
    void setExportFileChooser(ExportFileChooser chooser) { m_exportFileChooser = std::move(chooser); }

    // Takes in what other writers committed; more than ten transactions reset the list instead.
    void didFindRelevantTransactions(const std::vector<HistoryTransaction>& transactions);

    std::vector<ShortenedURL> selectedEntries() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateActions();
    QString chooseExportFile();

    QPointer<HistoryContext> m_context;
    ShortenedURLTableModel* m_model = nullptr;
    QSortFilterProxyModel* m_arranged = nullptr;
    QTableView* m_tableView = nullptr;
    QAction* m_copyAction = nullptr;
    QAction* m_deleteAction = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    QPushButton* m_manageButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    ExportFileChooser m_exportFileChooser;
};

} // namespace wux
