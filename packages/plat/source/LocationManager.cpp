/*
 * Passes injected positions, errors and authorization changes straight to the handlers, on the
 * caller's thread. Positions and errors are refused unless updating has been started, while
 * authorization changes always go through. A position must also clear the distance filter,
 * measured from the last accepted one.
 */
#include <plat/LocationManager.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace plat {

LocationManager::LocationManager()
    : mClock([] {
          return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
      }) {}

void LocationManager::startUpdatingLocation() {
    if (!mUpdating)
        mLast.reset();
    mUpdating = true;
}

bool LocationManager::injectLocation(const Location& location) {
    if (!mUpdating)
        return false;
    // A refused position leaves mLast alone, so small moves add up: with a filter of 10 m and
    // steps of 4 m in one direction, 4 and 8 are dropped and 12 is delivered.
    if (mLast && mDistanceFilter > 0.0 && distance(*mLast, location) < mDistanceFilter)
        return false;
    // Copied before mLast is overwritten; the handler's pointer to it is valid only during the
    // call.
    const std::optional<Location> previous = mLast;
    mLast = location;
    if (mHandlers.didUpdate)
        mHandlers.didUpdate(location, previous ? &*previous : nullptr);
    return true;
}

bool LocationManager::injectError(int errorCode) {
    if (!mUpdating)
        return false;
    if (mHandlers.didFail)
        mHandlers.didFail(errorCode);
    return true;
}

void LocationManager::injectAuthorizationStatus(int status) {
    if (mHandlers.didChangeAuthorization)
        mHandlers.didChangeAuthorization(status);
}

double LocationManager::distance(const Location& a, const Location& b) {
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
    const double lat1 = a.latitude * kRadiansPerDegree;
    const double lat2 = b.latitude * kRadiansPerDegree;
    const double dLat = lat2 - lat1;
    const double dLon = (b.longitude - a.longitude) * kRadiansPerDegree;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Haversine: rounding may lift h just above 1 for opposite points, where asin would give NaN.
    return 2.0 * kEarthRadiusMetres * std::asin(std::sqrt(std::min(1.0, h)));
}

} // namespace plat
