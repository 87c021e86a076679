#pragma once
// Overdrive (id 0, racers): after a one-second wind-up it runs for five seconds with stronger
// engine scales, no ordinary damage and its visual and sound on; whenever the car loses more
// than half its speed it gets its last good velocity and heading back (it drives through what
// stopped it, roadblocks included). It switches a running nitro off and tells the police.
// For the rest of the game it counts as active only after the wind-up. Main thread, inside
// the physics step.

#include "velmor/car/CarForward.h"
#include "velmor/powerups/PowerUp.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/String.h"

#include <Vectormath/Aos.h>

namespace velmor {
namespace car {
class OverdriveComponent;
} // namespace car
namespace powerups {

class OverdrivePowerUp : public PowerUp
{
public:
    OverdrivePowerUp();

    // Past the wind-up.
    bool IsActive() const;
    float GetElapsed() const { return m_Elapsed; }

    void PrepareUpdate(PowerupUpdate& record) const override;
    // Payload floats must be finite; a remote overdrive takes them, a local one ignores them.
    bool ApplyUpdate(const PowerupUpdate& record) override;
    void PlayRechargingVO() override { PlayVO(u"charging", 2); }
    void PlayChargedVO() override { PlayVO(u"charged", 2); }
    void PlayActivatedVO() override;
    // Only once it has run at least once.
    void Cancel() override;

protected:
    bool OnUpdateActive(const zo::Timestep& step) override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void Trigger();
    void SaveMotion();
    // "overdrive/" + name on the owner's car, and on every police car of the race.
    void PlayVO(const char16_t* name, uint32_t priority) const;
    void PlayVOForCops(const char16_t* name, uint32_t priority) const;

    float m_Elapsed = 0.0f; // seconds since the activation
    Vectormath::Aos::Vector3 m_SavedVelocity{0.0f};
    Vectormath::Aos::Matrix3 m_SavedBasis = Vectormath::Aos::Matrix3::identity();
    zo::componentsold::component_ptr<physics::RigidBodyComponent> m_Body;
    zo::componentsold::component_ptr<car::OverdriveComponent> m_Visual;
    zo::componentsold::component_ptr<car::EngineComponent> m_Engine;
    bool m_Found = false; // the components were looked up (first activation)
    float m_SavedSpeedScale = 1.0f;
    float m_SavedAccelerationScale = 1.0f;
};

} // namespace powerups
} // namespace velmor
