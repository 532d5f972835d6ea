/*
 * Opens the database of shortened links for the main thread and notices what other connections
 * commit to it. A timer compares the view context's data version; when it has moved, a task on a
 * one-thread pool opens its own connection, reads the other authors' transactions after the last
 * token, queues a signal to the main thread and then stores the new token. Polling starts once the
 * view context has been made and opened. The token is atomic because the pool writes it while the
 * main thread may read it.
 */
#include "CoreDataStack.h"

#include "platform/ApplicationLifetime.h"
#include "platform/Diagnostics.h"
#include "platform/UndoManager.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace wux {

namespace {

const QString kTokenKey = QStringLiteral("lastTransaction");

// The token file holds {"lastTransaction": N}.
std::optional<qint64> decodeToken(const QByteArray& data, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(data, &parseError);
    if (!json.isObject()) {
        *error =
            parseError.error == QJsonParseError::NoError ? QStringLiteral("not a token") : parseError.errorString();
        return std::nullopt;
    }
    // A missing key reads as -1 and is refused like a negative number. The cast to an integer and
    // back refuses fractions: 1.5 becomes 1, which differs from 1.5.
    const QJsonValue value = json.object().value(kTokenKey);
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number < 0 || number != double(qint64(number))) {
        *error = QStringLiteral("no transaction number");
        return std::nullopt;
    }
    return qint64(number);
}

} // namespace

CoreDataStack::CoreDataStack(const QString& dataFolder, QObject* parent)
    : QObject(parent)
    , m_dataFolder(dataFolder)
{
    // One thread keeps the history runs in order, so two of them cannot read and advance the token
    // at the same time.
    m_historyQueue.setMaxThreadCount(1);
    m_remoteChangeTimer.setInterval(1000);
    connect(&m_remoteChangeTimer, &QTimer::timeout, this, &CoreDataStack::pollDataVersion);

    // Without a token file the token stays -1. A damaged file is reported and has the same effect:
    // history is read from its start.
    QFile file(tokenFile());
    if (!file.open(QIODevice::ReadOnly))
        return;
    QString error;
    if (const auto token = decodeToken(file.readAll(), &error))
        m_lastHistoryToken = *token;
    else
        writeDiagnosticLine(QStringLiteral("###init(): Failed to unarchive NSPersistentHistoryToken. Error = ") +
                            error);
}

CoreDataStack::~CoreDataStack()
{
    m_remoteChangeTimer.stop();
    // The tasks use this object's members, so they have to end before those are destroyed.
    m_historyQueue.waitForDone();
}

