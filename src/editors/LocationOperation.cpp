/*
 * Fetches a single position from the location service, one request at a time across the whole
 * process. A request goes from Created through Waiting to Running and ends in Finished; enqueue
 * puts it in the shared order, begin settles the permission and run starts the provider. A good
 * fix, a failure, the time limit, a cancel or destruction all lead to finish, which takes the
 * request out of the order and schedules the next. LocationOperationQueue owns requests and hands
 * them its permission requester, but the order itself is shared by all queues.
 */
#include "LocationOperation.h"

#include "platform/Clock.h"
#include "platform/Diagnostics.h"
#include "platform/LocationAuthorization.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <deque>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// The requests that use the location service, in the order they were queued; the first one is
// the only one that may run.
std::deque<QPointer<LocationOperation>>& exclusiveOrder()
{
    static std::deque<QPointer<LocationOperation>> order;
    return order;
}

} // namespace

LocationOperation::LocationOperation(double accuracy, Handler handler, QObject* parent)
    : QObject(parent)
    , m_accuracy(accuracy)
    , m_handler(std::move(handler))
{
    m_giveUpCheck.setInterval(1000);
    connect(&m_giveUpCheck, &QTimer::timeout, this, &LocationOperation::checkGiveUp);
}

LocationOperation::~LocationOperation()
{
    m_cancelled = true;
    stopManager();
    // A request destroyed while waiting or running still has to leave the order, or those behind
    // it would never be started. Listeners get finished() from inside the destructor here.
    if (m_state != State::Created && m_state != State::Finished)
        finish(std::nullopt);
}

void LocationOperation::setGiveUpCheckInterval(int milliseconds)
{
    m_giveUpCheck.setInterval(milliseconds);
}

void LocationOperation::enqueue(AuthorizationRequester requester)
{
    if (m_state != State::Created)
        return;
    m_requester = std::move(requester);
    m_state = State::Waiting;
    auto& order = exclusiveOrder();
    order.emplace_back(this);
    // Only a request that finds the order empty schedules itself; a later one is begun by finish
    // of the one before it.
    if (order.size() == 1)
        QMetaObject::invokeMethod(this, &LocationOperation::begin, Qt::QueuedConnection);
}

void LocationOperation::begin()
{
    // This call arrives through the event loop, so the request may have been cancelled since it
    // was scheduled.
    if (m_state != State::Waiting || m_cancelled)
        return;
    switch (locationAuthorizationStatus()) {
    case LocationAuthorizationStatus::Authorized:
        run();
        return;
    case LocationAuthorizationStatus::Denied:
    case LocationAuthorizationStatus::Restricted:
        // Ends without an error and with m_didRun still false, which sets a refusal apart from a
        // failed search.
        finish(std::nullopt);
        return;
    case LocationAuthorizationStatus::NotDetermined:
        break;
    }
    if (!m_requester) {
        finish(std::nullopt);
        return;
    }
    QPointer<LocationOperation> self(this);
    m_requester([self](bool allowed) {
        // Stored before the checks, so the user's answer counts even if the request was cancelled
        // or deleted meanwhile. Until the answer comes, the request stays first in the order and
        // holds up the others.
        setLocationAuthorization(allowed);
        if (!self || self->m_state != State::Waiting || self->m_cancelled)
            return;
        if (allowed)
            self->run();
        else
            self->finish(std::nullopt);
    });
}

void LocationOperation::run()
{
    m_manager = LocationProvider::create();
    if (!m_manager) {
        finish(LocationError::Unavailable);
        return;
    }
    m_state = State::Running;
    m_didRun = true;
    m_startedAt = Clock::standard().now();
    m_manager->setDesiredAccuracy(m_accuracy);
    connect(m_manager.get(), &LocationProvider::locationUpdated, this, &LocationOperation::receive);
    connect(m_manager.get(), &LocationProvider::failed, this, &LocationOperation::fail);
    m_giveUpCheck.start();
    // Comes last: receive and fail ignore reports unless the state is Running, and the signals
    // must be connected before the provider can send any.
    m_manager->startUpdates();
}

