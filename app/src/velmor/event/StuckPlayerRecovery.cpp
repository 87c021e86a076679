#include "velmor/event/StuckPlayerRecovery.h"

namespace velmor {
namespace event {

StuckPlayerRecovery::Action StuckPlayerRecovery::Advance(float seconds, bool stuck)
{
    if (!stuck)
        return Stop();
    m_StuckSeconds += seconds;
    if (m_StuckSeconds >= kPutBackSeconds)
    {
        m_StuckSeconds = 0.0f;
        m_PromptShown = false;
        return Action::PutBack;
    }
    if (m_StuckSeconds >= kPromptSeconds && !m_PromptShown)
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
