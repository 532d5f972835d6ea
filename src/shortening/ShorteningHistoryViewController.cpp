/*
 * Shows the history as a sortable table and offers copy, delete, undo, redo, export and the
 * opening of management links. Entries pass from the context through the table model and a sorting
 * proxy to the view, so a row of the view is a proxy row and is mapped back before an entry is
 * read. Changes go the other way, to the context, whose signal resets the model; the selection, a
 * reset and the undo manager's state each refresh the actions. Transactions of other writers
 * arrive in didFindRelevantTransactions(), which merges them or starts afresh.
 */
#include "ShorteningHistoryViewController.h"

#include "ShortenedURLTableModel.h"
#include "platform/Diagnostics.h"
#include "platform/UndoManager.h"
#include "platform/UrlOpener.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace wux {

namespace {

// Cells that hold an http or https address are drawn as links and open with a click.
class LinkDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base fills the option from the model first; the changes below would be overwritten
        // if they came before it.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(ShortenedURLTableModel::LinkRole).isValid()) {
            option->font.setUnderline(true);
            // A selected cell keeps its own palette and is marked by the underline alone.
            if (!(option->state & QStyle::State_Selected))
                option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Link));
        }
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // The view passes presses here as well; acting on the release alone opens the link once
        // for a click.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            const QVariant link = index.data(ShortenedURLTableModel::LinkRole);
            if (link.isValid()) {
                UrlOpener::open(link.toUrl(), UrlOpener::Kind::Web);
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
};

QString undoTitle(const UndoManager* undo, bool redo)
{
    if (!undo)
        return redo ? QObject::tr("Redo") : QObject::tr("Undo");
    return redo ? undo->redoMenuItemTitle() : undo->undoMenuItemTitle();
}

} // namespace

ShorteningHistoryViewController::ShorteningHistoryViewController(HistoryContext* context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("ShorteningHistoryViewController"));
    m_model = new ShortenedURLTableModel(context, this);
    m_arranged = new QSortFilterProxyModel(this);
    m_arranged->setSourceModel(m_model);
    // Compares dates as dates and the other columns as text, as the model's SortRole gives them.
    m_arranged->setSortRole(ShortenedURLTableModel::SortRole);
    m_arranged->setSortCaseSensitivity(Qt::CaseInsensitive);

    m_tableView = new QTableView(this);
    m_tableView->setModel(m_arranged);
    m_tableView->setItemDelegate(new LinkDelegate(m_tableView));
    m_tableView->setSortingEnabled(true);
    m_tableView->sortByColumn(ShortenedURLTableModel::DateColumn, Qt::DescendingOrder);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Takes effect in the note column alone, as the model marks no other cell editable.
    m_tableView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_tableView->setWordWrap(false);
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    // Wide enough for a date in the locale's short form, measured once rather than over every row.
    ShortenedURL sample;
    // Two digits in each of day, month, hour and minute make this text about as long as a date
    // gets.
    sample.date = QDateTime(QDate(2000, 12, 28), QTime(23, 58, 59));
    const QString sampleDate = sample.formattedDate();
    m_tableView->setColumnWidth(ShortenedURLTableModel::DateColumn,
                                m_tableView->fontMetrics().horizontalAdvance(sampleDate) + 24);
    m_tableView->setColumnWidth(ShortenedURLTableModel::OriginalColumn, 260);
    m_tableView->setColumnWidth(ShortenedURLTableModel::ShortenedColumn, 180);
    m_tableView->setColumnWidth(ShortenedURLTableModel::ManageColumn, 180);
    // Without tracking, moves arrive only while a button is held, and the hand would not appear on
    // hover.
    m_tableView->setMouseTracking(true);
    // Mouse events go to the viewport and not the table itself, so the filter sits there.
    m_tableView->viewport()->installEventFilter(this);

    m_manageButton = new QPushButton(tr("Manage…"), this);
    m_manageButton->setObjectName(QStringLiteral("manageButton"));
    m_exportButton = new QPushButton(tr("Export…"), this);
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    connect(m_manageButton, &QPushButton::clicked, this, &ShorteningHistoryViewController::openManageURL);
    connect(m_exportButton, &QPushButton::clicked, this, &ShorteningHistoryViewController::exportAllAction);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_manageButton);
    buttons->addStretch();
    buttons->addWidget(m_exportButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tableView);
    layout->addLayout(buttons);

    m_copyAction = new QAction(tr("Copy"), this);
    m_copyAction->setShortcut(QKeySequence::Copy);
    m_deleteAction = new QAction(tr("Delete"), this);
    m_deleteAction->setShortcuts({QKeySequence::Delete, QKeySequence(Qt::Key_Backspace)});
    m_undoAction = new QAction(tr("Undo"), this);
    m_undoAction->setShortcut(QKeySequence::Undo);
    m_redoAction = new QAction(tr("Redo"), this);
    m_redoAction->setShortcut(QKeySequence::Redo);
    for (QAction* action : {m_copyAction, m_deleteAction, m_undoAction, m_redoAction})
        action->setShortcutContext(Qt::WindowShortcut);
    connect(m_copyAction, &QAction::triggered, this, &ShorteningHistoryViewController::copy);
    connect(m_deleteAction, &QAction::triggered, this, &ShorteningHistoryViewController::deleteSelection);
    // The undo manager is asked for on each trigger, so a missing one makes the action do nothing.
    connect(m_undoAction, &QAction::triggered, this, [this] {
        if (m_context && m_context->undoManager())
            m_context->undoManager()->undo();
    });
    connect(m_redoAction, &QAction::triggered, this, [this] {
        if (m_context && m_context->undoManager())
            m_context->undoManager()->redo();
    });
    // setModel() above created this selection model; setting another model later would replace it
    // and lose this connection.
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ShorteningHistoryViewController::updateActions);
    // A reset clears the selection without a selectionChanged signal, so it needs its own
    // connection.
    connect(m_arranged, &QAbstractItemModel::modelReset, this, &ShorteningHistoryViewController::updateActions);
    // Read once here: the context must have its undo manager before this controller is made for
    // its state to reach the actions.
    if (context && context->undoManager())
        connect(context->undoManager(), &UndoManager::stateChanged, this,
                &ShorteningHistoryViewController::updateActions);
    updateActions();
}

