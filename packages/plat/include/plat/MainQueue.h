#pragma once
// Work handed to the main thread: the frame loop drains it once a heartbeat. Any thread may
// post; the main thread runs. Delays are measured on the host's clock, so under the headless
// back end they pass in virtual time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace plat {

class MainQueue {
public:
    using Task = std::function<void()>;
    // Seconds on the host's clock; never decreasing.
    using TimeSource = std::function<double()>;

    // Bound to the constructing thread, timed by the monotonic clock.
    MainQueue();
    // Bound to the constructing thread, timed by the given clock.
    explicit MainQueue(TimeSource now);
    ~MainQueue();
    MainQueue(const MainQueue&) = delete;
    MainQueue& operator=(const MainQueue&) = delete;

    // The calling thread becomes the main thread (the host's loop thread).
    void bindToCurrentThread();
    bool isMainThread() const;
    double now() const;

    // Runs the task at the next drain. False (task dropped) once the queue is closed.
    bool post(Task task);
    // Runs the task on the main thread and returns after it ran: at once when called there,
    // else at the next drain while the caller waits. False when the queue closed before the
    // task could run. A thread the main thread waits for must not call it.
    bool runSync(Task task);
    // Runs the task at the first drain at or after now() + seconds; tasks due together run
    // in the order they were given. A negative or non-finite delay counts as 0.
    bool after(double seconds, Task task);

    // Main thread: runs the tasks posted before the call, then the delayed tasks now due, in
    // due order. Tasks queued while it runs wait for the next drain. Returns how many ran;
    // 0 from any other thread.
    size_t drain();
    // Refuses every later task and drops the waiting ones, posted and delayed: once the
    // program has shut down nothing may run against it. Threads waiting in runSync are
    // released with false.
    void close();
    bool isClosed() const;
    // Tasks waiting: posted plus delayed.
    size_t pending() const;

private:
    struct Waiter;
    struct Entry {
        Task task;
        std::shared_ptr<Waiter> waiter; // set for runSync
    };

    bool enqueue(Entry entry);
    static void runEntry(Entry& entry);
    static void release(std::vector<Entry>& dropped);

    TimeSource mNow;
    std::thread::id mMainThread;

    mutable std::mutex mLock; // guards everything below
    std::vector<Entry> mPosted;
    // Delayed tasks by (due time, order given).
    std::map<std::pair<double, uint64_t>, Task> mDelayed;
    uint64_t mNextOrder = 0;
    bool mClosed = false;
};

} // namespace plat
