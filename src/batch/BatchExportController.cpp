#include "BatchExportController.h"

#include "BatchMapFile.h"
#include "BatchRequests.h"
#include "BatchRowRenderer.h"
#include "document/Customization.h"
#include "document/ExportSettings.h"
#include "engine/ImageWriters.h"

#include <QFileInfo>
#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace wux {

namespace {

// JPEG, GIF and BMP have no transparency.
bool typeHasTransparency(qint64 fileTypeTag)
{
    return fileTypeTag != 1 && fileTypeTag != 2 && fileTypeTag != 3;
}

} // namespace

BatchExportControllerDelegate::~BatchExportControllerDelegate() = default;

// What the workers share with the job: fixed at the start but for the row counter and the flag.
struct BatchExportController::Shared
{
    std::vector<QRBatchRequest> requests;
    QByteArray design;
    QString fileType;
    qint64 dpi = 72;
    qint64 resolution = 500;
    bool transparentBackground = false;

    std::atomic<qsizetype> next {0};
    std::atomic<bool> cancelled {false};
    // One permit per row that may be done ahead of the rows told to the main thread: the workers
    // go on while the main thread is busy, but never far ahead of the progress. Each worker has one
    // row in progress at a time, so Cancel stops all within one row each.
    QSemaphore ahead;

    // Finished rows handed to the main thread, which takes them all at once whenever it gets to them,
    // so a busy main thread is woken once for many rows.
    QMutex handOverLock;
    std::vector<std::pair<qsizetype, RowResult>> finishedRows;
    int finishedWorkers = 0;
    bool takePosted = false;
};

BatchExportController::BatchExportController(std::vector<QRBatchRequest> requests, QString saveURL,
                                             const ExportSettings& settings, const Customization& customization,
                                             QObject* parent)
    : QObject(parent)
    , m_saveURL(std::move(saveURL))
    , m_settings(settings.copy())
    , m_workerCount(std::max(1, QThread::idealThreadCount()))
    , m_shared(std::make_shared<Shared>())
{
    m_shared->requests = std::move(requests);
    m_shared->design = designSnapshot(customization);
    m_shared->fileType = batchFileType(m_settings->fileTypeTagType());
    m_shared->dpi = m_settings->dpi();
    m_shared->resolution = m_settings->resolution();
    m_shared->transparentBackground =
        m_settings->transparentBackground() && typeHasTransparency(m_settings->fileTypeTagType());
    m_report.requested = qsizetype(m_shared->requests.size());
}

BatchExportController::~BatchExportController()
{
    cancel();
    m_pool.waitForDone();
}

const std::vector<QRBatchRequest>& BatchExportController::requests() const
{
    return m_shared->requests;
}

void BatchExportController::setWorkerCount(int count)
{
    if (m_state == State::Ready)
        m_workerCount = std::max(1, count);
}

void BatchExportController::start()
{
    if (m_state != State::Ready)
        return;
    m_state = State::Running;
    m_mapFile = std::make_unique<BatchMapFile>(m_saveURL);
    if (m_delegate)
        m_delegate->didStartExportWithNumberOfRequests(m_report.requested);
    const qsizetype count = m_report.requested;
    const int workers = int(std::min<qsizetype>(m_workerCount, count));
    if (workers == 0) {
        QMetaObject::invokeMethod(this, &BatchExportController::finish, Qt::QueuedConnection);
        return;
    }
    m_shared->ahead.release(4 * workers);
    m_pool.setMaxThreadCount(workers);
    m_startedWorkers = workers;
    for (int i = 0; i < workers; ++i)
        m_pool.start([shared = m_shared, this] { runWorker(shared, this); });
}

void BatchExportController::cancel()
{
    if (m_shared->cancelled.exchange(true))
        return;
    // Wakes every worker that waits for a permit, so it sees the flag.
    m_shared->ahead.release(m_workerCount);
}

