#include "TesselClock.h"

#include <chrono>
#include <mutex>

namespace {

std::mutex s_lock; // guards s_clock
std::function<double()> s_clock;

} // namespace

double TesselClock::now()
{
    {
        std::lock_guard<std::mutex> guard(s_lock);
        if (s_clock)
            return s_clock();
    }
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

void TesselClock::set(std::function<double()> clock)
{
    std::lock_guard<std::mutex> guard(s_lock);
    s_clock = std::move(clock);
}
