/*
 * Passes the platform location manager's callbacks on as messages. Each fix is posted under one of
 * two ids, depending on its age, and a refusal of access is posted as a toggle with the value
 * false. The setters translate 0 into the manager's special values.
 */
#include <KorvMCore/input/LocationManagerIosDelegate.h>

#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMessage/Server.h>

#include <cmath>

namespace Korv {
namespace Plarn {

// An empty clock selects the manager's default one. The same clock later supplies the time against
// which the age of a fix is measured.
LocationManagerIosDelegate::LocationManagerIosDelegate(Allocator::ICoreAllocator* allocator,
                                                       Messaging::Server* dispatcher,
                                                       plat::LocationManager::Clock clock)
    : mManager(clock ? plat::LocationManager(std::move(clock)) : plat::LocationManager())
    , mAllocator(allocator)
    , mDispatcher(dispatcher)
{
    plat::LocationHandlers handlers;
    // The handlers capture this object, which therefore has to stay at one address while they are
    // set.
    handlers.didUpdate = [this](const plat::Location& fix, const plat::Location* old) { DidUpdateToLocation(fix, old); };
    handlers.didFail = [this](int code) { DidFailWithError(code); };
    handlers.didChangeAuthorization = [this](int status) { DidChangeAuthorizationStatus(status); };
    mManager.setHandlers(std::move(handlers));
}

LocationManagerIosDelegate::~LocationManagerIosDelegate()
{
    // Updates stop first, then the handlers are replaced by empty ones, so that the manager holds
    // no callback into a half-destroyed object.
    mManager.stopUpdatingLocation();
    mManager.setHandlers(plat::LocationHandlers());
}

// An accuracy of 0 asks for the best the manager offers; other values pass through unchanged.
void LocationManagerIosDelegate::SetAccuracy(double metres)
{
    mManager.setDesiredAccuracy(metres == 0.0 ? plat::LocationManager::kAccuracyBest : metres);
}

// A distance of 0 turns the filter off, so fixes are not held back for lack of movement.
void LocationManagerIosDelegate::SetMinDistance(uint32_t metres)
{
    mManager.setDistanceFilter(metres == 0 ? plat::LocationManager::kDistanceFilterNone : static_cast<double>(metres));
}

void LocationManagerIosDelegate::SetEnabled(bool enabled)
{
    if (enabled)
        mManager.startUpdatingLocation();
    else
        mManager.stopUpdatingLocation();
}

void LocationManagerIosDelegate::DidUpdateToLocation(const plat::Location& fix, const plat::Location*)
{
    if (!mDispatcher)
        return;
    MessageLocation* record = CreateMessage<MessageLocation>(mAllocator, "KorvMCore::LocationManagerIosDelegate::MessageLocation");
    if (!record)
        return;
    record->mLatitude = fix.latitude;
    record->mLongitude = fix.longitude;
    record->mHorizontalAccuracy = fix.horizontalAccuracy;
    // The age can be negative when a fix is stamped ahead of the clock, so its size is what
    // counts: a fix 2 seconds ahead is judged like one 2 seconds old.
    const double age = mManager.now() - fix.timestamp;
    // NaN fails the comparison too: a fix of unknown age is not fresh.
    const bool fresh = std::fabs(age) < kStaleFixSeconds;
    mDispatcher->MessagePost(fresh ? MessageIds::kRawLocationFix : MessageIds::kRawLocationFixStale, record, 0);
}

// Only a denial is passed on. Other error codes are dropped without a message, so nobody
// downstream learns of them from here.
void LocationManagerIosDelegate::DidFailWithError(int errorCode)
{
    if (errorCode != plat::LocationManager::kErrorDenied || !mDispatcher)
        return;
    MessageToggle* record = CreateMessage<MessageToggle>(mAllocator, "KorvMCore::LocationManagerIosDelegate::MessageToggle");
    if (!record)
        return;
    record->mValue = false;
    mDispatcher->MessagePost(MessageIds::kRawLocationDenied, record, 0);
}

} // namespace Plarn
} // namespace Korv
