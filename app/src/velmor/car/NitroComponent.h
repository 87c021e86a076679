#pragma once
// The car's nitro flames. So far only what the engine calls when nitro starts and stops and
// when the car is shown or hidden; the flames themselves come with the car's visuals.

#include "zo/componentsold/Component.h"

#include <memory>

class Model;

namespace velmor {
namespace car {

class NitroComponent : public zo::componentsold::Component
{
public:
    NitroComponent();
    ~NitroComponent() override;

    static const zo::componentsold::ComponentType& Type();
    static zo::componentsold::component_ptr<zo::componentsold::Component> Create();
    const zo::componentsold::ComponentType& GetType() const override;

    // Whether the flames may show at all (a hidden car shows none).
    virtual void EnableEffect(bool show) { m_EffectEnabled = show; }
    virtual void EnableNitro() { m_NitroOn = true; }
    virtual void DisableNitro() { m_NitroOn = false; }
    // The streak drawn at the camera for the car the player drives (bumper and bonnet views).
    void CreateCameraSpaceEffect();
    bool HasCameraSpaceEffect() const { return m_CameraSpaceEffect != nullptr; }
    bool IsEffectEnabled() const { return m_EffectEnabled; }
    bool IsNitroOn() const { return m_NitroOn; }

private:
    bool m_EffectEnabled = false;
    bool m_NitroOn = false;
    std::shared_ptr<Model> m_CameraSpaceEffect;
};

} // namespace car
} // namespace velmor
