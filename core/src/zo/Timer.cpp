/*
 * Measures clamped steps between Tick calls on a clock that subclasses supply. Their constructors
 * take the first reading, since the pure virtual GetTime has no override to reach while Timer
 * itself is being constructed.
 */
#include "zo/Timer.h"

#include "zo/Platform.h"

#include <plat/AppHost.h>
#include <plat/FrameClock.h>

#include <cmath>

namespace zo {

int32_t Timer::Tick()
{
    int64_t now = GetTime();
    // Wrapping 32-bit subtraction: done on unsigned values to stay defined.
    int32_t step = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(m_LastTime));
    // For example, low words 0xFFFFFFF0 and then 0x00000010 give a step of 32.
    if (step < m_MinStep)
        step = m_MinStep;
    if (step > m_MaxStep)
        step = m_MaxStep;
    m_Step = step;
    // The raw reading is kept even after clamping, so time cut off by m_MaxStep is dropped, not
    // made up later.
    m_LastTime = now;
    return m_Step;
}

float Timer::GetTimestepSeconds() const
{
    return static_cast<float>(m_Step) / GetUnitsPerSecond();
}

GameTimer::GameTimer() : m_Platform(Platform::GetPlatform())
{
    m_LastTime = GetTime();
}

int64_t GameTimer::GetTime() const
{
    return static_cast<int64_t>(m_Platform->GetTime());
}

FrameTimer::FrameTimer()
{
    m_LastTime = GetTime();
}

int64_t FrameTimer::GetTime() const
{
    if (plat::AppHost* host = plat::AppHost::running())
        return static_cast<int64_t>(std::floor(host->frameClock().now() * 1000.0));
    return static_cast<int64_t>(Platform::GetPlatform()->GetTime());
}

} // namespace zo