ShorteningHistoryViewController::~ShorteningHistoryViewController() = default;

QAbstractItemModel* ShorteningHistoryViewController::arrangedObjects() const
{
    return m_arranged;
}

void ShorteningHistoryViewController::updateActions()
{
    const bool selected = m_tableView->selectionModel() && m_tableView->selectionModel()->hasSelection();
    m_copyAction->setEnabled(selected);
    m_deleteAction->setEnabled(selected);
    const UndoManager* undo = m_context ? m_context->undoManager() : nullptr;
    m_undoAction->setText(undoTitle(undo, false));
    m_redoAction->setText(undoTitle(undo, true));
    m_undoAction->setEnabled(undo && undo->canUndo());
    m_redoAction->setEnabled(undo && undo->canRedo());
}

// Returns copies in the order shown on screen. They stay valid when a change to the context resets
// the model.
std::vector<ShortenedURL> ShorteningHistoryViewController::selectedEntries() const
{
    std::vector<ShortenedURL> entries;
    if (!m_tableView->selectionModel())
        return entries;
    QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    // selectedRows() promises no order; rows given as 5, 2, 3 come out as 2, 3, 5.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows)
        entries.push_back(m_model->entry(m_arranged->mapToSource(row).row()));
    return entries;
}

void ShorteningHistoryViewController::copy()
{
    const std::vector<ShortenedURL> entries = selectedEntries();
    if (entries.empty())
        return;
    QStringList lines;
    for (const ShortenedURL& entry : entries)
        lines << entry.line();
    // Joined by single line feeds with none after the last entry; the export ends each line with
    // CR LF.
    QApplication::clipboard()->setText(lines.join(u'\n'));
}

