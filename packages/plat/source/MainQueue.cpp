/*
 * Carries tasks from any thread to one main thread, which runs them when it calls drain. Posted
 * tasks wait in a list and delayed ones in a map sorted by due time, both guarded by mLock, which
 * is never held while a task runs. A runSync caller on another thread blocks on a Waiter shared
 * with its entry until runEntry or release marks it done. Closing is final: later tasks are
 * refused and waiting ones are dropped.
 */
#include <plat/MainQueue.h>

#include <chrono>
#include <cmath>
#include <condition_variable>

namespace plat {

// A runSync caller's wait: done once the task ran or the queue closed without running it.
struct MainQueue::Waiter {
    std::mutex lock;
    std::condition_variable doneSignal;
    bool done = false;
    bool ran = false;
};

namespace {

// A steady clock, so changing the system's time neither hurries nor holds up delayed tasks.
double queueSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

MainQueue::MainQueue() : MainQueue(TimeSource{}) {}

MainQueue::MainQueue(TimeSource now) : mNow(std::move(now)), mMainThread(std::this_thread::get_id()) {
    if (!mNow) {
        // The default time starts at 0 when the queue is built.
        const double origin = queueSeconds();
        mNow = [origin] { return queueSeconds() - origin; };
    }
}

MainQueue::~MainQueue() { close(); }

void MainQueue::release(std::vector<Entry>& dropped) {
    for (Entry& entry : dropped) {
        if (!entry.waiter)
            continue;
        std::lock_guard<std::mutex> guard(entry.waiter->lock);
        // Leaves ran false, which is how runSync tells a dropped task from one that ran.
        entry.waiter->done = true;
        entry.waiter->doneSignal.notify_all();
    }
}

void MainQueue::bindToCurrentThread() {
    std::lock_guard<std::mutex> guard(mLock);
    mMainThread = std::this_thread::get_id();
}

bool MainQueue::isMainThread() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mMainThread == std::this_thread::get_id();
}

double MainQueue::now() const { return mNow(); }

bool MainQueue::enqueue(Entry entry) {
    std::lock_guard<std::mutex> guard(mLock);
    if (mClosed)
        return false;
    mPosted.push_back(std::move(entry));
    return true;
}

bool MainQueue::post(Task task) {
    if (!task)
        return false;
    return enqueue(Entry{std::move(task), nullptr});
}

bool MainQueue::runSync(Task task) {
    if (!task)
        return false;
    // Waiting here would never end, since only this thread can drain; the task runs at once, ahead
    // of those already posted.
    if (isMainThread()) {
        if (isClosed())
            return false;
        task();
        return true;
    }
    auto waiter = std::make_shared<Waiter>();
    if (!enqueue(Entry{std::move(task), waiter}))
        return false;
    std::unique_lock<std::mutex> wait(waiter->lock);
    waiter->doneSignal.wait(wait, [&] { return waiter->done; });
    return waiter->ran;
}

bool MainQueue::after(double seconds, Task task) {
    if (!task)
        return false;
    if (!std::isfinite(seconds) || seconds < 0.0)
        seconds = 0.0;
    const double due = mNow() + seconds;
    std::lock_guard<std::mutex> guard(mLock);
    if (mClosed)
        return false;
    // The running number keeps keys unique and equal due times in order of arrival: two tasks due
    // at 10.5 get (10.5, 0) and (10.5, 1).
    mDelayed.emplace(std::make_pair(due, mNextOrder++), std::move(task));
    return true;
}

void MainQueue::runEntry(Entry& entry) {
    entry.task();
    if (entry.waiter) {
        std::lock_guard<std::mutex> guard(entry.waiter->lock);
        entry.waiter->ran = true;
        entry.waiter->done = true;
        entry.waiter->doneSignal.notify_all();
    }
}

size_t MainQueue::drain() {
    if (!isMainThread())
        return 0;
    std::vector<Entry> posted;
    std::vector<Task> due;
    const double now = mNow();
    {
        std::lock_guard<std::mutex> guard(mLock);
        // Taking the whole list means that a task posted by a running task waits for the next
        // drain, so tasks that repost themselves cannot keep this one going forever.
        posted.swap(mPosted);
        auto end = mDelayed.begin();
        // The map is sorted by due time, so the first entry still in the future ends the search.
        while (end != mDelayed.end() && end->first.first <= now) {
            due.push_back(std::move(end->second));
            ++end;
        }
        mDelayed.erase(mDelayed.begin(), end);
    }
    for (Entry& entry : posted)
        runEntry(entry);
    for (Task& task : due)
        task();
    return posted.size() + due.size();
}

void MainQueue::close() {
    std::vector<Entry> dropped;
    std::map<std::pair<double, uint64_t>, Task> droppedDelayed;
    {
        std::lock_guard<std::mutex> guard(mLock);
        mClosed = true;
        dropped.swap(mPosted);
        droppedDelayed.swap(mDelayed);
    }
    // The tasks die outside the lock: what they hold may want the queue on its way out.
    release(dropped);
}

bool MainQueue::isClosed() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mClosed;
}

size_t MainQueue::pending() const {
    // Tasks a running drain has already taken are not counted.
    std::lock_guard<std::mutex> guard(mLock);
    return mPosted.size() + mDelayed.size();
}

} // namespace plat
