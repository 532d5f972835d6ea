/*
 * Presents the entries of a history context to Qt's item views without a copy of its own: row n is
 * the context's nth object at the moment of the call. A change signal from the context resets the
 * whole model, and an edited note goes back to the context. Without a context the model has no
 * rows.
 */
#include "ShortenedURLTableModel.h"

#include "HistoryContext.h"

namespace wux {

std::optional<QUrl> stringWithLink(const QString& text)
{
    // Strict parsing refuses malformed text instead of repairing it.
    const QUrl url(text, QUrl::StrictMode);
    // Plain text can parse as a relative URL, so a host is asked for too.
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return std::nullopt;
    return url;
}

ShortenedURLTableModel::ShortenedURLTableModel(HistoryContext* context, QObject* parent)
    : QAbstractTableModel(parent)
    , m_context(context)
{
    if (context) {
        // A reset makes views drop their selection and indexes, since rows may have moved
        // anywhere.
        connect(context, &HistoryContext::objectsChanged, this, [this] {
            beginResetModel();
            endResetModel();
        });
    }
}

const ShortenedURL& ShortenedURLTableModel::entry(int row) const
{
    // Needs a live context and a row in range; at() throws for any other row, a negative one
    // included, as the cast makes it huge.
    return m_context->objects().at(std::size_t(row));
}

int ShortenedURLTableModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, hence 0 for a valid parent.
    return parent.isValid() || !m_context ? 0 : int(m_context->objects().size());
}

int ShortenedURLTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ShortenedURLTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ShortenedURL& item = entry(index.row());
    const auto text = [&]() -> QString {
        switch (index.column()) {
        case DateColumn:
            // formattedDate() would give the present moment for a missing date; the cell stays
            // empty instead.
            return item.date.isValid() ? item.formattedDate() : QString();
        case OriginalColumn:
            return item.originalURL;
        case ShortenedColumn:
            return item.shortenedURL;
        case ManageColumn:
            return item.manageURL;
        case NoteColumn:
            return item.note;
        default:
            return {};
        }
    };
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return text();
    case LinkRole:
        if (index.column() == DateColumn || index.column() == NoteColumn)
            return {};
        if (const auto link = stringWithLink(text()))
            return *link;
        return {};
    case SortRole:
        // The date itself rather than its text, so that rows sort by time and not by the locale's
        // spelling.
        if (index.column() == DateColumn)
            return item.date;
        return text();
    default:
        return {};
    }
}

QVariant ShortenedURLTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case DateColumn:
        return tr("Date");
    case OriginalColumn:
        return tr("Original Link");
    case ShortenedColumn:
        return tr("Short Link");
    case ManageColumn:
        return tr("Management Link");
    case NoteColumn:
        return tr("Note");
    default:
        return {};
    }
}

Qt::ItemFlags ShortenedURLTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == NoteColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool ShortenedURLTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_context || role != Qt::EditRole || !index.isValid() || index.column() != NoteColumn ||
        index.row() >= rowCount())
        return false;
    // The entry is named by its identifier and not its row, since rows shift as entries change.
    m_context->setNote(entry(index.row()).identifier, value.toString());
    return true;
}

} // namespace wux
