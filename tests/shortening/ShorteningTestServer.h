#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <utility>

namespace wux::test {

// An HTTP/1.1 server on 127.0.0.1 at a free port that answers each request as the test scripts
// it: status, type, body and headers, after a delay, or not at all, or by closing the connection.
class ShorteningTestServer
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray contentType = "text/plain";
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        int delayMs = 0;
        // Never answers; the connection stays open.
        bool silent = false;
        // Closes the connection without an answer.
        bool closeEarly = false;
        // Announces the whole body but sends only its first half, then closes.
        bool truncated = false;
    };

    using Script = std::function<Answer(const QByteArray& target)>;

    explicit ShorteningTestServer(Script script = {})
        : m_script(std::move(script))
        , m_server(std::make_unique<QTcpServer>())
    {
        m_server->listen(QHostAddress::LocalHost, 0);
        QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection())
                serve(socket);
        });
    }

    static Answer text(int status, const QByteArray& body, const QByteArray& contentType = "text/plain")
    {
        Answer answer;
        answer.status = status;
        answer.body = body;
        answer.contentType = contentType;
        return answer;
    }

    bool isListening() const { return m_server->isListening(); }
    // "http://127.0.0.1:<port><path>"
    QString url(const QString& path = {}) const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort()) + path;
    }
    void setScript(Script script) { m_script = std::move(script); }

    // The request targets received, in order ("/create.php?format=json&url=...").
    const QList<QByteArray>& targets() const { return m_targets; }
    // The "url" query value of the last request, decoded.
    QString lastLink() const
    {
        if (m_targets.isEmpty())
            return {};
        const QUrl url(QString::fromLatin1(m_targets.last()));
        return QUrlQuery(url).queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
    }

    // A network manager that speaks to the server directly, whatever proxy the machine sets.
    static std::unique_ptr<QNetworkAccessManager> directNetwork()
    {
        auto manager = std::make_unique<QNetworkAccessManager>();
        manager->setProxy(QNetworkProxy::NoProxy);
        return manager;
    }

private:
    void serve(QTcpSocket* socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray target = buffer->left(buffer->indexOf("\r\n")).split(' ').value(1);
            buffer->clear();
            m_targets << target;
            const Answer answer = m_script ? m_script(target) : text(404, "no script");
            if (answer.silent)
                return;
            QPointer<QTcpSocket> guarded(socket);
            auto send = [guarded, answer] {
                if (!guarded)
                    return;
                if (answer.closeEarly) {
                    guarded->disconnectFromHost();
                    return;
                }
                QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Scripted\r\n";
                if (!answer.contentType.isEmpty())
                    head += "Content-Type: " + answer.contentType + "\r\n";
                head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
                for (const auto& [name, value] : answer.headers)
                    head += name + ": " + value + "\r\n";
                head += "Connection: close\r\n\r\n";
                guarded->write(head + (answer.truncated ? answer.body.left(answer.body.size() / 2) : answer.body));
                guarded->disconnectFromHost();
            };
            if (answer.delayMs > 0)
                QTimer::singleShot(answer.delayMs, socket, send);
            else
                send();
        });
    }

    Script m_script;
    std::unique_ptr<QTcpServer> m_server;
    QList<QByteArray> m_targets;
};

} // namespace wux::test
