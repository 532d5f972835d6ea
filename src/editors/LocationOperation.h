#pragma once

#include "platform/LocationProvider.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace wux {

class LocationOperationQueue;

// One request for the computer's location, accepted once it is known to within `accuracy`
// metres. It runs only while the user allows the use of the location (asking first when the user
// has not decided), and only one such request runs at a time in the whole application: later ones
// wait until the earlier one has ended. A request that gets no good enough position within 30
// seconds gives up. Main thread only.
class LocationOperation : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const LocationFix& fix)>;

    enum class State {
        // Made, not yet in a queue.
        Created,
        // In a queue, waiting for the requests before it or for the user's answer.
        Waiting,
        // Asking the location service.
        Running,
        Finished,
    };

    static constexpr int giveUpAfterMs = 30000;

    LocationOperation(double accuracy, Handler handler, QObject* parent = nullptr);
    ~LocationOperation() override;

    double accuracy() const { return m_accuracy; }
    // The provider while the request runs; null before and after.
    LocationProvider* manager() const { return m_manager.get(); }
    State state() const { return m_state; }
    bool isFinished() const { return m_state == State::Finished; }
    bool isCancelled() const { return m_cancelled; }
    // Whether the request got as far as asking the location service.
    bool didRun() const { return m_didRun; }
    // Why a finished request got no location; nothing after a location or when it never ran.
    std::optional<LocationError> error() const { return m_error; }

    // Stops the request wherever it is; its handler is not called afterwards.
    void cancel();

    // How often a running request checks whether it should give up, in milliseconds.
    void setGiveUpCheckInterval(int milliseconds);

Q_SIGNALS:
    void finished();

private:
    friend class LocationOperationQueue;
    using AuthorizationRequester = std::function<void(std::function<void(bool allowed)> answer)>;

    void enqueue(AuthorizationRequester requester);
    // The request's turn has come: check the user's permission, then run.
    void begin();
    void run();
    void receive(const LocationFix& fix);
    void fail(LocationError error);
    void checkGiveUp();
    void stopManager();
    void finish(std::optional<LocationError> error);

    double m_accuracy;
    Handler m_handler;
    AuthorizationRequester m_requester;
    std::unique_ptr<LocationProvider> m_manager;
    State m_state = State::Created;
    bool m_cancelled = false;
    bool m_didRun = false;
    std::optional<LocationError> m_error;
    QDateTime m_startedAt;
    QTimer m_giveUpCheck;
};

// The requests of one map view: owns them and cancels those still going when it goes away.
class LocationOperationQueue : public QObject
{
    Q_OBJECT

public:
    using AuthorizationRequester = LocationOperation::AuthorizationRequester;

    explicit LocationOperationQueue(QObject* parent = nullptr);
    ~LocationOperationQueue() override;

    // Asks the user whether the location may be used; answers through the function it is given.
    void setAuthorizationRequester(AuthorizationRequester requester) { m_requester = std::move(requester); }

    // Takes the request and starts it when its turn comes.
    void addOperation(LocationOperation* operation);
    int operationCount() const;

private:
    AuthorizationRequester m_requester;
};

} // namespace wux
