/*
 * Picks the car the test racer keeps near and remembers it, so the driver list is searched only
 * until a target is found.
 */
#include "velmor/car/ai/MultiplayerTestAIController.h"

#include "velmor/car/RaceView.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "zo/componentsold/Actor.h"

namespace velmor {
namespace car {

std::shared_ptr<Driver> MultiplayerTestAIController::GetRubberBandingTarget()
{
    if (m_Target)
        return m_Target;
    const RaceView* race = RaceView::GetRaceInProgress();
    const std::shared_ptr<zo::componentsold::Actor> own = LockVehicle();
    if (!race)
        return {};
    // Drivers that have no vehicle are passed over. There is no break, so a later match replaces
    // an earlier one.
    for (const auto& driver : race->GetDrivers())
        if (auto* raycast = dynamic_cast<RaycastDriver*>(driver.get()))
            if (driver->GetVehicleActor() && driver->GetVehicleActor() != own)
            {
                m_Target = driver;
                m_TargetCar = raycast->GetCar();
            }
    return m_Target;
}

} // namespace car
} // namespace velmor