CoreDataStack& CoreDataStack::shared()
{
    // Kept until the application object starts to go; its connections close before Qt's database
    // registry does.
    static QPointer<CoreDataStack> stack;
    if (!stack) {
        stack = new CoreDataStack(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        deleteWithApplication(stack);
    }
    return *stack;
}

QString CoreDataStack::databasePath() const
{
    return m_dataFolder + QStringLiteral("/ShorteningHistory.sqlite");
}

HistoryContext* CoreDataStack::viewContext()
{
    // A context that failed to open is kept too, so the failure is reported once and opening is
    // not tried again.
    if (m_viewContext)
        return m_viewContext.get();
    QDir().mkpath(m_dataFolder);
    m_viewContext = std::make_unique<HistoryContext>(databasePath(), appAuthor());
    if (!m_viewContext->isOpen()) {
        const QString reason = m_viewContext->error();
        writeDiagnosticLine(QStringLiteral("###persistentContainer: Failed to load persistent stores:") + reason);
        // The file stays as it is: nothing is deleted or written over.
        QMetaObject::invokeMethod(
            this, [this, reason] { Q_EMIT storeUnavailable(reason); }, Qt::QueuedConnection);
        return m_viewContext.get();
    }
    m_undoManager = new UndoManager(this);
    m_viewContext->setUndoManager(m_undoManager);
    // Taken before polling begins, or the first poll would see a difference from -1 and start a
    // needless history run.
    m_dataVersion = m_viewContext->dataVersion();
    if (m_remoteChangeTimer.interval() > 0)
        m_remoteChangeTimer.start();
    return m_viewContext.get();
}

std::unique_ptr<HistoryContext> CoreDataStack::newBackgroundContext(const QString& author) const
{
    return std::make_unique<HistoryContext>(databasePath(), author);
}

QString CoreDataStack::tokenFile()
{
    if (m_tokenFile.isEmpty()) {
        const QString folder = m_dataFolder + QStringLiteral("/CloudKit");
        if (!QFileInfo::exists(folder) && !QDir().mkpath(folder))
            writeDiagnosticLine(QStringLiteral("###tokenFile: Failed to create persistent container URL. Error = ") +
                                QStringLiteral("cannot create ") + folder);
        m_tokenFile = folder + QStringLiteral("/token.data");
    }
    return m_tokenFile;
}

std::optional<qint64> CoreDataStack::lastHistoryToken() const
{
    const qint64 token = m_lastHistoryToken;
    if (token < 0)
        return std::nullopt;
    return token;
}

void CoreDataStack::setRemoteChangeInterval(int milliseconds)
{
    m_remoteChangeTimer.setInterval(milliseconds);
    if (milliseconds <= 0)
        m_remoteChangeTimer.stop();
    else if (m_viewContext && m_viewContext->isOpen())
        m_remoteChangeTimer.start();
}

void CoreDataStack::pollDataVersion()
{
    // SQLite changes this number for commits of other connections, not for the view context's own.
    // Background contexts of this program count as other connections; what they write as the app's
    // author is filtered out later.
    const qint64 version = m_viewContext ? m_viewContext->dataVersion() : -1;
    if (version == m_dataVersion)
        return;
    m_dataVersion = version;
    storeRemoteChange();
}

void CoreDataStack::storeRemoteChange()
{
    writeDiagnosticLine(
        QStringLiteral("###storeRemoteChange(_:): Merging changes from the other persistent store coordinator."));
    // Settles the path on this thread, because the pool task reads m_tokenFile.
    tokenFile();
    m_historyQueue.start([this] { fetchPersistentHistory(); });
}

void CoreDataStack::waitForHistoryProcessing()
{
    m_historyQueue.waitForDone();
}

// On the history pool: a context of its own for this one run.
void CoreDataStack::fetchPersistentHistory()
{
    // A Qt SQL connection may be used just on the thread that made it, so the view context's
    // connection cannot serve here.
    const std::unique_ptr<HistoryContext> context = newBackgroundContext();
    processPersistentHistory(*context);
}

void CoreDataStack::processPersistentHistory(const HistoryContext& context)
{
    // Transaction numbers start at 1, so 0 asks for the whole history.
    const qint64 after = m_lastHistoryToken < 0 ? 0 : qint64(m_lastHistoryToken);
    const auto found = context.transactions(after, appAuthor());
    if (!found || found->empty())
        return;
    const std::vector<HistoryTransaction> transactions = *found;
    QMetaObject::invokeMethod(
        this, [this, transactions] { Q_EMIT didFindRelevantTransactions(transactions); }, Qt::QueuedConnection);
    // The list is sorted by number, so its last entry is the highest: after token 7, transactions
    // 9 and 12 make the token 12, and the next run asks for numbers above 12.
    m_lastHistoryToken = transactions.back().number;
    saveLastHistoryToken();
}

void CoreDataStack::saveLastHistoryToken()
{
    const auto token = lastHistoryToken();
    if (!token)
        return;
    QJsonObject object;
    object.insert(kTokenKey, double(*token));
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
    // leaves the earlier token intact.
    QSaveFile file(m_tokenFile.isEmpty() ? m_dataFolder + QStringLiteral("/CloudKit/token.data") : m_tokenFile);
    const QByteArray data = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        writeDiagnosticLine(QStringLiteral("###lastHistoryToken: Failed to write token data. Error = ") +
                            file.errorString());
}

} // namespace wux
