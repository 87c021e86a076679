#pragma once
// The jammer (id 2, racers): every other enabled car within 150 m of its user is hit (a hit
// cop loses its power-ups for a while and its running EMP fails), an EMP locked on the user is
// beaten (1074 to the user), and a computer-driven user near the player jams the player's
// minimap (1131, PowerUpDisableMiniMapEvent, to the HUD). It succeeds when it hit a race car
// or jammed the minimap, and then runs for the jammer disable time. Its radar-jam model plays
// once round the user at every activation and hides at the end of its opening clip. Main
// thread, inside the physics step.

#include "general/rendering/AnimPlayer3D.h"
#include "velmor/powerups/PowerUp.h"

#include <memory>

namespace velmor {
namespace powerups {

class PowerUpModel;

class JammerPowerUp : public PowerUp, public AnimPlayer3D::TriggerListener
{
public:
    static constexpr const char16_t* kModelPath = u"/published/models/cars/fx_radarjam.m3g";

    explicit JammerPowerUp(car::Driver* driver = nullptr);
    ~JammerPowerUp() override;

    void PlayRechargingVO() override { PlayOwnerVO(u"jammer/", u"charging", 2); }
    void PlayChargedVO() override { PlayOwnerVO(u"jammer/", u"charged", 2); }
    void Cancel() override;
    float GetRemainingTime() const { return m_RemainingTime; }
    const PowerUpModel& GetModel() const { return *m_Model; }
    void OnAnimTrigger(const zo::String& trigger, AnimPlayer3D* player) override;

protected:
    bool OnUpdateActive(const zo::Timestep& step) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdateInactive(const zo::Timestep& step) override;

private:
    // Round the user, one step of its clip on.
    void FollowUser(const zo::Timestep& step);

    float m_RemainingTime = 0.0f; // seconds
    std::unique_ptr<PowerUpModel> m_Model;
};

} // namespace powerups
} // namespace velmor
