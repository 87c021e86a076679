#pragma once
// Nitro (id 3, racers and cops): burns a refilling level and ramps the engine's speed and
// acceleration scales up while it burns. The level is the HUD's fill and the usage rules'
// gate (more than the minimum to start). Main thread, inside the physics step.

#include "velmor/car/CarForward.h"
#include "velmor/powerups/PowerUp.h"
#include "zo/componentsold/ComponentPtr.h"

namespace velmor {
namespace powerups {

class NitroPowerUp : public PowerUp
{
public:
    // Either handle may be empty: a car without an engine burns its level but scales nothing.
    NitroPowerUp(bool isRacer, const zo::componentsold::component_ptr<car::EngineComponent>& engine,
                 const zo::componentsold::component_ptr<car::CarSoundComponent>& sound);

    float GetLevel() const { return m_Level; }
    void SetLevel(float level) { m_Level = level; }
    float GetBurned() const { return m_Burned; }
    void Cancel() override;

protected:
    bool OnUpdateActive(const zo::Timestep& step) override;
    void OnUpdateInactive(const zo::Timestep& step) override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    zo::componentsold::component_ptr<car::EngineComponent> m_Engine;
    zo::componentsold::component_ptr<car::CarSoundComponent> m_Sound;
    float m_SavedAccelerationScale = 1.0f;
    float m_SavedSpeedScale = 1.0f;
    float m_Level = 0.0f;  // 0 to 1
    float m_Burned = 0.0f; // of the level, since the activation
    bool m_IsRacer;
};

} // namespace powerups
} // namespace velmor
