#pragma once
// The services SDK's work for the main thread: timers (a store's delayed save, the log's size
// guard) and posted work. It goes to the running host's main queue, so delays pass in the
// host's time (virtual time when headless), or to a queue a test sets. Without either there
// is no main run loop: a timer is not armed (the answer is null) and posted work runs at once
// on the calling thread.
//
// Any thread may schedule, post and cancel; the work runs on the main thread.

#include <atomic>
#include <functional>
#include <memory>

namespace plat {
class MainQueue;
}

class TesselMainRunLoop
{
public:
    // A pending timer; cancelling it keeps its work from running.
    class Timer
    {
    public:
        void cancel() { m_cancelled = true; }
        bool cancelled() const { return m_cancelled; }

    private:
        std::atomic<bool> m_cancelled{false};
    };

    // Runs the work after the delay in seconds; null when there is no main run loop.
    static std::shared_ptr<Timer> schedule(double seconds, std::function<void()> work);
    // Runs the work at the main loop's next turn (at once without a main run loop).
    static void post(std::function<void()> work);
    // The queue to use instead of the running host's (null: the host's again).
    static void setQueue(plat::MainQueue* queue);
};
