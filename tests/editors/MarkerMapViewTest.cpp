/*
 * Exercises the map view alone, with a recording delegate in the editor's place and tiles from a
 * loopback server. Input goes in as mouse, wheel and menu events or as direct calls, and comes out
 * as a region, a pin and a coordinate written to the item the delegate names. The pin follows the
 * centre during a map drag, but the item is written once, when the move ends. Animation is off
 * unless a test turns it on, so direct calls take effect at once. Drawing is checked by grabbing
 * the view and reading single pixels.
 */
#include "support/Eventually.h"
#include "LocationTestSupport.h"
#include "content/Map.h"
#include "editors/MarkerMapView.h"
#include "editors/MarkerMapViewDelegate.h"
#include "editors/PointAnnotation.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

namespace wux {
namespace {

using namespace Qt::StringLiterals;
using test::LoopbackHttpServer;

// The view is 512 by 512 pixels, which puts its centre at (256, 256); the positions in the tests
// rest on that size.
class MarkerMapViewTest : public ::testing::Test
{
protected:
    MarkerMapViewTest()
    {
        view.resize(512, 512);
        view.setAnimationDuration(0);
        // The delegate gets its item before the view gets the delegate, so the view finds an item
        // from its first question on.
        delegate.item = &item;
        view.setMyDelegate(&delegate);
    }
    // Detaches the delegate while it is still whole. The members then go in reverse order: the
    // view first, the environment with its tile loader last.
    ~MarkerMapViewTest() override { view.setMyDelegate(nullptr); }

    // Grabbing renders the view anew on each call, so polling this sees tiles as they arrive.
    QColor pixel(int x, int y) { return view.grab().toImage().pixelColor(x, y); }
    // The item keeps latitude in x and longitude in y.
    GeoCoordinate stored() const { return {item.coordinate().x(), item.coordinate().y()}; }

