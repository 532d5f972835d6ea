/*
 * Drives the location button of a map view from the mouse click to the moved pin, with a fake
 * provider in place of the platform's location service. A click queues a request, an event-loop
 * turn lets the queue check the permission and start it, and the test then feeds fixes or errors
 * to the provider. An accepted fix reaches both the view and the item. The fixture shares the
 * view, the item, a delegate that records sheets and a scripted answer to the permission question.
 * The permission lives in the stored defaults, so a test that needs it granted sets it before the
 * press.
 */
#include "support/Eventually.h"
#include "LocationTestSupport.h"
#include "content/Map.h"
#include "editors/LocationAccessDeniedViewController.h"
#include "editors/LocationOperation.h"
#include "editors/MarkerMapView.h"
#include "editors/MarkerMapViewDelegate.h"
#include "editors/PointAnnotation.h"
#include "platform/LocationAuthorization.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

class CurrentLocationTest : public ::testing::Test
{
protected:
    CurrentLocationTest()
    {
        // Made in the constructor body, when the environment member already exists, so that the
        // view's requests get the fake provider.
        view = std::make_unique<MarkerMapView>();
        view->resize(500, 500);
        // Without an animation the centre and the zoom can be read right after a fix is delivered.
        view->setAnimationDuration(0);
        recorder.item = &item;
        view->setMyDelegate(&recorder);
        // The user's answer, when asked, comes from the test.
        view->queue()->setAuthorizationRequester([this](std::function<void(bool)> answer) {
            ++questions;
            // With no scripted answer the callback is kept, which leaves the question open until
            // the test calls it.
            if (answerQuestions)
                answer(*answerQuestions);
            else
                pendingAnswer = std::move(answer);
        });
    }
    ~CurrentLocationTest() override
    {
        // The test that closes the map has already reset the view, so the pointer can be null
        // here.
        if (view)
            view->setMyDelegate(nullptr);
    }

    // Presses the location button and lets the request reach the location service.
    LocationOperation* press()
    {
        QTest::mouseClick(view->locationButton(), Qt::LeftButton);
        test::endEventLoopTurn();
        // This is the newest request, which may still be waiting behind an earlier one. The caller
        // does not own it: it goes away after the view is destroyed.
        return view->locationRequest();
    }

    // With this value stored, a request runs without asking the user.
    static void allow() { defaults::locationAuthorizationStatus.set(qint64(3)); }

    test::LocationEnvironment environment;
    Map item;
    test::RecordingMapDelegate recorder;
    // Declared after the environment, the item and the recorder, so it is destroyed before the
    // objects it works with.
    std::unique_ptr<MarkerMapView> view;
    int questions = 0;
    std::optional<bool> answerQuestions;
    std::function<void(bool)> pendingAnswer;
};

TEST_F(CurrentLocationTest, TheButtonShowsTheCurrentLocationFromTenKilometresUp)
{
    allow();
    ASSERT_TRUE(view->locationButton());
    EXPECT_EQ(view->locationButton()->toolTip(), u"Show Current Location"_s);
    EXPECT_FALSE(view->showsUserLocation());
    LocationOperation* request = press();
    ASSERT_TRUE(request);
    test::FakeLocationProvider* provider = environment.lastProvider();
    ASSERT_TRUE(provider);
    EXPECT_TRUE(provider->running);
    EXPECT_DOUBLE_EQ(provider->desiredAccuracy, 1000);
    // The request holds its provider only while it runs; once finished it returns null, as checked
    // below.
    EXPECT_EQ(request->manager(), provider);

    provider->deliver(47.3769, 8.5417, 500);
    EXPECT_TRUE(request->isFinished());
    EXPECT_FALSE(request->error());
    EXPECT_EQ(request->manager(), nullptr);
    EXPECT_FALSE(provider->running);

    // The first accepted fix also turns on the stored setting that makes later maps show the
    // user's location by themselves.
    EXPECT_TRUE(defaults::showsUserLocation.boolValue());
    EXPECT_TRUE(view->showsUserLocation());
    ASSERT_TRUE(view->userLocation());
    EXPECT_EQ(*view->userLocation(), (GeoCoordinate {47.3769, 8.5417}));
    EXPECT_EQ(view->centerCoordinate(), (GeoCoordinate {47.3769, 8.5417}));
    EXPECT_NEAR(view->zoomLevel(), mercator::zoomForEyeAltitude(10000, 47.3769, 500), 1e-9);
    EXPECT_EQ(item.coordinate(), QPointF(47.3769, 8.5417));

    // The dot is drawn at the location, under the pin's tip.
    const QImage drawn = view->grab().toImage();
    const QPoint dot = view->convertCoordinate(*view->userLocation()).toPoint();
    // The map is centred on the fix, so in a view of 500 by 500 the dot falls at 500 / 2 = 250
    // both ways.
    EXPECT_EQ(dot, QPoint(250, 250));
    // This sample lies about 4.2 pixels from the centre, in the blue disc; the next one, about 7.6
    // pixels away, hits its white rim. The offsets are image pixels, which match widget
    // coordinates at a device pixel ratio of 1.
    EXPECT_EQ(drawn.pixelColor(dot + QPoint(-3, -3)), QColor(0, 122, 255));
    EXPECT_EQ(drawn.pixelColor(dot + QPoint(-7, -3)), QColor(Qt::white));
}

