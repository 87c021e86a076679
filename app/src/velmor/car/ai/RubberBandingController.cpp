/*
 * Converts a signed target distance into a throttle change and a mood value. SetDifficulty fills
 * the band limits, and both factor methods go through BandPosition, so they agree on where the
 * gate ends and how far into a band the distance lies.
 */
#include "velmor/car/ai/RubberBandingController.h"

#include "velmor/car/ai/AITuning.h"
#include "velmor/debug/Tweaks.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace car {

// Starts on the easy values so the bands are usable before a difficulty is set.
RubberBandingController::RubberBandingController()
{
    SetDifficulty(0.0f);
}

void RubberBandingController::SetDifficulty(float d)
{
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    m_Difficulty = d;
    m_RelaxSpeedMin = BlendByDifficulty(t.AIRubberbandingEasyRelaxSpeedMin, t.AIRubberbandingHardRelaxSpeedMin, d);
    m_RelaxSpeedMax = BlendByDifficulty(t.AIRubberbandingEasyRelaxSpeedMax, t.AIRubberbandingHardRelaxSpeedMax, d);
    m_RelaxDistanceMin = BlendByDifficulty(t.AIRubberbandingEasyRelaxDistMin, t.AIRubberbandingHardRelaxDistMin, d);
    m_RelaxDistanceMax = BlendByDifficulty(t.AIRubberbandingEasyRelaxDistMax, t.AIRubberbandingHardRelaxDistMax, d);
    m_PanicSpeedMin = BlendByDifficulty(t.AIRubberbandingEasyPanicSpeedMin, t.AIRubberbandingHardPanicSpeedMin, d);
    m_PanicSpeedMax = BlendByDifficulty(t.AIRubberbandingEasyPanicSpeedMax, t.AIRubberbandingHardPanicSpeedMax, d);
    m_PanicDistanceMin = BlendByDifficulty(t.AIRubberbandingEasyPanicDistMin, t.AIRubberbandingHardPanicDistMin, d);
    m_PanicDistanceMax = BlendByDifficulty(t.AIRubberbandingEasyPanicDistMax, t.AIRubberbandingHardPanicDistMax, d);
}

bool RubberBandingController::BandPosition(float x, float& u) const
{
    const float a = std::fabs(x);
    if ((x >= 0.0f && a < m_PanicDistanceMin) || (x <= 0.0f && a < m_RelaxDistanceMin))
        return false;
    const float lo = x > 0.0f ? m_PanicDistanceMin : m_RelaxDistanceMin;
    const float hi = x > 0.0f ? m_PanicDistanceMax : m_RelaxDistanceMax;
    // The far limit must lie above the near one, as their difference is the divisor. With a panic
    // band from 20 to 120 m, 70 gives 0.5 and 200 is held at 1.
    u = std::clamp((a - lo) / (hi - lo), 0.0f, 1.0f);
    return true;
}

float RubberBandingController::GetSpeedFactor(float x) const
{
    float u = 0.0f;
    if (!BandPosition(x, u))
        return 0.0f;
    // Leaving the gate jumps straight to the minimum, whereas the mood grows from 0. With speeds
    // 0.1 and 0.3, u = 0.5 gives 0.2.
    if (x > 0.0f)
        return m_PanicSpeedMin + u * (m_PanicSpeedMax - m_PanicSpeedMin);
    return -(m_RelaxSpeedMin + u * (m_RelaxSpeedMax - m_RelaxSpeedMin));
}

float RubberBandingController::GetMoodFactor(float x) const
{
    float u = 0.0f;
    if (!BandPosition(x, u))
        return 0.0f;
    return x > 0.0f ? -u : u;
}

} // namespace car
} // namespace velmor
