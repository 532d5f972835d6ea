/*
 * Tests place lookup from the parsing of an answer and the building of a request address up to
 * whole searches against an HTTP server on the local machine. The client tests store the server's
 * addresses in the settings, start a search and let the event loop run until a report arrives.
 * They then check both the report and the requests the server has seen. Completion adds a pause on
 * top: fragments set in quick succession lead to a single request.
 */
#include "support/Eventually.h"
#include "platform/DefaultsSettings.h"
#include "platform/GeocodingClient.h"
#include "platform/SettingsStore.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace wux {
namespace {

using namespace Qt::StringLiterals;
using test::LoopbackHttpServer;

TEST(PlaceAnswer, ReadsNominatimPlacesAndSkipsBrokenOnes)
{
    // Coordinates may be texts or numbers. Of the six entries three remain: x is not a number, 91
    // is beyond the highest latitude of 90, and the last one is not an object.
    const QByteArray json = R"([
        {"lat": "52.5170365", "lon": "13.3888599", "name": "Berlin",
         "display_name": "Berlin, Deutschland", "boundingbox": ["52.3382448", "52.6755087", "13.0883450", "13.7611609"]},
        {"lat": 48.8566, "lon": 2.3522, "display_name": "Paris, Île-de-France, France"},
        {"lat": "x", "lon": "2"},
        {"lat": "91", "lon": "2"},
        {"lat": "10", "lon": "20", "name": "Nowhere", "boundingbox": ["1", "0", "2", "3"]},
        "not an object"
    ])";
    const PlaceAnswer answer = parsePlaces(json);
    EXPECT_TRUE(answer.error.isEmpty());
    ASSERT_EQ(answer.places.size(), 3);
    const Place& berlin = answer.places[0];
    EXPECT_EQ(berlin.title, u"Berlin"_s);
    // The name at the start of the address is not repeated: Berlin, Deutschland leaves
    // Deutschland.
    EXPECT_EQ(berlin.subtitle, u"Deutschland"_s);
    EXPECT_DOUBLE_EQ(berlin.coordinate.latitude, 52.5170365);
    EXPECT_DOUBLE_EQ(berlin.coordinate.longitude, 13.3888599);
    ASSERT_TRUE(berlin.boundingBox);
    EXPECT_EQ(*berlin.boundingBox, (GeoBoundingBox {52.3382448, 52.6755087, 13.0883450, 13.7611609}));
    EXPECT_EQ(berlin.searchQuery(), u"Berlin, Deutschland"_s);
    // Without a name the title is the first part of the address.
    EXPECT_EQ(answer.places[1].title, u"Paris"_s);
    EXPECT_EQ(answer.places[1].subtitle, u"Île-de-France, France"_s);
    EXPECT_FALSE(answer.places[1].boundingBox);
    // A box upside down is no box; the place stays.
    EXPECT_EQ(answer.places[2].title, u"Nowhere"_s);
    EXPECT_EQ(answer.places[2].subtitle, QString());
    EXPECT_FALSE(answer.places[2].boundingBox);
    EXPECT_EQ(answer.places[2].searchQuery(), u"Nowhere"_s);

    // An object instead of a list, markup, no bytes and cut-off JSON are errors, whereas an empty
    // list below simply means that nothing was found.
    for (const QByteArray& bad : {"{\"lat\": 1}"_ba, "<html>"_ba, ""_ba, "[{]"_ba}) {
        const PlaceAnswer broken = parsePlaces(bad);
        EXPECT_FALSE(broken.error.isEmpty()) << bad.constData();
        EXPECT_TRUE(broken.places.isEmpty());
    }
    EXPECT_TRUE(parsePlaces("[]").error.isEmpty());
}

TEST(PlaceAnswer, SearchAddressesEncodeTheWholeQuery)
{
    // The endpoint already has a query, which must be kept and extended. The plus sign has to
    // become %2B, since many servers read a bare plus as a space.
    const std::optional<QUrl> url =
        placeSearchUrl(u"https://geo.example/search?countrycodes=de"_s, u"Käse & Brot +1 #2 50%"_s, 5);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->toString(QUrl::FullyEncoded),
              u"https://geo.example/search?countrycodes=de&q=K%C3%A4se%20%26%20Brot%20%2B1%20%232%2050%25"
              "&format=jsonv2&limit=5"_s);
    EXPECT_EQ(QUrlQuery(*url).queryItemValue(u"q"_s, QUrl::FullyDecoded), u"Käse & Brot +1 #2 50%"_s);
    // A local file, an empty text, another scheme and a relative address must all be refused
    // before any request is made.
    for (const QString& endpoint : {u"file:///etc/passwd"_s, u""_s, u"ftp://geo.example/"_s, u"search"_s})
        EXPECT_FALSE(placeSearchUrl(endpoint, u"x"_s, 5)) << endpoint.toStdString();
}

