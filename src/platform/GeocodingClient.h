#pragma once

#include "WebMercator.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace wux {

// A place found by the search or offered as a completion.
struct Place
{
    // The place's own name, and the rest of its address.
    QString title;
    QString subtitle;
    GeoCoordinate coordinate;
    std::optional<GeoBoundingBox> boundingBox;

    // The text that searches for this place: its whole address.
    QString searchQuery() const;

    friend bool operator==(const Place&, const Place&) = default;
};

// The answer of a Nominatim-style service: the places, or why there are none.
struct PlaceAnswer
{
    QList<Place> places;
    // Empty when the answer was read.
    QString error;
};

// Reads a JSON array of places: each an object with "lat" and "lon" (texts or numbers), and
// optionally "name", "display_name" and "boundingbox" [south, north, west, east]. Entries without
// a finite coordinate within the earth's ranges are skipped; anything but an array is an error.
PlaceAnswer parsePlaces(const QByteArray& json);

// The address of a search at a Nominatim-style endpoint; nothing unless the endpoint is an http or
// https address.
std::optional<QUrl> placeSearchUrl(const QString& endpoint, const QString& query, int limit);

class GeocodingClient;

// One request for places. It reports once, unless cancelled: a cancelled request reports nothing.
class PlaceSearch : public QObject
{
    Q_OBJECT

public:
    ~PlaceSearch() override;

    QString query() const { return m_query; }
    bool isCancelled() const { return m_cancelled; }
    bool isFinished() const { return m_finished; }
    // Aborts the transfer; nothing is reported afterwards.
    void cancel();

Q_SIGNALS:
    void finished(const wux::PlaceAnswer& answer);

private:
    friend class GeocodingClient;
    PlaceSearch(QNetworkAccessManager* network, const std::optional<QUrl>& url, const QString& query, int timeoutMs,
                QObject* parent);
    void start();
    void finish(const PlaceAnswer& answer);

    QNetworkAccessManager* m_network;
    std::optional<QUrl> m_url;
    QString m_query;
    int m_timeoutMs;
    QPointer<QNetworkReply> m_reply;
    bool m_cancelled = false;
    bool m_finished = false;
};

// The place search and completion services whose addresses are settings.
class GeocodingClient : public QObject
{
    Q_OBJECT

public:
    explicit GeocodingClient(QObject* parent = nullptr);
    ~GeocodingClient() override;

    static constexpr int searchLimit = 5;
    static constexpr int completionLimit = 8;

    // A search started at once at the place search service; owned by the parent given, deleted
    // after it reports or is cancelled when there is none.
    PlaceSearch* search(const QString& query, QObject* parent = nullptr);
    // A request to the completion service; an error answer when none is set.
    PlaceSearch* complete(const QString& fragment, QObject* parent = nullptr);
    // Whether a completion service is set.
    static bool hasCompletionService();

    // How long a transfer may stall before it is given up.
    int transferTimeout() const { return m_timeoutMs; }
    void setTransferTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

private:
    PlaceSearch* start(const QString& endpoint, const QString& query, int limit, QObject* parent);

    QNetworkAccessManager* m_network;
    int m_timeoutMs = 15000;
};

// Completions for a text being typed: a request a short while after the last change, the one
// before it cancelled and its answer ignored. Nothing is asked while no completion service is set.
class PlaceCompleter : public QObject
{
    Q_OBJECT

public:
    explicit PlaceCompleter(GeocodingClient* client, QObject* parent = nullptr);
    ~PlaceCompleter() override;

    QString queryFragment() const { return m_fragment; }
    // Cancels the running query and asks for the new fragment after the pause.
    void setQueryFragment(const QString& fragment);
    // Cancels the pending and the running query.
    void cancel();
    bool isSearching() const;

    // The pause after the last change, in milliseconds.
    void setDebounceInterval(int milliseconds) { m_debounce.setInterval(milliseconds); }
    int debounceInterval() const { return m_debounce.interval(); }

    QList<Place> results() const { return m_results; }

Q_SIGNALS:
    void resultsUpdated();
    void failed(const QString& error);

private:
    void startQuery();

    GeocodingClient* m_client;
    QString m_fragment;
    QTimer m_debounce;
    QPointer<PlaceSearch> m_running;
    QList<Place> m_results;
};

} // namespace wux
