/*
 * Drives the location pane inside a document window against loopback servers, following a place
 * from the search field to the pin, the map region and the document's coordinates. The pane starts
 * behind another stack page, so binding a model and showing the pane can be checked apart. Showing
 * a stored place leaves the item untouched, whereas a found place or a drag by the user is written
 * to it; coordinates of (0, 0) count as not yet set and take the map's centre. Answers arrive
 * through the event loop, so the tests poll for results and wait out what must not happen.
 */
#include "EditorTestSupport.h"
#include "LocationTestSupport.h"
#include "content/Map.h"
#include "document/DisplayedContent.h"
#include "document/Model.h"
#include "editors/LocationViewController.h"
#include "editors/MapSuggestionsSearchField.h"
#include "editors/MarkerMapView.h"
#include "editors/PointAnnotation.h"
#include "editors/SuggestionWindowController.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace wux {
namespace {

using namespace Qt::StringLiterals;
using test::LoopbackHttpServer;

// Berlin with its box, Bern without one; any other query finds nothing.
LoopbackHttpServer::Response places(const LoopbackHttpServer::Request& request)
{
    // Full decoding turns "Bern%2C%20Schweiz" back into "Bern, Schweiz". The checks below go by
    // prefix, so that query and even "Bernlin" count as Bern, while "Be" matches neither name and
    // gets the empty list.
    const QString q = QUrlQuery(request.url()).queryItemValue(u"q"_s, QUrl::FullyDecoded);
    if (q.startsWith(u"Berlin"_s))
        return LoopbackHttpServer::reply(200, "application/json", R"([
            {"lat": "52.5170365", "lon": "13.3888599", "name": "Berlin", "display_name": "Berlin, Deutschland",
             "boundingbox": ["52.3382448", "52.6755087", "13.0883450", "13.7611609"]},
            {"lat": "44.5", "lon": "-72.5", "name": "Berlin", "display_name": "Berlin, Vermont"}])");
    if (q.startsWith(u"Bern"_s))
        return LoopbackHttpServer::reply(200, "application/json", R"([{"lat": "46.9", "lon": "7.4", "name": "Bern"}])");
    return LoopbackHttpServer::reply(200, "application/json", "[]");
}

// Holds one document window whose stack has a placeholder page and the location pane. The helpers
// read the three places a coordinate shows up: the item, the displayed text and the map.
class LocationEditorTest : public ::testing::Test
{
protected:
    LocationEditorTest()
        : server(places)
    {
        // The pane already exists here, because its member initialiser ran before this body. The
        // address must therefore be set before the first search, not before the pane is made.
        defaults::placeSearchURL.set(server.url(u"/search"_s));
        document.setAutosaveFolder(autosave.path());
        windowController = new test::TestDocumentWindow;
        stack = new QStackedWidget;
        // The first page added to a QStackedWidget becomes the current one, so the pane stays
        // hidden until showPane() selects it.
        stack->addWidget(placeholder);
        stack->addWidget(pane);
        windowController->layout->addWidget(stack);
        windowController->window->resize(700, 600);
        windowController->setDocument(&document);
        // With no animation a move ends at once, and the assertions can read the final centre and
        // zoom without waiting.
        pane->mapView()->setAnimationDuration(0);
    }
    // The destructor body runs before the members are destroyed, so the window goes while the
    // document, the server and the settings store still exist.
    ~LocationEditorTest() override { windowController->destroy(); }

    Map* item() const { return document.model()->coordinates(); }
    QString displayed() const { return document.model()->displayedContent()->text(); }
    MarkerMapView* map() const { return pane->mapView(); }
    MapSuggestionsSearchField* field() const { return pane->locationSearchField(); }

    // Shows the window with the location pane, as the content tabs do.
    void showPane()
    {
        stack->setCurrentWidget(pane);
        windowController->window->show();
        windowController->window->activateWindow();
        // The result is dropped on purpose: a desktop that does not activate the window should not
        // fail the test at this point.
        static_cast<void>(QTest::qWaitForWindowActive(windowController->window));
    }

    // Types into the search field and presses Return.
    void search(const QString& text)
    {
        field()->setFocus();
        // Typing replaces the selection, so a second search in the same test does not append to
        // the text of the first.
        field()->selectAll();
        QTest::keyClicks(field(), text);
        QTest::keyClick(field(), Qt::Key_Return);
    }

