#pragma once

#include "WebMercator.h"

#include <QDateTime>
#include <QMetaType>
#include <QObject>

#include <functional>
#include <limits>
#include <memory>

namespace wux {

// A position of the computer.
struct LocationFix
{
    GeoCoordinate coordinate;
    // The radius, in metres, within which the position lies; not a number when unknown.
    double horizontalAccuracy = std::numeric_limits<double>::quiet_NaN();
    QDateTime timestamp;
};

enum class LocationError {
    // The location service refused the application.
    AccessDenied,
    // No position source could be started, or it stopped.
    Unavailable,
    // No position good enough came in time.
    TimedOut,
    Other,
};

// Where the computer is, as a source of position updates. The standard one reads the system's
// position sources through Qt Positioning; tests substitute their own.
class LocationProvider : public QObject
{
    Q_OBJECT

public:
    using Factory = std::function<std::unique_ptr<LocationProvider>()>;

    explicit LocationProvider(QObject* parent = nullptr);
    ~LocationProvider() override;

    // The accuracy wanted, in metres; a hint to the source.
    virtual void setDesiredAccuracy(double metres);
    virtual void startUpdates() = 0;
    virtual void stopUpdates() = 0;

    // A new provider from the substituted factory or from the system's default position source;
    // null when the system has no position source at all.
    static std::unique_ptr<LocationProvider> create();
    // Whether create() can give a provider.
    static bool servicesAvailable();
    // Replaces how providers are made (tests); an empty factory restores the system's. Without
    // `available` the factory stands for a system without position sources.
    static void setFactory(Factory factory, bool available = true);

Q_SIGNALS:
    void locationUpdated(const wux::LocationFix& fix);
    void failed(wux::LocationError error);
};

} // namespace wux

Q_DECLARE_METATYPE(wux::LocationFix)