// Makes the fixture's store the standard one for the length of a test, because the client takes
// its service addresses from there. The destructor body runs before the members are destroyed, so
// the global pointer is cleared while the store still exists.
class GeocodingClientTest : public ::testing::Test
{
protected:
    GeocodingClientTest() { SettingsStore::setStandard(&m_store); }
    ~GeocodingClientTest() override { SettingsStore::setStandard(nullptr); }

    // Has to run again for each new server, as the settings keep only the address they were last
    // given.
    void pointAt(const LoopbackHttpServer& server)
    {
        defaults::placeSearchURL.set(server.url(u"/search"_s));
        defaults::placeCompletionURL.set(server.url(u"/complete"_s));
    }

    // Waits for the search's one report.
    static std::optional<PlaceAnswer> answerOf(PlaceSearch* search, int timeoutMs = 5000)
    {
        std::optional<PlaceAnswer> answer;
        // Connecting after the search has started is early enough, because the report comes from
        // the event loop and not from within search().
        QObject::connect(search, &PlaceSearch::finished, [&answer](const PlaceAnswer& a) { answer = a; });
        // The result of the wait can be dropped: after a timeout the optional is still empty, and
        // the callers assert on that.
        static_cast<void>(QTest::qWaitFor([&answer] { return answer.has_value(); }, timeoutMs));
        return answer;
    }

    QTemporaryDir m_folder;
    // Declared after m_folder, which supplies its path.
    SettingsStore m_store {m_folder.filePath(u"settings.json"_s)};
};

TEST_F(GeocodingClientTest, SearchesAtTheSetServiceNamingTheApplication)
{
    LoopbackHttpServer server([](const LoopbackHttpServer::Request&) {
        return LoopbackHttpServer::reply(200, "application/json", R"([{"lat":"1.5","lon":"2.5","name":"A"}])");
    });
    pointAt(server);
    GeocodingClient client;
    QObject owner;
    const std::optional<PlaceAnswer> answer = answerOf(client.search(u"Ber lin"_s, &owner));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->error.isEmpty());
    ASSERT_EQ(answer->places.size(), 1);
    EXPECT_EQ(answer->places[0].coordinate, (GeoCoordinate {1.5, 2.5}));

    ASSERT_EQ(server.requests().size(), 1u);
    const auto& request = server.requests().front();
    EXPECT_EQ(request.method, "GET");
    // The space goes out as %20, and a full search asks for at most five places.
    EXPECT_EQ(request.target, "/search?q=Ber%20lin&format=jsonv2&limit=5");
    EXPECT_TRUE(request.headers.value("user-agent").startsWith("Wux")) << request.headers.value("user-agent").data();
}

TEST_F(GeocodingClientTest, ErrorsNeverQuoteTheQuery)
{
    struct Case
    {
        LoopbackHttpServer::Response response;
        const char* expected;
    };
    // The third body contains the searched word itself, so an error text that quoted the service's
    // answer would be caught as well as one that quoted the query.
    const std::vector<Case> cases {
        {LoopbackHttpServer::reply(500, "text/plain", "boom"), "HTTP status 500"},
        {LoopbackHttpServer::reply(404, "text/html", "<h1>no</h1>"), "HTTP status 404"},
        {LoopbackHttpServer::reply(200, "application/json", "{\"error\": \"Berlin\"}"), "not a list"},
        {LoopbackHttpServer::reply(200, "application/json", "[{\"lat\":"), "not JSON"},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server([&c](const LoopbackHttpServer::Request&) { return c.response; });
        pointAt(server);
        GeocodingClient client;
        QObject owner;
        const std::optional<PlaceAnswer> answer = answerOf(client.search(u"Berlin"_s, &owner));
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->error.contains(QLatin1StringView(c.expected))) << answer->error.toStdString();
        EXPECT_FALSE(answer->error.contains(u"Berlin"_s)) << answer->error.toStdString();
        EXPECT_TRUE(answer->places.isEmpty());
    }
}

