#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkRequest;

namespace wux {

// What the application's requests to web services have in common.
namespace network {

// "Wux/<version>": services such as the map tiles ask every client to name itself.
QByteArray userAgent();

// A request with the application's User-Agent and the user's languages; `timeoutMs` bounds a
// transfer that stops making progress.
QNetworkRequest request(const QUrl& url, int timeoutMs);

// The address of a service from a setting's text: an http or https address with a host, nothing
// otherwise (a setting never makes the application read files or speak other schemes).
std::optional<QUrl> serviceUrl(const QString& text);

} // namespace network

} // namespace wux
