#pragma once
// The overdrive glow (around the car, at its two brake lights and, for the player's car, at the
// camera) and the gear-change flares at the exhausts. Both are built in code by the race's car
// set-up on a child actor of the car; their effect models play "ACTIVATE", "ACTIVE" and
// "DEACTIVATE" and attach to the race layer's effect world the first frame they show.
//
// A car with fewer than two brake lights gets no glow slot for the missing ones; a car whose
// nitro has fewer than two flames gets no flare for the missing ones.

#include "general/components/UpdateComponent.h"
#include "general/rendering/AnimPlayer3D.h"
#include "velmor/car/CarForward.h"
#include "zo/componentsold/ComponentPtr.h"

#include <array>
#include <memory>

class Model;

namespace zo::componentsold::transforms {
class TransformComponent;
}

namespace velmor {
namespace car {

class CameraSpaceEffect;

class NitroComponent;

class OverdriveComponent : public general::components::UpdateComponent, public AnimPlayer3D::TriggerListener
{
public:
    OverdriveComponent(const std::shared_ptr<zo::componentsold::Actor>& car, bool withCameraEffect);
    ~OverdriveComponent() override;

    ZO_COMPONENT(OverdriveComponent);
    void Update(const zo::Timestep& step) override;
    void OnAnimTrigger(const zo::String& trigger, AnimPlayer3D* player) override;

    void EnableOverdrive();
    void DisableOverdrive();

    const std::shared_ptr<Model>& GetModel(size_t slot) const { return m_Models[slot]; }
    // Over slot 3; empty without the camera effect.
    const std::shared_ptr<CameraSpaceEffect>& GetCameraSpaceEffect() const { return m_CameraSpaceEffect; }

private:
    std::array<std::shared_ptr<Model>, 4> m_Models;
    std::shared_ptr<CameraSpaceEffect> m_CameraSpaceEffect;
    std::array<zo::componentsold::transforms::TransformComponent*, 3> m_FollowTransforms{};
};

class GearChangeFlareComponent : public general::components::UpdateComponent, public AnimPlayer3D::TriggerListener
{
public:
    GearChangeFlareComponent(const zo::componentsold::component_ptr<RaycastCarComponent>& car,
                             const zo::componentsold::component_ptr<NitroComponent>& nitro);
    ~GearChangeFlareComponent() override;

    ZO_COMPONENT(GearChangeFlareComponent);
    void Update(const zo::Timestep& step) override;
    void OnAnimTrigger(const zo::String& trigger, AnimPlayer3D* player) override;

    const std::shared_ptr<Model>& GetFlare(size_t index) const { return m_Flares[index]; }

private:
    std::array<std::shared_ptr<Model>, 2> m_Flares;
    std::array<zo::componentsold::transforms::TransformComponent*, 2> m_FollowTransforms{};
    zo::componentsold::component_ptr<EngineComponent> m_Engine;
};

} // namespace car
} // namespace velmor
