#pragma once
// The nitro flames at the exhausts ("NitroMeshArray": {"path"} of animated meshes) and, for
// the car the player drives, a streak drawn at the camera. The effect models play "ACTIVATE",
// then the looping "ACTIVE" while nitro burns, then "DEACTIVATE"; the triggers "EndActivate",
// "EndLoop" and "EndDeactivate" at the ends of those channels move each player on. Whether
// anything shows is a separate switch (EnableEffect), applied every update. The engine calls
// EnableEffect, EnableNitro and DisableNitro. Unresolved flame paths are left out.

#include "general/components/UpdateComponent.h"
#include "general/rendering/AnimPlayer3D.h"
#include "zo/componentsold/ComponentPtr.h"

#include <memory>
#include <vector>

class Model;

namespace velmor {
namespace rendering {
class AnimatedMeshComponent;
}
namespace car {

class CameraSpaceEffect;

class NitroComponent : public general::components::UpdateComponent, public AnimPlayer3D::TriggerListener
{
public:
    // SetAnim flags: restart without cross-fade, and the same forced to loop.
    static constexpr int kRestartSnap = AnimPlayer3D::kRestart | AnimPlayer3D::kSnap;
    static constexpr int kRestartSnapLoop = kRestartSnap | AnimPlayer3D::kForceLoop;

    NitroComponent();
    ~NitroComponent() override;

    ZO_COMPONENT(NitroComponent);
    void OnActorEnabled() override {}
    // Hides the flames; the component keeps being updated while its actor is disabled.
    void OnActorDisabled() override;
    int32_t GetDeserializePriority() const override { return 5; }
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;
    void Update(const zo::Timestep& step) override;

    // Whether the flames may show at all (a hidden car shows none).
    virtual void EnableEffect(bool show) { m_ShowEffect = show; }
    virtual void EnableNitro();
    virtual void DisableNitro() { m_NitroOn = false; }
    void ShowEffect(bool show);
    void OnAnimTrigger(const zo::String& trigger, AnimPlayer3D* player) override;

    // The streak drawn at the camera for the car the player drives (bumper and bonnet views).
    void CreateCameraSpaceEffect();
    bool HasCameraSpaceEffect() const { return m_CameraSpaceEffect != nullptr; }
    const std::shared_ptr<CameraSpaceEffect>& GetCameraSpaceEffect() const { return m_CameraSpaceEffect; }
    // The flame mesh at index, or an empty handle.
    zo::componentsold::component_ptr<rendering::AnimatedMeshComponent> GetEmitter(unsigned index) const;
    size_t GetEmitterCount() const { return m_NitroMeshes.size(); }

    bool IsEffectEnabled() const { return m_ShowEffect; }
    bool IsNitroOn() const { return m_NitroOn; }

private:
    bool m_NitroOn = false;
    std::vector<zo::componentsold::component_ptr<rendering::AnimatedMeshComponent>> m_NitroMeshes;
    std::shared_ptr<CameraSpaceEffect> m_CameraSpaceEffect;
    bool m_ShowEffect = false;
};

} // namespace car
} // namespace velmor
