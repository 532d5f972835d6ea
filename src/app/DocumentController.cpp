/*
 * Creates, opens, tracks and closes documents, and passes file lists between processes through a
 * local socket. New, opened and restored documents all go through makeDocument() for their setup
 * and addDocument() for their signals and windows, with any reading done in between. The list of
 * documents is the shared state: numbering, lookup, quitting and autosaving all consult it.
 * Quitting is a flag plus a repeatable step, which the handler of a closed document schedules
 * again while the flag is set. startSingleInstance() first tries to reach a running process and
 * listens itself only when none answers.
 */
#include "DocumentController.h"

#include "content/ContentItem.h"
#include "document/Document.h"
#include "document/DocumentWindowController.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <algorithm>

namespace wux {

namespace {
WUXDocumentController* sharedController = nullptr;

constexpr int kConnectTimeout = 1000;
// A message of paths to open is small; anything larger is not ours.
constexpr qint64 kMaximumMessageSize = 1024 * 1024;

QString absolutePath(const QString& path)
{
    const QFileInfo info(path);
    // The canonical path resolves symbolic links, so two routes to one file compare equal. It is
    // empty for a file that does not exist, hence the fallback.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}
} // namespace

QString WUXDocumentController::recentDocumentsKey()
{
    return QStringLiteral("recentDocumentPaths");
}

WUXDocumentController::WUXDocumentController(SettingsStore& settings, DocumentWindowFactory* windowFactory,
                                             QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_windowFactory(windowFactory)
    , m_autosaveFolder(Document::defaultAutosaveFolder())
{
    if (!sharedController)
        sharedController = this;
}

WUXDocumentController::~WUXDocumentController()
{
    // Destroying a controller that is not the shared one leaves the shared pointer alone.
    if (sharedController == this)
        sharedController = nullptr;
    // The documents are children; their close handlers must not reach a half-destroyed controller.
    for (const QPointer<Document>& document : std::as_const(m_documents))
        if (document)
            disconnect(document, nullptr, this, nullptr);
}

WUXDocumentController* WUXDocumentController::shared()
{
    return sharedController;
}

QList<Document*> WUXDocumentController::documents() const
{
    QList<Document*> result;
    // A destroyed document leaves a null pointer here, and a closed one may still be waiting for
    // its deferred deletion; neither counts as open.
    for (const QPointer<Document>& document : m_documents)
        if (document && !document->isClosed())
            result << document;
    return result;
}

Document* WUXDocumentController::documentForPath(const QString& path) const
{
    const QString wanted = absolutePath(path);
    for (Document* document : documents())
        if (!document->isUntitled() && absolutePath(document->filePath()) == wanted)
            return document;
    return nullptr;
}

Document* WUXDocumentController::makeDocument()
{
    auto* document = new Document(this);
    document->setWindowFactory(m_windowFactory);
    document->setAutosaveFolder(m_autosaveFolder);
    // The initial -1 means no delay was set, and the document keeps its own. Zero is passed on.
    if (m_autosaveDelay >= 0)
        document->setAutosaveDelay(m_autosaveDelay);
    return document;
}

void WUXDocumentController::addDocument(Document* document)
{
    // The number is chosen before the document joins the list, so the search looks only at the
    // others.
    if (document->isUntitled())
        document->setUntitledNumber(nextUntitledNumber());
    m_documents << document;
    // The path is read when the signal arrives, not when it is connected, so the list gets the
    // name the document has at the time of the save.
    connect(document, &Document::saved, this, [this, document] { noteNewRecentDocument(document->filePath()); });
    connect(document, &Document::closed, this, [this, document] {
        // Removal comes before the signal, so listeners that ask for the documents no longer find
        // this one.
        m_documents.removeAll(document);
        Q_EMIT documentClosed(document);
        // The document is still emitting its own signal here, so deleting it at once would destroy
        // the sender under the running call.
        document->deleteLater();
        // A save chosen in the close question of a quit has finished: the quit goes on.
        if (m_quitting)
            QTimer::singleShot(0, this, &WUXDocumentController::continueQuit);
    });
    connect(document, &Document::closeCancelled, this, [this] { m_quitting = false; });
    document->makeWindowControllers();
    document->showWindows();
    Q_EMIT documentOpened(document);
}

int WUXDocumentController::nextUntitledNumber() const
{
    // The smallest number that no open untitled document shows.
    int number = 1;
    // With untitled documents 1 and 3 open, 1 is taken and 2 is free, so the result is 2 and the
    // gap is filled.
    while (std::any_of(m_documents.cbegin(), m_documents.cend(), [number](const QPointer<Document>& document) {
        return document && !document->isClosed() && document->isUntitled() && document->untitledNumber() == number;
    }))
        ++number;
    return number;
}

Document* WUXDocumentController::newDocument()
{
    Document* document = makeDocument();
    addDocument(document);
    return document;
}

Document* WUXDocumentController::openDocument(const QString& path)
{
    const QString absolute = absolutePath(path);
    if (Document* open = documentForPath(absolute)) {
        open->showWindows();
        return open;
    }
    Document* document = makeDocument();
    DocumentError error;
    // The document has no windows and is not in the list yet, so a failed read can delete it
    // directly without any closing steps.
    if (!document->readFromFile(absolute, &error)) {
        delete document;
        presentError(Document::errorMessage(error.code, QFileInfo(absolute).completeBaseName()), error.details);
        return nullptr;
    }
    // A document that is still untitled after a successful read is kept out of the recent files;
    // addDocument() gives it a number instead.
    if (!document->isUntitled())
        noteNewRecentDocument(absolute);
    addDocument(document);
    return document;
}

Document* WUXDocumentController::openRecentDocument(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        QStringList paths = recentDocumentPaths();
        paths.removeAll(path);
        m_settings.setValue(recentDocumentsKey(), paths);
        Q_EMIT recentDocumentPathsChanged();
    }
    // The open is tried even for a missing file: openDocument() then either finds a document still
    // open under that path or reports the error.
    return openDocument(path);
}

QStringList WUXDocumentController::recentDocumentPaths() const
{
    QStringList paths;
    const QVariant stored = m_settings.value(recentDocumentsKey());
    // Either list type is accepted. Any other stored value counts as an empty list, and entries
    // that are not text or are empty are dropped below.
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return paths;
    for (const QVariant& entry : stored.toList())
        if (entry.typeId() == QMetaType::QString && !entry.toString().isEmpty())
            paths << entry.toString();
    return paths;
}

void WUXDocumentController::noteNewRecentDocument(const QString& path)
{
    if (path.isEmpty())
        return;
    QStringList paths = recentDocumentPaths();
    // Removing the path first moves a known file to the front instead of listing it twice: noting
    // C in A, B, C gives C, A, B. An eleventh path pushes out the last one.
    paths.removeAll(path);
    paths.prepend(path);
    while (paths.size() > maximumRecentDocuments)
        paths.removeLast();
    m_settings.setValue(recentDocumentsKey(), paths);
    Q_EMIT recentDocumentPathsChanged();
}

void WUXDocumentController::clearRecentDocuments()
{
    m_settings.remove(recentDocumentsKey());
    Q_EMIT recentDocumentPathsChanged();
}

int WUXDocumentController::reopenAutosavedDocuments()
{
    QFileInfoList files =
        QDir(m_autosaveFolder).entryInfoList({QStringLiteral("*.wux")}, QDir::Files | QDir::Readable, QDir::Time);
    // Sorting by time puts the newest first; reversing it makes the oldest document open first and
    // so take the lowest free number.
    std::reverse(files.begin(), files.end());
    int opened = 0;
    for (const QFileInfo& info : files) {
        const QString path = info.absoluteFilePath();
        // A file some document already autosaves to is skipped, so it is not opened a second time.
        const bool taken = std::any_of(m_documents.cbegin(), m_documents.cend(),
                                       [&path](const QPointer<Document>& d) { return d && d->autosavePath() == path; });
        // The size is checked before the whole file is read into memory.
        if (taken || info.size() > Document::maximumFileSize)
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        Document* document = makeDocument();
        if (!document->read(file.readAll())) {
            writeDiagnosticLine(QStringLiteral("An autosaved document could not be read: ") + info.fileName());
            delete document;
            continue;
        }
        document->adoptAutosaveFile(path);
        addDocument(document);
        ++opened;
    }
    return opened;
}

bool WUXDocumentController::prepareToQuit()
{
    for (Document* document : documents()) {
        DocumentError error;
        // The first failure ends the loop; documents before it have already been written, and
        // those after it are not tried.
        if (!document->autosave(&error)) {
            presentError(Document::errorMessage(error.code, document->displayName()), error.details);
            return false;
        }
    }
    return true;
}

void WUXDocumentController::requestQuit()
{
    m_quitting = true;
    continueQuit();
}

void WUXDocumentController::continueQuit()
{
    // A step scheduled by a closed document can run after a cancelled close has cleared the flag;
    // it must then close nothing more.
    if (!m_quitting)
        return;
    if (m_closeAllWindows)
        m_closeAllWindows();
    else
        QApplication::closeAllWindows();
    // The list is taken after the closing attempt, so it holds just the documents that stayed
    // open. If one has deferred its close, the flag survives and its closed signal resumes the
    // quit.
    const QList<Document*> open = documents();
    // A window refused to close: the user cancelled, unless a save panel is still deciding.
    if (!open.isEmpty() &&
        std::none_of(open.cbegin(), open.cend(), [](const Document* document) { return document->isCloseDeferred(); }))
        m_quitting = false;
}

void WUXDocumentController::presentError(const QString& message, const QString& details)
{
    if (m_windowFactory)
        m_windowFactory->presentError(message, details);
    else
        writeDiagnosticLine(message + QLatin1Char(' ') + details);
}

QString WUXDocumentController::defaultServerName()
{
    // One name per user: a second user's instance is a separate one.
    const QByteArray user = qgetenv("USER") + '@' + QDir::homePath().toUtf8();
    // The hash turns any user name and home path into 16 plain hex digits, which keeps the server
    // name short and of fixed length.
    return QStringLiteral("com.vantrelo.Wux-") +
        QString::fromLatin1(QCryptographicHash::hash(user, QCryptographicHash::Sha1).toHex().left(16));
}

WUXDocumentController::InstanceRole WUXDocumentController::startSingleInstance(const QString& serverName,
                                                                               const QStringList& files)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (socket.waitForConnected(kConnectTimeout)) {
        QJsonArray paths;
        // Paths are made absolute in this process, since the receiving one may have a different
        // working directory.
        for (const QString& file : files)
            paths.append(QFileInfo(file).absoluteFilePath());
        socket.write(QJsonDocument(paths).toJson(QJsonDocument::Compact));
        const bool sent = socket.waitForBytesWritten(kConnectTimeout);
        socket.disconnectFromServer();
        if (socket.state() != QLocalSocket::UnconnectedState)
            socket.waitForDisconnected(kConnectTimeout);
        // Reaching the server without getting the list written is not reported as Secondary,
        // because the files were then not handed over.
        return sent ? InstanceRole::Secondary : InstanceRole::Unavailable;
    }

