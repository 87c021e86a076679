#include "velmor/event/StuckPlayerRecovery.h"

namespace velmor {
namespace event {

StuckPlayerRecovery::Action StuckPlayerRecovery::Advance(float seconds, bool pushing, float x, float z, float speed,
                                                     bool boxed)
{
    if (!pushing)
        return Stop();
    const float dx = x - m_StandX, dz = z - m_StandZ;
    const bool away = dx * dx + dz * dz > kStandingRadius * kStandingRadius;
    if (away && speed < kCreepSpeed)
    {
        // Creeping on: where it stands moves with it, and the count goes on.
        m_StandX = x;
        m_StandZ = z;
    }
    else if (m_StuckSeconds == 0.0f || away)
    {
        // Moving (or only now pushing): the spell of standing starts here.
        const Action action = Stop();
        m_StandX = x;
        m_StandZ = z;
        m_StuckSeconds = seconds;
        return action;
    }
    m_StuckSeconds += seconds;
    const float promptAt = boxed ? kBoxedPromptSeconds : kPromptSeconds;
    if (m_StuckSeconds >= promptAt + (kPutBackSeconds - kPromptSeconds))
    {
        m_StuckSeconds = 0.0f;
        m_PromptShown = false;
        return Action::PutBack;
    }
    if (m_StuckSeconds >= promptAt && !m_PromptShown)
    {
        m_PromptShown = true;
        return Action::ShowPrompt;
    }
    return Action::None;
}

StuckPlayerRecovery::Action StuckPlayerRecovery::Stop()
{
    m_StuckSeconds = 0.0f;
    if (!m_PromptShown)
        return Action::None;
    m_PromptShown = false;
    return Action::HidePrompt;
}

} // namespace event
} // namespace velmor
