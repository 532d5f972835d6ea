/*
 * Turns each client's list of visible tiles into a limited number of downloads. requestTiles()
 * replaces one client's wishes, prunes queue and transfers against the wishes of all clients, and
 * queues what is neither in memory, under way nor recently failed. startTransfers() moves keys
 * from the queue to m_inFlight; finishTransfer() keeps the decoded image or records the failure,
 * then starts the next transfers. The containers have no locks, so calls belong on the loader's
 * thread.
 */
#include "MapTileLoader.h"

#include "ApplicationLifetime.h"
#include "Clock.h"
#include "DefaultsSettings.h"
#include "Diagnostics.h"
#include "NetworkAccess.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

std::atomic<MapTileLoader*> substitutedShared {nullptr};

constexpr int transferTimeoutMs = 20000;
constexpr qint64 retryAfterMs = 30000;
// Decoded tiles kept in memory, in kilobytes: about 250 tiles of 256 by 256 pixels.
constexpr int memoryCostLimit = 64 * 1024;
constexpr qint64 diskCacheBytes = 200LL * 1024 * 1024;

qint64 nowMs()
{
    return Clock::standard().now().toMSecsSinceEpoch();
}

} // namespace

MapTileLoader::MapTileLoader(const QString& cacheDirectory, QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_memory(memoryCostLimit)
{
    auto* cache = new QNetworkDiskCache(m_network);
    cache->setCacheDirectory(cacheDirectory);
    cache->setMaximumCacheSize(diskCacheBytes);
    m_network->setCache(cache);
}

MapTileLoader::~MapTileLoader()
{
    for (const QPointer<QNetworkReply>& reply : std::as_const(m_inFlight)) {
        if (reply) {
            // abort() emits finished() at once; without the disconnect, finishTransfer() would
            // change m_inFlight during this loop.
            reply->disconnect(this);
            reply->abort();
        }
    }
}

MapTileLoader& MapTileLoader::shared()
{
    if (MapTileLoader* loader = substitutedShared.load())
        return *loader;
    // The QPointer turns null when the loader is destroyed, so a later call builds a new one
    // instead of returning a dangling reference.
    static QPointer<MapTileLoader> defaultLoader;
    if (!defaultLoader) {
        defaultLoader =
            new MapTileLoader(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/tiles"_s);
        deleteWithApplication(defaultLoader);
    }
    return *defaultLoader;
}

void MapTileLoader::setShared(MapTileLoader* loader)
{
    substitutedShared.store(loader);
}

QString MapTileLoader::urlTemplate(MapType type)
{
    return type == MapType::Satellite ? defaults::satelliteTileURLTemplate.stringValue()
                                      : defaults::mapTileURLTemplate.stringValue();
}

std::optional<QUrl> MapTileLoader::tileUrl(const QString& urlTemplate, int z, int x, int y)
{
    if (urlTemplate.trimmed().isEmpty())
        return std::nullopt;
    QString text = urlTemplate;
    text.replace(u"{z}"_s, QString::number(z))
        .replace(u"{x}"_s, QString::number(x))
        .replace(u"{y}"_s, QString::number(y));
    return network::serviceUrl(text);
}

const QImage* MapTileLoader::cachedTile(const TileKey& key)
{
    return m_memory.object(key);
}

bool MapTileLoader::hasFailed(const TileKey& key) const
{
    const auto failed = m_failed.constFind(key);
    // A tile that failed at 100000 ms is held back up to 129999 and may be queued again from
    // 130000. The entry itself stays until the tile loads or fails again.
    return failed != m_failed.cend() && nowMs() - failed.value() < retryAfterMs;
}

void MapTileLoader::requestTiles(const QObject* client, const std::vector<TileKey>& keys)
{
    // This test must precede m_wanted[client] below, which creates the entry; it keeps the
    // connection to one per registered client. A null client gets an entry too, but nothing
    // removes it automatically.
    if (!m_wanted.contains(client) && client)
        connect(client, &QObject::destroyed, this, [this, client] { forgetClient(client); });
    QSet<TileKey>& wanted = m_wanted[client];
    wanted = QSet<TileKey>(keys.begin(), keys.end());

    // Pruning comes after the new wishes are stored, so a tile dropped by this client survives if
    // another still wants it.
    std::erase_if(m_queue, [this](const TileKey& key) { return !isWanted(key); });
    for (auto it = m_inFlight.begin(); it != m_inFlight.end();) {
        if (isWanted(it.key())) {
            ++it;
            continue;
        }
        QPointer<QNetworkReply> reply = it.value();
        // The entry is erased and the reply disconnected before the abort, so finishTransfer()
        // doesn't run for it; that is why deleteLater() is called here.
        it = m_inFlight.erase(it);
        if (reply) {
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
    // Keys already queued keep their place, and new ones follow in the order given, which is the
    // order they are fetched in.
    for (const TileKey& key : keys) {
        if (m_memory.contains(key) || m_inFlight.contains(key) || hasFailed(key) ||
            std::find(m_queue.begin(), m_queue.end(), key) != m_queue.end())
            continue;
        m_queue.push_back(key);
    }
    startTransfers();
}

void MapTileLoader::forgetClient(const QObject* client)
{
    m_wanted.remove(client);
    // Running transfers are left alone here and may still fill the cache; the next requestTiles()
    // aborts those that remain unwanted.
    std::erase_if(m_queue, [this](const TileKey& key) { return !isWanted(key); });
}

bool MapTileLoader::isWanted(const TileKey& key) const
{
    return std::any_of(m_wanted.cbegin(), m_wanted.cend(),
                       [&key](const QSet<TileKey>& set) { return set.contains(key); });
}

void MapTileLoader::startTransfers()
{
    while (m_inFlight.size() < maximumTransfers && !m_queue.empty()) {
        // The key is copied because pop_front() destroys the queue's element.
        const TileKey key = m_queue.front();
        m_queue.pop_front();
        const std::optional<QUrl> url = tileUrl(key.urlTemplate, key.z, key.x, key.y);
        // A key without a usable address fails at once and takes no transfer slot, so the loop
        // goes on to the next key.
        if (!url) {
            markFailed(key);
            continue;
        }
        QNetworkRequest request = network::request(*url, transferTimeoutMs);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        QNetworkReply* reply = m_network->get(request);
        m_inFlight.insert(key, reply);
        connect(reply, &QNetworkReply::finished, this, [this, reply, key] { finishTransfer(reply, key); });
    }
}

void MapTileLoader::finishTransfer(QNetworkReply* reply, const TileKey& key)
{
    reply->deleteLater();
    // The slot has to be free before startTransfers() runs at the end, since that counts the
    // entries of m_inFlight.
    if (m_inFlight.value(key) == reply)
        m_inFlight.remove(key);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QImage image;
    if (reply->error() == QNetworkReply::NoError && status == 200)
        image = QImage::fromData(reply->readAll());
    if (image.isNull()) {
        writeDiagnosticLine(u"Map tile %1/%2/%3 not loaded: %4"_s.arg(key.z).arg(key.x).arg(key.y).arg(
            reply->error() == QNetworkReply::NoError ? u"HTTP status %1 or an image that does not decode"_s.arg(status)
                                                     : u"network error %1"_s.arg(int(reply->error()))));
        markFailed(key);
    } else {
        // Converted once here to formats that QPainter draws quickly, rather than at each paint.
        image =
            image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        // A 256 by 256 tile at 4 bytes per pixel is 262144 bytes, cost 256. Images under 1 KB
        // would round to 0 and not count towards the limit, hence the minimum of 1.
        const int cost = std::max(1, int(image.sizeInBytes() / 1024));
        m_failed.remove(key);
        // The cache takes ownership of the image and may delete less recently used ones to make
        // room.
        m_memory.insert(key, new QImage(std::move(image)), cost);
        Q_EMIT tileLoaded(key);
    }
    startTransfers();
}

void MapTileLoader::markFailed(const TileKey& key)
{
    // The time is recorded before the signal, so a receiver that calls hasFailed() already gets
    // true.
    m_failed.insert(key, nowMs());
    Q_EMIT tileFailed(key);
}

} // namespace wux
