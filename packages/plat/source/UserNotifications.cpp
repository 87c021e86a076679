/*
 * Keeps scheduled notifications, a badge number and registered types in memory behind one mutex;
 * nothing here delivers a notification. schedule hands out the handle that cancel later takes.
 */
#include <plat/UserNotifications.h>

#include <algorithm>

namespace plat {

UserNotifications& UserNotifications::shared() {
    // Never deleted, so it stays usable during static destruction.
    static UserNotifications* notifications = new UserNotifications();
    return *notifications;
}

UserNotifications::Handle UserNotifications::schedule(LocalNotification notification) {
    std::lock_guard<std::mutex> guard(mLock);
    const Handle handle = mNextHandle++;
    mScheduled.emplace_back(handle, std::move(notification));
    return handle;
}

// Returns a copy, in scheduling order, which later changes do not affect.
std::vector<std::pair<UserNotifications::Handle, LocalNotification>> UserNotifications::scheduled() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mScheduled;
}

// False when the handle is unknown or was already cancelled.
bool UserNotifications::cancel(Handle handle) {
    std::lock_guard<std::mutex> guard(mLock);
    auto found = std::find_if(mScheduled.begin(), mScheduled.end(), [&](const auto& entry) { return entry.first == handle; });
    if (found == mScheduled.end())
        return false;
    mScheduled.erase(found);
    return true;
}

uint32_t UserNotifications::badgeNumber() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mBadge;
}

void UserNotifications::setBadgeNumber(uint32_t number) {
    std::lock_guard<std::mutex> guard(mLock);
    mBadge = number;
}

// Replaces the earlier types rather than adding to them.
void UserNotifications::registerSettings(unsigned types) {
    std::lock_guard<std::mutex> guard(mLock);
    mTypes = types;
}

unsigned UserNotifications::registeredTypes() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mTypes;
}

// mNextHandle is left counting, so a handle from before the reset cannot cancel a notification
// scheduled after it.
void UserNotifications::reset() {
    std::lock_guard<std::mutex> guard(mLock);
    mScheduled.clear();
    mBadge = 0;
    mTypes = 0;
}

} // namespace plat
