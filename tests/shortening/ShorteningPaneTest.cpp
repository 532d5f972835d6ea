/*
 * Shortens web addresses through a loopback server and follows each result into the item, the
 * drawn code, the editor's rows and the history store. A test types an address, picks a service
 * and clicks the button; the pane sends a request, shows that it is running and passes one outcome
 * on to the editor. Since the answer arrives through the event loop, tests wait for the running
 * state to end before they look at results. Cancelled or outdated requests get a late answer on
 * purpose, and the test waits past its delay. The last tests use the pane without an editor and
 * the button alone.
 */
#include "ShorteningTestServer.h"

#include "content/Web.h"
#include "editors/EditorTestSupport.h"
#include "editors/WWWViewController.h"
#include "editors/WebAddressTextView.h"
#include "platform/DefaultsSettings.h"
#include "platform/SettingsStore.h"
#include "shortening/CoreDataStack.h"
#include "shortening/ProgressIndicator.h"
#include "shortening/ProgressIndicatorButton.h"
#include "shortening/ShorteningDelegate.h"
#include "shortening/WWWShorteningViewController.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wux {
namespace {

using Server = test::ShorteningTestServer;

const QString unableToComplete = u"Unable to complete your request. Please check your internet connection."_s;
const QString useShortenButton = u"Please use shorten button to get the web link shortened."_s;

// The web-link editor with its shortening pane in a document window, against a loopback server
// that stands for both services, with a history store of its own.
class ShorteningPane : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        ASSERT_TRUE(server.isListening());
        settings = std::make_unique<SettingsStore>(data.filePath(u"settings.json"_s));
        // The pane is never handed a settings object, so it finds the service endpoints through
        // the standard one. This is set before the window and the pane are built.
        SettingsStore::setStandard(settings.get());
        // This endpoint already has a query and the other has none. The address is therefore added
        // with & here and with ? there, as the expected paths in the first test show.
        defaults::isgdShorteningEndpoint.set(server.url(u"/create.php?format=json"_s), *settings);
        defaults::tinyURLShorteningEndpoint.set(server.url(u"/api-create.php"_s), *settings);
        stack = std::make_unique<CoreDataStack>(data.path());
        stack->setRemoteChangeInterval(0);
        window = std::make_unique<test::PaneWindow<WWWViewController>>();
        editor = window->pane;
        pane = WWWShorteningViewController::embed(*editor);
        pane->setDataProvider(stack.get());
        pane->setNetworkAccessManager(network.get());
        pane->setHistoryOpener([this] { ++historyOpened; });
        // Well below the 8000 that waitForEnd() allows, so an unanswered request ends by its own
        // time limit before the test gives up.
        pane->setTimeout(2000);
        // Looks up the member answer at each request, so a test can replace it at any time without
        // setting a new script.
        server.setScript([this](const QByteArray& target) { return answer(target); });
    }

    void TearDown() override
    {
        // The window goes first, while the stack, network manager and settings used by its pane
        // still exist. The standard settings are cleared next, because the object they point to is
        // destroyed with the fixture.
        window.reset();
        SettingsStore::setStandard(nullptr);
    }

    Web* web() const { return window->document.model()->web(); }

    void type(const QString& text)
    {
        editor->urlTextView()->setFocus();
        test::typeSlowly(editor->urlTextView(), text);
    }

    // As the user picks an entry of the pop-up.
    void pick(int index)
    {
        pane->servicePopupButton()->setCurrentIndex(index);
        // Changing the index in code does not emit activated(), which Qt sends only for a choice
        // by the user, so it is sent by hand.
        Q_EMIT pane->servicePopupButton()->activated(index);
    }

    void shorten() { QTest::mouseClick(pane->shortenButton(), Qt::LeftButton); }
    bool waitForEnd() const
    {
        // Watches only the running state. Success, failure and cancelling all end it, so the test
        // must check which of them happened.
        return QTest::qWaitFor([this] { return !pane->isShortening(); }, 8000);
    }
    std::vector<ShortenedURL> saved() const { return stack->newBackgroundContext()->objects(); }
    // A short link as text, sent after the delay.
    static std::function<Server::Answer(const QByteArray&)> lateAnswer(const QByteArray& link, int delayMs)
    {
        // The link and delay are captured by value, because the returned function is called long
        // after this one has ended.
        return [link, delayMs](const QByteArray&) {
            Server::Answer late = Server::text(200, link);
            late.delayMs = delayMs;
            return late;
        };
    }

    // Answers as the service whose path is asked: is.gd's JSON or TinyURL's text.
    std::function<Server::Answer(const QByteArray&)> answer = [](const QByteArray& target) {
        if (target.startsWith("/create.php"))
            return Server::text(200, R"({"shorturl":"https://is.gd/Ab1"})", "application/json");
        return Server::text(200, "https://tinyurl.com/2p8abc");
    };

    QTemporaryDir data;
    Server server;
    std::unique_ptr<QNetworkAccessManager> network = Server::directNetwork();
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<CoreDataStack> stack;
    std::unique_ptr<test::PaneWindow<WWWViewController>> window;
    // Plain pointers into the window, not owned here; they must not be used once TearDown() has
    // reset it.
    WWWViewController* editor = nullptr;
    WWWShorteningViewController* pane = nullptr;
    int historyOpened = 0;
};

