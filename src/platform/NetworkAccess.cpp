/*
 * Builds requests with common headers and a timeout, and turns configured text into a URL only if
 * it is a web address with a host.
 */
#include "NetworkAccess.h"

#include <QCoreApplication>
#include <QLocale>
#include <QNetworkRequest>
#include <QStringList>

namespace wux::network {

using namespace Qt::StringLiterals;

QByteArray userAgent()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? "Wux"_ba : "Wux/"_ba + version.toUtf8();
}

QNetworkRequest request(const QUrl& url, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setTransferTimeout(timeoutMs);
    // The languages keep their order of preference, as in "de-DE,de"; without any, the header
    // isn't set here.
    const QStringList languages = QLocale().uiLanguages();
    if (!languages.isEmpty())
        request.setRawHeader("Accept-Language", languages.join(u',').toUtf8());
    return request;
}

std::optional<QUrl> serviceUrl(const QString& text)
{
    // Strict mode rejects malformed text instead of repairing it; surrounding spaces are trimmed
    // first.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http"_s && scheme != u"https"_s)
        return std::nullopt;
    return url;
}

} // namespace wux::network
