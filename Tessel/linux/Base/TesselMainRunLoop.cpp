/*
 * Hands work to the queue set by setQueue or else to the running host's, looked up anew at each
 * call, so a change affects only later work.
 */
#include "TesselMainRunLoop.h"

#include <plat/AppHost.h>
#include <plat/MainQueue.h>

namespace {

std::atomic<plat::MainQueue*> s_queue{nullptr};

plat::MainQueue* currentQueue()
{
    if (plat::MainQueue* queue = s_queue.load())
        return queue;
    plat::AppHost* host = plat::AppHost::running();
    return host ? &host->mainQueue() : nullptr;
}

} // namespace

std::shared_ptr<TesselMainRunLoop::Timer> TesselMainRunLoop::schedule(double seconds, std::function<void()> work)
{
    plat::MainQueue* queue = currentQueue();
    if (!queue)
        return nullptr;
    // Shared with the queued work: dropping the returned handle does not cancel it.
    auto timer = std::make_shared<Timer>();
    const bool queued = queue->after(seconds, [timer, work = std::move(work)] {
        if (!timer->cancelled())
            work();
    });
    return queued ? timer : nullptr;
}

void TesselMainRunLoop::post(std::function<void()> work)
{
    plat::MainQueue* queue = currentQueue();
    // Passed without a move, because a refusing queue leaves the work to be run here.
    if (!queue || !queue->post(work))
        work();
}

void TesselMainRunLoop::setQueue(plat::MainQueue* queue)
{
    s_queue = queue;
}