TEST_F(ShorteningPane, EachServiceShortensIntoTheItemTheCodeTheRowAndTheHistory)
{
    struct Case
    {
        int index;
        QString service;
        QString shortLink;
        QByteArray path;
    };
    // The index is the position in the pop-up, where 0 is the entry without a service.
    const std::vector<Case> cases {
        {1, u"is.gd"_s, u"https://is.gd/Ab1"_s, "/create.php?format=json&url="},
        {2, u"TinyURL"_s, u"https://tinyurl.com/2p8abc"_s, "/api-create.php?url="},
    };
    type(u"example.com/page?a=1&b=2"_s);
    for (const Case& c : cases) {
        // Removes the short link of the round before, which could otherwise be taken for the new
        // result.
        editor->removeShortenedAddressAction();
        pick(c.index);
        EXPECT_EQ(pane->serviceName(), c.service);
        shorten();
        // Checked right after the click, while the request is still under way; the same states are
        // checked in reverse once it has ended.
        EXPECT_TRUE(pane->isShortening());
        EXPECT_TRUE(pane->shortenButton()->isShortening());
        EXPECT_TRUE(pane->shortenButton()->progressIndicator()->isVisible());
        EXPECT_FALSE(pane->shortenButton()->isEnabled()) << "one request at a time";
        EXPECT_TRUE(editor->cancelShorteningButton()->isVisible());
        ASSERT_TRUE(waitForEnd());

        EXPECT_TRUE(server.targets().last().startsWith(c.path)) << server.targets().last().toStdString();
        EXPECT_EQ(server.lastLink(), u"https://example.com/page?a=1&b=2"_s);
        EXPECT_EQ(web()->shortenedAddress(), c.shortLink);
        EXPECT_EQ(web()->address(), u"example.com/page?a=1&b=2"_s);
        EXPECT_EQ(window->displayed(), c.shortLink);
        EXPECT_TRUE(editor->shortenedAddressStackView()->isVisible());
        EXPECT_EQ(editor->shortenedAddressTextField()->text(), c.shortLink);
        EXPECT_FALSE(pane->shortenButton()->isShortening());
        EXPECT_FALSE(pane->shortenButton()->progressIndicator()->isVisible());
        EXPECT_TRUE(pane->shortenButton()->isEnabled());
        EXPECT_FALSE(editor->cancelShorteningButton()->isVisible());
        EXPECT_TRUE(editor->shorteningError().isEmpty());
    }
    // Saved at once, newest first, from a connection of its own.
    const std::vector<ShortenedURL> entries = saved();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].shortenedURL, u"https://tinyurl.com/2p8abc"_s);
    EXPECT_EQ(entries[1].shortenedURL, u"https://is.gd/Ab1"_s);
    for (const ShortenedURL& entry : entries) {
        EXPECT_EQ(entry.originalURL, u"https://example.com/page?a=1&b=2"_s);
        EXPECT_TRUE(entry.note.isEmpty());
        EXPECT_TRUE(entry.manageURL.isEmpty());
        EXPECT_FALSE(entry.identifier.isNull());
        // The seconds count from the entry's date to now, so an entry made during the test is at
        // most a minute old.
        EXPECT_LE(entry.date.secsTo(QDateTime::currentDateTimeUtc()), 60);
    }
    EXPECT_FALSE(stack->viewContext()->hasChanges());

    // Later edits of the address keep the short link.
    type(u"/more"_s);
    // The short link now belongs to an older form of the address and is still kept, until the user
    // removes it.
    EXPECT_EQ(web()->shortenedAddress(), u"https://tinyurl.com/2p8abc"_s);
    EXPECT_TRUE(editor->shortenedAddressStackView()->isVisible());

    // Removing it makes the code encode the address again.
    QTest::mouseClick(editor->removeShortenedAddressButton(), Qt::LeftButton);
    EXPECT_TRUE(web()->shortenedAddress().isEmpty());
    EXPECT_FALSE(editor->shortenedAddressStackView()->isVisible());
    EXPECT_EQ(window->displayed(), u"https://example.com/page?a=1&b=2/more"_s);
}

