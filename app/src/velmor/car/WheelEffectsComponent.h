#pragma once
// A wheel's smoke: drives the particle systems under a car's "wheelsmoke" actor. Smoke comes
// when the wheel slides sideways beyond a slip angle, when it spins under throttle with little
// drive, at a launch, and off road in proportion to the tyre's speed, tinted by the ground
// (dust for gravel, dirt and grass, a pale colour for sand); colour changes blend over 250 ms.
// Added in code by the race's car set-up; never loaded from a record.

#include "general/components/UpdateComponent.h"
#include "velmor/car/CarForward.h"
#include "velmor/physics/GroundMaterial.h"
#include "zo/Color.h"
#include "zo/componentsold/ComponentPtr.h"

#include <vector>

namespace velmor {
namespace rendering {
class ParticleSystemComponent;
}
namespace car {

class RaycastWheelComponent;

class WheelEffectsComponent : public general::components::UpdateComponent
{
public:
    static constexpr uint32_t ROAD_SMOKE_COLOR = 0xFFFFFFFFu; // red in the lowest byte
    static constexpr uint32_t DIRT_SMOKE_COLOR = 0xFF5B779Bu;
    static constexpr uint32_t SAND_SMOKE_COLOR = 0xFFC6EBFFu;

    WheelEffectsComponent();
    ~WheelEffectsComponent() override;

    ZO_COMPONENT(WheelEffectsComponent);
    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;
    void Update(const zo::Timestep& step) override;
    void UpdateParticleSystemComponents(const zo::Timestep& step);

    // The smoke amount 0..1 and the colour (as the table above) of a wheel of a car.
    struct Smoke
    {
        float rate = 0.0f;
        uint32_t colour = ROAD_SMOKE_COLOR;
    };
    static Smoke ComputeSmoke(const RaycastWheelComponent& wheel, const RaycastCarComponent& car, float throttle);
    static uint32_t GroundSmokeColour(physics::GroundMaterial material);

    // The blended colour of this frame (red in the lowest byte).
    uint32_t GetCurrentColour() const;
    const std::vector<zo::componentsold::component_ptr<rendering::ParticleSystemComponent>>& GetSystems() const
    {
        return m_Systems;
    }

private:
    zo::componentsold::component_ptr<RaycastCarComponent> m_Car;
    zo::componentsold::component_ptr<RaycastWheelComponent> m_Wheel;
    zo::componentsold::component_ptr<VehicleInputStateComponent> m_Inputs;
    std::vector<zo::componentsold::component_ptr<rendering::ParticleSystemComponent>> m_Systems;
    uint32_t m_StartColour = ROAD_SMOKE_COLOR;
    uint32_t m_TargetColour = ROAD_SMOKE_COLOR;
    int32_t m_Elapsed = 0;
    int32_t m_Duration = 0;
};

} // namespace car
} // namespace velmor
