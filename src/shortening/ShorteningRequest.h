#pragma once

#include "URLShortentener.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QNetworkAccessManager;

namespace wux {

// One shortening on its way: a GET of the service's request, bounded in time and size, that
// reports its outcome once. Redirections are followed only to addresses a request may go to.
// Main thread only.
class ShorteningRequest : public QObject
{
    Q_OBJECT

public:
    // How long the whole exchange may take, and how large the answer may be.
    static constexpr int defaultTimeoutMs = 15000;
    static constexpr qint64 maximumBodySize = 64 * 1024;
    static constexpr int maximumRedirects = 5;

    // Sends the request at once; an outcome known without asking (a link that is no web link, an
    // endpoint that may not be asked) is reported on the next event-loop turn.
    ShorteningRequest(QNetworkAccessManager& manager, const URLShortentener& shortener, const QString& link,
                      int timeoutMs = defaultTimeoutMs, QObject* parent = nullptr);
    ~ShorteningRequest() override;

    const QString& link() const { return m_link; }
    bool isRunning() const { return m_running; }
    // Ends the request; no outcome is reported.
    void cancel();

Q_SIGNALS:
    void finished(const wux::ShorteningOutcome& outcome);

private:
    enum class Stop { none, timedOut, oversized, refusedRedirect };

    void readBody();
    void stop(Stop reason);
    void replyFinished();
    void finish(const ShorteningOutcome& outcome);

    URLShortentener m_shortener;
    QString m_link;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    QByteArray m_body;
    Stop m_stop = Stop::none;
    bool m_running = true;
};

} // namespace wux

Q_DECLARE_METATYPE(wux::ShorteningOutcome)