TEST_F(ShorteningPane, EachFailureShowsItsMessageAndKeepsTheEarlierShortLink)
{
    struct Case
    {
        const char* name;
        int index;
        Server::Answer answer;
        QString message;
    };
    // The connection is closed in place of a proper reply, which has to look like a network
    // failure and not like bad data.
    Server::Answer closed;
    closed.closeEarly = true;
    // The length is given because the data begins with a zero byte. The last byte, 0xff, never
    // occurs in valid UTF-8, so this cannot be read as text.
    Server::Answer binary = Server::text(200, QByteArray("\0\x01\x02\xff", 4), "application/octet-stream");
    // The message ends with the support address from the settings, which is set just below, before
    // the first request.
    const QString invalidData =
        u"The data received from server was invalid. Try again later or report bug to "_s + u"bugs@example.org"_s;
    defaults::supportEmailAddress.set(u"bugs@example.org"_s, *settings);
    // A service's own reason is shown where there is one, and of plain text only the first line.
    // An HTML page is replaced by a general message, even though it is text too. Answers with
    // status 200 but no usable link count as invalid data.
    const std::vector<Case> cases {
        {"is.gd's own reason", 1,
         Server::text(200, R"({"errorcode":1,"errormessage":"Please enter a valid URL to shorten"})",
                      "application/json"),
         u"Please enter a valid URL to shorten"_s},
        {"a reason in plain text", 2, Server::text(503, "Down for maintenance\nback at noon"),
         u"Down for maintenance"_s},
        {"an error page", 2, Server::text(502, "<html><h1>Bad Gateway</h1></html>", "text/html"),
         u"Invalid response from server. Please try again."_s},
        {"no short link", 1, Server::text(200, R"({"url":"x"})", "application/json"), invalidData},
        {"binary data", 2, binary, invalidData},
        {"an empty answer", 2, Server::text(200, ""), invalidData},
        {"a closed connection", 1, closed, unableToComplete},
    };
    // Puts the link straight into the item; the call after it brings the editor's row up to date.
    web()->setShortenedAddress(u"https://is.gd/old"_s);
    editor->refreshShortenedAddressRow();
    type(u"https://example.com"_s);
    for (const Case& c : cases) {
        // Holds a reference to the current case. That works because each request has ended before
        // the loop moves on.
        answer = [&c](const QByteArray&) { return c.answer; };
        pick(c.index);
        EXPECT_TRUE(editor->shorteningError().isEmpty()) << "a service choice clears the error line";
        shorten();
        ASSERT_TRUE(waitForEnd()) << c.name;
        EXPECT_EQ(editor->shorteningError(), c.message) << c.name;
        EXPECT_TRUE(editor->shouldShowShorteningError());
        EXPECT_TRUE(editor->shorteningErrorTextField()->isVisible());
        EXPECT_EQ(editor->shorteningErrorTextField()->text(), c.message);
        EXPECT_EQ(web()->shortenedAddress(), u"https://is.gd/old"_s) << c.name;
        EXPECT_TRUE(editor->shortenedAddressStackView()->isVisible());
        EXPECT_EQ(window->displayed(), u"https://is.gd/old"_s);
    }
    // None of the seven failures left an entry in the history.
    EXPECT_TRUE(saved().empty());
    // Typing clears the error line; the short link stays.
    type(u"x"_s);
    EXPECT_TRUE(editor->shorteningError().isEmpty());
    EXPECT_FALSE(editor->shorteningErrorTextField()->isVisible());
    EXPECT_EQ(web()->shortenedAddress(), u"https://is.gd/old"_s);
}

