#pragma once

#include "URLShortenerError.h"

#include "platform/SettingsStore.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace wux {

// A service's answer as it arrived: the HTTP status, the type of the body without parameters, and
// the body.
struct ShorteningAnswer
{
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

// What a successful shortening gives: the short link and the service's page for managing it
// (empty when the service has none).
struct ShortenedLink
{
    QString shortenedURL;
    QString manageURL;

    bool operator==(const ShortenedLink& other) const = default;
};

using ShorteningOutcome = std::variant<ShortenedLink, URLShortenerError>;

// One link-shortening service: its name, the address of its shortening request and how its
// answers read. The link to shorten goes as the query value "url" of a GET request.
class URLShortentener
{
public:
    enum class Service {
        // Answers JSON with "shorturl", or "errorcode" and "errormessage".
        isgd,
        // Answers the short link as plain text.
        tinyURL,
    };

    URLShortentener(Service service, QString serviceName, QUrl shorteningEndpoint);
    URLShortentener() = delete;

    static QString isgdServiceName();
    static QString tinyURLServiceName();
    // The shortener of a service by name, with its endpoint from the settings; none for a name
    // that is no service.
    static std::optional<URLShortentener> named(const QString& serviceName,
                                                const SettingsStore& settings = SettingsStore::standard());

    Service service() const { return m_service; }
    const QString& serviceName() const { return m_serviceName; }
    const QUrl& shorteningEndpoint() const { return m_shorteningEndpoint; }
    void setShorteningEndpoint(const QUrl& endpoint) { m_shorteningEndpoint = endpoint; }

    // The link an address stands for, as the web link encodes it (a missing scheme is https),
    // without surrounding white space; wrongURL unless it is http or https with a host.
    static std::variant<QString, URLShortenerError> linkToShorten(const QString& address);
    // The request that shortens the link; unableToComplete when the endpoint may not be asked.
    std::variant<QUrl, URLShortenerError> requestUrl(const QString& link) const;
    // What the service's answer says.
    ShorteningOutcome outcome(const ShorteningAnswer& answer) const;

    // https with a host, or plain http to this computer itself: where requests and their
    // redirections may go.
    static bool isAllowedEndpoint(const QUrl& url);
    // http or https with a host.
    static bool isWebLink(const QUrl& url);

private:
    ShorteningOutcome isgdOutcome(const ShorteningAnswer& answer) const;
    ShorteningOutcome plainTextOutcome(const ShorteningAnswer& answer) const;

    Service m_service;
    QString m_serviceName;
    QUrl m_shorteningEndpoint;
};

} // namespace wux
