#pragma once
// Drives an AI police car that chases one racer. A racer AI whose throttle and brake come
// from the police rubber banding, whose lateral offset is set by the running police action
// (pursue, bash, spike strip, roadblock, EMP, block) and which fires nitro when its target is
// ahead. The chase modes make it with the track direction and give it its target.
//
// Main thread, inside the physics step.

#include "velmor/car/ai/AICarController.h"
#include "velmor/car/ai/CopAIActionManager.h"

namespace velmor {
namespace car {

class InterceptorCopAIController : public AICarController
{
public:
    // The action ids, which also index the weights.
    enum ActionId
    {
        Pursue = 0,
        Bash = 1,
        SpikeStrip = 2,
        Roadblock = 3,
        EMP = 4,
        Block = 5,
    };

    InterceptorCopAIController(const std::shared_ptr<traffic::TrafficManager>& trafficManager, int trackDirection);
    ~InterceptorCopAIController() override;

    void SetTarget(const std::shared_ptr<RaycastDriver>& driver) override { m_Target = driver; }
    const std::shared_ptr<RaycastDriver>& GetTarget() const { return m_Target; }
    void SetDifficulty(float difficulty) override;

    // Along the path to the rubber-banding target, positive when the police car is ahead.
    float CalculateSignedDistanceToTarget();
    float GetSignedDistanceToTarget() const { return m_SignedDistanceToTarget; }
    // A lateral offset that takes the police car past its target toward the wanted signed
    // distance side; false (out untouched) when no passing move applies.
    bool CalculatePassingLateralOffset(float& out, float side) const;
    // The same from its parts: the signed distance s, the target's and the police car's
    // lateral offsets t and c, and the track's limits at the police car.
    static bool PassingLateralOffset(float s, float side, float t, float c, float trackLeft, float trackRight,
                                     float& out);
    void SetActionWeights(float difficulty);

    // The target's and the police car's lateral offsets, and the steering target, metres.
    float GetTargetLateralOffset() const;
    float GetOwnLateralOffset() const;
    float& TargetOffset();

    CopAIActionManager& GetActionManager() { return m_ActionManager; }
    const CopAIRubberBanding& GetCopRubberBanding() const { return m_CopRubberBanding; }

protected:
    void OnUpdate(const zo::Timestep& step) override;
    void OnSetVehicle() override;
    bool OnCarCollision(const zo::Event&) override { return true; }
    void OnUpdateRubberBanding(const zo::Timestep& step) override;
    bool ShouldUseNitro() override;
    void OnUsePowerup() override {}
    void OnUpdateEventLogicPreTraffic(const zo::Timestep& step) override;
    void OnUpdateEventLogicPostTraffic(const zo::Timestep& step) override;

private:
    std::shared_ptr<RaycastDriver> m_Target;
    float m_SignedDistanceToTarget = 0.0f; // metres, recomputed each step
    CopAIActionManager m_ActionManager;
    CopAIRubberBanding m_CopRubberBanding;
};

} // namespace car
} // namespace velmor