    test::LocationEnvironment environment;
    Map item;
    test::RecordingMapDelegate delegate;
    MarkerMapView view;
};

TEST_F(MarkerMapViewTest, DrawsTheTilesOfItsRegionAndGreyWhereTheyAreMissing)
{
    // Centre and zoom are settled before the view is shown, because the exact set of paths below
    // leaves no room for tiles of another region.
    view.setCenterCoordinate({0, 0}, false);
    view.setZoomLevel(2, false);
    view.show();
    // At zoom 2 the 512-pixel view shows the four middle tiles, one per quarter.
    ASSERT_EVENTUALLY_EQ(pixel(100, 100), test::tileColor(2, 1, 1));
    EXPECT_EQ(pixel(400, 100), test::tileColor(2, 2, 1));
    EXPECT_EQ(pixel(100, 400), test::tileColor(2, 1, 2));
    EXPECT_EQ(pixel(400, 400), test::tileColor(2, 2, 2));
    // A set, so neither the order of the requests nor a repeated one matters.
    std::set<QByteArray> paths;
    for (const LoopbackHttpServer::Request& request : environment.tileServer.requests())
        paths.insert(request.target);
    EXPECT_EQ(paths, (std::set<QByteArray> {"/map/2/1/1.png", "/map/2/2/1.png", "/map/2/1/2.png", "/map/2/2/2.png"}));
    EXPECT_FALSE(view.isMovingMap());

    // One level down and answers held back: the coarser tiles stand in, scaled, while loading.
    environment.tileServer.setHandler([](const LoopbackHttpServer::Request&) {
        LoopbackHttpServer::Response silent;
        silent.silent = true;
        return silent;
    });
    view.setZoomLevel(3, false);
    // At zoom 3 this pixel lies in tile 3, 3, whose parent at zoom 2 is 1, 1; pixel (400, 400)
    // lies in 4, 4 with the parent 2, 2. That is why the colours match those seen before the zoom.
    EXPECT_EQ(pixel(100, 100), test::tileColor(2, 1, 1));
    EXPECT_EQ(pixel(400, 400), test::tileColor(2, 2, 2));
    // The zoom was set without animation, yet the view reports a moving map while it waits for
    // these tiles.
    EXPECT_TRUE(view.isMovingMap());

    // Tiles that fail, or that are no image, leave the map grey.
    for (const QString& path : {u"/broken/{z}/{x}/{y}.png"_s, u"/none/{z}/{x}/{y}.png"_s}) {
        environment.tileServer.setHandler(test::serveTiles);
        defaults::mapTileURLTemplate.set(environment.tileServer.url(path));
        view.update();
        // Grey also shows that tiles loaded under the earlier template no longer stand in once the
        // template has changed.
        ASSERT_EVENTUALLY_EQ(pixel(100, 100), QColor(224, 224, 224));
        ASSERT_EVENTUALLY(!view.isMovingMap());
    }
}

// Follows the satellite button through its whole cycle. It is enabled and disabled by the setting
// alone, with no call to the view, and the attribution changes with the map type.
TEST_F(MarkerMapViewTest, ShowsTheAttributionAndOffersSatelliteOnlyWithATemplate)
{
    view.show();
    ASSERT_TRUE(view.attributionLabel());
    EXPECT_EQ(view.attributionLabel()->text(), u"\u00a9 OpenStreetMap contributors"_s);
    EXPECT_TRUE(view.attributionLabel()->isVisible());
    QToolButton* map = view.mapTypeButton(0);
    QToolButton* satellite = view.mapTypeButton(1);
    ASSERT_TRUE(map && satellite);
    EXPECT_EQ(map->text(), u"Map"_s);
    EXPECT_EQ(satellite->text(), u"Satellite"_s);
    EXPECT_FALSE(satellite->isEnabled());
    EXPECT_FALSE(map->isCheckable());

    // Set before the click, since a disabled button ignores the mouse.
    defaults::satelliteTileURLTemplate.set(environment.tileServer.url(u"/sat/{z}/{x}/{y}.png"_s));
    defaults::satelliteTileAttribution.set(u"Imagery: Test Sky"_s);
    EXPECT_TRUE(satellite->isEnabled());
    view.setCenterCoordinate({0, 0}, false);
    view.setZoomLevel(2, false);
    QTest::mouseClick(satellite, Qt::LeftButton);
    EXPECT_EQ(view.mapType(), MapType::Satellite);
    EXPECT_EQ(view.attributionLabel()->text(), u"Imagery: Test Sky"_s);
    ASSERT_EVENTUALLY_EQ(pixel(100, 100), test::tileColor(2, 1, 1));
    // The colour cannot tell the two map types apart, as both expect the same one for tile 2/1/1.
    // Only the requested path proves that the satellite template was used.
    bool satelliteAsked = false;
    for (const LoopbackHttpServer::Request& request : environment.tileServer.requests())
        satelliteAsked = satelliteAsked || request.target == "/sat/2/1/1.png";
    EXPECT_TRUE(satelliteAsked);

    QTest::mouseClick(map, Qt::LeftButton);
    EXPECT_EQ(view.mapType(), MapType::Standard);
    EXPECT_EQ(view.attributionLabel()->text(), u"\u00a9 OpenStreetMap contributors"_s);

    defaults::satelliteTileURLTemplate.set(QString());
    EXPECT_FALSE(satellite->isEnabled());
}

// Three moves stand for one drag, so a write on each move would show up as a count of three
// instead of one.
TEST_F(MarkerMapViewTest, DraggingTheMapWritesThePinOnceTheDragEnds)
{
    view.show();
    view.setCenterCoordinate({48.1, 11.5}, false);
    view.setZoomLevel(10, false);
    // A direct, unanimated call writes the item at once. The spy is created afterwards and counts
    // only what the drag writes.
    ASSERT_EQ(stored(), (GeoCoordinate {48.1, 11.5}));
    QSignalSpy writes(&item, &Map::coordinateChanged);
    const QPointF startWorld = mercator::project(view.centerCoordinate(), 10);

    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 100));
    for (const QPoint point : {QPoint(120, 110), QPoint(160, 130), QPoint(200, 140)}) {
        QMouseEvent move(QEvent::MouseMove, point, view.mapToGlobal(point), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&view, &move);
        EXPECT_TRUE(view.isMovingMap());
        // The pin follows the centre; the item waits.
        EXPECT_EQ(view.pinPoint()->coordinate(), view.centerCoordinate());
    }
    EXPECT_EQ(writes.count(), 0);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(200, 140));
    EXPECT_FALSE(view.isMovingMap());
    ASSERT_EQ(writes.count(), 1);

    // From (100, 100) to (200, 140) the map is pulled 100 pixels right and 40 down, so the centre
    // moves by the opposite amount in world pixels: west and north. Hence the smaller longitude
    // and the larger latitude below.
    const GeoCoordinate expected = mercator::unproject(startWorld - QPointF(100, 40), 10);
    EXPECT_NEAR(view.centerCoordinate().latitude, expected.latitude, 1e-9);
    EXPECT_NEAR(view.centerCoordinate().longitude, expected.longitude, 1e-9);
    EXPECT_EQ(stored(), view.centerCoordinate());
    EXPECT_LT(stored().longitude, 11.5);
    EXPECT_GT(stored().latitude, 48.1);
}

