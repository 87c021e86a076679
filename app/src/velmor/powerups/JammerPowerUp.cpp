/*
 * Does its work in one burst: OnActivate frees the user from an EMP, hits the drivers around and
 * decides success on the spot. The active phase after that is only a countdown in m_RemainingTime,
 * which a failed jam sets to zero so that it ends almost at once. The model follows the user in
 * both the active and inactive updates until its clip reports its end.
 */
#include "velmor/powerups/JammerPowerUp.h"

#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/Driver.h"
#include "velmor/car/RaceView.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/powerups/EMPPowerUp.h"
#include "velmor/powerups/PowerUpEvent.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/powerups/PowerUpModel.h"
#include "zo/IEventListener.h"
#include "zo/Timer.h"

namespace velmor {
namespace powerups {

JammerPowerUp::JammerPowerUp(car::Driver* driver)
    : PowerUp(PowerUpID::Jammer, driver), m_Model(std::make_unique<PowerUpModel>(kModelPath, this))
{
}

JammerPowerUp::~JammerPowerUp() = default;

void JammerPowerUp::OnActivate()
{
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    car::Driver* user = GetDriver();
    if (!user)
    {
        // With zero left, the first update that advances time ends the active phase.
        m_RemainingTime = 0.0f;
        return;
    }
    // The user's own recovery comes before the scan and does not depend on anyone being in reach.
    if (user->GetPowerUpManager())
        user->GetPowerUpManager()->EnablePowerUps();
    if (user->IsAffectedByPowerUp(PowerUpID::EMP))
        user->OnCancelPowerUp(PowerUpID::EMP);
    const car::RaceView* race = car::RaceView::GetRaceInProgress();
    const car::Driver* player = race ? race->GetLocalDriver().get() : nullptr;
    const Vectormath::Aos::Vector3 at = GetOpponentTransform(*user).getTranslation();
    bool success = false;
    for (const std::shared_ptr<car::Driver>& driver : GetAllDrivers())
    {
        if (!driver || driver.get() == user || !driver->IsEnabled())
            continue;
        const float d2 = Vectormath::Aos::lengthSqr(GetOpponentTransform(*driver).getTranslation() - at);
        // Both sides are squared, which saves a root: a radius of 30 m has to be tuned as 900.
        if (d2 < t.JammerRadiusSquared)
        {
            const auto* powerUps = PowerUpManager::Of(driver->GetPowerUpManager());
            const auto* emp = powerUps ? dynamic_cast<const EMPPowerUp*>(powerUps->GetPowerUpUnsafe(PowerUpID::EMP)) : nullptr;
            // Asked before the hit below, which may change the state of that driver's power-ups.
            // Only an active EMP aimed at this user is reported.
            if (emp && powerUps->IsPowerUpActive(PowerUpID::EMP) && emp->GetTarget() == user)
                user->PostEvent(JammerStoppedEMPEvent());
            driver->OnHitByPowerUp(PowerUpID::Jammer);
            // Traffic is hit as well, but hitting nothing else still counts as a failure.
            success = success || !driver->IsTraffic();
        }
        // A separate radius from the hit, so the local player can lose the minimap without being
        // hit, and that alone makes a success. A player who is the user was skipped above and
        // keeps the map.
        if (d2 < t.JammerMinimapRadiusSquared && driver.get() == player)
        {
            if (zo::IEventListener* hud = GetHUDListener())
                hud->OnEvent(PowerUpDisableMiniMapEvent(PowerUpID::Jammer, user->IsPlayer()));
            success = true;
        }
    }
    if (car::CarSoundComponent* sound = GetOwnerSound())
        sound->StartJammerSound();
    if (success)
    {
        user->OnPowerUpSuccessful(PowerUpID::Jammer);
        m_RemainingTime = t.PowerUpsJammerDisableTime;
        PlayOwnerVO(u"jammer/", u"activated", 0);
    }
    else
    {
        user->OnPowerUpFailure(PowerUpID::Jammer);
        m_RemainingTime = 0.0f;
        PlayOwnerVO(u"jammer/", u"failed", 2);
    }
    // The clip plays after a failure too, and the model is placed before it is shown so that it
    // does not appear at an old position.
    m_Model->Play(u"ACTIVATE");
    m_Model->Place(GetOpponentTransform(*user));
    m_Model->Show(true);
}

// Called from both updates because the clip may outlast the active phase, above all after a
// failure. Without a user the clip still advances, but the model stays put.
void JammerPowerUp::FollowUser(const zo::Timestep& step)
{
    if (!m_Model->IsShown())
        return;
    if (const car::Driver* user = GetDriver())
        m_Model->Place(GetOpponentTransform(*user));
    m_Model->Advance(step.m_Milliseconds);
}

void JammerPowerUp::OnUpdateInactive(const zo::Timestep& step)
{
    FollowUser(step);
}

void JammerPowerUp::OnAnimTrigger(const zo::String& trigger, AnimPlayer3D* player)
{
    // The ownership test ignores the same trigger coming from another player's clip.
    if (trigger == zo::String(u"EndActivate") && m_Model->Owns(player))
        m_Model->Show(false);
}

bool JammerPowerUp::OnUpdateActive(const zo::Timestep& step)
{
    FollowUser(step);
    m_RemainingTime -= static_cast<float>(step.m_Milliseconds) * 0.001f;
    return m_RemainingTime < 0.0f;
}

void JammerPowerUp::OnDeactivate()
{
    if (car::CarSoundComponent* sound = GetOwnerSound())
        sound->StopJammerSound();
    PlayOwnerVO(u"jammer/", u"succeeded", 1);
}

void JammerPowerUp::Cancel()
{
    PowerUp::Cancel();
    // Called directly so that the jammer sound stops on a cancel as well; the model is then hidden
    // without waiting for EndActivate.
    OnDeactivate();
    m_Model->Show(false);
}

} // namespace powerups
} // namespace velmor
