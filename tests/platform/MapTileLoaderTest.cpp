/*
 * Runs the map tile loader against an HTTP server on the loopback interface, so that fetching,
 * caching, failing and dropping can be measured in requests, signals and open transfers. A view
 * hands over the whole list of tiles it wants now, and a later list from the same view replaces
 * the earlier one. Transfers start inside that call, but results arrive later through the event
 * loop, so the tests wait on signal spies before they look at cached tiles. Settings and disk
 * cache live in a temporary folder that belongs to one test.
 */
#include "support/Eventually.h"
#include "platform/DefaultsSettings.h"
#include "platform/MapTileLoader.h"
#include "platform/SettingsStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/MapTiles.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace wux {
namespace {

using namespace Qt::StringLiterals;
using test::LoopbackHttpServer;

class MapTileLoaderTest : public ::testing::Test
{
protected:
    // The members already exist when this body runs, so the store that becomes the standard one is
    // fully built.
    MapTileLoaderTest() { SettingsStore::setStandard(&m_store); }
    // This body runs before the members are destroyed, so the standard store is unset while
    // m_store is still alive.
    ~MapTileLoaderTest() override { SettingsStore::setStandard(nullptr); }

    QString tileTemplate() const { return m_server.url(u"/tiles/{z}/{x}/{y}.png"_s); }

    QTemporaryDir m_folder;
    // Must stay below m_folder: members are built in order of declaration, and this path comes
    // from the folder.
    SettingsStore m_store {m_folder.filePath(u"settings.json"_s)};
    LoopbackHttpServer m_server {test::serveTiles};
    QObject m_view;
};

TEST_F(MapTileLoaderTest, TemplatesComeFromTheSettingsAndOnlyWebAddressesAreFetched)
{
    EXPECT_EQ(MapTileLoader::urlTemplate(MapType::Standard), u"https://tile.openstreetmap.org/{z}/{x}/{y}.png"_s);
    EXPECT_EQ(MapTileLoader::urlTemplate(MapType::Satellite), QString());
    EXPECT_EQ(defaults::mapTileAttribution.stringValue(), u"\u00a9 OpenStreetMap contributors"_s);
    defaults::satelliteTileURLTemplate.set(u"https://sat.example/{z}/{y}/{x}.jpg"_s);
    EXPECT_EQ(MapTileLoader::urlTemplate(MapType::Satellite), u"https://sat.example/{z}/{y}/{x}.jpg"_s);

    // The arguments are zoom, x and y, and placeholders are replaced by name, not by position: 5,
    // 17, 11 in a template with {y} before {x} gives 5/11/17. The query stays as it is.
    EXPECT_EQ(MapTileLoader::tileUrl(u"https://sat.example/{z}/{y}/{x}.jpg?k=1"_s, 5, 17, 11),
              QUrl(u"https://sat.example/5/11/17.jpg?k=1"_s));
    EXPECT_EQ(MapTileLoader::tileUrl(u"http://a.example/t?z={z}&x={x}&y={y}"_s, 0, 0, 0),
              QUrl(u"http://a.example/t?z=0&x=0&y=0"_s));
    // Empty, blank, a file address and an address without a scheme all give no URL, even where the
    // three placeholders are present.
    for (const QString& bad : {u""_s, u"   "_s, u"file:///home/{z}/{x}/{y}.png"_s, u"{z}/{x}/{y}"_s})
        EXPECT_FALSE(MapTileLoader::tileUrl(bad, 1, 1, 1)) << bad.toStdString();
}

TEST_F(MapTileLoaderTest, FetchesWantedTilesOnceAndServesThemFromTheDiskCacheAfterwards)
{
    const TileKey key {tileTemplate(), 3, 4, 2};
    {
        // The block ends this loader's life, and its tiles in memory with it, before the second
        // loader opens the same folder.
        MapTileLoader loader(m_folder.filePath(u"cache"_s));
        QSignalSpy loaded(&loader, &MapTileLoader::tileLoaded);
        loader.requestTiles(&m_view, {key});
        // Asked while the first transfer is still open, the same tile must join it; the single
        // request counted below proves that.
        loader.requestTiles(&m_view, {key});
        ASSERT_EVENTUALLY_EQ(loaded.count(), 1);
        const QImage* tile = loader.cachedTile(key);
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->size(), QSize(256, 256));
        EXPECT_EQ(tile->pixelColor(10, 10), test::tileColor(3, 4, 2));
        ASSERT_EQ(m_server.requests().size(), 1u);
        EXPECT_EQ(m_server.requests().front().target, "/tiles/3/4/2.png");
        EXPECT_TRUE(m_server.requests().front().headers.value("user-agent").startsWith("Wux"));
        // In memory: asked again, nothing is fetched.
        loader.requestTiles(&m_view, {key});
        // Read straight after the call, without a turn of the event loop, because a transfer that
        // was started would be counted at once.
        EXPECT_EQ(loader.transfersInFlight(), 0);
    }
    // A new loader over the same cache folder reads the tile from disk.
    MapTileLoader again(m_folder.filePath(u"cache"_s));
    QSignalSpy loaded(&again, &MapTileLoader::tileLoaded);
    again.requestTiles(&m_view, {key});
    ASSERT_EVENTUALLY_EQ(loaded.count(), 1);
    EXPECT_TRUE(again.cachedTile(key));
    EXPECT_EQ(m_server.requests().size(), 1u);
}

