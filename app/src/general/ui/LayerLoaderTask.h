#pragma once
// The base of every world loader (an event, the 3D main menu, the showroom, the track
// preview): a task whose Load builds the world's layer on a worker thread behind a loading
// screen, which then swaps itself for GetGameLayer().
//
// A load either completes or fails, and the loading screen learns which: Run calls Load; when
// it returns true the base sets progress 1.0 as its very last action (a loader's own progress
// reports stay below 1), so the screen never takes a layer that is still being built; when it
// returns false (or the loader called Fail) the task is failed with a message, which the
// screen shows before it returns to the front end. The thread holds its own reference to the
// task, so a screen that goes away first cannot pull the task from under a running load.
//
// Load runs on the worker thread; the failure state is read on the main thread under its lock.

#include "zo/Forward.h"
#include "zo/String.h"
#include "zo/Task.h"

#include <memory>
#include <mutex>

namespace general {
namespace ui {

class LayerLoaderTask : public zo::Task
{
public:
    using zo::Task::Task;

    // The thread body: Load, then progress 1.0 or the failure.
    void Run() final;
    // Main thread, once, after progress 1.0; never empty for a completed load.
    virtual std::shared_ptr<zo::Layer> GetGameLayer() const = 0;

    bool HasFailed() const;
    zo::String GetFailureMessage() const;
    // Fails the load with a message for the player (the first message is kept). Any thread.
    void Fail(const zo::String& message);

protected:
    // The loader's work; false when the world cannot be built.
    virtual bool Load() = 0;
    // A fraction of the work done, kept below 1 (which means complete).
    void ReportProgress(float fraction);

private:
    mutable std::mutex m_FailureLock; // guards the two fields below
    bool m_Failed = false;
    zo::String m_FailureMessage;
};

} // namespace ui
} // namespace general