// Covers the three ways to zoom or glide and when each one writes: the wheel after a rest, the
// buttons not at all while the centre stays, and an animation at its end.
TEST_F(MarkerMapViewTest, WheelAndButtonsZoomAndWriteAtTheEndOfTheMove)
{
    view.show();
    view.setCenterCoordinate({48.1, 11.5}, false);
    view.setZoomLevel(10, false);
    QSignalSpy writes(&item, &Map::coordinateChanged);

    // The place under the pointer stays there; the item follows once the wheel rests.
    const QPointF point(100, 100);
    const GeoCoordinate under = view.convertPoint(point);
    // An angle delta of 120 is one notch of an ordinary wheel and zooms in by one level, from 10
    // to 11.
    QWheelEvent wheel(point, view.mapToGlobal(point), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    EXPECT_DOUBLE_EQ(view.zoomLevel(), 11);
    // The pointer is 156 pixels from the centre on both axes. Keeping the place under it while the
    // scale doubles moves the centre 78 of the old pixels towards it, so there is a new coordinate
    // to write.
    EXPECT_NEAR(view.convertPoint(point).latitude, under.latitude, 1e-9);
    EXPECT_NEAR(view.convertPoint(point).longitude, under.longitude, 1e-9);
    EXPECT_TRUE(view.isMovingMap());
    EXPECT_EQ(writes.count(), 0);
    ASSERT_EVENTUALLY_EQ(writes.count(), 1);
    EXPECT_EQ(stored(), view.centerCoordinate());

    // Zooming at the centre keeps the place: nothing new to write.
    const GeoCoordinate centre = view.centerCoordinate();
    QTest::mouseClick(view.zoomInButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(view.zoomLevel(), 12);
    QTest::mouseClick(view.zoomOutButton(), Qt::LeftButton);
    QTest::mouseClick(view.zoomOutButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(view.zoomLevel(), 10);
    EXPECT_EQ(view.centerCoordinate(), centre);
    EXPECT_EQ(writes.count(), 1);

    view.setZoomLevel(1.4, false);
    QTest::mouseClick(view.zoomOutButton(), Qt::LeftButton);
    // A full step down from 1.4 would give 0.4, so the zoom stops at the minimum and the button
    // switches itself off.
    EXPECT_DOUBLE_EQ(view.zoomLevel(), mercator::minimumZoom);
    EXPECT_FALSE(view.zoomOutButton()->isEnabled());

    // Animated, the map glides and writes at the end.
    view.setAnimationDuration(100);
    view.setCenterCoordinate({52.52, 13.405}, true);
    EXPECT_TRUE(view.isMovingMap());
    ASSERT_EVENTUALLY(!view.isMovingMap());
    EXPECT_EQ(view.centerCoordinate(), (GeoCoordinate {52.52, 13.405}));
    EXPECT_EQ(stored(), (GeoCoordinate {52.52, 13.405}));
}

TEST_F(MarkerMapViewTest, DropPinPutsThePinWhereTheMenuWasOpened)
{
    view.show();
    view.setCenterCoordinate({48.1, 11.5}, false);
    view.setZoomLevel(12, false);
    // Converted before the drop, because afterwards the map is centred on the pin and the same
    // pixel means another place.
    const GeoCoordinate clicked = view.convertPoint(QPointF(60, 400));
    // The caller owns the returned menu.
    std::unique_ptr<QMenu> menu(view.menuForEvent(QPoint(60, 400)));
    ASSERT_EQ(menu->actions().size(), 1);
    QAction* drop = menu->actions().front();
    EXPECT_EQ(drop->text(), u"Drop Pin"_s);
    EXPECT_TRUE(drop->shortcut().isEmpty());
    drop->trigger();
    EXPECT_EQ(view.pinPoint()->coordinate(), clicked);
    EXPECT_EQ(view.centerCoordinate(), clicked);
    EXPECT_EQ(stored(), clicked);

    // A menu item holding anything else does nothing.
    QAction other(u"Drop Pin"_s);
    other.setData(QPointF(1, 2));
    view.dropPin(&other);
    EXPECT_EQ(stored(), clicked);
}

// Here the pin leaves the centre while the map stands still, the reverse of dragging the map.
// Releasing the pin brings the two together again and writes the item once.
TEST_F(MarkerMapViewTest, DraggingThePinCentresTheMapOnItAndWritesItWhenDropped)
{
    view.show();
    view.setCenterCoordinate({48.1, 11.5}, false);
    view.setZoomLevel(12, false);
    PinAnnotationView* pin = view.pinAnnotationView();
    ASSERT_TRUE(pin);
    // The pin marks its place with its tip, not with its corner, so the tip offset must land on
    // the view's centre.
    EXPECT_EQ(pin->geometry().topLeft() + PinAnnotationView::tipOffset(), QPoint(256, 256));
    QSignalSpy writes(&item, &Map::coordinateChanged);

    const QPoint head(14, 10);
    QTest::mousePress(pin, Qt::LeftButton, {}, head);
    const QPoint target = head + QPoint(-80, 60);
    QMouseEvent move(QEvent::MouseMove, target, pin->mapToGlobal(target), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(pin, &move);
    EXPECT_EQ(pin->dragState(), PinAnnotationView::DragState::Dragging);
    // Worked out before the release: the map has not moved yet, and the tip has gone from (256,
    // 256) to (176, 316).
    const GeoCoordinate dropped = view.convertPoint(QPointF(256 - 80, 256 + 60));
    EXPECT_NEAR(view.pinPoint()->coordinate().latitude, dropped.latitude, 1e-9);
    EXPECT_EQ(writes.count(), 0);
    // Released: the map centres on the pin, which is written.
    QTest::mouseRelease(pin, Qt::LeftButton, {},
                        pin->mapFromGlobal(view.mapToGlobal(QPoint(176, 316))) + head - PinAnnotationView::tipOffset());
    EXPECT_EQ(pin->dragState(), PinAnnotationView::DragState::None);
    EXPECT_NEAR(view.centerCoordinate().latitude, dropped.latitude, 1e-9);
    EXPECT_NEAR(view.centerCoordinate().longitude, dropped.longitude, 1e-9);
    EXPECT_EQ(stored(), view.pinPoint()->coordinate());
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(pin->geometry().topLeft() + PinAnnotationView::tipOffset(), QPoint(256, 256));

    // A click on the pin without moving it changes nothing.
    QTest::mouseClick(pin, Qt::LeftButton, {}, head);
    EXPECT_EQ(writes.count(), 1);
}

// Attaching the delegate in the fixture does not count as a move, so the tip is still empty at
// first. Later it shows up to six decimals without trailing zeros: -33.8688123 becomes -33.868812.
TEST_F(MarkerMapViewTest, ThePinHasATipOnlyOnceItHasMoved)
{
    EXPECT_EQ(view.pinAnnotationView()->toolTip(), QString());
    view.setCenterCoordinate({51.5, 0.125}, false);
    EXPECT_EQ(view.pinAnnotationView()->toolTip(), u"51.5, 0.125"_s);
    view.setCenterCoordinate({-33.8688123, 151.20931}, false);
    EXPECT_EQ(view.pinAnnotationView()->toolTip(), u"-33.868812, 151.20931"_s);
}

TEST_F(MarkerMapViewTest, WithoutAnItemNothingIsWritten)
{
    // The item is taken away after the view has met the delegate, so the view must ask for it when
    // writing and not keep the earlier pointer. The second half covers having no delegate at all.
    delegate.item = nullptr;
    view.setCenterCoordinate({10, 10}, false);
    view.setMyDelegate(nullptr);
    view.setCenterCoordinate({20, 20}, false);
    EXPECT_EQ(item.coordinate(), QPointF(0, 0));
    // The pin still follows the map.
    EXPECT_EQ(view.pinPoint()->coordinate(), (GeoCoordinate {20, 20}));
}

} // namespace
} // namespace wux
