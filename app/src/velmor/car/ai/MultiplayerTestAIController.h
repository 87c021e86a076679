#pragma once
// A debugging stand-in for the local player in a two-device race: a racer AI that keeps near
// the other car instead of the local player (the race component makes it when the multiplayer
// settings ask for it). Main thread, inside the physics step.

#include "velmor/car/ai/AICarController.h"

namespace velmor {
namespace car {

class MultiplayerTestAIController : public AICarController
{
public:
    explicit MultiplayerTestAIController(const std::shared_ptr<traffic::TrafficManager>& trafficManager)
        : AICarController(trafficManager, 0, true)
    {
    }

protected:
    // On first use, the last raycast driver of the race whose car is not this one; kept for
    // the rest of the race (tried again while there is none).
    std::shared_ptr<Driver> GetRubberBandingTarget() override;

private:
    std::shared_ptr<Driver> m_Target;
    zo::componentsold::component_ptr<RaycastCarComponent> m_TargetCar;
};

} // namespace car
} // namespace velmor