    // Declared first so that the temporary settings and the tile loader are in place before the
    // document and the pane are made, and are taken down after the other members.
    test::LocationEnvironment environment;
    LoopbackHttpServer server;
    QTemporaryDir autosave;
    Document document;
    test::TestDocumentWindow* windowController = nullptr;
    QStackedWidget* stack = nullptr;
    QWidget* placeholder = new QWidget;
    LocationViewController* pane = new LocationViewController;
};

// Binding the model, showing the window and showing the pane are three separate steps here. Only
// the last one may write the centre, because a document opened on another tab must keep that tab's
// text.
TEST_F(LocationEditorTest, ANewDocumentTakesTheMapsCentreWhenThePaneFirstShows)
{
    pane->setRepresentedObject(document.model());
    EXPECT_EQ(pane->map(), item());
    EXPECT_EQ(pane->contentItem(), item());
    windowController->window->show();
    // Not yet shown: nothing is written and another tab's text stays.
    EXPECT_EQ(item()->coordinate(), QPointF(0, 0));
    const GeoCoordinate centre = MarkerMapView::initialCentre();
    showPane();
    EXPECT_EQ(item()->coordinate(), QPointF(centre.latitude, centre.longitude));
    EXPECT_EQ(displayed(), u"geo:50,10"_s);
    EXPECT_EQ(map()->pinPoint()->coordinate(), centre);
}

TEST_F(LocationEditorTest, AStoredLocationIsShownAsItIsWithoutWritingIt)
{
    // The first two places have one coordinate at zero. They must count as stored places, since
    // only both zeros together mean that nothing is set.
    for (const QPointF stored : {QPointF(0, 12.5), QPointF(48.1, 0), QPointF(-33.8688, 151.2093)}) {
        item()->setCoordinate(stored);
        // Created after setCoordinate(), so the test's own write is not counted and any signal
        // seen comes from the pane.
        QSignalSpy writes(item(), &Map::coordinateChanged);
        // Unbinding first makes the next call a real change of model in each round; otherwise the
        // same model would be set again.
        pane->setRepresentedObject(nullptr);
        pane->setRepresentedObject(document.model());
        showPane();
        EXPECT_EQ(map()->centerCoordinate(), (GeoCoordinate {stored.x(), stored.y()}));
        EXPECT_EQ(map()->pinPoint()->coordinate(), (GeoCoordinate {stored.x(), stored.y()}));
        EXPECT_EQ(item()->coordinate(), stored);
        EXPECT_EQ(writes.count(), 0);
    }
    // A new model at (0, 0) while shown takes the map's centre at once.
    Document other;
    other.setAutosaveFolder(autosave.path());
    pane->setRepresentedObject(other.model());
    // The map still stands at the last place of the loop, and that is the centre the new model
    // receives, not the initial 50, 10.
    EXPECT_EQ(other.model()->coordinates()->coordinate(), QPointF(-33.8688, 151.2093));
}

// Latitude 95 is shown at the projection's limit and longitude 200 at the 180 degree line, but the
// item keeps 95, 200. Opening a document must not alter its data just because the map cannot show
// it.
TEST_F(LocationEditorTest, ACoordinateOutOfRangeIsShownClampedAndWrittenOnlyWhenTheUserMovesTheMap)
{
    item()->setCoordinate(QPointF(95, 200));
    pane->setRepresentedObject(document.model());
    QSignalSpy writes(item(), &Map::coordinateChanged);
    showPane();
    EXPECT_DOUBLE_EQ(map()->centerCoordinate().latitude, mercator::maximumLatitude);
    // The absolute value accepts either sign, as 180 and -180 are the same meridian.
    EXPECT_DOUBLE_EQ(std::abs(map()->centerCoordinate().longitude), 180);
    EXPECT_EQ(item()->coordinate(), QPointF(95, 200));
    EXPECT_EQ(writes.count(), 0);

    // Neither a new size nor arriving tiles write it.
    windowController->window->resize(640, 520);
    QTest::qWait(100);
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(item()->coordinate(), QPointF(95, 200));

    // The user moves the map: the place shown is written.
    QTest::mousePress(map(), Qt::LeftButton, {}, QPoint(100, 260));
    // Built by hand so that the move carries the left button as held, which makes it a drag. The
    // pointer goes up by 60 pixels, which shifts the centre south and off the latitude limit.
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 200), map()->mapToGlobal(QPointF(100, 200)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(map(), &move);
    QTest::mouseRelease(map(), Qt::LeftButton, {}, QPoint(100, 200));
    ASSERT_EQ(writes.count(), 1);
    EXPECT_EQ(item()->coordinate(), QPointF(map()->centerCoordinate().latitude, map()->centerCoordinate().longitude));
    EXPECT_LT(item()->coordinate().x(), mercator::maximumLatitude);
    EXPECT_LE(std::abs(item()->coordinate().y()), 180);
}