TEST_F(ShorteningPane, AServersMarkupIsShownAsText)
{
    const QString markup = u"<b>Blocked</b> <a href=\"https://evil.example\">click</a> &amp; <img src=x>"_s;
    answer = [&markup](const QByteArray&) {
        // The quotation marks are escaped for JSON only, so the decoded message must equal the
        // markup character by character.
        return Server::text(200, R"({"errorcode":3,"errormessage":")" + markup.toUtf8().replace('"', "\\\"") + "\"}",
                            "application/json");
    };
    type(u"example.com"_s);
    pick(1);
    shorten();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(editor->shorteningErrorTextField()->text(), markup);
    // A label returns the text it was given in either format, so the comparison above cannot show
    // how it is drawn. Only the plain format keeps the tags visible and the link dead.
    EXPECT_EQ(editor->shorteningErrorTextField()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(editor->shorteningErrorTextField()->openExternalLinks());
}

TEST_F(ShorteningPane, AnAddressThatIsNoWebLinkIsNeverSent)
{
    // A scheme that is not for the web, no text at all, and a scheme without a host.
    for (const QString& address : {u"twitter://post?message=<MESSAGE>"_s, u""_s, u"https://"_s}) {
        editor->urlTextView()->selectAll();
        // Typing adds to what is there, so the address of the round before has to be deleted
        // first.
        QTest::keyClick(editor->urlTextView(), Qt::Key_Delete);
        if (!address.isEmpty())
            type(address);
        // Picking a service clears the error line, so the message checked below belongs to this
        // address.
        pick(2);
        shorten();
        EXPECT_FALSE(pane->isShortening());
        EXPECT_EQ(editor->shorteningError(), u"Wrong URL provided."_s) << address.toStdString();
    }
    // Gives a request sent by mistake time to reach the server before the list is found empty.
    QTest::qWait(50);
    EXPECT_TRUE(server.targets().isEmpty());
}

TEST_F(ShorteningPane, NoAnswerInTimeIsUnableToComplete)
{
    answer = [](const QByteArray&) {
        Server::Answer silent;
        // The server takes the request and sends nothing back, so only the pane's own time limit
        // can end it.
        silent.silent = true;
        return silent;
    };
    pane->setTimeout(300);
    type(u"example.com"_s);
    pick(1);
    shorten();
    EXPECT_TRUE(pane->isShortening());
    ASSERT_TRUE(waitForEnd());
    // A timeout gives the same message as a closed connection.
    EXPECT_EQ(editor->shorteningError(), unableToComplete);
    EXPECT_FALSE(pane->shortenButton()->isShortening());
}

TEST_F(ShorteningPane, CancelEndsTheShorteningAndItsLateAnswerChangesNothing)
{
    answer = lateAnswer("https://tinyurl.com/late", 400);
    type(u"example.com"_s);
    pick(2);
    shorten();
    // Waits until the server has the request, so that cancelling meets one that is really under
    // way. Its answer is still held back by the delay of 400.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !server.targets().isEmpty(); }, 5000));
    ASSERT_TRUE(editor->cancelShorteningButton()->isVisible());
    QTest::mouseClick(editor->cancelShorteningButton(), Qt::LeftButton);
    EXPECT_FALSE(pane->isShortening());
    EXPECT_FALSE(pane->shortenButton()->progressIndicator()->isVisible());
    EXPECT_FALSE(editor->cancelShorteningButton()->isVisible());
    EXPECT_TRUE(pane->shortenButton()->isEnabled());
    // 700 is longer than the delay of 400, so the late answer has had time to arrive and be
    // ignored.
    QTest::qWait(700);
    EXPECT_TRUE(web()->shortenedAddress().isEmpty());
    EXPECT_TRUE(editor->shorteningError().isEmpty());
    EXPECT_TRUE(saved().empty());
}

