#pragma once
// A run of arrivals in a row that disagree with this device's clock (a time stamp beyond the
// tolerance, a car record too late for the race clock). It becomes a lasting disagreement only
// once it is long both in number and in this device's time: what a device reads at once after
// a stall (its socket's backlog) is one moment however many datagrams it holds, and is taken
// as late, not as a failure. An arrival that agrees ends the run.
//
// Header only; main thread.

#include <cstdint>

namespace multiplayer {

class OutOfStepRun
{
public:
    // At least `count` in a row, the first at least `spanMs` before the latest.
    OutOfStepRun(int count, int spanMs) : m_Count(count), m_SpanMs(spanMs) {}

    // One more out of step at `now` (ms); true when the run has become a lasting disagreement.
    // The run then starts again.
    bool Add(uint64_t now)
    {
        if (m_Length++ == 0)
            m_Since = now;
        if (m_Length < m_Count || now - m_Since < static_cast<uint64_t>(m_SpanMs))
            return false;
        Reset();
        return true;
    }
    void Reset() { m_Length = 0; }
    int Length() const { return m_Length; }

private:
    int m_Count;
    int m_SpanMs;
    int m_Length = 0;
    uint64_t m_Since = 0; // when the run began
};

} // namespace multiplayer
