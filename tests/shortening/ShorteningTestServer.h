#pragma once

#include "support/LoopbackHttpServer.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <utility>

namespace wux::test {

// The loopback server as the shortening services are scripted: by the request target alone, with
// plain-text answers by default.
class ShorteningTestServer
{
public:
    using Answer = LoopbackHttpServer::Response;
    using Script = std::function<Answer(const QByteArray& target)>;

    explicit ShorteningTestServer(Script script = {})
        : m_script(std::move(script))
        , m_server([this](const LoopbackHttpServer::Request& request) {
            return m_script ? m_script(request.target) : text(404, "no script");
        })
    {
    }

    static Answer text(int status, const QByteArray& body, const QByteArray& contentType = "text/plain")
    {
        return LoopbackHttpServer::reply(status, contentType, body);
    }

    bool isListening() const { return m_server.isListening(); }
    // "http://127.0.0.1:<port><path>"
    QString url(const QString& path = {}) const { return m_server.url(path); }
    void setScript(Script script) { m_script = std::move(script); }

    // The request targets received, in order ("/create.php?format=json&url=...").
    QList<QByteArray> targets() const
    {
        QList<QByteArray> targets;
        for (const LoopbackHttpServer::Request& request : m_server.requests())
            targets << request.target;
        return targets;
    }
    // The "url" query value of the last request, decoded.
    QString lastLink() const
    {
        if (m_server.requests().empty())
            return {};
        return QUrlQuery(m_server.requests().back().url()).queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
    }

    // A network manager that speaks to the server directly, whatever proxy the machine sets.
    static std::unique_ptr<QNetworkAccessManager> directNetwork()
    {
        auto manager = std::make_unique<QNetworkAccessManager>();
        manager->setProxy(QNetworkProxy::NoProxy);
        return manager;
    }

private:
    Script m_script;
    LoopbackHttpServer m_server;
};

} // namespace wux::test
