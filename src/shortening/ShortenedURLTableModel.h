#pragma once

#include "ShortenedURL.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QUrl>

#include <optional>

namespace wux {

class HistoryContext;

// The link a history cell shows: an http or https address with a host; nothing for other texts.
std::optional<QUrl> stringWithLink(const QString& text);

// The entries of a history context as table rows, newest first: date, original address, short
// link, management link and note. The note can be edited; every other cell is read-only.
class ShortenedURLTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { DateColumn, OriginalColumn, ShortenedColumn, ManageColumn, NoteColumn, ColumnCount };
    // The role holding a cell's link (a QUrl) when it shows one, and the role by which rows sort.
    static constexpr int LinkRole = Qt::UserRole + 1;
    static constexpr int SortRole = Qt::UserRole + 2;

    explicit ShortenedURLTableModel(HistoryContext* context, QObject* parent = nullptr);

    HistoryContext* context() const { return m_context; }
    const ShortenedURL& entry(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    QPointer<HistoryContext> m_context;
};

} // namespace wux
