#pragma once
// The jammer (id 2, racers): every other enabled car within 150 m of its user is hit (a hit
// cop loses its power-ups for a while and its running EMP fails), an EMP locked on the user is
// beaten (1074 to the user), and a computer-driven user near the player jams the player's
// minimap (1131, PowerUpDisableMiniMapEvent, to the HUD). It succeeds when it hit a race car
// or jammed the minimap, and then runs for the jammer disable time. Its radar-jam model is not
// drawn here. Main thread, inside the physics step.

#include "velmor/powerups/PowerUp.h"

namespace velmor {
namespace powerups {

class JammerPowerUp : public PowerUp
{
public:
    explicit JammerPowerUp(car::Driver* driver = nullptr) : PowerUp(PowerUpID::Jammer, driver) {}

    void PlayRechargingVO() override { PlayOwnerVO(u"jammer/", u"charging", 2); }
    void PlayChargedVO() override { PlayOwnerVO(u"jammer/", u"charged", 2); }
    void Cancel() override;
    float GetRemainingTime() const { return m_RemainingTime; }

protected:
    bool OnUpdateActive(const zo::Timestep& step) override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    float m_RemainingTime = 0.0f; // seconds
};

} // namespace powerups
} // namespace velmor
