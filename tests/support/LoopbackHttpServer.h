/*
 * Runs a small HTTP server inside the test's own thread, driven by its event loop, so a test has
 * to keep that loop running while it waits for a reply. A new connection goes to serve(), which
 * gathers bytes until the request head is complete, parses and records it, asks the handler for a
 * Response and then writes it, at once or after a delay. The flags of the Response choose the
 * failures a client can be shown. Nothing is locked, so the handler and the recorded requests
 * belong to that one thread.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace wux::test {

// An HTTP/1.1 server on 127.0.0.1 at a free port, for tests of the web-service clients: each
// request is answered by the handler the test gives, once per connection.
class LoopbackHttpServer
{
public:
    struct Request
    {
        QByteArray method;
        // The path with its query, as sent ("/search?q=Berlin&format=jsonv2").
        QByteArray target;
        // Keyed by lower-case name, so look up "user-agent", not "User-Agent"; if a header is
        // repeated, the last value wins.
        QHash<QByteArray, QByteArray> headers;

        QUrl url() const { return QUrl(QString::fromLatin1(target)); }
    };

    struct Response
    {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        // Milliseconds before the answer is sent.
        int delayMs = 0;
        // Never answer (the connection stays open).
        bool silent = false;
        // Close the connection without an answer.
        bool closeEarly = false;
        // Announce the whole body but send only its first half, then close.
        bool truncated = false;
    };

    static Response reply(int status, const QByteArray& contentType, const QByteArray& body)
    {
        Response response;
        response.status = status;
        response.contentType = contentType;
        response.body = body;
        return response;
    }

    using Handler = std::function<Response(const Request& request)>;

    explicit LoopbackHttpServer(Handler handler)
        : m_handler(std::move(handler))
        , m_server(std::make_unique<QTcpServer>())
    {
        // Port 0 lets the system choose a free port, which port() then reports.
        m_server->listen(QHostAddress::LocalHost, 0);
        QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection())
                serve(socket);
        });
    }

    bool isListening() const { return m_server->isListening(); }
    quint16 port() const { return m_server->serverPort(); }
    // "http://127.0.0.1:<port><path>"
    QString url(const QString& path = {}) const { return QStringLiteral("http://127.0.0.1:%1").arg(port()) + path; }

    // Grows with each request, so references to single elements do not survive the next one.
    const std::vector<Request>& requests() const { return m_requests; }
    void setHandler(Handler handler) { m_handler = std::move(handler); }

private:
    void serve(QTcpSocket* socket)
    {
        // Shared with the readyRead handler, so the bytes received so far last from one call to
        // the next.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            // The blank line that ends the head has not arrived yet; the next readyRead continues
            // from the buffer.
            if (end < 0)
                return;
            Request request = parse(buffer->left(end));
            buffer->clear();
            // Recorded before the handler runs, so a handler that looks at requests() finds its
            // own request last.
            m_requests.push_back(request);
            const Response response = m_handler ? m_handler(request) : reply(404, "text/plain", "no handler");
            if (response.silent)
                return;
            QPointer<QTcpSocket> guarded(socket);
            // Holds a copy of the response, because it may run long after this handler has
            // returned.
            auto send = [guarded, response] {
                if (!guarded)
                    return;
                if (response.closeEarly) {
                    guarded->disconnectFromHost();
                    return;
                }
                QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
                if (!response.contentType.isEmpty())
                    head += "Content-Type: " + response.contentType + "\r\n";
                // Gives the full size even when truncated: a body of 9 bytes is announced as 9 but
                // only 4 are sent, and the client sees the connection end early.
                head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
                for (const auto& [name, value] : response.headers)
                    head += name + ": " + value + "\r\n";
                head += "Connection: close\r\n\r\n";
                guarded->write(head +
                               (response.truncated ? response.body.left(response.body.size() / 2) : response.body));
                // Closes only after the pending bytes have been written.
                guarded->disconnectFromHost();
            };
            if (response.delayMs > 0)
                QTimer::singleShot(response.delayMs, socket, send);
            else
                send();
        });
    }

    static Request parse(const QByteArray& head)
    {
        Request request;
        const QList<QByteArray> lines = head.split('\n');
        // value() gives an empty array for a missing part, so a malformed request line leaves the
        // method or target empty.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        return request;
    }

    Handler m_handler;
    std::unique_ptr<QTcpServer> m_server;
    std::vector<Request> m_requests;
};

} // namespace wux::test
