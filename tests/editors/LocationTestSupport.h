#pragma once

#include "platform/Clock.h"
#include "platform/DefaultsSettings.h"
#include "platform/LocationProvider.h"
#include "platform/MapTileLoader.h"
#include "platform/SettingsStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <memory>
#include <vector>

namespace wux::test {

using namespace Qt::StringLiterals;

// The colour of a generated tile: its level in red, its column in green, its row in blue.
inline QColor tileColor(int z, int x, int y)
{
    return QColor(20 + 10 * z, (x * 37) % 256, (y * 53) % 256);
}

inline QByteArray tilePng(int z, int x, int y)
{
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(tileColor(z, x, y));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    return png;
}

// Serves generated tiles under /<prefix>/z/x/y.png; /broken/... answers with bytes that are no
// image, everything else with 404.
inline LoopbackHttpServer::Response serveTiles(const LoopbackHttpServer::Request& request)
{
    static const QRegularExpression path(u"^/(\\w+)/(\\d+)/(\\d+)/(\\d+)\\.png$"_s);
    const QRegularExpressionMatch match = path.match(QString::fromLatin1(request.target));
    if (!match.hasMatch())
        return LoopbackHttpServer::reply(404, "text/plain", "no such tile");
    if (match.captured(1) == u"broken"_s)
        return LoopbackHttpServer::reply(200, "image/png", "not a png");
    return LoopbackHttpServer::reply(
        200, "image/png", tilePng(match.captured(2).toInt(), match.captured(3).toInt(), match.captured(4).toInt()));
}

// A process of its own for the settings, the map tiles and the position sources of one test:
// settings in a temporary file, a tile loader over a temporary cache talking to a loopback
// server, and position providers that the test drives.
class FakeLocationProvider : public LocationProvider
{
public:
    void setDesiredAccuracy(double metres) override { desiredAccuracy = metres; }
    void startUpdates() override
    {
        running = true;
        ++starts;
    }
    void stopUpdates() override
    {
        running = false;
        ++stops;
    }

    void deliver(double latitude, double longitude, double accuracy)
    {
        LocationFix fix;
        fix.coordinate = {latitude, longitude};
        fix.horizontalAccuracy = accuracy;
        Q_EMIT locationUpdated(fix);
    }
    void fail(LocationError error) { Q_EMIT failed(error); }

    bool running = false;
    int starts = 0;
    int stops = 0;
    double desiredAccuracy = -1;
};

// A clock the test moves by hand; the standard clock while it lives.
class ManualClock : public Clock
{
public:
    ManualClock()
        : m_now(QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC))
    {
        Clock::setStandard(this);
    }
    ~ManualClock() override { Clock::setStandard(nullptr); }

    QDateTime now() const override { return m_now; }
    void advance(qint64 milliseconds) { m_now = m_now.addMSecs(milliseconds); }

private:
    QDateTime m_now;
};

class LocationEnvironment
{
public:
    LocationEnvironment()
        : tileServer(serveTiles)
    {
        SettingsStore::setStandard(&store);
        MapTileLoader::setShared(&tiles);
        defaults::mapTileURLTemplate.set(tileServer.url(u"/map/{z}/{x}/{y}.png"_s));
        LocationProvider::setFactory([this]() -> std::unique_ptr<LocationProvider> {
            auto provider = std::make_unique<FakeLocationProvider>();
            providers.emplace_back(provider.get());
            return provider;
        });
    }
    ~LocationEnvironment()
    {
        LocationProvider::setFactory({});
        MapTileLoader::setShared(nullptr);
        SettingsStore::setStandard(nullptr);
    }

    // The provider made last, while it lives.
    FakeLocationProvider* lastProvider() const { return providers.empty() ? nullptr : providers.back().data(); }
    int liveProviders() const
    {
        int count = 0;
        for (const QPointer<FakeLocationProvider>& provider : providers)
            count += provider ? 1 : 0;
        return count;
    }

    QTemporaryDir folder;
    SettingsStore store {folder.filePath(u"settings.json"_s)};
    LoopbackHttpServer tileServer;
    MapTileLoader tiles {folder.filePath(u"tiles"_s)};
    std::vector<QPointer<FakeLocationProvider>> providers;
};

} // namespace wux::test
