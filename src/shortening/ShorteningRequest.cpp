/*
 * Carries one link to a shortening service and turns whatever comes back into a single outcome.
 * The constructor sends the GET and starts the deadline; arriving data, redirections and the timer
 * may each record a reason to stop, which aborts the reply. Every end of the reply, aborted or
 * not, leads to replyFinished(), which looks at that reason first, then at the status and
 * transport error, and only then lets the service's own rules read the body. The running flag
 * keeps a second outcome from being reported.
 */
#include "ShorteningRequest.h"

#include "platform/Diagnostics.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

QByteArray userAgent()
{
    const QString version = QCoreApplication::applicationVersion();
    // Version "1.2" gives "Wux/1.2"; without a version the name stands alone.
    return version.isEmpty() ? "Wux"_ba : "Wux/"_ba + version.toUtf8();
}

// Errors below the HTTP answer: no connection, a broken one, a protocol failure. The others
// (content and server errors) come with a status and a body.
bool isTransportError(QNetworkReply::NetworkError error)
{
    // Qt groups its error codes by hundreds: HostNotFoundError (3) and ProtocolUnknownError (301)
    // count as transport errors, ContentNotFoundError (203) does not.
    const int code = int(error);
    return (code > 0 && code < 200) || (code >= 300 && code < 400);
}

QByteArray mediaType(const QVariant& header)
{
    QByteArray type = header.toByteArray();
    // "Text/Plain; charset=utf-8" becomes "text/plain", the form the content type is compared in.
    if (const qsizetype semicolon = type.indexOf(';'); semicolon >= 0)
        type.truncate(semicolon);
    return type.trimmed().toLower();
}

} // namespace

ShorteningRequest::ShorteningRequest(QNetworkAccessManager& manager, const URLShortentener& shortener,
                                     const QString& link, int timeoutMs, QObject* parent)
    : QObject(parent)
    , m_shortener(shortener)
    , m_link(link)
{
    const std::variant<QUrl, URLShortenerError> url = m_shortener.requestUrl(link);
    if (const auto* error = std::get_if<URLShortenerError>(&url)) {
        // Queued, so the caller can connect to finished() after the constructor returns. A
        // cancel() before that turn still silences it, as finish() checks the running flag.
        QMetaObject::invokeMethod(
            this, [this, error = *error] { finish(error); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(std::get<QUrl>(url));
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setRawHeader("Accept", "application/json, text/plain;q=0.9, */*;q=0.1");
    // With this policy Qt waits at each redirection until redirectAllowed() is emitted, which
    // gives the handler below its say.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(maximumRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Manual cookie handling means none are sent from the manager's jar and none are stored in it.
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);

    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { stop(Stop::timedOut); });
    // Started once and not restarted by arriving data, so a slow trickle cannot stretch the
    // exchange.
    m_deadline.start(timeoutMs);

    m_reply = manager.get(request);
    m_reply->setParent(this);
    connect(m_reply, &QNetworkReply::readyRead, this, &ShorteningRequest::readBody);
    connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl& target) {
        // The target may be relative, so it is resolved against the current address before the
        // check.
        if (URLShortentener::isAllowedEndpoint(m_reply->url().resolved(target)))
            Q_EMIT m_reply->redirectAllowed();
        else
            stop(Stop::refusedRedirect);
    });
    connect(m_reply, &QNetworkReply::finished, this, &ShorteningRequest::replyFinished);
}

ShorteningRequest::~ShorteningRequest()
{
    if (m_reply) {
        // abort() emits finished() at once; disconnecting first keeps that signal from reaching an
        // object being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void ShorteningRequest::cancel()
{
    // Cleared first, so an abort or early error already queued finds nothing left to do.
    m_running = false;
    m_deadline.stop();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void ShorteningRequest::readBody()
{
    if (m_stop != Stop::none || !m_reply)
        return;
    // Asks for at most one byte beyond the limit, enough to tell a full body from an excessive
    // one: 65536 bytes pass, 65537 stop the request. With 65000 bytes held, at most 537 more are
    // read.
    m_body += m_reply->read(maximumBodySize + 1 - m_body.size());
    if (m_body.size() > maximumBodySize)
        stop(Stop::oversized);
}

void ShorteningRequest::stop(Stop reason)
{
    // The first reason wins; a timeout after a refused redirection does not replace it.
    if (m_stop != Stop::none || !m_reply)
        return;
    m_stop = reason;
    // Finishes the reply, which reports the reason; from the event loop, not from inside one of
    // the reply's own signals.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked again because the reply may have finished, or the request been cancelled,
            // before this turn came.
            if (m_reply && m_running)
                m_reply->abort();
        },
        Qt::QueuedConnection);
}

void ShorteningRequest::replyFinished()
{
    if (!m_running || !m_reply)
        return;
    // Takes in what is still buffered. This must come before the switch, since these last bytes
    // may themselves set the oversized reason.
    readBody();
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = m_reply->error();
    switch (m_stop) {
    case Stop::timedOut:
        writeDiagnosticLine(u"Shortening: "_s + m_shortener.serviceName() + u" gave no answer in time"_s);
        return finish(URLShortenerError::unableToComplete());
    case Stop::oversized:
        writeDiagnosticLine(u"Shortening: the answer of "_s + m_shortener.serviceName() + u" is too large"_s);
        // An oversized 200 is a success with unusable data; an oversized 404, or one without a
        // status, is no proper response.
        return finish(status.toInt() >= 200 && status.toInt() < 300 ? URLShortenerError::invalidData()
                                                                    : URLShortenerError::invalidResponse());
    case Stop::refusedRedirect:
        writeDiagnosticLine(u"Shortening: "_s + m_shortener.serviceName() +
                            u" redirected to an address that is not https; not followed"_s);
        return finish(URLShortenerError::invalidResponse());
    case Stop::none:
        break;
    }
    // A redirection Qt would not follow (another scheme, too many): not an answer of the service.
    if (status.toInt() >= 300 && status.toInt() < 400) {
        writeDiagnosticLine(u"Shortening: "_s + m_shortener.serviceName() + u" redirected where no request goes"_s);
        return finish(URLShortenerError::invalidResponse());
    }
    if (!status.isValid() || isTransportError(error)) {
        // The error's name only: its text may quote the request, which holds the user's link.
        writeDiagnosticLine(u"Shortening: no answer from "_s + m_shortener.serviceName() + u": "_s +
                            QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error)));
        return finish(URLShortenerError::unableToComplete());
    }
    // Error statuses such as 400 or 500 come here too, since their body may hold the service's
    // reason.
    const ShorteningAnswer answer {status.toInt(), mediaType(m_reply->header(QNetworkRequest::ContentTypeHeader)),
                                   m_body};
    finish(m_shortener.outcome(answer));
}

void ShorteningRequest::finish(const ShorteningOutcome& outcome)
{
    if (!m_running)
        return;
    // Cleared before the signal, so a slot that asks isRunning() gets false and no second outcome
    // can follow.
    m_running = false;
    m_deadline.stop();
    Q_EMIT finished(outcome);
}

} // namespace wux
