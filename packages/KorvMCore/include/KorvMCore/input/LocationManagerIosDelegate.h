#pragma once
// Turns the location service's fixes into posted bus messages: a fix less than 15 seconds
// old (either way: a clock set back makes fixes look young) as message 7, an older one as
// 0x20007, both MessageLocation; a denied access as 0x40007 with MessageToggle false. Every
// other error is left to the service, which keeps trying.
//
// Threads: main thread; it only posts to the bus.

#include <plat/LocationManager.h>

#include <cstdint>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}
namespace Messaging {
class Server;
}

namespace Plarn {

class LocationManagerIosDelegate
{
public:
    // Seconds of age from which a fix is stale.
    static constexpr double kStaleFixSeconds = 15.0;

    // Over a location service of its own (timed by the wall clock, unless given one).
    LocationManagerIosDelegate(Allocator::ICoreAllocator* allocator, Messaging::Server* dispatcher,
                               plat::LocationManager::Clock clock = nullptr);
    ~LocationManagerIosDelegate();
    LocationManagerIosDelegate(const LocationManagerIosDelegate&) = delete;
    LocationManagerIosDelegate& operator=(const LocationManagerIosDelegate&) = delete;

    // Metres; 0 asks for the best the service can do.
    void SetAccuracy(double metres);
    // Metres between fixes; 0 for every fix.
    void SetMinDistance(uint32_t metres);
    void SetEnabled(bool enabled);
    // The platform shows no purpose text.
    void SetPurposeMessage(const char*) {}

    // The service's callbacks.
    void DidUpdateToLocation(const plat::Location& newLocation, const plat::Location* oldLocation);
    void DidFailWithError(int errorCode);
    void DidChangeAuthorizationStatus(int) {}

    plat::LocationManager& GetLocationManager() { return mManager; }

private:
    plat::LocationManager mManager;
    Allocator::ICoreAllocator* mAllocator;
    Messaging::Server* mDispatcher;
};

} // namespace Plarn
} // namespace Korv