TEST_F(CurrentLocationTest, OnlyAFixOfAKilometreOrBetterCounts)
{
    allow();
    LocationOperation* request = press();
    test::FakeLocationProvider* provider = environment.lastProvider();
    ASSERT_TRUE(provider);
    // NaN compares false with any number, so a check that merely rejects values above 1000 would
    // let it through. 1000.0001 pins the limit closely from above.
    for (const double accuracy : {1500.0, std::nan(""), 1000.0001}) {
        provider->deliver(10, 20, accuracy);
        EXPECT_FALSE(request->isFinished()) << accuracy;
    }
    EXPECT_EQ(item.coordinate(), QPointF(0, 0));
    provider->deliver(40.4168, -3.7038, 800);
    EXPECT_TRUE(request->isFinished());
    EXPECT_EQ(item.coordinate(), QPointF(40.4168, -3.7038));
    // A fix after the end changes nothing.
    provider->deliver(1, 1, 1);
    EXPECT_EQ(item.coordinate(), QPointF(40.4168, -3.7038));
}

TEST_F(CurrentLocationTest, ASecondPressWaitsForTheFirstAndEachMovesTheMapInTurn)
{
    allow();
    LocationOperation* first = press();
    LocationOperation* second = press();
    ASSERT_NE(first, second);
    EXPECT_EQ(view->locationRequest(), second);
    EXPECT_EQ(first->state(), LocationOperation::State::Running);
    EXPECT_EQ(second->state(), LocationOperation::State::Waiting);
    // One provider for two presses shows that a waiting request has not started a provider of its
    // own.
    ASSERT_EQ(environment.providers.size(), 1u);

    environment.lastProvider()->deliver(10, 10, 100);
    EXPECT_EQ(item.coordinate(), QPointF(10, 10));
    // The end of the first request does not start the second within the same call; that takes a
    // turn of the event loop.
    EXPECT_EQ(second->state(), LocationOperation::State::Waiting);
    test::endEventLoopTurn();
    ASSERT_EQ(second->state(), LocationOperation::State::Running);
    environment.lastProvider()->deliver(20, 20, 100);
    EXPECT_EQ(item.coordinate(), QPointF(20, 20));
    EXPECT_TRUE(second->isFinished());
}

TEST_F(CurrentLocationTest, ARequestGivesUpAfterThirtySecondsWithoutAGoodFix)
{
    allow();
    // The clock is replaced before the press, so the request's start is measured on it.
    test::ManualClock clock;
    LocationOperation* request = press();
    // Moving the clock by hand does not trigger a check, so a short interval is set to fit several
    // checks into the brief real wait below.
    request->setGiveUpCheckInterval(5);
    test::FakeLocationProvider* provider = environment.lastProvider();
    ASSERT_TRUE(provider);
    provider->deliver(1, 1, 5000);
    // One millisecond short of the limit: 29999 must leave the request running, and the next step
    // to 30000 must end it.
    clock.advance(29999);
    QTest::qWait(30);
    EXPECT_EQ(request->state(), LocationOperation::State::Running);
    clock.advance(1);
    ASSERT_EVENTUALLY(request->isFinished());
    EXPECT_EQ(request->error(), LocationError::TimedOut);
    EXPECT_FALSE(provider && provider->running);
    EXPECT_EQ(item.coordinate(), QPointF(0, 0));

    // The next press runs at once.
    LocationOperation* next = press();
    EXPECT_EQ(next->state(), LocationOperation::State::Running);
}

