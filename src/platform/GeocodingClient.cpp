/*
 * Turns a typed text into places by asking the HTTP services whose addresses are settings.
 * GeocodingClient builds the address with placeSearchUrl and starts a PlaceSearch; the reply goes
 * through parsePlaces, and the resulting PlaceAnswer leaves by the finished signal from the event
 * loop, so a caller can connect after receiving the pointer. PlaceCompleter puts a single-shot
 * timer in front of this and holds one running search at a time. Whoever passes a parent to a
 * search also has to delete it, as PlaceCompleter does.
 */
#include "GeocodingClient.h"

#include "DefaultsSettings.h"
#include "NetworkAccess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include <cmath>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// Takes a JSON number or a text holding one, so 48.85 and " 48.85 " give the same result.
std::optional<double> degreesOf(const QJsonValue& value)
{
    double number = 0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<GeoBoundingBox> boundingBoxOf(const QJsonValue& value)
{
    const QJsonArray box = value.toArray();
    if (!value.isArray() || box.size() != 4)
        return std::nullopt;
    const auto south = degreesOf(box[0]), north = degreesOf(box[1]), west = degreesOf(box[2]), east = degreesOf(box[3]);
    if (!south || !north || !west || !east)
        return std::nullopt;
    // West may exceed east: a box from 177 to -178 crosses the 180 degree meridian and is kept.
    // South above north is refused.
    if (*south > *north || std::abs(*south) > 90 || std::abs(*north) > 90 || std::abs(*west) > 180 ||
        std::abs(*east) > 180)
        return std::nullopt;
    return GeoBoundingBox {*south, *north, *west, *east};
}

std::optional<Place> placeOf(const QJsonObject& object)
{
    const auto latitude = degreesOf(object.value(u"lat"_s));
    const auto longitude = degreesOf(object.value(u"lon"_s));
    if (!latitude || !longitude || std::abs(*latitude) > 90 || std::abs(*longitude) > 180)
        return std::nullopt;
    Place place;
    place.coordinate = {*latitude, *longitude};
    // A bad box costs the place its box, not its entry in the answer.
    place.boundingBox = boundingBoxOf(object.value(u"boundingbox"_s));

    const QString address = object.value(u"display_name"_s).toString().trimmed();
    place.title = object.value(u"name"_s).toString().trimmed();
    // Without a name, "Berlin, Germany" splits into the title "Berlin" and the subtitle "Germany".
    // If a name is given that does not begin the address, the whole address becomes the subtitle.
    if (place.title.isEmpty())
        place.title = address.section(u", "_s, 0, 0);
    if (address.startsWith(place.title + u", "_s))
        place.subtitle = address.mid(place.title.size() + 2);
    else if (address != place.title)
        place.subtitle = address;
    return place;
}

QString httpErrorText(QNetworkReply* reply)
{
    // Never the reply's own text: it quotes the address, and with it what the user typed.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Tested before the status, because a transfer can time out after its headers arrived.
    // cancel() and the destructor disconnect before they abort, so their aborts do not end here.
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return u"the service did not answer in time"_s;
    if (status != 0 && status != 200)
        return u"the service answered with HTTP status %1"_s.arg(status);
    // Also reached with status 200 when the transfer broke off later, and with 0 when no HTTP
    // answer came.
    return u"network error %1"_s.arg(int(reply->error()));
}

} // namespace

QString Place::searchQuery() const
{
    return subtitle.isEmpty() ? title : title + u", "_s + subtitle;
}

PlaceAnswer parsePlaces(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return {{}, u"the answer is not JSON: %1"_s.arg(error.errorString())};
    if (!document.isArray())
        return {{}, u"the answer is not a list of places"_s};
    // An empty array gives no places and no error, which tells "nothing found" from a failure.
    PlaceAnswer answer;
    for (const QJsonValue& entry : document.array()) {
        if (const std::optional<Place> place = placeOf(entry.toObject()))
            answer.places.append(*place);
    }
    return answer;
}