TEST_F(GeocodingClientTest, ASlowServiceIsGivenUpAndACancelledSearchReportsNothing)
{
    LoopbackHttpServer server([](const LoopbackHttpServer::Request&) {
        LoopbackHttpServer::Response silent;
        // The request is taken but never answered, so only a timeout or a cancellation can end the
        // search.
        silent.silent = true;
        return silent;
    });
    pointAt(server);
    GeocodingClient client;
    // Well below the five seconds that answerOf() waits, so the client's own timeout is what ends
    // the search.
    client.setTransferTimeout(300);
    QObject owner;
    const std::optional<PlaceAnswer> answer = answerOf(client.search(u"slow"_s, &owner));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->error.contains(u"in time"_s)) << answer->error.toStdString();

    // The long timeout rules out a timeout report during the check that follows.
    client.setTransferTimeout(60000);
    PlaceSearch* cancelled = client.search(u"never"_s, &owner);
    QSignalSpy reports(cancelled, &PlaceSearch::finished);
    // Waits until the server has the second request, so that the cancellation meets a transfer
    // already under way.
    ASSERT_EVENTUALLY_EQ(server.requests().size(), 2u);
    cancelled->cancel();
    EXPECT_TRUE(cancelled->isCancelled());
    // Keeps the event loop running for a while, giving a late report the chance to show up.
    QTest::qWait(100);
    EXPECT_EQ(reports.count(), 0);

    // A search with no service address reports it, from the event loop.
    defaults::placeSearchURL.set(u"file:///tmp/places.json"_s);
    PlaceSearch* unset = client.search(u"x"_s, &owner);
    QSignalSpy unsetReports(unset, &PlaceSearch::finished);
    // The loop has not run since the search began, so the report cannot have arrived yet; the
    // caller gets time to connect.
    EXPECT_EQ(unsetReports.count(), 0);
    ASSERT_EVENTUALLY_EQ(unsetReports.count(), 1);
    // The count has not moved: the unusable address led to no request.
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(GeocodingClientTest, CompletionsAskOnceAfterThePauseAndOnlyWithAService)
{
    LoopbackHttpServer server([](const LoopbackHttpServer::Request& request) {
        const QString q = QUrlQuery(request.url()).queryItemValue(u"q"_s, QUrl::FullyDecoded);
        return LoopbackHttpServer::reply(
            200, "application/json",
            u"[{\"lat\":\"1\",\"lon\":\"2\",\"name\":\"%1 one\",\"display_name\":\"%1 one, Land\"}]"_s.arg(q).toUtf8());
    });
    pointAt(server);
    GeocodingClient client;
    PlaceCompleter completer(&client);
    completer.setDebounceInterval(50);
    QSignalSpy updated(&completer, &PlaceCompleter::resultsUpdated);
    // The three fragments follow each other without a return to the event loop, so only the last
    // one is still current when the pause of 50 ms ends.
    for (const QString& fragment : {u"B"_s, u"Be"_s, u"Ber"_s})
        completer.setQueryFragment(fragment);
    ASSERT_EVENTUALLY_EQ(updated.count(), 1);
    ASSERT_EQ(server.requests().size(), 1u);
    // Completion uses its own address and asks for up to eight places.
    EXPECT_EQ(server.requests().front().target, "/complete?q=Ber&format=jsonv2&limit=8");
    ASSERT_EQ(completer.results().size(), 1);
    EXPECT_EQ(completer.results().front().title, u"Ber one"_s);
    EXPECT_EQ(completer.results().front().subtitle, u"Land"_s);

    // The address is looked up again for each fragment, so clearing it takes effect on a completer
    // that already exists.
    defaults::placeCompletionURL.set(QString());
    EXPECT_FALSE(GeocodingClient::hasCompletionService());
    completer.setQueryFragment(u"Berl"_s);
    EXPECT_FALSE(completer.isSearching());
    // Longer than twice the pause, so a request that was merely delayed would have been sent by
    // now.
    QTest::qWait(120);
    EXPECT_EQ(server.requests().size(), 1u);
}

} // namespace
} // namespace wux
