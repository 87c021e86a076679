#pragma once
// The system's local notifications, kept in memory: what the application schedules, the
// icon's badge number and the kinds of alert it registered for. Nothing is ever shown on this
// platform; the list is what tests and tools read. Any thread.

#include <plat/Value.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace plat {

struct LocalNotification {
    std::string alertTitle; // empty: none
    std::string alertBody;
    double fireDate = 0.0; // seconds since 1970
    Value userInfo;
};

class UserNotifications {
public:
    using Handle = uint64_t;
    enum Type : unsigned { kBadge = 1, kSound = 2, kAlert = 4 };

    static UserNotifications& shared();

    Handle schedule(LocalNotification notification);
    // Scheduled notifications in the order they were scheduled.
    std::vector<std::pair<Handle, LocalNotification>> scheduled() const;
    bool cancel(Handle handle);

    uint32_t badgeNumber() const;
    void setBadgeNumber(uint32_t number);

    void registerSettings(unsigned types);
    unsigned registeredTypes() const;

    // Forgets everything (a fresh start; tests).
    void reset();

private:
    mutable std::mutex mLock; // guards everything below
    std::vector<std::pair<Handle, LocalNotification>> mScheduled;
    Handle mNextHandle = 1;
    uint32_t mBadge = 0;
    unsigned mTypes = 0;
};

} // namespace plat
