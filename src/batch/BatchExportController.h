#pragma once

#include "QRBatchRequest.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace wux {

class BatchMapFile;
class Customization;
class ExportSettings;

// What a running batch job tells its window, in this order, on the main thread.
class BatchExportControllerDelegate
{
public:
    virtual ~BatchExportControllerDelegate();
    virtual void didStartExportWithNumberOfRequests(qsizetype count) = 0;
    virtual void didUpdateProgressWithExportedRequests(qsizetype exported) = 0;
    virtual void didFinishExport() = 0;
};

// How a job ended.
struct BatchExportReport
{
    qsizetype requested = 0;
    qsizetype written = 0;
    // Requests that gave no file, in row order.
    std::vector<BatchRowFailure> failures;
    bool cancelled = false;
    // Requests not started because the job was cancelled.
    qsizetype notStarted = 0;
    bool mapFileWritten = false;
    // Why the map file could not be written; empty when it was or there was nothing to list.
    QString mapFileError;
    // Why the written files could not be flushed to the disk; empty when they were.
    QString syncError;
};

// The export job of one batch: every request encoded, drawn with the document's design at its
// error-correction level and written with the export settings, then the map file of the written files.
// Rows are drawn on worker threads, each with its own renderer and its own copy of the design (taken
// when the job is made, so later changes of the design do not reach it); their results come back to
// the main thread in row order, where the progress is told and the map file is written. The files
// are replaced atomically as they are written and flushed to the disk once, at the end.
class BatchExportController : public QObject
{
    Q_OBJECT

public:
    BatchExportController(std::vector<QRBatchRequest> requests, QString saveURL, const ExportSettings& settings,
                          const Customization& customization, QObject* parent = nullptr);
    // Cancels a running job and waits for its rows in progress.
    ~BatchExportController() override;

    const std::vector<QRBatchRequest>& requests() const;
    // The destination folder, where the map file is written.
    const QString& saveURL() const { return m_saveURL; }
    const ExportSettings& settings() const { return *m_settings; }

    // Not owned; kept until the job finishes.
    BatchExportControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(BatchExportControllerDelegate* delegate) { m_delegate = delegate; }

    // Threads that draw rows, the machine's cores unless set; at least 1.
    int workerCount() const { return m_workerCount; }
    void setWorkerCount(int count);

    // Tells the delegate the number of requests and starts the rows; once only.
    void start();
    // Starts no more rows; those in progress are finished and counted, then the job finishes.
    void cancel();
    bool isRunning() const { return m_state == State::Running; }
    bool isFinished() const { return m_state == State::Finished; }

    // Requests done so far, written or failed.
    qsizetype numberOfExportedRequests() const { return m_numberOfExportedRequests; }
    const BatchExportReport& report() const { return m_report; }

Q_SIGNALS:
    // After didFinishExport.
    void finished();

private:
    struct Shared;
    struct RowResult
    {
        bool written = false;
        QString error;
    };
    enum class State { Ready, Running, Finished };

    static void runWorker(const std::shared_ptr<Shared>& shared, BatchExportController* job);
    // Adds to what the workers hand over and makes sure the main thread comes to take it.
    static void handOver(Shared& shared, BatchExportController* job, const std::function<void()>& add);
    void takeFinishedRows();
    void deliverReadyRows();
    void finish();
    void syncFinished(const QString& error);

    const QString m_saveURL;
    const std::unique_ptr<ExportSettings> m_settings;
    BatchExportControllerDelegate* m_delegate = nullptr;
    int m_workerCount;
    State m_state = State::Ready;
    std::shared_ptr<Shared> m_shared;
    std::map<qsizetype, RowResult> m_pending;
    qsizetype m_delivered = 0;
    int m_startedWorkers = 0;
    bool m_finishing = false;
    qsizetype m_numberOfExportedRequests = 0;
    std::unique_ptr<BatchMapFile> m_mapFile;
    BatchExportReport m_report;
    QThreadPool m_pool;
};

} // namespace wux
