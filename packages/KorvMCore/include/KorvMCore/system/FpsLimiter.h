#pragma once
// Holds a frame rate for a system whose frames are not paced by the display: at the end of a
// frame it sleeps away what is left of the frame period. Periods are whole milliseconds, so
// a limit reads back as 1000 / (1000 / limit) (60 reads back as 62).
//
// Threads: the thread that drives the frames.

#include <KorvStdC/Time.h>

#include <cstdint>

namespace Korv {
namespace Plarn {

class FpsLimiter
{
public:
    // Starts timing the first frame.
    explicit FpsLimiter(uint32_t limit);

    // 0 turns the limit off.
    void SetFpsLimit(uint32_t limit);
    uint32_t GetFpsLimit() const;
    uint32_t GetFramePeriodMilliseconds() const { return mFramePeriod; }

    void OnEndOfFrame();

private:
    uint32_t mFramePeriod;  // milliseconds; 0 when unlimited
    StdC::Stopwatch mStopwatch;  // milliseconds since the last frame ended
};

} // namespace Plarn
} // namespace Korv