void BatchExportController::runWorker(const std::shared_ptr<Shared>& shared, BatchExportController* job)
{
    {
        BatchRowRenderer renderer(shared->design);
        ExportSettings settings;
        settings.setDpi(shared->dpi);
        settings.setResolution(shared->resolution);
        settings.setTransparentBackground(shared->transparentBackground);
        const qsizetype count = qsizetype(shared->requests.size());
        for (;;) {
            shared->ahead.acquire();
            if (shared->cancelled)
                break;
            const qsizetype index = shared->next.fetch_add(1);
            if (index >= count) {
                // Lets the other workers see the end too.
                shared->ahead.release();
                break;
            }
            const QRBatchRequest& request = shared->requests[std::size_t(index)];
            RowResult result;
            result.written =
                renderer.write(request.content(), request.saveURL(), shared->fileType, settings, &result.error);
            handOver(*shared, job, [&] { shared->finishedRows.emplace_back(index, std::move(result)); });
        }
    }
    // After this worker's rows, so the job has them all when it hears of the end.
    handOver(*shared, job, [&] { ++shared->finishedWorkers; });
}

void BatchExportController::handOver(Shared& shared, BatchExportController* job, const std::function<void()>& add)
{
    const QMutexLocker lock(&shared.handOverLock);
    add();
    if (shared.takePosted)
        return;
    shared.takePosted = true;
    QMetaObject::invokeMethod(
        job, [job] { job->takeFinishedRows(); }, Qt::QueuedConnection);
}

void BatchExportController::takeFinishedRows()
{
    std::vector<std::pair<qsizetype, RowResult>> rows;
    int finishedWorkers = 0;
    {
        const QMutexLocker lock(&m_shared->handOverLock);
        rows.swap(m_shared->finishedRows);
        finishedWorkers = m_shared->finishedWorkers;
        m_shared->takePosted = false;
    }
    for (auto& [index, result] : rows)
        m_pending.emplace(index, std::move(result));
    deliverReadyRows();
    if (finishedWorkers == m_startedWorkers)
        finish();
}

void BatchExportController::deliverReadyRows()
{
    for (auto ready = m_pending.find(m_delivered); ready != m_pending.end(); ready = m_pending.find(m_delivered)) {
        const QRBatchRequest& request = m_shared->requests[std::size_t(m_delivered)];
        if (ready->second.written) {
            ++m_report.written;
            m_mapFile->append(request.content(), QFileInfo(request.saveURL()).fileName());
        } else {
            m_report.failures.push_back({request.row(), ready->second.error});
        }
        m_pending.erase(ready);
        ++m_delivered;
        ++m_numberOfExportedRequests;
        if (m_delegate)
            m_delegate->didUpdateProgressWithExportedRequests(m_numberOfExportedRequests);
        // After the delegate, so a Cancel it gives is seen before the next row starts.
        m_shared->ahead.release();
    }
}

void BatchExportController::finish()
{
    if (m_state != State::Running || m_finishing)
        return;
    m_finishing = true;
    deliverReadyRows();
    m_report.notStarted = m_report.requested - m_delivered;
    m_report.cancelled = m_shared->cancelled && m_report.notStarted > 0;
    if (m_report.written == 0) {
        syncFinished(QString());
        return;
    }
    m_report.mapFileWritten = m_mapFile->commit(&m_report.mapFileError);
    m_mapFile.reset();
    // One flush of the whole folder, off the main thread.
    m_pool.start([this, folder = m_saveURL] {
        QString error;
        syncFileSystem(folder, &error);
        QMetaObject::invokeMethod(
            this, [this, error] { syncFinished(error); }, Qt::QueuedConnection);
    });
}

void BatchExportController::syncFinished(const QString& error)
{
    if (m_state != State::Running)
        return;
    m_report.syncError = error;
    m_mapFile.reset();
    m_state = State::Finished;
    if (m_delegate)
        m_delegate->didFinishExport();
    Q_EMIT finished();
}

} // namespace wux
