#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <deque>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace wux {

// The imagery a map shows.
enum class MapType { Standard, Satellite };

// One tile of one tile source: the source's address template, the zoom level, the column and the
// row.
struct TileKey
{
    QString urlTemplate;
    int z = 0;
    int x = 0;
    int y = 0;

    friend bool operator==(const TileKey&, const TileKey&) = default;
};

inline size_t qHash(const TileKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.urlTemplate, key.z, key.x, key.y);
}

// Fetches and keeps the tiles of the maps: over HTTP with the application's User-Agent, through a
// disk cache that follows the servers' cache headers, decoded in memory for drawing. Each map view
// says which tiles it shows; tiles no view wants any more are not fetched. A tile that failed is
// asked for again after half a minute at the earliest.
class MapTileLoader : public QObject
{
    Q_OBJECT

public:
    // Tiles are cached on disk in that folder.
    explicit MapTileLoader(const QString& cacheDirectory, QObject* parent = nullptr);
    ~MapTileLoader() override;

    // The process-wide loader, caching in "<cache folder>/tiles", or the one set with setShared().
    static MapTileLoader& shared();
    // Substitutes the shared loader (not owned); nullptr restores the default one.
    static void setShared(MapTileLoader* loader);

    // The address template of a map type, from the settings.
    static QString urlTemplate(MapType type);
    // The address of a tile: the template with {z}, {x} and {y} replaced; nothing unless it is an
    // http or https address.
    static std::optional<QUrl> tileUrl(const QString& urlTemplate, int z, int x, int y);

    // The decoded tile when it is in memory; null otherwise. Valid until the next call.
    const QImage* cachedTile(const TileKey& key);
    // Whether the tile failed lately (no address, an error or an image that does not decode).
    bool hasFailed(const TileKey& key) const;

    // The tiles the client shows now; earlier wishes of that client are replaced. Tiles no client
    // wants are dropped from the queue and their transfers aborted.
    void requestTiles(const QObject* client, const std::vector<TileKey>& keys);

    // At most that many transfers at once.
    static constexpr int maximumTransfers = 6;
    int transfersInFlight() const { return int(m_inFlight.size()); }

Q_SIGNALS:
    // A tile arrived in memory.
    void tileLoaded(const wux::TileKey& key);
    // A tile could not be had; it is not asked for again for a while.
    void tileFailed(const wux::TileKey& key);

private:
    void forgetClient(const QObject* client);
    bool isWanted(const TileKey& key) const;
    void startTransfers();
    void finishTransfer(QNetworkReply* reply, const TileKey& key);
    void markFailed(const TileKey& key);

    QNetworkAccessManager* m_network;
    QCache<TileKey, QImage> m_memory;
    QHash<const QObject*, QSet<TileKey>> m_wanted;
    std::deque<TileKey> m_queue;
    QHash<TileKey, QPointer<QNetworkReply>> m_inFlight;
    // When each failed tile failed, in milliseconds since the epoch.
    QHash<TileKey, qint64> m_failed;
};

} // namespace wux