void ShorteningHistoryViewController::deleteSelection()
{
    if (!m_context)
        return;
    // Gathered first: remove() takes them as one undo step, and the rows shift once it runs.
    QList<QUuid> identifiers;
    for (const ShortenedURL& entry : selectedEntries())
        identifiers << entry.identifier;
    if (!identifiers.isEmpty())
        m_context->remove(identifiers);
}

void ShorteningHistoryViewController::openManageURL()
{
    // With several rows selected, the topmost one counts.
    const std::vector<ShortenedURL> entries = selectedEntries();
    if (entries.empty() || entries.front().manageURL.isEmpty())
        return;
    const QString text = entries.front().manageURL;
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return;
    if (url.scheme().isEmpty())
        url = QUrl(QStringLiteral("http://") + text, QUrl::StrictMode);
    if (url.isValid())
        UrlOpener::open(url, UrlOpener::Kind::Web);
}

QString ShorteningHistoryViewController::chooseExportFile()
{
    // A chooser that has been set stands in for the dialog; an empty path from either means no
    // export.
    if (m_exportFileChooser)
        return m_exportFileChooser(this);
    QFileDialog panel(window(), tr("Export"));
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setNameFilter(tr("Text files (*.txt)"));
    panel.setDefaultSuffix(QStringLiteral("txt"));
    panel.setLabelText(QFileDialog::Accept, tr("Export"));
    panel.setWindowModality(Qt::WindowModal);
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return {};
    return panel.selectedFiles().constFirst();
}

void ShorteningHistoryViewController::exportAllAction()
{
    if (!window())
        return;
    // The dialog runs its own event loop, in which this widget can be deleted; the pointer then
    // turns null and no member is touched.
    const QPointer<ShorteningHistoryViewController> self(this);
    const QString path = chooseExportFile();
    if (!self || path.isEmpty())
        return;
    QString error;
    if (exportTo(path, &error))
        return;
    QMessageBox alert(QMessageBox::Critical, tr("Export"), tr("The history could not be exported."), QMessageBox::Ok,
                      window());
    alert.setInformativeText(error);
    alert.exec();
}

bool ShorteningHistoryViewController::exportTo(const QString& path, QString* error) const
{
    QString text;
    // Follows the proxy, so the file has the rows in the table's present sort order, selected or
    // not.
    for (int row = 0; row < m_arranged->rowCount(); ++row)
        text +=
            m_model->entry(m_arranged->mapToSource(m_arranged->index(row, 0)).row()).line() + QStringLiteral("\r\n");
    const QByteArray bytes = text.toUtf8();
    // Writes to a temporary file that replaces the target on commit(), so a failure leaves an
    // earlier file as it was.
    QSaveFile file(path);
    // The size is compared to catch a short write; an empty history writes 0 bytes and still makes
    // a file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void ShorteningHistoryViewController::didFindRelevantTransactions(const std::vector<HistoryTransaction>& transactions)
{
    if (!m_context || transactions.empty())
        return;
    // Up to 10 are merged one by one; from 11 on, one fetch of everything stands in for them, at
    // the price of unsaved changes and undo steps.
    if (transactions.size() > 10) {
        writeDiagnosticLine(QStringLiteral("###didFindRelevantTransactions(_:): Relevant transactions:") +
                            QString::number(transactions.size()) + QStringLiteral(", reset and reload."));
        m_context->reset();
        return;
    }
    for (const HistoryTransaction& transaction : transactions)
        m_context->mergeChanges(transaction);
}

bool ShorteningHistoryViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The pointing hand over link cells follows the pointer, also after a column is resized.
    if (watched == m_tableView->viewport() && event->type() == QEvent::MouseMove) {
        // Outside the rows the index is invalid and has no link, so the cursor is set back.
        const QModelIndex index = m_tableView->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (index.data(ShortenedURLTableModel::LinkRole).isValid())
            m_tableView->viewport()->setCursor(Qt::PointingHandCursor);
        else
            m_tableView->viewport()->unsetCursor();
    }
    // The event is passed on, so the table still handles the move itself.
    return QWidget::eventFilter(watched, event);
}

} // namespace wux
