#pragma once

#include "HistoryContext.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace wux {

class UndoManager;

// The store of the shortened links: one SQLite database, "ShorteningHistory.sqlite" in the data
// folder, whose every write is one transaction recorded with its author. The view context serves
// the windows on the main thread and has an undo manager of its own. Transactions that other
// writers commit while the store is open are found on a one-thread pool, announced on the main
// thread, and the last one processed is kept in "CloudKit/token.data", so the next run starts
// after it.
class CoreDataStack : public QObject
{
    Q_OBJECT

public:
    // The author of every write this program makes.
    static QString appAuthor() { return QStringLiteral("app"); }

    // Reads the last processed transaction from the token file of `dataFolder`.
    explicit CoreDataStack(const QString& dataFolder, QObject* parent = nullptr);
    ~CoreDataStack() override;

    // The process-wide store in the application's data folder, made on first use.
    static CoreDataStack& shared();

    QString databasePath() const;
    // The view context, made with the store on first use; a store that cannot open gives a context
    // that is not open (reported once with its reason).
    HistoryContext* viewContext();
    UndoManager* undoManager() const { return m_undoManager; }
    // A context of its own for work beside the view context, on the calling thread.
    std::unique_ptr<HistoryContext> newBackgroundContext(const QString& author = appAuthor()) const;

    // "<data folder>/CloudKit/token.data"; the folder is made on first use.
    QString tokenFile();
    std::optional<qint64> lastHistoryToken() const;

    // Another writer may have committed: looks for its transactions on the history pool.
    void storeRemoteChange();
    // Waits until the history pool has run what it was given.
    void waitForHistoryProcessing();
    // How often the database is asked whether another connection committed; 0 stops asking.
    void setRemoteChangeInterval(int milliseconds);

    void saveLastHistoryToken();

Q_SIGNALS:
    // Transactions of other writers after the last token, oldest first, on the main thread.
    void didFindRelevantTransactions(const std::vector<wux::HistoryTransaction>& transactions);
    // The store could not be opened; sent once, with the reason.
    void storeUnavailable(const QString& reason);

private:
    void fetchPersistentHistory();
    void processPersistentHistory(const HistoryContext& context);
    void pollDataVersion();

    QString m_dataFolder;
    QString m_tokenFile;
    std::atomic<qint64> m_lastHistoryToken {-1};
    UndoManager* m_undoManager = nullptr;
    std::unique_ptr<HistoryContext> m_viewContext;
    QThreadPool m_historyQueue;
    QTimer m_remoteChangeTimer;
    qint64 m_dataVersion = -1;
};

} // namespace wux
