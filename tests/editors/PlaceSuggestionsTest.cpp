/*
 * Drives the map search field with synthetic keys and mouse events against a loopback HTTP server,
 * then checks the shown text, the popup rows and the requests that reached the server. The fixture
 * points the completion address at that server before anything is typed, and typeAndWait brings
 * the field to the usual starting state: an open popup with three rows. Requests leave after a
 * debounce and answers come back through the event loop, so results are polled for, while the
 * absence of a request is checked after a fixed wait. Rows keep the order of the canned answer, so
 * "Ber" gives Berlin, Bern and Bergen from top to bottom.
 */
#include "support/Eventually.h"
#include "EditorTestSupport.h"
#include "LocationTestSupport.h"
#include "editors/HighlightingView.h"
#include "editors/MapSuggestionsSearchField.h"
#include "editors/SuggestionWindowController.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace wux {
namespace {

using namespace Qt::StringLiterals;
using test::LoopbackHttpServer;

Place place(const QString& title, const QString& subtitle = {})
{
    // The popup test that uses these places reads titles and subtitles, so the other two members
    // are the same for all of them.
    return {title, subtitle, {1, 2}, std::nullopt};
}

// Three completions for whatever is typed: "<typed>lin" (two lines), "<typed>n" and "<typed>gen".
LoopbackHttpServer::Response completions(const LoopbackHttpServer::Request& request)
{
    // The query arrives percent-encoded and is decoded fully, so the names start with exactly what
    // was typed. One arg() call fills all six %1 marks. The text goes into the JSON as it is, so
    // typed text must not contain quotes or backslashes.
    const QString typed = QUrlQuery(request.url()).queryItemValue(u"q"_s, QUrl::FullyDecoded);
    const QString json = uR"([{"lat":"52.5","lon":"13.4","name":"%1lin","display_name":"%1lin, Deutschland"},
                              {"lat":"46.9","lon":"7.4","name":"%1n","display_name":"%1n"},
                              {"lat":"60.4","lon":"5.3","name":"%1gen","display_name":"%1gen"}])"_s.arg(typed);
    return LoopbackHttpServer::reply(200, "application/json", json.toUtf8());
}

