/*
 * Keeps the police actions by id, runs one at a time and turns a distance error into pedal inputs.
 * Update steps the current action; when it finishes, it is acknowledged, the actions that can
 * start are gathered, and one is drawn by weight and started. With nothing running, Update does
 * not pick by itself, so a first action has to be started through StartAction or GoToNextAction.
 * The offset queries go to the current action and fall back to false or 0 without one.
 */
#include "velmor/car/ai/CopAIActionManager.h"

#include "KorvStdC/Random.h"
#include "velmor/car/ai/AICarController.h"
#include "velmor/car/ai/CopAIAction.h"
#include "velmor/debug/Tweaks.h"
#include "zo/Timer.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace car {

void CopAIActionManager::AddAction(int id, const std::shared_ptr<CopAIAction>& action, float weight)
{
    // A second action under a used id is ignored and the first one stays.
    if (!action || m_Actions.count(id))
        return;
    m_Actions[id] = {action, weight};
    action->OnAddedToManager(this);
    // A late addition gets the difficulty already set, after its back pointer is in place.
    action->OnSetDifficulty(m_Difficulty);
}

void CopAIActionManager::SetActionWeight(int id, float weight)
{
    // An unknown id is ignored. A new weight counts from the next pick and leaves the running
    // action alone.
    const auto found = m_Actions.find(id);
    if (found != m_Actions.end())
        found->second.weight = weight;
}

void CopAIActionManager::SetDifficulty(float difficulty)
{
    m_Difficulty = std::clamp(difficulty, 0.0f, 1.0f);
    for (auto& [id, entry] : m_Actions)
        entry.action->OnSetDifficulty(m_Difficulty);
}

std::shared_ptr<CopAIAction> CopAIActionManager::GetAction(int id) const
{
    const auto found = m_Actions.find(id);
    return found == m_Actions.end() ? std::shared_ptr<CopAIAction>() : found->second.action;
}

CopAIAction* CopAIActionManager::Current() const
{
    const auto found = m_Actions.find(m_Current);
    return found == m_Actions.end() ? nullptr : found->second.action.get();
}

void CopAIActionManager::StartAction(int id)
{
    // Starting the id that is already running cancels it and starts it afresh. An unknown id
    // cancels the current action and leaves none running.
    if (CopAIAction* current = Current())
        current->Cancel();
    m_Current = id;
    if (CopAIAction* next = Current())
        next->Start();
}

void CopAIActionManager::Update(const zo::Timestep& step)
{
    CopAIAction* current = Current();
    if (!current)
        return;
    current->Update(step);
    if (current->GetState() == CopAIAction::Finished)
    {
        current->AcknowledgeFinished();
        // Cleared before the next pick, so StartAction does not cancel an action that has just
        // been acknowledged.
        m_Current = -1;
        GoToNextAction();
    }
}

size_t CopAIActionManager::PickWeighted(const std::vector<float>& weights, float r)
{
    // A draw at (or, by rounding, past) the sum falls to the last candidate that can be picked:
    // a candidate of weight 0 never is.
    size_t lastPositive = weights.size() - 1;
    // With weights 2, 0, 3 and r = 2.5, the first leaves 0.5, the second is skipped and the third
    // is picked. The list must not be empty, since the fallback index is its size minus one.
    for (size_t i = 0; i < weights.size(); ++i)
    {
        if (weights[i] <= 0.0f)
            continue;
        if (r < weights[i])
            return i;
        r -= weights[i];
        lastPositive = i;
    }
    return lastPositive;
}

void CopAIActionManager::GoToNextAction()
{
    // Both lists are filled in step, so one index serves for the id and its weight.
    m_CandidateIds.clear();
    m_CandidateWeights.clear();
    for (auto& [id, entry] : m_Actions)
        if (entry.action->CanStart())
        {
            m_CandidateIds.push_back(id);
            m_CandidateWeights.push_back(entry.weight);
        }
    if (m_CandidateIds.empty())
        return;
    size_t pick = 0;
    // A lone candidate is taken without a random draw, even if its weight is 0.
    if (m_CandidateIds.size() > 1)
    {
        float sum = 0.0f;
        // Negative weights are left out here just as PickWeighted skips them, so the sum matches
        // what it can hand out.
        for (float w : m_CandidateWeights)
            if (w > 0.0f)
                sum += w;
        Korv::StdC::RandomLinearCongruential& random = GetRandomFast();
        if (sum > 0.0f)
            pick = PickWeighted(m_CandidateWeights,
                                std::clamp(static_cast<float>(random.RandomDoubleUniform()) * sum, 0.0f, sum));
        else
            // Kept as the game always chose: no positive weight means every candidate is as
            // likely as any other.
            pick = random.RandomUint32Uniform(static_cast<uint32_t>(m_CandidateIds.size()));
    }
    StartAction(m_CandidateIds[pick]);
}

bool CopAIActionManager::CalculateLateralOffsetPreTraffic(float& out)
{
    CopAIAction* current = Current();
    return current && current->CalculateLateralOffsetPreTraffic(out);
}

bool CopAIActionManager::CalculateLateralOffsetPostTraffic(float& out)
{
    CopAIAction* current = Current();
    return current && current->CalculateLateralOffsetPostTraffic(out);
}

float CopAIActionManager::CalculateRubberBandingOffset()
{
    CopAIAction* current = Current();
    return current ? current->CalculateRubberBandingOffset() : 0.0f;
}

void CopAIRubberBanding::CalculateInputs(float d, float targetSpeed, bool targetBoosting, float ownSpeed,
                                         float& throttle, float& brake) const
{
    // The part of the throttle above 1. A boosting target scales only this part, so the ordinary
    // full throttle of 1 is untouched.
    float top = m_MaximumThrottle - 1.0f;
    if (targetBoosting)
        top *= debug::Tweaks::GetInstance()->AICopRubberBandingBoostingScale;
    float wanted = 0.0f;
    float slope = 0.0f; // 0: no slope, full pedal
    // The strict comparison also keeps a zone of 0 from dividing by zero. Outside the zone the
    // slope stays 0, and beyond 300 m ahead the wanted speed is 0.
    if (std::fabs(d) < m_Zone)
    {
        const float q = std::fabs(d) / m_Zone;
        if (d >= 0.0f)
        {
            // The drop grows with the distance: for a target speed of 50, a drop of 10 and d at
            // half the zone, the wanted speed is 45.
            wanted = targetSpeed - q * m_FarAheadSpeedDrop;
            slope = m_AheadSlope;
        }
        else
        {
            wanted = targetSpeed + q * m_FarAheadSpeedDrop;
            slope = m_BehindSlope;
        }
    }
    else if (d > 0.0f)
        wanted = d > 300.0f ? 0.0f : targetSpeed - m_FarAheadSpeedDrop;
    else
        wanted = targetSpeed + m_FarBehindSpeedGain;

    if (wanted >= ownSpeed)
    {
        // With wanted 50, own speed 48 and slope 5, g is 0.4; a top of 0.5 then gives a throttle
        // of 1.2. Matching speeds inside the zone still give 1.
        const float g = slope == 0.0f ? 1.0f : std::clamp((wanted - ownSpeed) / slope, 0.0f, 1.0f);
        throttle = 1.0f + top * g;
        brake = 0.0f;
    }
    else
    {
        throttle = 0.0f;
        // The brake grows with the excess speed and is full once that reaches the slope. Only one
        // pedal is ever set above 0.
        brake = slope == 0.0f ? 1.0f : std::clamp((ownSpeed - wanted) / slope, 0.0f, 1.0f);
    }
}

} // namespace car
} // namespace velmor