TEST_F(ShorteningPane, AnAnswerAfterTheAddressOrTheServiceChangedIsDropped)
{
    answer = lateAnswer("https://tinyurl.com/stale", 300);
    type(u"example.com"_s);
    pick(2);
    shorten();
    ASSERT_TRUE(pane->isShortening());
    // Typing ends the shortening at once, so the running state is checked without waiting for an
    // answer.
    type(u"/other"_s);
    EXPECT_FALSE(pane->isShortening());
    EXPECT_FALSE(editor->cancelShorteningButton()->isVisible());

    // Starts again with the changed address and the same service; this time the choice of another
    // service ends it.
    shorten();
    ASSERT_TRUE(pane->isShortening());
    pick(1);
    EXPECT_FALSE(pane->isShortening());

    // The document's own change of the address (an undo, a revert) counts as well.
    shorten();
    ASSERT_TRUE(pane->isShortening());
    // Changes the item itself and not the text view, so the pane must also follow changes that
    // come without typing.
    web()->setAddress(u"example.org"_s);
    EXPECT_FALSE(pane->isShortening());

    // Longer than the delay of 300, so the answers to all three requests would have arrived by
    // now. None of them may set a link, an error or a history entry.
    QTest::qWait(600);
    EXPECT_TRUE(web()->shortenedAddress().isEmpty());
    EXPECT_TRUE(editor->shorteningError().isEmpty());
    EXPECT_TRUE(saved().empty());
}

TEST_F(ShorteningPane, ServiceChoicesSetTheNameAndTheHint)
{
    EXPECT_FALSE(pane->shortenButton()->isEnabled()) << "no service yet";
    // Set beforehand so that the choice of a service is seen to clear it.
    editor->setShorteningError(u"an earlier failure"_s);
    pick(1);
    EXPECT_EQ(pane->serviceName(), u"is.gd"_s);
    EXPECT_EQ(pane->shortener()->serviceName(), u"is.gd"_s);
    EXPECT_EQ(editor->warningMessage(), useShortenButton);
    EXPECT_TRUE(editor->shorteningError().isEmpty());
    EXPECT_TRUE(pane->shortenButton()->isEnabled());

    type(u"a"_s);
    EXPECT_TRUE(editor->warningMessage().isEmpty());
    pick(2);
    EXPECT_EQ(pane->serviceName(), u"TinyURL"_s);
    EXPECT_EQ(editor->warningMessage(), useShortenButton);

    type(u"b"_s);
    // Set after typing, because typing would clear it. The entry without a service then removes
    // the name, the shortener and the hint, but leaves this error in place.
    editor->setShorteningError(u"kept"_s);
    pick(0);
    EXPECT_FALSE(pane->serviceName());
    EXPECT_FALSE(pane->shortener());
    EXPECT_TRUE(editor->warningMessage().isEmpty()) << "no hint for the entry without a service";
    EXPECT_EQ(editor->shorteningError(), u"kept"_s);
    EXPECT_FALSE(pane->shortenButton()->isEnabled());
    EXPECT_EQ(editor->warningTextField()->text(), QString());
}

TEST_F(ShorteningPane, TheHistoryButtonOpensTheHistory)
{
    QTest::mouseClick(pane->historyButton(), Qt::LeftButton);
    EXPECT_EQ(historyOpened, 1);
}

// A delegate that records what the pane reports.
class RecordingDelegate : public ShorteningDelegate
{
public:
    void shorteningServiceDidChange(const std::optional<QString>& serviceName) override
    {
        events << u"service "_s + serviceName.value_or(u"none"_s);
    }
    void shorteningRunningDidChange(bool isShortening) override
    {
        events << (isShortening ? u"running"_s : u"ended"_s);
    }
    void shorteningDidFinish(const ShorteningOutcome& outcome) override
    {
        // The outcome holds either a link or an error. A null pointer here means that the error is
        // present, so std::get below cannot throw.
        const auto* link = std::get_if<ShortenedLink>(&outcome);
        events << (link ? u"link "_s + link->shortenedURL
                        : u"error "_s + std::get<URLShortenerError>(outcome).errorDescription());
    }
    QStringList events;
};

