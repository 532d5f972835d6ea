/*
 * Holds the rules of the supported shortening services: which link may be sent, how the request
 * address is built and how an answer is read. A service is looked up by name with its endpoint
 * from the settings; requestUrl() then checks that endpoint and adds the link, and outcome() hands
 * the finished answer to the reader for that service. Both readers accept a short link only from a
 * successful status and share one fallback for failed answers, so server text is shortened the
 * same way for each.
 */
#include "URLShortentener.h"

#include "content/Web.h"
#include "platform/DefaultsSettings.h"
#include "platform/Diagnostics.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// A server's own text is cut to its first line and to this many characters.
constexpr qsizetype serverTextLength = 200;

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

// The body as UTF-8 text; none for bytes that are not, or that hold a NUL (binary data).
std::optional<QString> utf8Text(const QByteArray& body)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(body);
    if (decoder.hasError() || text.contains(QChar(0)))
        return std::nullopt;
    return text;
}

// The first line that is not blank, trimmed, at most serverTextLength characters long.
QString firstLine(const QString& text)
{
    // Trimming first drops leading blank lines, so the scan starts on text: "\n Busy\r\nRetry"
    // gives "Busy".
    const QString rest = text.trimmed();
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != u'\n' && rest[end] != u'\r' && rest[end] != QChar::LineSeparator &&
           rest[end] != QChar::ParagraphSeparator)
        ++end;
    QString line = rest.left(end).trimmed();
    if (line.size() > serverTextLength) {
        qsizetype cut = serverTextLength;
        // If the 200th code unit opens a surrogate pair, the cut moves to 199 rather than leave
        // half a character.
        if (line[cut - 1].isHighSurrogate())
            --cut;
        line.truncate(cut);
    }
    return line;
}

// A short link as a service answers it: one web link, nothing around it.
std::optional<QString> shortLink(const QString& text)
{
    const QString link = text.trimmed();
    // Space inside the trimmed text means more than a bare link, such as a sentence or two links,
    // and is refused.
    if (link.isEmpty() || std::any_of(link.begin(), link.end(), [](QChar c) { return c.isSpace() || isControl(c); }))
        return std::nullopt;
    if (!URLShortentener::isWebLink(QUrl(link, QUrl::StrictMode)))
        return std::nullopt;
    return link;
}

// An answer that is not a success: a plain text is the server's reason, anything else is no
// answer the service gives.
ShorteningOutcome failureOutcome(const ShorteningAnswer& answer)
{
    // A missing content type is treated as plain text. An HTML error page fails this test, so its
    // markup never becomes the message.
    if (answer.contentType.isEmpty() || answer.contentType == "text/plain") {
        if (const std::optional<QString> text = utf8Text(answer.body)) {
            if (const QString line = firstLine(*text); !line.isEmpty())
                return URLShortenerError::serverError(line);
        }
    }
    return URLShortenerError::invalidResponse();
}

} // namespace

URLShortentener::URLShortentener(Service service, QString serviceName, QUrl shorteningEndpoint)
    : m_service(service)
    , m_serviceName(std::move(serviceName))
    , m_shorteningEndpoint(std::move(shorteningEndpoint))
{
}

QString URLShortentener::isgdServiceName()
{
    return u"is.gd"_s;
}

QString URLShortentener::tinyURLServiceName()
{
    return u"TinyURL"_s;
}

std::optional<URLShortentener> URLShortentener::named(const QString& serviceName, const SettingsStore& settings)
{
    // A malformed setting still yields a service object; its invalid address is turned down later
    // by requestUrl().
    const auto endpoint = [&settings](const DefaultsSetting<QString>& setting) {
        return QUrl(setting.stringValue(settings).trimmed(), QUrl::StrictMode);
    };
    if (serviceName == isgdServiceName())
        return URLShortentener(Service::isgd, serviceName, endpoint(defaults::isgdShorteningEndpoint));
    if (serviceName == tinyURLServiceName())
        return URLShortentener(Service::tinyURL, serviceName, endpoint(defaults::tinyURLShorteningEndpoint));
    return std::nullopt;
}