    auto* server = new QLocalServer(this);
    // The access option takes effect only when set before listening.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(serverName)) {
        // Nobody answered, so a name still taken is left over from a process that ended.
        QLocalServer::removeServer(serverName);
        if (!server->listen(serverName)) {
            delete server;
            return InstanceRole::Unavailable;
        }
    }
    // An earlier server is given up only once the new one is listening.
    delete m_server;
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &WUXDocumentController::acceptConnection);
    return InstanceRole::Primary;
}

void WUXDocumentController::acceptConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, socket, [socket] {
            if (socket->bytesAvailable() > kMaximumMessageSize)
                socket->abort();
        });
        // The sender disconnects once it has written its whole list.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            const QByteArray message =
                socket->bytesAvailable() <= kMaximumMessageSize ? socket->readAll() : QByteArray();
            socket->deleteLater();
            openForwardedFiles(message);
        });
    }
}

void WUXDocumentController::openForwardedFiles(const QByteArray& message)
{
    const QJsonDocument json = QJsonDocument::fromJson(message);
    // Text that is not valid JSON, including the empty message used for an oversized one, ends
    // here. An empty array passes and brings a window forward below.
    if (!json.isArray())
        return;
    bool openedAny = false;
    for (const QJsonValue& entry : json.array()) {
        if (!entry.isString() || entry.toString().isEmpty())
            continue;
        openDocument(entry.toString());
        // This counts attempts, not successes: after a failed open the user has seen an error, and
        // no untitled document is added.
        openedAny = true;
    }
    if (openedAny)
        return;
    // A start without files brings the running instance forward.
    const QList<Document*> open = documents();
    if (open.isEmpty())
        newDocument();
    else
        open.last()->showWindows();
}

} // namespace wux
