// Painting a 1280 x 800 map from tiles in memory while it pans: each frame moves the centre by a
// few pixels along a circle and draws the whole view (tiles, pin, controls) into an image, as the
// window's backing store does. At a whole zoom level the tiles are drawn as they are; half-way
// between two levels they are scaled (once, then kept). The tiles come once from a loopback
// server before timing.
// Goal: under 8 ms a frame.
#include "WidgetBenchSupport.h"
#include "editors/MarkerMapView.h"
#include "platform/DefaultsSettings.h"
#include "platform/MapTileLoader.h"
#include "platform/SettingsStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/MapTiles.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {

using namespace Qt::StringLiterals;
using wux::test::LoopbackHttpServer;

// The centre of frame `i` of a pan along a circle of 200 pixels around the start.
wux::GeoCoordinate panCentre(const wux::GeoCoordinate& start, double zoom, int i)
{
    const double angle = i * 2 * std::numbers::pi / 240;
    const QPointF world = wux::mercator::project(start, zoom) + QPointF(200 * std::cos(angle), 200 * std::sin(angle));
    return wux::mercator::unproject(world, zoom);
}

void paintWhilePanning(benchmark::State& state, double zoom)
{
    QTemporaryDir folder;
    wux::SettingsStore store(folder.filePath(u"settings.json"_s));
    wux::SettingsStore::setStandard(&store);
    LoopbackHttpServer server(wux::test::serveTiles);
    wux::defaults::mapTileURLTemplate.set(server.url(u"/map/{z}/{x}/{y}.png"_s));
    wux::MapTileLoader tiles(folder.filePath(u"tiles"_s));
    wux::MapTileLoader::setShared(&tiles);
    {
        wux::MarkerMapView view;
        view.resize(1280, 800);
        view.setAnimationDuration(0);
        const wux::GeoCoordinate start {48.137, 11.575};
        view.setZoomLevel(zoom, false);
        QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);

        // Every tile of the pan in memory before the clock starts.
        for (int i = 0; i < 240; i += 6) {
            view.setCenterCoordinate(panCentre(start, zoom, i), false);
            view.render(&frame);
            static_cast<void>(QTest::qWaitFor([&tiles] { return tiles.transfersInFlight() == 0; }, 10000));
        }
        view.render(&frame);
        static_cast<void>(QTest::qWaitFor([&tiles] { return tiles.transfersInFlight() == 0; }, 10000));

        int i = 0;
        for (auto _ : state) {
            view.setCenterCoordinate(panCentre(start, zoom, i++ % 240), false);
            view.render(&frame);
            benchmark::DoNotOptimize(frame.constBits());
        }
        if (view.isMovingMap())
            state.SkipWithError("tiles were still loading");
        state.SetItemsProcessed(state.iterations());
    }
    wux::MapTileLoader::setShared(nullptr);
    wux::SettingsStore::setStandard(nullptr);
}

void BM_PaintWhilePanning_WholeZoom(benchmark::State& state)
{
    paintWhilePanning(state, 12);
}
BENCHMARK(BM_PaintWhilePanning_WholeZoom)->Unit(benchmark::kMillisecond);

void BM_PaintWhilePanning_ScaledZoom(benchmark::State& state)
{
    paintWhilePanning(state, 12.5);
}
BENCHMARK(BM_PaintWhilePanning_ScaledZoom)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return wux::bench::runWithApplication(argc, argv);
}
