/*
 * Delivers named notifications to observers, synchronously and on the posting thread. The centre
 * and its subscriptions share a State holding the list of entries; a subscription refers to it
 * weakly and so may outlive the centre. Posting copies the matching entries under the lock and
 * calls them after releasing it, so a callback may post, subscribe or cancel without deadlock.
 * Cancelling clears an entry's active flag and then takes it off the list.
 */
#include <plat/NotificationCenter.h>

#include <algorithm>
#include <atomic>

namespace plat {

struct NotificationCenter::Subscription::Entry {
    std::string name;
    const void* object = nullptr;
    Callback callback;
    // Atomic because post and active() read it without the lock.
    std::atomic<bool> active{true};
};

struct NotificationCenter::Subscription::State {
    mutable std::mutex lock; // guards entries
    std::vector<std::shared_ptr<Entry>> entries;

    void remove(const std::shared_ptr<Entry>& entry) {
        std::lock_guard<std::mutex> guard(lock);
        entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
    }
};

NotificationCenter::Subscription::Subscription(Subscription&& other) noexcept
    : mCenter(std::move(other.mCenter)), mEntry(std::move(other.mEntry)) {}

NotificationCenter::Subscription& NotificationCenter::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // The observer held until now is ended first; otherwise its entry would stay listed with
        // no subscription left to cancel it.
        cancel();
        mCenter = std::move(other.mCenter);
        mEntry = std::move(other.mEntry);
    }
    return *this;
}

void NotificationCenter::Subscription::cancel() {
    if (!mEntry)
        return;
    // Cleared before the removal, so a post that already holds the entry in its snapshot skips it
    // if its turn has not come. A callback already running on another thread is not waited for.
    mEntry->active = false;
    if (std::shared_ptr<State> center = mCenter.lock())
        center->remove(mEntry);
    // This reference outlasts remove, so the callback and what it captured are not destroyed under
    // the centre's lock.
    mEntry.reset();
    mCenter.reset();
}

bool NotificationCenter::Subscription::active() const { return mEntry && mEntry->active; }

NotificationCenter::NotificationCenter() : mState(std::make_shared<Subscription::State>()) {}

NotificationCenter::~NotificationCenter() {
    // Subscriptions that outlive the centre only mark themselves ended.
    std::lock_guard<std::mutex> guard(mState->lock);
    for (auto& entry : mState->entries)
        entry->active = false;
    mState->entries.clear();
}

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: observers held by other static objects may cancel during exit.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

NotificationCenter::Subscription NotificationCenter::addObserver(std::string name, const void* object,
                                                                 Callback callback) {
    Subscription subscription;
    // Without a callback nothing is registered and the subscription returned is inactive.
    if (!callback)
        return subscription;
    auto entry = std::make_shared<Subscription::Entry>();
    entry->name = std::move(name);
    entry->object = object;
    entry->callback = std::move(callback);
    {
        std::lock_guard<std::mutex> guard(mState->lock);
        mState->entries.push_back(entry);
    }
    subscription.mCenter = mState;
    subscription.mEntry = std::move(entry);
    return subscription;
}

void NotificationCenter::post(const std::string& name, const void* object, const Value& userInfo) {
    std::vector<std::shared_ptr<Subscription::Entry>> matching;
    {
        std::lock_guard<std::mutex> guard(mState->lock);
        for (const auto& entry : mState->entries) {
            // An empty name matches every notification and a null object every sender; when both
            // are set, both must match.
            if ((entry->name.empty() || entry->name == name) && (!entry->object || entry->object == object))
                matching.push_back(entry);
        }
    }
    const Notification notification{name, object, userInfo};
    // The snapshot keeps each callback alive while it runs, even if it cancels itself.
    for (const auto& entry : matching) {
        // Checked again for each entry, as an earlier callback may have cancelled a later one.
        // Observers added during this post are not in the snapshot and miss it.
        if (entry->active)
            entry->callback(notification);
    }
}

size_t NotificationCenter::observerCount() const {
    std::lock_guard<std::mutex> guard(mState->lock);
    return mState->entries.size();
}

} // namespace plat
