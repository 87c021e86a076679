#include "velmor/powerups/JammerPowerUp.h"

#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/Driver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/powerups/EMPPowerUp.h"
#include "velmor/powerups/PowerUpEvent.h"
#include "velmor/powerups/PowerUpManager.h"
#include "zo/IEventListener.h"
#include "zo/Timer.h"

namespace velmor {
namespace powerups {

void JammerPowerUp::OnActivate()
{
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    car::Driver* user = GetDriver();
    if (!user)
    {
        m_RemainingTime = 0.0f;
        return;
    }
    if (user->GetPowerUpManager())
        user->GetPowerUpManager()->EnablePowerUps();
    if (user->IsAffectedByPowerUp(PowerUpID::EMP))
        user->OnCancelPowerUp(PowerUpID::EMP);
    const event::RaceComponent* race = event::RaceComponent::GetRaceInProgress();
    const car::Driver* player = race ? race->GetLocalDriver().get() : nullptr;
    const Vectormath::Aos::Vector3 at = GetOpponentTransform(*user).getTranslation();
    bool success = false;
    for (const std::shared_ptr<car::Driver>& driver : GetAllDrivers())
    {
        if (!driver || driver.get() == user || !driver->IsEnabled())
            continue;
        const float d2 = Vectormath::Aos::lengthSqr(GetOpponentTransform(*driver).getTranslation() - at);
        if (d2 < t.JammerRadiusSquared)
        {
            const auto& powerUps = driver->GetPowerUpManager();
            const auto* emp = powerUps ? dynamic_cast<const EMPPowerUp*>(powerUps->GetPowerUpUnsafe(PowerUpID::EMP)) : nullptr;
            if (emp && powerUps->IsPowerUpActive(PowerUpID::EMP) && emp->GetTarget() == user)
                user->PostEvent(JammerStoppedEMPEvent());
            driver->OnHitByPowerUp(PowerUpID::Jammer);
            success = success || !driver->IsTraffic();
        }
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
}

bool JammerPowerUp::OnUpdateActive(const zo::Timestep& step)
{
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
    OnDeactivate();
}

} // namespace powerups
} // namespace velmor
