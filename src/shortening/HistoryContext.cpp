/*
 * Keeps the links of one SQLite database in memory and writes the differences back on request. Two
 * lists carry the state: m_stored is what the database was last known to hold, m_objects is the
 * edited version. Edits touch the second list and, with an undo manager set, register the earlier
 * list for undo. Saving compares the two, writes the difference as one recorded transaction and
 * makes them equal again, while merging brings another writer's transaction into them. The
 * connection ties a context to the thread that made it.
 */
#include "HistoryContext.h"

#include "platform/UndoManager.h"

#include <QAtomicInteger>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <unordered_map>

namespace wux {

namespace {

QString newConnectionName()
{
    // Qt keeps connections in one registry for the whole process, and a name used twice would
    // replace the first connection. The counter is atomic because contexts can be made on
    // different threads.
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("wux-history-%1").arg(counter.fetchAndAddRelaxed(1));
}

// Dates are stored as UTC text with milliseconds, so they sort as text.
QVariant storedDate(const QDateTime& date)
{
    // A time of 12:00:00.250 at UTC+2 is stored as 10:00:00.250Z. An invalid date becomes NULL.
    return date.isValid() ? QVariant(date.toUTC().toString(Qt::ISODateWithMs)) : QVariant();
}

QDateTime dateFromStored(const QVariant& value)
{
    if (value.isNull())
        return {};
    QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    return date.isValid() ? date.toUTC() : QDateTime();
}

QVariant storedText(const QString& text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

ShortenedURL entryFromQuery(const QSqlQuery& query)
{
    // The indexes follow the column order of kSelectEntries, so both have to change together.
    ShortenedURL entry;
    entry.identifier = QUuid::fromString(query.value(0).toString());
    entry.date = dateFromStored(query.value(1));
    entry.originalURL = query.value(2).toString();
    entry.shortenedURL = query.value(3).toString();
    entry.manageURL = query.value(4).toString();
    entry.note = query.value(5).toString();
    return entry;
}

const char* const kSelectEntries =
    "SELECT identifier, date, originalURL, shortenedURL, manageURL, note FROM ShortenedURL";

bool newestFirst(const ShortenedURL& a, const ShortenedURL& b)
{
    // Entries without a valid date go last. Equal dates fall back to the identifier, which keeps
    // their order the same from one load to the next.
    if (a.date != b.date)
        return !a.date.isValid() ? false : (!b.date.isValid() ? true : a.date > b.date);
    return a.identifier.toString() < b.identifier.toString();
}

} // namespace

// The SQLite connection of one context; removed from Qt's registry when the context goes.
class HistoryContext::Connection
{
public:
    explicit Connection(const QString& path)
        : m_name(newConnectionName())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // A statement waits up to 2000 ms for another connection's lock before it fails as busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    }
    ~Connection()
    {
        {
            // The inner block ends this handle's life before removeDatabase(), which must not run
            // while a handle to the connection is in use. The false keeps the lookup from opening
            // a closed database.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

HistoryContext::HistoryContext(const QString& databasePath, const QString& author, QObject* parent)
    : QObject(parent)
    , m_connection(std::make_unique<Connection>(databasePath))
    , m_author(author)
{
    // A new store is readable by its owner only; SQLite gives its journal files the same mode.
    if (!QFile::exists(databasePath)) {
        // Made empty before SQLite opens it, so the restricted mode is set before any data is
        // written; SQLite takes an empty file for a new database. NewOnly leaves alone a file that
        // another process made in the meantime.
        QFile file(databasePath);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QSqlDatabase db = m_connection->database();
    if (!db.open()) {
        m_error = db.lastError().text();
        return;
    }
    // Statements that fail on a file that is no database, before anything could be written to it.
    const char* const setup[] = {
        "PRAGMA journal_mode=WAL",
        "CREATE TABLE IF NOT EXISTS ShortenedURL (identifier TEXT PRIMARY KEY, date TEXT, originalURL TEXT, "
        "shortenedURL TEXT, manageURL TEXT, note TEXT)",
        "CREATE TABLE IF NOT EXISTS HistoryTransaction (number INTEGER PRIMARY KEY AUTOINCREMENT, author TEXT NOT "
        "NULL, timestamp TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS HistoryChange (transactionNumber INTEGER NOT NULL, identifier TEXT NOT NULL)",
    };
    // Runs on each opening, hence IF NOT EXISTS. AUTOINCREMENT does not hand out a number again,
    // so a saved token stays valid even if history rows are deleted. The first failure closes the
    // connection and leaves the context not open, with the reason in m_error.
    for (const char* statement : setup) {
        QSqlQuery query(db);
        if (!query.exec(QString::fromLatin1(statement))) {
            m_error = query.lastError().text();
            db.close();
            return;
        }
    }
    m_open = true;
    fetch();
}

HistoryContext::~HistoryContext() = default;

std::optional<ShortenedURL> HistoryContext::object(const QUuid& identifier) const
{
    const auto found = std::find_if(m_objects.begin(), m_objects.end(),
                                    [&](const ShortenedURL& entry) { return entry.identifier == identifier; });
    if (found == m_objects.end())
        return std::nullopt;
    return *found;
}

std::optional<ShortenedURL> HistoryContext::stored(const QUuid& identifier) const
{
    const auto found = std::find_if(m_stored.begin(), m_stored.end(),
                                    [&](const ShortenedURL& entry) { return entry.identifier == identifier; });
    if (found == m_stored.end())
        return std::nullopt;
    return *found;
}

// Loads both lists anew, which drops unsaved edits; a context that is not open gets empty ones.
// m_stored keeps the query's order, since it is searched by identifier, while m_objects gets
// sorted.
void HistoryContext::fetch()
{
    std::vector<ShortenedURL> entries;
    if (m_open) {
        QSqlQuery query(m_connection->database());
        query.setForwardOnly(true);
        if (query.exec(QString::fromLatin1(kSelectEntries))) {
            while (query.next())
                entries.push_back(entryFromQuery(query));
        }
    }
    m_stored = entries;
    setObjects(std::move(entries));
}

void HistoryContext::sortObjects()
{
    std::stable_sort(m_objects.begin(), m_objects.end(), newestFirst);
}

void HistoryContext::setObjects(std::vector<ShortenedURL> objects)
{
    m_objects = std::move(objects);
    sortObjects();
    Q_EMIT objectsChanged();
}

QUuid HistoryContext::insert(ShortenedURL entry)
{
    // An entry without an identifier gets a new one along with a new date, which replaces any date
    // it carried.
    if (entry.identifier.isNull()) {
        const ShortenedURL fresh = ShortenedURL::inserted();
        entry.identifier = fresh.identifier;
        entry.date = fresh.date;
    }
    const std::vector<ShortenedURL> previous = m_undoManager ? m_objects : std::vector<ShortenedURL>();
    // upper_bound needs m_objects to be sorted already, so code that changes the list has to keep
    // it in order.
    m_objects.insert(std::upper_bound(m_objects.begin(), m_objects.end(), entry, newestFirst), entry);
    if (m_undoManager)
        m_undoManager->registerUndo(this, [this, previous] { restore(previous); });
    Q_EMIT objectsChanged();
    return entry.identifier;
}

void HistoryContext::remove(const QList<QUuid>& identifiers)
{
    // Copied before erasing, for undo. If no identifier matches, there is neither an undo step nor
    // a signal.
    const std::vector<ShortenedURL> previous = m_objects;
    const auto removed =
        std::erase_if(m_objects, [&](const ShortenedURL& entry) { return identifiers.contains(entry.identifier); });
    if (removed == 0)
        return;
    if (m_undoManager)
        m_undoManager->registerUndo(this, [this, previous] { restore(previous); });
    Q_EMIT objectsChanged();
}

void HistoryContext::setNote(const QUuid& identifier, const QString& note)
{
    const auto found = std::find_if(m_objects.begin(), m_objects.end(),
                                    [&](const ShortenedURL& entry) { return entry.identifier == identifier; });
    if (found == m_objects.end() || found->note == note)
        return;
    const std::vector<ShortenedURL> previous = m_objects;
    // The order does not depend on the note, so no new sort is needed.
    found->note = note;
    if (m_undoManager)
        m_undoManager->registerUndo(this, [this, previous] { restore(previous); });
    Q_EMIT objectsChanged();
}

// Undo and redo put back a whole earlier set of entries; the step back is registered again.
void HistoryContext::restore(const std::vector<ShortenedURL>& entries)
{
    // Registered while an undo runs, this step becomes the redo, and the other way round. m_stored
    // is left alone: undoing an insert that was already saved makes the lists differ, and the next
    // save() deletes the row.
    const std::vector<ShortenedURL> current = m_objects;
    if (m_undoManager)
        m_undoManager->registerUndo(this, [this, current] { restore(current); });
    setObjects(entries);
}

bool HistoryContext::hasChanges() const
{
    // Equal counts prove nothing yet: stored A, B against current A, C has two each, but C is not
    // found among the stored entries.
    if (m_objects.size() != m_stored.size())
        return true;
    for (const ShortenedURL& entry : m_objects) {
        const auto before = stored(entry.identifier);
        if (!before || !(*before == entry))
            return true;
    }
    return false;
}

bool HistoryContext::save(QString* error)
{
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!m_open)
        return fail(m_error);
    // Returning here keeps empty transactions out of the history.
    if (!hasChanges())
        return true;

    std::unordered_map<QString, const ShortenedURL*> current;
    for (const ShortenedURL& entry : m_objects)
        current.emplace(entry.identifier.toString(QUuid::WithoutBraces), &entry);
    // With A, B stored and A with a new note plus C current, B is deleted, A and C are written,
    // and three changes are recorded under one transaction number.
    QList<QUuid> deleted;
    for (const ShortenedURL& entry : m_stored) {
        if (!current.count(entry.identifier.toString(QUuid::WithoutBraces)))
            deleted.push_back(entry.identifier);
    }
    QList<const ShortenedURL*> written;
    for (const ShortenedURL& entry : m_objects) {
        const auto before = stored(entry.identifier);
        if (!before || !(*before == entry))
            written.push_back(&entry);
    }

    QSqlDatabase db = m_connection->database();
    // Entries and history go into the same SQL transaction, so a reader of the history cannot see
    // a record without its changes, nor changes without a record.
    if (!db.transaction())
        return fail(db.lastError().text());
    const auto rollback = [&](const QSqlQuery& failed) {
        const QString reason = failed.lastError().text();
        db.rollback();
        return fail(reason);
    };
    QSqlQuery transaction(db);
    transaction.prepare(QStringLiteral("INSERT INTO HistoryTransaction (author, timestamp) VALUES (?, ?)"));
    transaction.addBindValue(m_author);
    transaction.addBindValue(storedDate(QDateTime::currentDateTimeUtc()));
    if (!transaction.exec())
        return rollback(transaction);
    // Read before the next insert on this connection, which would change the value. The
    // HistoryChange rows below refer to it.
    const qint64 number = transaction.lastInsertId().toLongLong();

    QSqlQuery change(db);
    change.prepare(QStringLiteral("INSERT INTO HistoryChange (transactionNumber, identifier) VALUES (?, ?)"));
    const auto recordChange = [&](const QUuid& identifier) {
        // After exec() binding starts again at the first placeholder, so one prepared statement
        // serves for all rows.
        change.addBindValue(number);
        change.addBindValue(identifier.toString(QUuid::WithoutBraces));
        return change.exec();
    };
    QSqlQuery removal(db);
    removal.prepare(QStringLiteral("DELETE FROM ShortenedURL WHERE identifier = ?"));
    for (const QUuid& identifier : deleted) {
        removal.addBindValue(identifier.toString(QUuid::WithoutBraces));
        if (!removal.exec())
            return rollback(removal);
        if (!recordChange(identifier))
            return rollback(change);
    }
    QSqlQuery upsert(db);
    upsert.prepare(QStringLiteral("INSERT OR REPLACE INTO ShortenedURL (identifier, date, originalURL, "
                                  "shortenedURL, manageURL, note) VALUES (?, ?, ?, ?, ?, ?)"));
    for (const ShortenedURL* entry : written) {
        upsert.addBindValue(entry->identifier.toString(QUuid::WithoutBraces));
        upsert.addBindValue(storedDate(entry->date));
        upsert.addBindValue(storedText(entry->originalURL));
        upsert.addBindValue(storedText(entry->shortenedURL));
        upsert.addBindValue(storedText(entry->manageURL));
        upsert.addBindValue(storedText(entry->note));
        if (!upsert.exec())
            return rollback(upsert);
        if (!recordChange(entry->identifier))
            return rollback(change);
    }
    if (!db.commit()) {
        // Taken first, because the rollback can replace the connection's last error.
        const QString reason = db.lastError().text();
        db.rollback();
        return fail(reason);
    }
    // Reached after a successful commit. After a failure m_stored is unchanged, so the next save()
    // finds the same differences and tries them again.
    m_stored = m_objects;
    return true;
}

void HistoryContext::reset()
{
    // The undo steps hold lists from before the reload; running one later would bring discarded
    // edits back.
    if (m_undoManager)
        m_undoManager->removeAllActionsWithTarget(this);
    fetch();
}

// Reads the rows as they are now, not as they were at the time of the transaction, so a later
// commit may already show in them. Merging registers no undo step.
void HistoryContext::mergeChanges(const HistoryTransaction& transaction)
{
    if (!m_open || transaction.identifiers.isEmpty())
        return;
    bool changed = false;
    QSqlQuery query(m_connection->database());
    query.prepare(QString::fromLatin1(kSelectEntries) + QStringLiteral(" WHERE identifier = ?"));
    for (const QUuid& identifier : transaction.identifiers) {
        query.addBindValue(identifier.toString(QUuid::WithoutBraces));
        if (!query.exec())
            continue;
        std::optional<ShortenedURL> fresh;
        if (query.next())
            fresh = entryFromQuery(query);
        query.finish();

        // What this context changed itself wins over the other writer's version.
        const auto before = stored(identifier);
        // Compared before m_stored is updated, or the other writer's version would look like a
        // local edit. The test covers an entry removed, inserted or edited here.
        const auto now = object(identifier);
        const bool changedHere = before.has_value() != now.has_value() || (before && now && !(*before == *now));
        // m_stored takes the new state even when the local version wins, so the next save() still
        // sees a difference and writes the local one. If the other writer deleted an entry whose
        // note was edited here, save() inserts it again.
        std::erase_if(m_stored, [&](const ShortenedURL& entry) { return entry.identifier == identifier; });
        if (fresh)
            m_stored.push_back(*fresh);
        if (changedHere)
            continue;
        std::erase_if(m_objects, [&](const ShortenedURL& entry) { return entry.identifier == identifier; });
        if (fresh)
            m_objects.push_back(*fresh);
        changed = true;
    }
    if (changed) {
        // Merged entries were appended at the end, so the order is restored once after the loop.
        sortObjects();
        Q_EMIT objectsChanged();
    }
}

std::optional<std::vector<HistoryTransaction>> HistoryContext::transactions(qint64 after,
                                                                            const QString& excludedAuthor) const
{
    // No value means that the history could not be read; an empty list means that there is nothing
    // new.
    if (!m_open)
        return std::nullopt;
    QSqlDatabase db = m_connection->database();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // The comparison is strict, so the transaction named by the token is not returned again.
    // Ascending numbers let the caller take the last one as its new token.
    query.prepare(QStringLiteral("SELECT number, author, timestamp FROM HistoryTransaction WHERE number > ? AND "
                                 "author <> ? ORDER BY number"));
    query.addBindValue(after);
    query.addBindValue(excludedAuthor);
    if (!query.exec())
        return std::nullopt;
    std::vector<HistoryTransaction> found;
    while (query.next())
        found.push_back({query.value(0).toLongLong(), query.value(1).toString(), dateFromStored(query.value(2)), {}});
    QSqlQuery changes(db);
    changes.prepare(QStringLiteral("SELECT identifier FROM HistoryChange WHERE transactionNumber = ?"));
    // One failed query gives up the whole result, so no transaction is returned with its
    // identifiers missing.
    for (HistoryTransaction& transaction : found) {
        changes.addBindValue(transaction.number);
        if (!changes.exec())
            return std::nullopt;
        while (changes.next())
            transaction.identifiers.push_back(QUuid::fromString(changes.value(0).toString()));
        changes.finish();
    }
    return found;
}

// SQLite's data_version has a meaning just within one connection, so values from two contexts
// cannot be compared. A context that is not open and a failed query both give -1.
qint64 HistoryContext::dataVersion() const
{
    if (!m_open)
        return -1;
    QSqlQuery query(m_connection->database());
    if (!query.exec(QStringLiteral("PRAGMA data_version")) || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

} // namespace wux
