#pragma once
// The game's start-up loading on a worker thread while the start-up splash plays: the save
// game, options and strings, then the device's layout data and the loading pack (progress
// 0.1), then the component types, descriptions, game UI layer, progression and achievements
// (progress 1.0). Work that must not run on a worker (the screen factory's layout data, the
// debug-menu registration) is handed to the main thread through the task's render hand-off,
// which the splash's draw serves.
//
// A start-up that cannot go on (no game description) fails: progress stays below 1.0 and
// HasFailed answers true; the error names the file.

#include "zo/Task.h"

#include <atomic>

namespace velmor {
namespace layers {

class StartupLoaderTask : public zo::Task
{
public:
    static constexpr float ProgressLoadingLayout = 0.1f;
    static constexpr float ProgressComplete = 1.0f;
    static constexpr float kPeriodSeconds = zo::Task::kFramePeriodSeconds;

    StartupLoaderTask() : zo::Task(kPeriodSeconds) {}

    void Run() override;
    bool HasFailed() const { return m_Failed.load(); }

private:
    std::atomic<bool> m_Failed{false};
};

} // namespace layers
} // namespace velmor
