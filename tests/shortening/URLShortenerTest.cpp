/*
 * Checks how a link is turned into a short one, first without a network and then over HTTP on the
 * loopback interface. The early tests call URLShortentener directly: which links and endpoints it
 * takes, how it builds the request address and how it reads a finished answer. The later ones
 * start a ShorteningRequest against a scripted server and wait in the Qt event loop for its
 * finished signal. Both halves turn most outcomes into text with one helper, so links and errors
 * can be compared as plain strings.
 */
#include "ShorteningTestServer.h"

#include "platform/DefaultsSettings.h"
#include "platform/SettingsStore.h"
#include "shortening/ShorteningRequest.h"
#include "shortening/URLShortenerError.h"
#include "shortening/URLShortentener.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wux {
namespace {

using Server = test::ShorteningTestServer;

// Flattens an outcome to one string so that a table needs a single expected column. The "link " or
// "error " prefix keeps the two kinds apart even when their texts are equal, as when a server
// sends a web address as its error message.
std::string describe(const ShorteningOutcome& outcome)
{
    if (const auto* link = std::get_if<ShortenedLink>(&outcome))
        return "link " + link->shortenedURL.toStdString();
    return "error " + std::get<URLShortenerError>(outcome).errorDescription().toStdString();
}

TEST(URLShortenerError, DescribesEachCaseWithItsTextAndTheSupportAddressFromTheSettings)
{
    // A fresh folder holds no settings file, so the first checks see the default support address.
    // Declared before the store, it is also removed after it.
    QTemporaryDir folder;
    SettingsStore settings(folder.filePath(u"settings.json"_s));
    EXPECT_EQ(URLShortenerError::unableToComplete().errorDescription(settings),
              u"Unable to complete your request. Please check your internet connection."_s);
    EXPECT_EQ(URLShortenerError::invalidResponse().errorDescription(settings),
              u"Invalid response from server. Please try again."_s);
    EXPECT_EQ(URLShortenerError::wrongURL().errorDescription(settings), u"Wrong URL provided."_s);
    EXPECT_EQ(URLShortenerError::invalidData().errorDescription(settings),
              u"The data received from server was invalid. Try again later or report bug to "_s +
                  defaults::supportEmailAddress.defaultValue);
    // The store is passed to errorDescription and not to invalidData(), so the address is looked
    // up when the text is asked for. The same error reads differently once the setting changes.
    defaults::supportEmailAddress.set(u"help@example.org"_s, settings);
    EXPECT_EQ(URLShortenerError::invalidData().errorDescription(settings),
              u"The data received from server was invalid. Try again later or report bug to help@example.org"_s);
    // A server error is exactly the text it carries.
    for (const QString& text : {QString(), u"<b>Bad</b> & %s {0}"_s, u"Zeile mit Ümlaut 😀"_s})
        EXPECT_EQ(URLShortenerError::serverError(text).errorDescription(settings), text);
}

TEST(URLShortentener, TakesOnlyWebLinksWithAHostAfterTheWebLinkRule)
{
    const std::vector<std::pair<QString, QString>> accepted {
        {u"example.com"_s, u"https://example.com"_s},
        {u"  example.com/a?b=c+d&e=%41  "_s, u"https://example.com/a?b=c+d&e=%41"_s},
        {u"HTTP://Example.com/Path"_s, u"HTTP://Example.com/Path"_s},
        {u"http://127.0.0.1:8080/x#top"_s, u"http://127.0.0.1:8080/x#top"_s},
        {u"wa.me/491701234567?text=Hi & bye"_s, u"https://wa.me/491701234567?text=Hi%20%26%20bye"_s},
    };
    for (const auto& [address, link] : accepted) {
        const auto result = URLShortentener::linkToShorten(address);
        // Stops the test on an error result, since std::get would throw on the wrong alternative.
        ASSERT_TRUE(std::holds_alternative<QString>(result)) << address.toStdString();
        EXPECT_EQ(std::get<QString>(result), link);
    }
    // Empty and blank input, a missing host, a foreign scheme, a space in the host and a control
    // character in the path share one error. The javascript and market links carry something after
    // "//" that could pass for a host, so the scheme itself has to be checked.
    for (const QString& address : {u""_s, u"   "_s, u"https://"_s, u"ftp://example.com/file"_s, u"file:///etc/passwd"_s,
                                   u"market://details?id=<PACKAGE_NAME>"_s, u"javascript://alert(1)"_s,
                                   u"https://exa mple.com"_s, u"https://example.com/\u0007bell"_s})
        EXPECT_EQ(URLShortentener::linkToShorten(address),
                  (std::variant<QString, URLShortenerError>(URLShortenerError::wrongURL())))
            << address.toStdString();
}

TEST(URLShortentener, AsksOnlyHttpsEndpointsOrThisComputer)
{
    // Plain http is accepted only when the host is this computer: localhost in either case, ::1,
    // or an address in 127.x.x.x, not just 127.0.0.1.
    for (const char* url : {"https://is.gd/create.php", "http://127.0.0.1:9/x", "http://localhost/x",
                            "http://LOCALHOST:80/", "http://[::1]:8000/", "http://127.1.2.3/"})
        EXPECT_TRUE(URLShortentener::isAllowedEndpoint(QUrl(QString::fromLatin1(url)))) << url;
    for (const char* url : {"http://is.gd/create.php", "http://localhost.example.com/", "http://10.0.0.1/",
                            "ftp://127.0.0.1/", "file:///tmp/x", "https://", "", "is.gd/create.php"})
        EXPECT_FALSE(URLShortentener::isAllowedEndpoint(QUrl(QString::fromLatin1(url)))) << url;
    // A forbidden endpoint can be constructed; it is refused when the request address is built,
    // and comes back as a value, not an exception.
    const URLShortentener plain(URLShortentener::Service::isgd, u"is.gd"_s, QUrl(u"http://is.gd/create.php"_s));
    EXPECT_EQ(plain.requestUrl(u"https://example.com"_s),
              (std::variant<QUrl, URLShortenerError>(URLShortenerError::unableToComplete())));
}

TEST(URLShortentener, EndpointsAndNamesComeFromTheSettings)
{
    QTemporaryDir folder;
    SettingsStore settings(folder.filePath(u"settings.json"_s));
    EXPECT_EQ(URLShortentener::named(u"is.gd"_s, settings)->shorteningEndpoint(),
              QUrl(u"https://is.gd/create.php?format=json"_s));
    EXPECT_EQ(URLShortentener::named(u"TinyURL"_s, settings)->shorteningEndpoint(),
              QUrl(u"https://tinyurl.com/api-create.php"_s));
    // The spaces around the stored value must not reach the endpoint. As this one has no query,
    // the link starts it with "?url=", and its own "&" becomes %26 so that "r=2" stays part of the
    // link.
    defaults::tinyURLShorteningEndpoint.set(u" http://127.0.0.1:4000/api "_s, settings);
    const std::optional<URLShortentener> tiny = URLShortentener::named(u"TinyURL"_s, settings);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->service(), URLShortentener::Service::tinyURL);
    EXPECT_EQ(tiny->requestUrl(u"https://a.example/?q=1&r=2"_s),
              (std::variant<QUrl, URLShortenerError>(
                  QUrl(u"http://127.0.0.1:4000/api?url=https%3A%2F%2Fa.example%2F%3Fq%3D1%26r%3D2"_s))));
    // The name is matched against the known services, and an unknown or null one gives an empty
    // optional, not a default service.
    EXPECT_FALSE(URLShortentener::named(u"bit.ly"_s, settings));
    EXPECT_FALSE(URLShortentener::named(QString(), settings));
}