TEST(ShorteningPaneAlone, ReportsToItsDelegateAndStoresTheChoiceWithoutOne)
{
    QTemporaryDir data;
    Server server([](const QByteArray&) { return Server::text(200, "https://tinyurl.com/alone"); });
    SettingsStore settings(data.filePath(u"settings.json"_s));
    SettingsStore::setStandard(&settings);
    defaults::tinyURLShorteningEndpoint.set(server.url(u"/api"_s), settings);
    CoreDataStack stack(data.path());
    stack.setRemoteChangeInterval(0);
    auto network = Server::directNetwork();
    // The text view, the delegate, the stack and the network manager are declared outside the
    // block below, so they outlive the pane that holds pointers to them.
    QPlainTextEdit address;
    address.setPlainText(u"example.com"_s);
    RecordingDelegate delegate;
    {
        WWWShorteningViewController pane;
        pane.setDataProvider(&stack);
        pane.setNetworkAccessManager(network.get());
        pane.setUrlTextView(&address);
        pane.servicePopupButton()->setCurrentIndex(2);
        // Called directly, since setting the index in code does not count as a choice by the user.
        // There is no delegate yet, so this first choice is missing from the recorded events.
        pane.changeShorteningServiceAction();
        EXPECT_EQ(pane.serviceName(), u"TinyURL"_s) << "stored without a delegate";
        pane.setDelegate(&delegate);
        pane.servicePopupButton()->setCurrentIndex(0);
        pane.changeShorteningServiceAction();
        pane.servicePopupButton()->setCurrentIndex(2);
        pane.changeShorteningServiceAction();
        pane.shortenURLAction();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !pane.isShortening(); }, 8000));
        // Refused before any request is made, so it reports an error without a "running" or
        // "ended" before it.
        address.setPlainText(u"ftp://example.com/file"_s);
        pane.shortenURLAction();
    }
    SettingsStore::setStandard(nullptr);
    // The delegate hears of both choices made after it was set, then of the start, the end and the
    // link. The end comes before the outcome, so a delegate can restore its controls first.
    EXPECT_EQ(delegate.events,
              (QStringList {u"service none"_s, u"service TinyURL"_s, u"running"_s, u"ended"_s,
                            u"link https://tinyurl.com/alone"_s, u"error Wrong URL provided."_s}));
    ASSERT_EQ(stack.newBackgroundContext()->objects().size(), 1u);
    EXPECT_EQ(stack.newBackgroundContext()->objects().front().originalURL, u"https://example.com"_s);
}

TEST(ProgressIndicatorButton, ShowsNoSpinnerUntilAShorteningRunsAndCentresItAtAnySize)
{
    ProgressIndicatorButton button(u"Shorten"_s);
    button.show();
    // The button must be on screen, as a child of a hidden widget never counts as visible.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    EXPECT_FALSE(button.isShortening());
    EXPECT_FALSE(button.progressIndicator()->isVisible());
    EXPECT_FALSE(button.progressIndicator()->isAnimating());
    button.setIsShortening(true);
    EXPECT_TRUE(button.progressIndicator()->isVisible());
    EXPECT_TRUE(button.progressIndicator()->isAnimating());
    EXPECT_EQ(button.text(), u"Shorten"_s) << "the title comes back when it ends";
    // Odd and even sizes are mixed. When the space around the spinner is an odd number of pixels,
    // it cannot be halved exactly, so the centres may differ by half a pixel. They are compared as
    // QRectF because the integer centre would be rounded.
    for (const QSize size : {QSize(80, 30), QSize(201, 45), QSize(17, 17), QSize(300, 24)}) {
        button.resize(size);
        const QPointF offset = QRectF(button.progressIndicator()->geometry()).center() - QRectF(button.rect()).center();
        EXPECT_LE(std::abs(offset.x()), 0.5) << size.width();
        EXPECT_LE(std::abs(offset.y()), 0.5) << size.height();
    }
    // A changed step is the sign that the spinner turns; the wait lets the event loop run its
    // animation and ends at the first change.
    const int step = button.progressIndicator()->step();
    EXPECT_TRUE(QTest::qWaitFor([&] { return button.progressIndicator()->step() != step; }, 2000)) << "it turns";
    button.setIsShortening(false);
    EXPECT_FALSE(button.progressIndicator()->isVisible());
    EXPECT_FALSE(button.progressIndicator()->isAnimating());
}

} // namespace
} // namespace wux
