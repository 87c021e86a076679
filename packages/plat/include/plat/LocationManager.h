#pragma once
// The location service: a desktop has no receiver, so fixes, errors and authorisation
// changes come from tests. While updating, each injected fix passes the distance filter
// and reaches the handler with the fix delivered before it. Main thread only.

#include <functional>
#include <optional>

namespace plat {

struct Location {
    double latitude = 0.0;           // degrees
    double longitude = 0.0;          // degrees
    double horizontalAccuracy = 0.0; // metres
    double timestamp = 0.0;          // seconds since the Unix epoch
};

struct LocationHandlers {
    // oldLocation is null for the first fix since updates started.
    std::function<void(const Location& newLocation, const Location* oldLocation)> didUpdate;
    std::function<void(int errorCode)> didFail;
    std::function<void(int status)> didChangeAuthorization;
};

class LocationManager {
public:
    // Seconds since the Unix epoch.
    using Clock = std::function<double()>;

    // The accuracy that asks for the best the service can do, and the filter that lets every
    // fix through.
    static constexpr double kAccuracyBest = -1.0;
    static constexpr double kDistanceFilterNone = -1.0;
    // Error codes: no fix could be had; the user denied access.
    static constexpr int kErrorLocationUnknown = 0;
    static constexpr int kErrorDenied = 1;
    // Mean radius of the earth, for the distance filter.
    static constexpr double kEarthRadiusMetres = 6371000.0;

    // Timed by the wall clock.
    LocationManager();
    explicit LocationManager(Clock clock) : mClock(std::move(clock)) {}

    void setHandlers(LocationHandlers handlers) { mHandlers = std::move(handlers); }

    void setDesiredAccuracy(double metres) { mDesiredAccuracy = metres; }
    double desiredAccuracy() const { return mDesiredAccuracy; }
    // Metres a fix must lie from the last one delivered; kDistanceFilterNone for none.
    void setDistanceFilter(double metres) { mDistanceFilter = metres; }
    double distanceFilter() const { return mDistanceFilter; }

    // Starting forgets the last fix delivered.
    void startUpdatingLocation();
    void stopUpdatingLocation() { mUpdating = false; }
    bool isUpdating() const { return mUpdating; }

    double now() const { return mClock(); }

    // Test injection. A fix or an error reaches the handler only while updating; false when
    // it did not (not updating, or a fix held back by the distance filter).
    bool injectLocation(const Location& location);
    bool injectError(int errorCode);
    void injectAuthorizationStatus(int status);

    // Great-circle distance in metres.
    static double distance(const Location& a, const Location& b);

private:
    Clock mClock;
    LocationHandlers mHandlers;
    double mDesiredAccuracy = kAccuracyBest;
    double mDistanceFilter = kDistanceFilterNone;
    bool mUpdating = false;
    std::optional<Location> mLast; // the last fix delivered since updates started
};

} // namespace plat
