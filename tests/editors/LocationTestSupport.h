#pragma once

#include "content/Map.h"
#include "editors/MarkerMapViewDelegate.h"
#include "platform/Clock.h"
#include "platform/DefaultsSettings.h"
#include "platform/LocationProvider.h"
#include "platform/MapTileLoader.h"
#include "platform/SettingsStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/MapTiles.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <memory>
#include <vector>

namespace wux::test {

using namespace Qt::StringLiterals;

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

// The editor side of a map view: the location item it writes, and the sheets it was asked to
// show.
class RecordingMapDelegate : public MarkerMapViewDelegate
{
public:
    Map* map() const override { return item; }
    void presentAsSheet(QDialog* dialog) override { sheets.emplace_back(dialog); }

    Map* item = nullptr;
    std::vector<std::unique_ptr<QDialog>> sheets;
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
