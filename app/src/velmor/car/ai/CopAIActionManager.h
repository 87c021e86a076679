#pragma once

#include "zo/Forward.h"
// Runs a police car's current action every physics step and, when it finishes, picks the next
// at random by weight from the actions that can start. Also the police rubber banding, which
// turns the distance to where the action wants the car into throttle and brake.
//
// Main thread, inside the physics step.

#include <map>
#include <memory>
#include <vector>

namespace velmor {
namespace car {

class CopAIAction;
class InterceptorCopAIController;

class CopAIActionManager
{
public:
    explicit CopAIActionManager(InterceptorCopAIController* controller) : m_Controller(controller) {}

    // An id already present is left unchanged.
    void AddAction(int id, const std::shared_ptr<CopAIAction>& action, float weight);
    // Ids not present are ignored.
    void SetActionWeight(int id, float weight);
    // Clamped to [0, 1] and passed to every action.
    void SetDifficulty(float difficulty);
    void StartAction(int id);
    void Update(const zo::Timestep& step);
    void GoToNextAction();
    // The pick among candidates for a draw r in [0, sum of positive weights]: the first whose
    // weight exceeds what is left of r, else the last. Weights of 0 or less are skipped.
    static size_t PickWeighted(const std::vector<float>& weights, float r);

    bool CalculateLateralOffsetPreTraffic(float& out);
    bool CalculateLateralOffsetPostTraffic(float& out);
    float CalculateRubberBandingOffset();

    InterceptorCopAIController& GetController() const { return *m_Controller; }
    int GetCurrentActionId() const { return m_Current; }
    std::shared_ptr<CopAIAction> GetAction(int id) const;
    float GetDifficulty() const { return m_Difficulty; }

private:
    struct Entry
    {
        std::shared_ptr<CopAIAction> action;
        float weight = 0.0f;
    };
    CopAIAction* Current() const;

    InterceptorCopAIController* m_Controller; // owns this manager
    float m_Difficulty = 0.0f;
    std::map<int, Entry> m_Actions; // iterated in ascending id
    int m_Current = -1;
    std::vector<int> m_CandidateIds;      // scratch
    std::vector<float> m_CandidateWeights; // scratch
};

// Throttle and brake that hold a police car at distance 0 from where its action wants it.
class CopAIRubberBanding
{
public:
    // d: the controller's signed distance plus the action's offset, metres; speeds in m/s.
    // throttle and brake come in at 1 and 0.
    void CalculateInputs(float d, float targetSpeed, bool targetBoosting, float ownSpeed, float& throttle,
                         float& brake) const;

    float m_Zone = 20.0f;              // metres either side of the wanted place
    float m_FarAheadSpeedDrop = 10.0f; // m/s
    float m_AheadSlope = 10.0f;
    float m_FarBehindSpeedGain = 20.0f;
    float m_BehindSlope = 10.0f;
    float m_MaximumThrottle = 2.0f;
};

} // namespace car
} // namespace velmor