void LocationOperation::receive(const LocationFix& fix)
{
    if (m_state != State::Running || m_cancelled)
        return;
    // A position of unknown or too coarse accuracy: wait for a better one.
    if (!(fix.horizontalAccuracy <= m_accuracy) || !std::isfinite(fix.coordinate.latitude) ||
        !std::isfinite(fix.coordinate.longitude)) {
        // With a wanted accuracy of 100, a fix of 250 lands here and one of 80 does not; NaN does
        // too, because the comparison is negated. The timer covers the case where no fixes arrive
        // at all.
        checkGiveUp();
        return;
    }
    // The provider is stopped before the handler runs, and the handler runs before finished() is
    // emitted, so listeners find its work done.
    stopManager();
    if (m_handler)
        m_handler(fix);
    finish(std::nullopt);
}

void LocationOperation::fail(LocationError error)
{
    if (m_state != State::Running)
        return;
    writeDiagnosticLine(u"Current location not found: error %1"_s.arg(int(error)));
    // The location service refused: the next request explains instead of trying again in silence.
    if (error == LocationError::AccessDenied)
        setLocationAuthorization(false);
    stopManager();
    finish(error);
}

void LocationOperation::checkGiveUp()
{
    if (m_state != State::Running)
        return;
    // The limit is only looked at on a timer tick or an unusable fix, so a request can outlast it
    // by up to one check interval.
    if (m_startedAt.msecsTo(Clock::standard().now()) < giveUpAfterMs)
        return;
    writeDiagnosticLine(u"Current location not found within %1 s"_s.arg(giveUpAfterMs / 1000));
    stopManager();
    finish(LocationError::TimedOut);
}

void LocationOperation::cancel()
{
    if (m_cancelled || m_state == State::Finished)
        return;
    // Set at once, so fixes that arrive before the queued stop are ignored.
    m_cancelled = true;
    if (m_state == State::Running) {
        // The provider is stopped from the event loop, as the location service expects.
        QMetaObject::invokeMethod(
            this,
            [self = QPointer<LocationOperation>(this)] {
                if (self)
                    self->stopManager();
            },
            Qt::QueuedConnection);
    }
    // The stop was queued before finish queues the next request's begin, so this provider stops
    // before the next one starts.
    finish(std::nullopt);
}

void LocationOperation::stopManager()
{
    m_giveUpCheck.stop();
    if (!m_manager)
        return;
    // Disconnected first, so that stopping cannot report back into this request.
    m_manager->disconnect(this);
    m_manager->stopUpdates();
    // The provider may be in the middle of reporting to this request.
    m_manager.release()->deleteLater();
}

void LocationOperation::finish(std::optional<LocationError> error)
{
    if (m_state == State::Finished)
        return;
    // Must be read before the erase below. With A, B and C in the order, cancelling B starts
    // nothing because A still holds the first place; when A ends, C is begun.
    const bool wasFirst = !exclusiveOrder().empty() && exclusiveOrder().front() == this;
    m_state = State::Finished;
    m_error = error;
    m_giveUpCheck.stop();
    auto& order = exclusiveOrder();
    std::erase_if(order,
                  [this](const QPointer<LocationOperation>& operation) { return !operation || operation == this; });
    if (wasFirst && !order.empty()) {
        // The next request starts from the event loop, never inside this one's report.
        QMetaObject::invokeMethod(order.front(), &LocationOperation::begin, Qt::QueuedConnection);
    }
    // Emitted last, when state, error and order are settled, so a listener may enqueue another
    // request straight away.
    Q_EMIT finished();
}

LocationOperationQueue::LocationOperationQueue(QObject* parent)
    : QObject(parent)
{
}

LocationOperationQueue::~LocationOperationQueue()
{
    // Runs while the children still exist; QObject deletes them afterwards, and each destructor
    // stops a provider whose queued stop no longer gets its turn.
    for (LocationOperation* operation : findChildren<LocationOperation*>(Qt::FindDirectChildrenOnly))
        operation->cancel();
}

void LocationOperationQueue::addOperation(LocationOperation* operation)
{
    if (!operation)
        return;
    // Requests that ended are of no more use; the newest stays for whoever still looks at it.
    for (LocationOperation* old : findChildren<LocationOperation*>(Qt::FindDirectChildrenOnly)) {
        if (old->isFinished())
            old->deleteLater();
    }
    // The queue becomes the owner, and findChildren is its only list of requests, so an operation
    // given another parent drops out of the count and the cleanup.
    operation->setParent(this);
    operation->enqueue(m_requester);
}

int LocationOperationQueue::operationCount() const
{
    int count = 0;
    for (const LocationOperation* operation : findChildren<LocationOperation*>(Qt::FindDirectChildrenOnly))
        count += operation->isFinished() ? 0 : 1;
    return count;
}

} // namespace wux