// The search runs from one ignored letter, through a result with a box, to one without. Of the two
// Berlins in the answer the first wins, so the pin lands at 52.5170365, 13.3888599 and not in
// Vermont.
TEST_F(LocationEditorTest, TheFirstPlaceFoundMovesThePinAndTheMapShowsItsBox)
{
    pane->setRepresentedObject(document.model());
    showPane();
    search(u"B"_s);
    // One turn of the event loop gives a wrongly started request the chance to show up before its
    // absence is checked.
    test::endEventLoopTurn();
    EXPECT_EQ(server.requests().size(), 0u);
    EXPECT_FALSE(pane->localSearch());

    search(u"Berlin"_s);
    ASSERT_EVENTUALLY_EQ(item()->coordinate(), QPointF(52.5170365, 13.3888599));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests().front().target, "/search?q=Berlin&format=jsonv2&limit=5");
    EXPECT_EQ(map()->pinPoint()->coordinate(), (GeoCoordinate {52.5170365, 13.3888599}));
    EXPECT_EQ(map()->centerCoordinate(), (GeoCoordinate {52.5170365, 13.3888599}));
    const GeoBoundingBox box {52.3382448, 52.6755087, 13.0883450, 13.7611609};
    EXPECT_NEAR(map()->zoomLevel(), mercator::zoomToFit(box, map()->size()), 1e-9);
    // The text has at most six decimals and no trailing zeros: 13.3888599 rounds to 13.388860 and
    // is written as 13.38886. The item keeps the full value.
    EXPECT_EQ(displayed(), u"geo:52.517036,13.38886"_s);

    // Two characters search; a place without a box keeps the zoom.
    const double zoom = map()->zoomLevel();
    search(u"Be"_s);
    ASSERT_EVENTUALLY_EQ(server.requests().size(), 2u);
    test::endEventLoopTurn();
    // "Be" is sent but gets an empty list, and finding nothing leaves the pin at the earlier
    // place.
    EXPECT_EQ(item()->coordinate(), QPointF(52.5170365, 13.3888599));
    search(u"Bern"_s);
    ASSERT_EVENTUALLY_EQ(item()->coordinate(), QPointF(46.9, 7.4));
    EXPECT_DOUBLE_EQ(map()->zoomLevel(), zoom);
}

// The answer for Berlin is held back by 300 ms while Bern is answered at once, so the older answer
// would come last and win if the second search did not replace the first.
TEST_F(LocationEditorTest, OfTwoQuickSearchesOnlyTheSecondMovesThePin)
{
    server.setHandler([](const LoopbackHttpServer::Request& request) {
        LoopbackHttpServer::Response response = places(request);
        if (request.target.contains("Berlin"))
            response.delayMs = 300;
        return response;
    });
    pane->setRepresentedObject(document.model());
    showPane();
    search(u"Berlin"_s);
    PlaceSearch* first = pane->localSearch();
    ASSERT_TRUE(first);
    search(u"Bern"_s);
    EXPECT_NE(pane->localSearch(), first);
    ASSERT_EVENTUALLY_EQ(item()->coordinate(), QPointF(46.9, 7.4));
    // Longer than the 300 ms delay, so a late Berlin answer would have moved the pin by now.
    QTest::qWait(450);
    EXPECT_EQ(item()->coordinate(), QPointF(46.9, 7.4));
    EXPECT_EQ(map()->pinPoint()->coordinate(), (GeoCoordinate {46.9, 7.4}));
}

