#pragma once
// Two rules every AI controller shares: tuning values come in easy and hard pairs blended by
// the opponent's difficulty (0 easy to 1 hard), and physics substeps come in whole
// milliseconds while the AI reasons in seconds.

#include "zo/Timer.h"

namespace velmor {
namespace car {

inline float BlendByDifficulty(float easy, float hard, float difficulty)
{
    return easy + (hard - easy) * difficulty;
}

inline float StepSeconds(const zo::Timestep& step)
{
    return static_cast<float>(step.m_Milliseconds) / 1000.0f;
}

} // namespace car
} // namespace velmor
