#include "velmor/car/CutsceneCarController.h"

#include "velmor/car/VehicleInputStateComponent.h"

namespace velmor {
namespace car {

void CutsceneCarController::Reset()
{
    // Reverse and the yaw factor are left as they are.
    if (!m_Inputs)
        return;
    m_Inputs->SetInput(VehicleInputStateComponent::SteeringAngle, 0.0f);
    m_Inputs->SetInput(VehicleInputStateComponent::Brake, 0.0f);
    m_Inputs->SetInput(VehicleInputStateComponent::Handbrake, 0.0f);
    m_Inputs->SetInput(VehicleInputStateComponent::Throttle, 1.0f);
}

} // namespace car
} // namespace velmor