TEST_F(CurrentLocationTest, AnAccessErrorEndsSilentlyAndThenTheSheetExplains)
{
    allow();
    LocationOperation* request = press();
    // The failure itself stores the denial. No sheet appears yet, because the press that led here
    // was made with permission.
    environment.lastProvider()->fail(LocationError::AccessDenied);
    EXPECT_TRUE(request->isFinished());
    EXPECT_EQ(request->error(), LocationError::AccessDenied);
    EXPECT_TRUE(recorder.sheets.empty());
    EXPECT_EQ(locationAuthorizationStatus(), LocationAuthorizationStatus::Denied);
    EXPECT_EQ(item.coordinate(), QPointF(0, 0));

    // Denied: the sheet shows and the request does not run.
    const std::size_t providersBefore = environment.providers.size();
    LocationOperation* denied = press();
    ASSERT_EQ(recorder.sheets.size(), 1u);
    auto* sheet = dynamic_cast<LocationAccessDeniedViewController*>(recorder.sheets.front().get());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(denied->isFinished());
    EXPECT_FALSE(denied->didRun());
    // An unchanged provider count proves that the refused request never reached the location
    // service.
    EXPECT_EQ(environment.providers.size(), providersBefore);
    EXPECT_EQ(questions, 0);

    // Its button gives the access back; the next press runs.
    auto* allowButton = sheet->findChild<QPushButton*>(u"allowLocationAccess"_s);
    ASSERT_TRUE(allowButton);
    allowButton->click();
    EXPECT_EQ(locationAuthorizationStatus(), LocationAuthorizationStatus::Authorized);
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    // The recorder still holds the first sheet, so a count of one afterwards means that this press
    // showed no other.
    EXPECT_EQ(press()->state(), LocationOperation::State::Running);
    EXPECT_EQ(recorder.sheets.size(), 1u);

    // Other failures end silently and keep the permission.
    environment.lastProvider()->fail(LocationError::Unavailable);
    EXPECT_EQ(locationAuthorizationStatus(), LocationAuthorizationStatus::Authorized);
}

TEST_F(CurrentLocationTest, AnUndecidedUserIsAskedFirst)
{
    // Refused: nothing runs, no sheet, and the answer is kept.
    answerQuestions = false;
    LocationOperation* refused = press();
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(refused->isFinished());
    EXPECT_FALSE(refused->didRun());
    EXPECT_TRUE(recorder.sheets.empty());
    EXPECT_EQ(locationAuthorizationStatus(), LocationAuthorizationStatus::Denied);

    // Allowed, while the question is open: the request runs after the answer.
    defaults::locationAuthorizationStatus.set(qint64(0));
    answerQuestions.reset();
    LocationOperation* asked = press();
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(asked->state(), LocationOperation::State::Waiting);
    ASSERT_TRUE(pendingAnswer);
    pendingAnswer(true);
    // The answer starts the request directly, with no further event-loop turn.
    EXPECT_EQ(asked->state(), LocationOperation::State::Running);
    environment.lastProvider()->deliver(59.3293, 18.0686, 30);
    EXPECT_EQ(item.coordinate(), QPointF(59.3293, 18.0686));
    EXPECT_EQ(locationAuthorizationStatus(), LocationAuthorizationStatus::Authorized);
    EXPECT_EQ(questions, 2);
}

TEST_F(CurrentLocationTest, WithoutPositionSourcesNothingIsAskedOrShown)
{
    // A factory that returns null stands for a machine without position sources. This outranks the
    // stored permission, so the status is restricted even after allow().
    LocationProvider::setFactory([] { return std::unique_ptr<LocationProvider>(); }, false);
    allow();
    EXPECT_EQ(locationAuthorizationStatus(), LocationAuthorizationStatus::Restricted);
    LocationOperation* request = press();
    EXPECT_TRUE(request->isFinished());
    EXPECT_FALSE(request->didRun());
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(recorder.sheets.empty());
}

TEST_F(CurrentLocationTest, ClosingTheMapStopsTheRequestAndTheNextMapShowsTheUserLocation)
{
    allow();
    LocationOperation* request = press();
    // Guarded pointers are needed here, since both objects are expected to be deleted while the
    // test still looks at them.
    QPointer<test::FakeLocationProvider> provider = environment.lastProvider();
    ASSERT_TRUE(provider && provider->running);
    QPointer<LocationOperation> guarded(request);
    view->setMyDelegate(nullptr);
    view.reset();
    test::endEventLoopTurn();
    EXPECT_FALSE(guarded);
    // After one turn the provider may still exist, but it must have stopped; the short wait below
    // lets its deletion happen.
    EXPECT_TRUE(!provider || !provider->running);
    QTest::qWait(10);
    EXPECT_FALSE(provider);

    // After a first accepted location, a new map shows the user's location from the start.
    defaults::showsUserLocation.set(true);
    MarkerMapView next;
    EXPECT_TRUE(next.showsUserLocation());
    ASSERT_TRUE(environment.lastProvider());
    EXPECT_TRUE(environment.lastProvider()->running);
    environment.lastProvider()->deliver(35.6762, 139.6503, 50);
    ASSERT_TRUE(next.userLocation());
    EXPECT_EQ(*next.userLocation(), (GeoCoordinate {35.6762, 139.6503}));
}

} // namespace
} // namespace wux