TEST_F(MapTileLoaderTest, FailedTilesAreNotAskedForAgainAtOnce)
{
    MapTileLoader loader(m_folder.filePath(u"cache"_s));
    QSignalSpy failed(&loader, &MapTileLoader::tileFailed);
    const TileKey missing {m_server.url(u"/nothing/{z}/{x}/{y}"_s), 1, 0, 0};
    // This scheme is refused before any connection, so two tiles fail while the server sees one
    // request.
    const TileKey broken {u"gopher://x/{z}/{x}/{y}"_s, 1, 0, 0};
    loader.requestTiles(&m_view, {missing, broken});
    ASSERT_EVENTUALLY_EQ(failed.count(), 2);
    EXPECT_TRUE(loader.hasFailed(missing));
    EXPECT_TRUE(loader.hasFailed(broken));
    EXPECT_FALSE(loader.cachedTile(missing));
    EXPECT_EQ(m_server.requests().size(), 1u);

    loader.requestTiles(&m_view, {missing, broken});
    // Lets the event loop run, so that a wrong retry would have time to reach the server or to
    // signal a second failure.
    QTest::qWait(50);
    EXPECT_EQ(m_server.requests().size(), 1u);
    EXPECT_EQ(failed.count(), 2);
}

TEST_F(MapTileLoaderTest, TilesNoViewWantsAreDroppedAndAtMostSixLoadAtOnce)
{
    // The delay keeps transfers open long enough for the counts below to be read before any of
    // them ends.
    m_server.setHandler([](const LoopbackHttpServer::Request& request) {
        LoopbackHttpServer::Response response = test::serveTiles(request);
        response.delayMs = 300;
        return response;
    });
    MapTileLoader loader(m_folder.filePath(u"cache"_s));
    QSignalSpy loaded(&loader, &MapTileLoader::tileLoaded);
    std::vector<TileKey> first;
    for (int x = 0; x < 10; ++x)
        first.push_back({tileTemplate(), 4, x, 0});
    loader.requestTiles(&m_view, first);
    EXPECT_EQ(loader.transfersInFlight(), MapTileLoader::maximumTransfers);

    // The view moved on: only the new tile is fetched; a second view keeps its own wish.
    QObject other;
    // This tile is already loading for m_view. The second wish keeps it alive when m_view gives it
    // up.
    loader.requestTiles(&other, {first[0]});
    const TileKey moved {tileTemplate(), 4, 15, 15};
    loader.requestTiles(&m_view, {moved});
    // Of the ten tiles, the one that other wants stays and nine are dropped, whether loading or
    // waiting; with the new tile that makes two.
    EXPECT_EQ(loader.transfersInFlight(), 2);
    ASSERT_EVENTUALLY_EQ(loaded.count(), 2);
    EXPECT_TRUE(loader.cachedTile(first[0]));
    EXPECT_TRUE(loader.cachedTile(moved));
    EXPECT_FALSE(loader.cachedTile(first[1]));
    // Longer than the 300 ms delay, so a dropped tile that was still loading would have arrived by
    // now.
    QTest::qWait(400);
    EXPECT_EQ(loaded.count(), 2);
}

} // namespace
} // namespace wux