std::optional<QUrl> placeSearchUrl(const QString& endpoint, const QString& query, int limit)
{
    std::optional<QUrl> url = network::serviceUrl(endpoint);
    if (!url)
        return std::nullopt;
    QUrlQuery parameters(*url);
    // Other parameters of the endpoint survive: "lang=de&limit=50" keeps lang=de, while its limit
    // gives way to the one passed in.
    parameters.removeAllQueryItems(u"q"_s);
    parameters.removeAllQueryItems(u"format"_s);
    parameters.removeAllQueryItems(u"limit"_s);
    // Percent-encoded in full, so "&", "+" and "#" in a place name stay part of it.
    parameters.addQueryItem(u"q"_s, QString::fromLatin1(QUrl::toPercentEncoding(query)));
    parameters.addQueryItem(u"format"_s, u"jsonv2"_s);
    parameters.addQueryItem(u"limit"_s, QString::number(limit));
    url->setQuery(parameters.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

PlaceSearch::PlaceSearch(QNetworkAccessManager* network, const std::optional<QUrl>& url, const QString& query,
                         int timeoutMs, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_url(url)
    , m_query(query)
    , m_timeoutMs(timeoutMs)
{
}

PlaceSearch::~PlaceSearch()
{
    // abort() emits finished at once, so the connection goes first; otherwise the handler would
    // run on an object being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void PlaceSearch::start()
{
    if (!m_url) {
        // Reported from the event loop, as a transfer would be.
        QMetaObject::invokeMethod(
            this,
            [this] {
                finish({{}, u"no service address is set"_s});
            },
            Qt::QueuedConnection);
        return;
    }
    m_reply = m_network->get(network::request(*m_url, m_timeoutMs));
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        QNetworkReply* reply = m_reply;
        // Cleared before reporting, so a slot that cancels or deletes the search does not abort a
        // reply already done. The reply itself stays readable below, since deleteLater waits for
        // the event loop.
        m_reply = nullptr;
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status != 200)
            finish({{}, httpErrorText(reply)});
        else
            finish(parsePlaces(reply->readAll()));
    });
}

void PlaceSearch::cancel()
{
    if (m_finished || m_cancelled)
        return;
    // Also stops the queued "no service address" report, which finish() then drops.
    m_cancelled = true;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (!parent())
        deleteLater();
}

void PlaceSearch::finish(const PlaceAnswer& answer)
{
    if (m_cancelled || m_finished)
        return;
    // Set before the signal, so cancel() called from a slot does nothing. Slots must use
    // deleteLater rather than delete, because parent() is read after the signal.
    m_finished = true;
    Q_EMIT finished(answer);
    if (!parent())
        deleteLater();
}

GeocodingClient::GeocodingClient(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
}

GeocodingClient::~GeocodingClient() = default;

PlaceSearch* GeocodingClient::search(const QString& query, QObject* parent)
{
    return start(defaults::placeSearchURL.stringValue(), query, searchLimit, parent);
}

PlaceSearch* GeocodingClient::complete(const QString& fragment, QObject* parent)
{
    return start(defaults::placeCompletionURL.stringValue(), fragment, completionLimit, parent);
}

bool GeocodingClient::hasCompletionService()
{
    // Tells whether an address is set, not whether it is usable: one that placeSearchUrl refuses
    // still counts and ends in an error answer.
    return !defaults::placeCompletionURL.stringValue().trimmed().isEmpty();
}

PlaceSearch* GeocodingClient::start(const QString& endpoint, const QString& query, int limit, QObject* parent)
{
    // The timeout is copied here, so a later setTransferTimeout affects new searches and not this
    // one.
    auto* search = new PlaceSearch(m_network, placeSearchUrl(endpoint, query, limit), query, m_timeoutMs, parent);
    search->start();
    return search;
}

PlaceCompleter::PlaceCompleter(GeocodingClient* client, QObject* parent)
    : QObject(parent)
    , m_client(client)
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(300);
    connect(&m_debounce, &QTimer::timeout, this, &PlaceCompleter::startQuery);
}

PlaceCompleter::~PlaceCompleter() = default;

void PlaceCompleter::setQueryFragment(const QString& fragment)
{
    cancel();
    m_fragment = fragment;
    // Each change restarts the pause: with 300 ms, changes at 0, 100 and 200 ms lead to one
    // request at 500 ms. An empty fragment just cancels, and the earlier results stay.
    if (GeocodingClient::hasCompletionService() && !fragment.isEmpty())
        m_debounce.start();
}

void PlaceCompleter::cancel()
{
    m_debounce.stop();
    if (m_running) {
        m_running->cancel();
        // The search has this completer as parent, so it does not delete itself.
        m_running->deleteLater();
        m_running = nullptr;
    }
}

bool PlaceCompleter::isSearching() const
{
    return m_debounce.isActive() || m_running;
}

void PlaceCompleter::startQuery()
{
    if (!m_client)
        return;
    PlaceSearch* search = m_client->complete(m_fragment, this);
    m_running = search;
    connect(search, &PlaceSearch::finished, this, [this, search](const PlaceAnswer& answer) {
        search->deleteLater();
        // Cleared before either signal, so isSearching() is already false in the slots and a new
        // fragment can be set from there. A failure leaves the previous results in place.
        if (m_running == search)
            m_running = nullptr;
        if (!answer.error.isEmpty()) {
            Q_EMIT failed(answer.error);
            return;
        }
        m_results = answer.places;
        Q_EMIT resultsUpdated();
    });
}

} // namespace wux
