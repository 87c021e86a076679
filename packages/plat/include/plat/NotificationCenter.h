#pragma once
// The process's notification centre: named notifications, each with an optional sender and
// user information, delivered synchronously to every matching observer before post()
// returns, on the posting thread.
//
// Observers hold their subscription: it ends when the subscription is cancelled or
// destroyed, so an observer that dies with its owner can never be called again. Delivery is
// re-entrant: an observer may post, subscribe and cancel (itself or others) while it runs;
// an observer cancelled during a delivery gets nothing more, and one added during a
// delivery hears only later posts.
//
// Threads: any thread may post, subscribe and cancel; the centre's lock is never held while
// an observer runs.

#include <plat/Value.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

struct Notification {
    std::string name;
    const void* object = nullptr; // the sender, compared by address only
    Value userInfo;               // absent when the poster gave none
};

class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    class Subscription {
    public:
        Subscription() = default;
        ~Subscription() { cancel(); }
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;

        // Ends the subscription; nothing more reaches its callback after this returns on the
        // calling thread. Harmless when already ended.
        void cancel();
        bool active() const;

    private:
        friend class NotificationCenter;
        struct Entry;
        struct State;
        std::weak_ptr<State> mCenter;
        std::shared_ptr<Entry> mEntry;
    };

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process-wide centre (the platform's default centre).
    static NotificationCenter& defaultCenter();

    // Observes the name (empty: every name) from the sender (null: any sender).
    [[nodiscard]] Subscription addObserver(std::string name, const void* object, Callback callback);
    void post(const std::string& name, const void* object = nullptr, const Value& userInfo = {});

    size_t observerCount() const;

private:
    std::shared_ptr<Subscription::State> mState;
};

} // namespace plat