// Members are built in the order they are declared and destroyed in reverse, so the window and its
// widgets are gone before the server and the environment are.
class PlaceSuggestionsTest : public ::testing::Test
{
protected:
    PlaceSuggestionsTest()
        : server(completions)
    {
        // Must be set before a test types, since this setting decides where the field sends its
        // requests. One test changes it again to switch completions off.
        defaults::placeCompletionURL.set(server.url(u"/complete"_s));
        // Adding the two widgets to this layout makes the window their parent, which then deletes
        // them; the fixture itself must not.
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        window.resize(400, 300);
        // Kept short because the tests that expect no request wait 60 ms and then count. A
        // debounce longer than that would let them pass without proving anything.
        field->searchCompleter()->setDebounceInterval(10);
        window.show();
        window.activateWindow();
        // A fatal assertion cannot stand in a constructor, so the result is dropped here
        // explicitly.
        static_cast<void>(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }

    SuggestionWindowController* controller() const { return field->suggestionsController(); }
    // The controller pointer is tested first, so this can be asked at a time when the field has no
    // controller, and such a field counts as having no popup.
    bool popupShown() const { return controller() && controller()->isVisible(); }
    std::size_t asked() const { return server.requests().size(); }

    // Types the text and waits for its completions.
    void typeAndWait(const QString& text)
    {
        // Counted before typing, because a pause between two slow keys can outlast the debounce
        // and send a request for a prefix. For the same reason the next check asks for more
        // requests than before, not for exactly one more.
        const std::size_t before = asked();
        test::typeSlowly(field, text);
        ASSERT_EVENTUALLY(asked() > before);
        // Has to come before the row count: that line uses the controller without a null check. A
        // failed assertion leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        ASSERT_EVENTUALLY(popupShown());
        ASSERT_EVENTUALLY_EQ(controller()->rowViews().size(), 3u);
    }

    test::LocationEnvironment environment;
    LoopbackHttpServer server;
    QWidget window;
    MapSuggestionsSearchField* field = new MapSuggestionsSearchField;
    QPushButton* other = new QPushButton(u"Other"_s);
};

TEST_F(PlaceSuggestionsTest, RowsStackTenPointsFromTheTopWithTenFreeBelow)
{
    // A controller of the test's own, filled by hand, so the layout is checked without typing or a
    // server answer.
    SuggestionWindowController popup;
    popup.setSuggestions({place(u"Bern"_s), place(u"Berlin"_s, u"Deutschland"_s), place(u"Bergen"_s)});
    popup.showBelow(field);
    ASSERT_TRUE(popup.isVisible());
    // Margin 10, rows of 30, 44 and 30, margin 10: 124 in all. The row with a subtitle is the tall
    // one.
    EXPECT_EQ(popup.window()->height(), 124);
    EXPECT_EQ(popup.window()->width(), field->width());
    // The popup starts at the field's left edge, two pixels under its bottom edge. Both sides are
    // in global coordinates, as the popup is a window of its own.
    EXPECT_EQ(popup.window()->pos(), field->mapToGlobal(QPoint(0, field->height())) + QPoint(0, 2));
    const std::vector<HighlightingView*> rows = popup.rowViews();
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<int> tops {rows[0]->y(), rows[1]->y(), rows[2]->y()};
    // Each top is the previous top plus the previous row's height: 10, then 10 + 30 = 40, then 40
    // + 44 = 84.
    EXPECT_EQ(tops, (std::vector<int> {10, 40, 84}));
    // The object name tells which layout a row was made from: the first for a title alone, the
    // second for a title with a subtitle.
    EXPECT_EQ(rows[0]->objectName(), u"suggestionprototype1"_s);
    EXPECT_EQ(rows[1]->objectName(), u"suggestionprototype2"_s);
    EXPECT_EQ(rows[1]->height(), 44);
    EXPECT_EQ(rows[1]->findChild<QLabel*>(u"subtitle"_s)->text(), u"Deutschland"_s);
    EXPECT_EQ(rows[2]->findChild<QLabel*>(u"title"_s)->text(), u"Bergen"_s);

    // Without rows just the two margins of 10 remain, hence a height of 20.
    popup.setSuggestions({});
    popup.layoutRows();
    EXPECT_EQ(popup.window()->height(), 20);
    popup.hideSuggestions();
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(PlaceSuggestionsTest, ArrowKeysHighlightAndTheFieldShowsTheSuggestion)
{
    ASSERT_NO_FATAL_FAILURE(typeAndWait(u"Ber"_s));
    // Looks at the last request, since shorter prefixes may have been asked for earlier.
    EXPECT_EQ(server.requests().back().target, "/complete?q=Ber&format=jsonv2&limit=8");
    // The arrival of suggestions leaves the text alone; it takes a highlight to complete it.
    EXPECT_EQ(field->text(), u"Ber"_s);
    // These pointers are used across several key presses, so moving the highlight must keep the
    // row widgets and not rebuild them.
    const std::vector<HighlightingView*> rows = controller()->rowViews();

    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_TRUE(rows[0]->isHighlighted());
    EXPECT_EQ(field->text(), u"Berlin"_s);
    // The added part is selected, so the next typed character replaces "lin" and leaves "Ber".
    EXPECT_EQ(field->selectedText(), u"lin"_s);
    ASSERT_TRUE(field->suggestedCompletion());
    EXPECT_EQ(field->suggestedCompletion()->title, u"Berlin"_s);
    // The search query carries the subtitle too, while the field shows the title alone.
    EXPECT_EQ(field->suggestedCompletion()->searchQuery(), u"Berlin, Deutschland"_s);

    // On the first row Up changes nothing; Down moves on and stops at the last.
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_TRUE(rows[0]->isHighlighted());
    // From the first row the three presses go to the second, to the third, and then stay there.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(field, Qt::Key_Down);
    EXPECT_TRUE(rows[2]->isHighlighted());
    EXPECT_FALSE(rows[0]->isHighlighted());
    EXPECT_EQ(field->text(), u"Bergen"_s);
    EXPECT_EQ(field->selectedText(), u"gen"_s);

    // Escape closes the popup and brings back the typed text.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(field->text(), u"Ber"_s);
    EXPECT_FALSE(field->suggestedCompletion());
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(PlaceSuggestionsTest, UpWithoutAHighlightTakesTheLastRowAndTypingForgetsTheSuggestion)
{
    ASSERT_NO_FATAL_FAILURE(typeAndWait(u"Ber"_s));
    QTest::keyClick(field, Qt::Key_Up);
    // With nothing highlighted, Up enters the list from the bottom: index 2 of three rows.
    EXPECT_TRUE(controller()->rowViews()[2]->isHighlighted());
    ASSERT_TRUE(field->suggestedCompletion());
    // Typing replaces the selected rest and asks again for what is typed now.
    QTest::keyClicks(field, u"x"_s);
    // The field held "Bergen" with "gen" selected, so the "x" turns it into "Berx". The typed
    // string has to follow, as the next request is built from it.
    EXPECT_EQ(field->text(), u"Berx"_s);
    EXPECT_EQ(field->userTypedString(), u"Berx"_s);
    EXPECT_FALSE(field->suggestedCompletion());
    ASSERT_EVENTUALLY_EQ(server.requests().back().target, "/complete?q=Berx&format=jsonv2&limit=8");
}

TEST_F(PlaceSuggestionsTest, BackspaceClosesThePopupWithoutAskingAndTheNextKeyAsks)
{
    ASSERT_NO_FATAL_FAILURE(typeAndWait(u"Ber"_s));
    // Taken after the popup is up, so that any request counted later must come from the Backspace.
    const std::size_t before = asked();
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), u"Be"_s);
    EXPECT_FALSE(popupShown());
    // An absent request cannot be polled for. The wait outlasts the debounce, and then both the
    // count and the popup are checked again in case something came late.
    QTest::qWait(60);
    EXPECT_EQ(asked(), before);
    EXPECT_FALSE(popupShown());

    // The argument is the keys to press, not the final text: "r" is appended to the remaining
    // "Be", so the request asks for "Ber".
    ASSERT_NO_FATAL_FAILURE(typeAndWait(u"r"_s));
    EXPECT_EQ(server.requests().back().target, "/complete?q=Ber&format=jsonv2&limit=8");

    // A Backspace that deletes nothing does not swallow the next change.
    field->setCursorPosition(0);
    QTest::keyClick(field, Qt::Key_Backspace);
    // Deleting sets this flag to hold back one completion. At position 0 nothing changes, so a
    // flag left set would hold back the next real key.
    EXPECT_FALSE(field->skipNextSuggestion());
}

TEST_F(PlaceSuggestionsTest, CtrlSpaceAsksOrClosesAndEscapeInAnEmptyFieldLetsTheFocusGo)
{
    ASSERT_NO_FATAL_FAILURE(typeAndWait(u"Ber"_s));
    // With the popup open the shortcut closes it and keeps the typed text; with it closed, the
    // same keys ask again.
    QTest::keyClick(field, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(field->text(), u"Ber"_s);
    const std::size_t before = asked();
    QTest::keyClick(field, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_EVENTUALLY(popupShown());
    // Exactly one more, unlike after typing, because the shortcut is a single event with no
    // prefixes before it.
    EXPECT_EQ(asked(), before + 1);

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(popupShown());
    EXPECT_TRUE(field->hasFocus());
    // Escape with the popup closed forgets the typed text, and leaves the field only when empty.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->userTypedString(), QString());
    EXPECT_TRUE(field->hasFocus());
    // The second Escape emptied the typed string but kept the focus. Clearing the shown text as
    // well gives the third Escape an empty field, which is when the focus is let go.
    field->clear();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(field->hasFocus());
}

TEST_F(PlaceSuggestionsTest, ThePointerHighlightsAndAClickCommitsAndSearches)
{
    ASSERT_NO_FATAL_FAILURE(typeAndWait(u"Ber"_s));
    const std::vector<HighlightingView*> rows = controller()->rowViews();
    QSignalSpy searches(field, &MapSuggestionsSearchField::searchRequested);

    // The events are built and sent to the row directly, so the result does not depend on where
    // the real pointer is. The highlight is checked after both enter and move, so the test leaves
    // open which of the two sets it.
    QEnterEvent enter(QPointF(20, 10), QPointF(20, 10), rows[1]->mapToGlobal(QPointF(20, 10)));
    QApplication::sendEvent(rows[1], &enter);
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 12), rows[1]->mapToGlobal(QPointF(20, 12)), Qt::NoButton,
                     Qt::NoButton, {});
    QApplication::sendEvent(rows[1], &move);
    EXPECT_TRUE(rows[1]->isHighlighted());
    EXPECT_EQ(field->text(), u"Bern"_s);
    // Off the row: the typed text comes back and the suggestion stays.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(rows[1], &leave);
    EXPECT_FALSE(rows[1]->isHighlighted());
    EXPECT_EQ(field->text(), u"Ber"_s);
    ASSERT_TRUE(field->suggestedCompletion());
    // Hovering fills in a suggestion but must not start a search, hence the count of zero below.
    EXPECT_EQ(field->suggestedCompletion()->title, u"Bern"_s);
    EXPECT_EQ(searches.count(), 0);

    // Clicks a row that was not hovered before, so the click itself has to replace the remembered
    // "Bern" with "Bergen" before the one search goes out.
    QTest::mouseClick(rows[2], Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(field->text(), u"Bergen"_s);
    EXPECT_EQ(field->suggestedCompletion()->title, u"Bergen"_s);
    EXPECT_EQ(searches.count(), 1);
    EXPECT_FALSE(popupShown());
}

TEST_F(PlaceSuggestionsTest, AClickOutsideTheFieldClosesThePopupAndIsNotPassedOn)
{
    ASSERT_NO_FATAL_FAILURE(typeAndWait(u"Ber"_s));
    // As the window system delivers them: to the window, which hands them to its widgets.
    QWindow* handle = window.windowHandle();
    const auto click = [handle, this](QWidget* widget) {
        // The widget's centre is converted to window coordinates because the event goes to the
        // native window. Sent straight to the widget, it would skip the delivery path this test is
        // about.
        QTest::mouseClick(handle, Qt::LeftButton, {}, widget->mapTo(&window, widget->rect().center()));
    };
    // A click inside the field is no reason to close: popup and focus both stay.
    click(field);
    EXPECT_TRUE(popupShown());
    EXPECT_TRUE(field->hasFocus());

    QSignalSpy clicked(other, &QPushButton::clicked);
    click(other);
    EXPECT_FALSE(popupShown());
    // The first click is used up by closing the popup. The button does not see it, and the field
    // keeps the focus.
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_TRUE(field->hasFocus());
    // Closed, clicks pass again.
    click(other);
    // The spy has been counting since before the first click, so a total of one shows that just
    // the second click got through.
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(PlaceSuggestionsTest, AnotherWindowTakingTheFocusClosesThePopup)
{
    ASSERT_NO_FATAL_FAILURE(typeAndWait(u"Ber"_s));
    QWidget another;
    another.show();
    another.activateWindow();
    // Without this the last check would prove nothing, as the first window might still be the
    // active one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&another));
    ASSERT_EVENTUALLY(!popupShown());
}

TEST_F(PlaceSuggestionsTest, WithoutACompletionServiceNothingIsOffered)
{
    defaults::placeCompletionURL.set(QString());
    test::typeSlowly(field, u"Ber"_s);
    // typeAndWait cannot be used here because it insists on a request and a popup. The wait gives
    // a wrongly sent request time to show up.
    QTest::qWait(60);
    EXPECT_EQ(asked(), 0u);
    EXPECT_FALSE(popupShown());
}

TEST_F(PlaceSuggestionsTest, AFailingServiceShowsOneAlertPerEditingSession)
{
    // Replaces the canned completions before the first key, so the very first request already
    // fails.
    server.setHandler(
        [](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::reply(500, "text/plain", "down"); });
    test::typeSlowly(field, u"Be"_s);
    ASSERT_EVENTUALLY_EQ(window.findChildren<QMessageBox*>(u"placeSearchError"_s).size(), 1);
    QMessageBox* alert = window.findChildren<QMessageBox*>(u"placeSearchError"_s).front();
    // The alert names the HTTP status but keeps what the user typed out of its text.
    EXPECT_TRUE(alert->informativeText().contains(u"500"_s));
    EXPECT_FALSE(alert->informativeText().contains(u"Be"_s));
    EXPECT_FALSE(popupShown());
    const std::size_t failures = asked();

    // More failures while the alert is up add none.
    field->requestCompletions();
    // Reports a second failure at once, without waiting for the server to answer the request made
    // on the line above.
    QMetaObject::invokeMethod(field->searchCompleter(), "failed", Q_ARG(QString, u"again"_s));
    EXPECT_EQ(window.findChildren<QMessageBox*>(u"placeSearchError"_s).size(), 1);
    alert->accept();
    ASSERT_EVENTUALLY_EQ(window.findChildren<QMessageBox*>(u"placeSearchError"_s).size(), 0);
    // A lower bound is enough, since the extra request may or may not have reached the server by
    // now.
    EXPECT_GE(asked(), failures);
}

} // namespace
} // namespace wux