// One row: what a service sent back and how describe() should word the result.
struct AnswerCase
{
    URLShortentener::Service service;
    int status;
    // Holds the header value as sent, parameters included; the loop strips them.
    QByteArray contentType;
    QByteArray body;
    std::string expected;
};

TEST(URLShortentener, ReadsEachKindOfAnswer)
{
    using S = URLShortentener::Service;
    // describe() passes no settings, so the rows expect the default support address.
    const std::string invalidData = "error The data received from server was invalid. Try again later or report bug "
                                    "to " +
        defaults::supportEmailAddress.defaultValue.toStdString();
    const std::string invalidResponse = "error Invalid response from server. Please try again.";
    // Longer than the 200 characters kept of a server's text, so the row using it expects exactly
    // 200.
    const QByteArray longLine(300, 'x');
    // With a success status, is.gd must send a JSON object with a web link in shorturl; an
    // errormessage is reported even then, cut to its first line. TinyURL must send exactly one web
    // link as text, where a final newline is fine but a second link is not. With other statuses,
    // readable plain text gives its first non-blank line, trimmed: "\n  Service unavailable
    // \r\nretry later" becomes "Service unavailable". HTML, binary, empty or unrecognised JSON
    // bodies fall back to the invalid response error, so markup never reaches the user.
    const std::vector<AnswerCase> cases {
        {S::isgd, 200, "application/json", R"({"shorturl":"https://is.gd/Ab1"})", "link https://is.gd/Ab1"},
        {S::isgd, 200, "text/javascript", R"({ "shorturl" : "https://is.gd/Ab1" })", "link https://is.gd/Ab1"},
        {S::isgd, 200, "application/json", R"({"errorcode":1,"errormessage":"Please specify a URL to shorten."})",
         "error Please specify a URL to shorten."},
        {S::isgd, 400, "application/json", R"({"errorcode":2,"errormessage":"Line one\nline two"})", "error Line one"},
        {S::isgd, 200, "application/json", R"({"errorcode":1,"errormessage":"   "})", invalidData},
        {S::isgd, 200, "application/json", R"({"short":"https://is.gd/Ab1"})", invalidData},
        {S::isgd, 200, "application/json", R"j({"shorturl":"javascript:alert(1)"})j", invalidData},
        {S::isgd, 200, "application/json", R"({"shorturl":"https://is.gd/a b"})", invalidData},
        {S::isgd, 200, "application/json", R"({"shorturl":42})", invalidData},
        {S::isgd, 200, "application/json", R"(["https://is.gd/Ab1"])", invalidData},
        {S::isgd, 200, "text/html", "<html><body>https://is.gd/Ab1</body></html>", invalidData},
        {S::isgd, 200, "application/json", "", invalidData},
        {S::isgd, 503, "text/plain", "\n  Service unavailable  \r\nretry later", "error Service unavailable"},
        {S::isgd, 502, "text/html", "<html>Bad gateway</html>", invalidResponse},
        {S::isgd, 500, "application/json", R"({"error":"x"})", invalidResponse},
        {S::tinyURL, 200, "text/plain", "https://tinyurl.com/2p8abc\n", "link https://tinyurl.com/2p8abc"},
        {S::tinyURL, 201, "", "http://tinyurl.com/2p8abc", "link http://tinyurl.com/2p8abc"},
        {S::tinyURL, 200, "text/plain", "Error", invalidData},
        {S::tinyURL, 200, "text/plain", "https://tinyurl.com/a\nhttps://tinyurl.com/b", invalidData},
        {S::tinyURL, 200, "text/plain", "ftp://tinyurl.com/2p8abc", invalidData},
        {S::tinyURL, 200, "text/plain", "", invalidData},
        {S::tinyURL, 200, "application/octet-stream", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10), invalidData},
        {S::tinyURL, 200, "text/plain", "https://tinyurl.com/\xff\xfe", invalidData},
        {S::tinyURL, 404, "text/plain", "Not found", "error Not found"},
        {S::tinyURL, 400, "text/plain; charset=utf-8", longLine, "error " + std::string(200, 'x')},
        {S::tinyURL, 500, "text/plain", QByteArray("bin\0ary", 7), invalidResponse},
        {S::tinyURL, 500, "text/plain", "", invalidResponse},
        {S::tinyURL, 301, "text/html", "<a href=\"ftp://x\">moved</a>", invalidResponse},
    };
    for (const AnswerCase& c : cases) {
        const URLShortentener shortener(c.service, u"service"_s, QUrl(u"https://service.example/"_s));
        // "text/plain; charset=utf-8" becomes "text/plain". An empty type is fine too, because
        // split then returns one empty element and first() has something to return.
        const ShorteningAnswer answer {c.status, c.contentType.split(';').first().trimmed(), c.body};
        EXPECT_EQ(describe(shortener.outcome(answer)), c.expected)
            << int(c.service) << " " << c.status << " " << c.body.toStdString();
    }
}

TEST(URLShortentener, AServerTextIsCutAtTwoHundredCharactersWithoutSplittingACharacter)
{
    // Reading an answer doesn't need the endpoint, so an empty one will do.
    const URLShortentener shortener(URLShortentener::Service::tinyURL, u"service"_s, QUrl());
    const QString emoji = u"😀"_s;
    // The emoji takes two UTF-16 units, at positions 199 and 200. A cut after 200 units would keep
    // half of the pair, so the whole emoji is dropped and 199 letters remain.
    const QString text = QString(199, u'a') + emoji + u"tail"_s;
    const ShorteningOutcome outcome = shortener.outcome({500, "text/plain", text.toUtf8()});
    ASSERT_TRUE(std::holds_alternative<URLShortenerError>(outcome));
    EXPECT_EQ(std::get<URLShortenerError>(outcome).error(), QString(199, u'a'));
}

// Runs one request against the server and waits for its outcome.
class Request : public testing::Test
{
protected:
    // Returns an empty optional if nothing was reported in time, so callers assert the result
    // before reading it.
    std::optional<ShorteningOutcome> run(URLShortentener::Service service, const QString& endpoint, const QString& link,
                                         int timeoutMs = 5000)
    {
        const URLShortentener shortener(service, u"service"_s, QUrl(endpoint));
        // Constructing the request starts it. The signal is connected only afterwards, which works
        // because even an immediate refusal is reported later, from the event loop.
        ShorteningRequest request(*network, shortener, link, timeoutMs);
        std::optional<ShorteningOutcome> outcome;
        int reports = 0;
        QObject::connect(&request, &ShorteningRequest::finished, [&](const ShorteningOutcome& result) {
            outcome = result;
            ++reports;
        });
        // Waits five seconds longer than the request's own limit, so that a timeout is reported by
        // the request and not mistaken for a missing signal.
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, timeoutMs + 5000));
        EXPECT_FALSE(request.isRunning());
        // Keeps the event loop turning a little longer, so that a second report would be counted
        // below.
        QTest::qWait(20);
        EXPECT_EQ(reports, 1);
        return outcome;
    }

    // Lives in the fixture, so it outlasts each request made by run() and is shared by the
    // requests of one test.
    std::unique_ptr<QNetworkAccessManager> network = Server::directNetwork();
};

TEST_F(Request, SendsTheLinkAsOneQueryValueAndReadsTheShortLink)
{
    Server server([](const QByteArray&) {
        return Server::text(200, R"({"shorturl":"https://is.gd/xyz"})", "application/json; charset=utf-8");
    });
    // Each special character could damage the link: "&" would end the value, "#" would cut off the
    // query, and %41 would come back as "A" unless its percent sign were escaped too.
    const QString link = u"https://example.com/a b?x=1&y=2+3&z=%41#frag-ü"_s;
    const auto outcome = run(URLShortentener::Service::isgd, server.url(u"/create.php?format=json"_s), link);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(describe(*outcome), "link https://is.gd/xyz");
    ASSERT_EQ(server.targets().size(), 1);
    // The endpoint's own query is kept and the link is appended after it.
    EXPECT_TRUE(server.targets().first().startsWith("/create.php?format=json&url=https%3A%2F%2F"));
    EXPECT_EQ(server.lastLink(), link);
}

TEST_F(Request, BrokenExchangesGiveTheirErrors)
{
    const std::string unable = "error Unable to complete your request. Please check your internet connection.";
    const std::string invalidResponse = "error Invalid response from server. Please try again.";
    // Stands for the redirect's destination. It has to stay alive through the loop, as only the
    // last case reaches it.
    Server target([](const QByteArray&) { return Server::text(200, "https://tinyurl.com/moved"); });
    struct Case
    {
        const char* name;
        Server::Answer answer;
        std::string expected;
    };
    Server::Answer silent;
    silent.silent = true;
    Server::Answer closed;
    closed.closeEarly = true;
    Server::Answer truncated = Server::text(200, "https://tinyurl.com/abcdefgh");
    truncated.truncated = true;
    // Both large bodies exceed the 64 KiB limit, but the status decides the error: 200 gives
    // invalid data and 500 an invalid response.
    Server::Answer huge = Server::text(200, QByteArray(200 * 1024, 'a'));
    Server::Answer hugeError = Server::text(500, QByteArray(100 * 1024, 'a'));
    auto redirect = [](const QByteArray& location) {
        Server::Answer answer = Server::text(302, "moved", "text/html");
        answer.headers = {{"Location", location}};
        return answer;
    };
    // Failures of the connection itself, including a body that stops halfway, give the "unable to
    // complete" error, even though the truncated text might look like a link. A redirect is
    // followed to this computer, but one to ftp, a file or plain http elsewhere ends as an invalid
    // response.
    const std::vector<Case> cases {
        {"no answer in time", silent, unable},
        {"closed without an answer", closed, unable},
        {"closed in the middle of the body", truncated, unable},
        {"a body over 64 KiB", huge,
         "error The data received from server was invalid. Try again later or report "
         "bug to " +
             defaults::supportEmailAddress.defaultValue.toStdString()},
        {"an error body over 64 KiB", hugeError, invalidResponse},
        {"redirected to ftp", redirect("ftp://127.0.0.1/file"), invalidResponse},
        {"redirected to a file", redirect("file:///etc/passwd"), invalidResponse},
        {"redirected to plain http elsewhere", redirect("http://example.com/"), invalidResponse},
        {"redirected on this computer", redirect(target.url(u"/moved"_s).toLatin1()), "link https://tinyurl.com/moved"},
    };
    for (const Case& c : cases) {
        // A new server for each case keeps a broken connection from affecting the next one. The
        // script refers to the row, which outlives it in the vector.
        Server server([&c](const QByteArray&) { return c.answer; });
        // The silent case can only end by timing out, so it gets 300 ms instead of making the test
        // wait five seconds.
        const auto outcome = run(URLShortentener::Service::tinyURL, server.url(u"/api"_s), u"https://example.com"_s,
                                 c.answer.silent ? 300 : 5000);
        ASSERT_TRUE(outcome) << c.name;
        EXPECT_EQ(describe(*outcome), c.expected) << c.name;
    }
}

TEST_F(Request, NoServerAndAForbiddenEndpointAreUnableToComplete)
{
    quint16 closedPort = 0;
    {
        // Borrows a port that was really assigned, then frees it at the closing brace, so that
        // connecting to it should be refused.
        Server gone;
        closedPort = QUrl(gone.url()).port();
    }
    const std::string unable = "error Unable to complete your request. Please check your internet connection.";
    const auto refused =
        run(URLShortentener::Service::isgd, u"http://127.0.0.1:%1/"_s.arg(closedPort), u"https://example.com"_s);
    ASSERT_TRUE(refused);
    EXPECT_EQ(describe(*refused), unable);
    // Plain http to another host is turned down by the endpoint rule, yet it still arrives through
    // the finished signal like a network failure.
    const auto forbidden =
        run(URLShortentener::Service::isgd, u"http://example.com/create.php"_s, u"https://example.com"_s);
    ASSERT_TRUE(forbidden);
    EXPECT_EQ(describe(*forbidden), unable);
}

TEST_F(Request, ACancelledRequestReportsNothing)
{
    Server server([](const QByteArray&) {
        Server::Answer answer = Server::text(200, "https://tinyurl.com/late");
        // Leaves time to cancel between the request's arrival and its answer.
        answer.delayMs = 300;
        return answer;
    });
    const URLShortentener shortener(URLShortentener::Service::tinyURL, u"service"_s, QUrl(server.url(u"/api"_s)));
    ShorteningRequest request(*network, shortener, u"https://example.com"_s);
    QSignalSpy finished(&request, &ShorteningRequest::finished);
    // Waits until the server has the request, so the cancel hits an exchange in progress and not
    // one that was never sent.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !server.targets().isEmpty(); }, 5000));
    request.cancel();
    EXPECT_FALSE(request.isRunning());
    // Outlasts the 300 ms delay, so a late answer would have had time to trigger the signal.
    QTest::qWait(500);
    EXPECT_EQ(finished.count(), 0);
}

} // namespace
} // namespace wux