TEST_F(LocationEditorTest, ServiceFailuresLeaveThePinAndTheItemAsTheyWere)
{
    item()->setCoordinate(QPointF(48.1, 11.5));
    pane->setRepresentedObject(document.model());
    showPane();
    // Shortened so that the silent answer in the list below ends in a timeout within the polling
    // time.
    pane->geocodingClient()->setTransferTimeout(200);
    // One answer for each way to fail: an error status, JSON cut off in the middle, a body that is
    // not JSON, and no reply at all.
    const std::vector<LoopbackHttpServer::Response> answers {
        LoopbackHttpServer::reply(500, "text/plain", "down"),
        LoopbackHttpServer::reply(200, "application/json", "[{\"lat\": "),
        LoopbackHttpServer::reply(200, "text/html", "<html>"),
        [] {
            LoopbackHttpServer::Response slow;
            slow.silent = true;
            return slow;
        }(),
    };
    for (const LoopbackHttpServer::Response& answer : answers) {
        server.setHandler([answer](const LoopbackHttpServer::Request&) { return answer; });
        // The server keeps its requests across the rounds, so each round compares with its own
        // starting count.
        const std::size_t before = server.requests().size();
        search(u"Berlin"_s);
        ASSERT_EVENTUALLY_EQ(server.requests().size(), before + 1);
        // The guarded pointer turns null when the search object is destroyed, which marks the end
        // of the search even though a failure changes nothing else that could be polled.
        QPointer<PlaceSearch> running = pane->localSearch();
        ASSERT_EVENTUALLY(!running);
        EXPECT_EQ(item()->coordinate(), QPointF(48.1, 11.5));
        EXPECT_EQ(map()->pinPoint()->coordinate(), (GeoCoordinate {48.1, 11.5}));
    }
    // Nothing is shown to the user.
    EXPECT_TRUE(windowController->window->findChildren<QMessageBox*>().isEmpty());
}

// The field shows the short name "Bern" while the request carries the longer "Bern, Schweiz". The
// full name keeps the search on the highlighted place when several share a short name.
TEST_F(LocationEditorTest, AHighlightedSuggestionIsSearchedInPlaceOfTheTypedText)
{
    server.setHandler([](const LoopbackHttpServer::Request& request) {
        if (request.target.startsWith("/complete"))
            return LoopbackHttpServer::reply(200, "application/json", R"([
                {"lat": "52.5", "lon": "13.4", "name": "Berlin", "display_name": "Berlin, Deutschland"},
                {"lat": "46.9", "lon": "7.4", "name": "Bern", "display_name": "Bern, Schweiz"}])");
        return places(request);
    });
    defaults::placeCompletionURL.set(server.url(u"/complete"_s));
    field()->searchCompleter()->setDebounceInterval(10);
    pane->setRepresentedObject(document.model());
    showPane();
    field()->setFocus();
    test::typeSlowly(field(), u"Ber"_s);
    ASSERT_EVENTUALLY(field()->suggestionsController() && field()->suggestionsController()->isVisible());
    ASSERT_EVENTUALLY_EQ(field()->suggestionsController()->rowViews().size(), 2u);
    // The first press highlights Berlin and the second Bern, so the test does not pass by merely
    // taking the top row.
    QTest::keyClick(field(), Qt::Key_Down);
    QTest::keyClick(field(), Qt::Key_Down);
    EXPECT_EQ(field()->text(), u"Bern"_s);
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_EVENTUALLY_EQ(item()->coordinate(), QPointF(46.9, 7.4));
    EXPECT_EQ(server.requests().back().target, "/search?q=Bern%2C%20Schweiz&format=jsonv2&limit=5");

    // Edited again, the typed text is searched.
    QTest::keyClicks(field(), u"lin"_s);
    QTest::keyClick(field(), Qt::Key_Return);
    // These coordinates come back only for a query that starts with "Berlin". A request for
    // "Bernlin" would match Bern and leave the pin at 46.9, 7.4, which is also why the loop below
    // looks for that request by name.
    ASSERT_EVENTUALLY_EQ(item()->coordinate(), QPointF(52.5170365, 13.3888599));
    bool typedSearched = false;
    for (const LoopbackHttpServer::Request& request : server.requests())
        typedSearched = typedSearched || request.target == "/search?q=Bernlin&format=jsonv2&limit=5";
    EXPECT_FALSE(typedSearched);
}

} // namespace
} // namespace wux
