#include "zo/debug/AllocationMetrics.h"

#include "zo/log/ConsoleListener.h"

namespace zo {
namespace debug {

std::atomic<AllocationMetrics*> AllocationMetrics::s_AllocationMetrics{nullptr};
std::atomic<bool> s_CRTCleanup{false};

AllocationMetrics::~AllocationMetrics()
{
    s_AllocationMetrics = nullptr;
    s_CRTCleanup = true;
}

void AllocationMetrics::Init()
{
    log::ConsoleListener::GetConsoleListener();
    static AllocationMetrics instance;
    s_AllocationMetrics = &instance;
}

AllocationMetrics* AllocationMetrics::GetAllocationMetrics()
{
    AllocationMetrics* metrics = s_AllocationMetrics;
    if (metrics == nullptr && !s_CRTCleanup)
    {
        Init();
        metrics = s_AllocationMetrics;
    }
    return metrics;
}

void AllocationMetrics::Shutdown()
{
    s_AllocationMetrics = nullptr;
    s_CRTCleanup = true;
}

} // namespace debug
} // namespace zo