std::variant<QString, URLShortenerError> URLShortentener::linkToShorten(const QString& address)
{
    const QString link = Web::addressLink(address.trimmed());
    // The controls are looked for in the text itself, because that text, not the parsed QUrl, is
    // what gets returned and sent.
    if (std::any_of(link.begin(), link.end(), isControl) || !isWebLink(QUrl(link)))
        return URLShortenerError::wrongURL();
    return link;
}

std::variant<QUrl, URLShortenerError> URLShortentener::requestUrl(const QString& link) const
{
    // Checked before the link is added, so a refused endpoint never receives the user's link.
    if (!isAllowedEndpoint(m_shorteningEndpoint)) {
        writeDiagnosticLine(u"Shortening: the endpoint of "_s + m_serviceName +
                            u" is not an https address; nothing was sent"_s);
        return URLShortenerError::unableToComplete();
    }
    QUrl url = m_shorteningEndpoint;
    // Every character but the unreserved ones escaped, so "&", "+" and "#" of the link stay its own.
    QString query = url.query(QUrl::FullyEncoded);
    // Parameters already in the endpoint are kept: "format=json" with the link "a&b" becomes
    // "format=json&url=a%26b".
    if (!query.isEmpty())
        query += u'&';
    query += u"url="_s + QString::fromLatin1(QUrl::toPercentEncoding(link));
    // The query is already encoded; setting it in decoded mode would turn "%26" into "%2526".
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

ShorteningOutcome URLShortentener::outcome(const ShorteningAnswer& answer) const
{
    switch (m_service) {
    case Service::isgd:
        return isgdOutcome(answer);
    case Service::tinyURL:
        return plainTextOutcome(answer);
    }
    return URLShortenerError::invalidResponse();
}

ShorteningOutcome URLShortentener::isgdOutcome(const ShorteningAnswer& answer) const
{
    const QJsonDocument document = QJsonDocument::fromJson(answer.body);
    if (document.isObject()) {
        const QJsonObject object = document.object();
        // Looked at before the status, so an error message sent with a 200 still counts as a
        // failure. A blank or non-string message is passed over.
        if (const QJsonValue message = object.value(u"errormessage"_s); message.isString()) {
            if (const QString line = firstLine(message.toString()); !line.isEmpty())
                return URLShortenerError::serverError(line);
        }
        if (isSuccess(answer.status)) {
            // A missing or non-string member reads as an empty string, which shortLink() refuses,
            // so the answer ends as invalid data below.
            if (const std::optional<QString> link = shortLink(object.value(u"shorturl"_s).toString()))
                return ShortenedLink {*link, {}};
        }
    }
    if (isSuccess(answer.status))
        return URLShortenerError::invalidData();
    // Reached by a failed status without a usable JSON message; a plain text body can still supply
    // the reason.
    return failureOutcome(answer);
}

ShorteningOutcome URLShortentener::plainTextOutcome(const ShorteningAnswer& answer) const
{
    // The status decides first, because on failure the same kind of body holds an explanation
    // instead of a link.
    if (!isSuccess(answer.status))
        return failureOutcome(answer);
    if (const std::optional<QString> text = utf8Text(answer.body)) {
        if (const std::optional<QString> link = shortLink(*text))
            return ShortenedLink {*link, {}};
    }
    return URLShortenerError::invalidData();
}

// Applied to the configured endpoint and, by ShorteningRequest, to every redirection target.
bool URLShortentener::isAllowedEndpoint(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https"_s)
        return true;
    if (scheme != u"http"_s)
        return false;
    return url.host().compare(u"localhost"_s, Qt::CaseInsensitive) == 0 || QHostAddress(url.host()).isLoopback();
}

// Serves both directions: the link to be shortened and the short link in the answer.
bool URLShortentener::isWebLink(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"http"_s || scheme == u"https"_s;
}

} // namespace wux
