#pragma once

#include "ShortenedURL.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace wux {

class UndoManager;

// One committed write of the history store: its number (increasing), its author and the entries it
// inserted, changed or deleted.
struct HistoryTransaction
{
    qint64 number = 0;
    QString author;
    QDateTime timestamp;
    QList<QUuid> identifiers;
};

// A working set of the history store over its own SQLite connection: the entries as fetched,
// changed in memory until saved. A save is one database transaction, recorded with the context's
// author. Belongs to the thread that made it.
class HistoryContext : public QObject
{
    Q_OBJECT

public:
    // Opens a connection to the database at `databasePath`; `error()` says why when it cannot.
    HistoryContext(const QString& databasePath, const QString& author, QObject* parent = nullptr);
    ~HistoryContext() override;

    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    const QString& author() const { return m_author; }

    // An undo manager of the context's own; changes register their steps there.
    void setUndoManager(UndoManager* undoManager) { m_undoManager = undoManager; }
    UndoManager* undoManager() const { return m_undoManager; }

    // The entries, newest first.
    const std::vector<ShortenedURL>& objects() const { return m_objects; }
    std::optional<ShortenedURL> object(const QUuid& identifier) const;

    // Adds an entry; one without an identifier gets a new one and the present date. Returns its
    // identifier.
    QUuid insert(ShortenedURL entry);
    // Removes the entries as one undoable step.
    void remove(const QList<QUuid>& identifiers);
    void setNote(const QUuid& identifier, const QString& note);

    bool hasChanges() const;
    // Writes the changes as one transaction; false with the reason when the database refuses.
    bool save(QString* error = nullptr);
    // Drops the changes and the undo steps and fetches every entry again.
    void reset();
    // Takes in a transaction another writer committed: the entries it touched are fetched again,
    // except where this context holds a change of its own.
    void mergeChanges(const HistoryTransaction& transaction);

    // The committed transactions numbered above `after` whose author is not `excludedAuthor`,
    // oldest first; nothing when the database cannot be read.
    std::optional<std::vector<HistoryTransaction>> transactions(qint64 after, const QString& excludedAuthor) const;
    // The database's change counter: moves when another connection commits.
    qint64 dataVersion() const;

Q_SIGNALS:
    // The entries changed: a fetch, an insertion, a removal, an undo or a merge.
    void objectsChanged();

private:
    class Connection;

    void fetch();
    void setObjects(std::vector<ShortenedURL> objects);
    void restore(const std::vector<ShortenedURL>& entries);
    void sortObjects();
    std::optional<ShortenedURL> stored(const QUuid& identifier) const;

    std::unique_ptr<Connection> m_connection;
    QString m_author;
    bool m_open = false;
    QString m_error;
    UndoManager* m_undoManager = nullptr;
    std::vector<ShortenedURL> m_objects;
    // The entries as last fetched or saved, to tell what changed.
    std::vector<ShortenedURL> m_stored;
};

} // namespace wux

Q_DECLARE_METATYPE(wux::HistoryTransaction)
