#pragma once
// The EMP (id 6, cops): locks on to the closest opponent and, after four ticks of 750 ms,
// decides: a target within 75 m along the track and inside the user's forward cone is hit (its
// power-ups shut down and its car is disturbed); otherwise it has evaded (1126). Only the lock
// at the last tick counts. A racer's jammer beats it. A hit plays the strike model on the
// target (opening clip, looping clip for the effect's time, closing clip, then hidden), scaled
// up with the distance when the player threw it so that it stays visible. While it locks on, a
// display faces the race camera: a frame walking from the user towards the target in as many
// steps as there are ticks, a frame on the target and a bar between, green while the lock
// holds and red while it does not. A computer-driven user locks on over a shorter range
// ("PowerUps/AI EMP Range"). Main thread, inside the physics step.

#include "general/rendering/AnimPlayer3D.h"
#include "velmor/powerups/PowerUp.h"

#include <memory>

namespace velmor {
namespace powerups {

class PowerUpMesh;
class PowerUpModel;

class EMPPowerUp : public PowerUp, public AnimPlayer3D::TriggerListener
{
public:
    static constexpr const char16_t* kModelPath = u"/published/models/cars/fx_emp.m3g";
    static constexpr const char16_t* kFrameImage = u"fx/texture_hud_emp_frame.m3g";
    // The lock-on display: vertices 0-3 the walking frame, 4-7 the target's frame, 8-11 the bar.
    static constexpr int kLockOnVertices = 12;

    explicit EMPPowerUp(car::Driver* driver = nullptr);
    ~EMPPowerUp() override;

    void PrepareUpdate(PowerupUpdate& record) const override;
    // The effect time must be finite and not negative, the ticks at most the tick total and
    // the tick time below the tick interval.
    bool ApplyUpdate(const PowerupUpdate& record) override;
    void PlayChargedVO() override { PlayOwnerVO(u"emp/", u"charged", 2); }
    void PlayActivatedVO() override { PlayOwnerVO(u"emp/", u"activated", 1); }
    void Cancel() override;
    // A target gone from the race sends the EMP back to charging.
    void OnTargetEliminated(car::Driver* driver) override;

    car::Driver* GetTarget() const { return m_Target; }
    bool IsLockLost() const { return m_LockLost; }
    uint32_t GetTicks() const { return m_Ticks; }
    bool IsEffectShown() const { return m_EffectShown; }
    const PowerUpModel& GetModel() const { return *m_Model; }
    void OnAnimTrigger(const zo::String& trigger, AnimPlayer3D* player) override;
    // Whether the lock holds on the target now: within the range along the track (not level)
    // and inside the user's forward cone.
    bool LockHolds() const;
    // The range along the track within which the lock holds: the tuning's, unless a computer
    // driver's range was set.
    float GetLockRange() const;
    void SetAIRange(float metres) { m_AIRange = metres; }
    const PowerUpMesh& GetLockOnMesh() const { return *m_LockOn; }

protected:
    bool OnUpdateActive(const zo::Timestep& step) override;
    void OnUpdateInactive(const zo::Timestep& step) override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void UpdateLockOnMeshColours();
    void UpdateLockOnMeshVertices();

    car::Driver* m_Target = nullptr; // not owned; a race driver
    float m_EffectTime = 0.0f;       // seconds in the effect's active part
    uint32_t m_Ticks = 0;
    uint32_t m_TickTotal = 4;
    uint32_t m_TickTime = 0;     // ms gathered towards the next tick
    uint32_t m_TickInterval = 0; // ms
    bool m_LockLost = false;
    bool m_EffectShown = false;
    float m_AIRange = -1.0f; // metres; negative: the tuning's range
    std::unique_ptr<PowerUpModel> m_Model;
    std::unique_ptr<PowerUpMesh> m_LockOn;
};

} // namespace powerups
} // namespace velmor
