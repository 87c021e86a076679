#include "velmor/powerups/EMPPowerUp.h"

#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/Driver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/powerups/Log.h"
#include "velmor/powerups/PowerUpModel.h"
#include "velmor/powerups/PowerUpState.h"
#include "zo/Timer.h"
#include "zo/log/LogBuffer.h"

#include <cmath>

namespace velmor {
namespace powerups {

using Vectormath::Aos::Vector3;

namespace {
// Growth of the strike model per metre between user and target, when the player threw it.
constexpr float kEffectScalePerMetre = 0.025f;
} // namespace

EMPPowerUp::EMPPowerUp(car::Driver* driver)
    : PowerUp(PowerUpID::EMP, driver), m_Model(std::make_unique<PowerUpModel>(kModelPath, this))
{
}

EMPPowerUp::~EMPPowerUp() = default;

void EMPPowerUp::OnActivate()
{
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    if (car::CarSoundComponent* sound = GetOwnerSound())
        sound->StartEMPLockOnSound();
    m_Target = GetClosestOpponent(false, true, nullptr);
    if (m_Target)
        m_Target->OnBecameTargetForPowerUp(PowerUpID::EMP);
    m_LockLost = false;
    m_Ticks = 0;
    m_TickTime = 0;
    m_TickTotal = t.EMPLockOnStages;
    m_TickInterval = m_TickTotal ? t.EMPLockOnTime / m_TickTotal : 0;
}

bool EMPPowerUp::LockHolds() const
{
    const car::Driver* user = GetDriver();
    if (!user || !m_Target)
        return false;
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    const float gap = GetOpponentDistance(*m_Target) - GetOpponentDistance(*user);
    if (gap == 0.0f || std::isnan(gap) || !(std::fabs(gap) < t.EMPLockOnRange))
        return false;
    const Vectormath::Aos::Matrix4 own = GetOpponentTransform(*user);
    const Vector3 forward = -own.getCol2().getXYZ();
    const Vector3 offset = GetOpponentTransform(*m_Target).getTranslation() - own.getTranslation();
    const float length = Vectormath::Aos::length(offset);
    if (!(length > 0.0f))
        return false;
    return Vectormath::Aos::dot(forward, offset / length) > t.EMPLockOnMinAlignment;
}

bool EMPPowerUp::OnUpdateActive(const zo::Timestep& step)
{
    car::Driver* user = GetDriver();
    if (!m_Target || !user)
    {
        if (user)
            user->OnPowerUpFailure(PowerUpID::EMP);
        PlayOwnerVO(u"emp/", u"failed", 2);
        return true;
    }
    m_LockLost = !LockHolds();
    m_TickTime += static_cast<uint32_t>(step.m_Milliseconds > 0 ? step.m_Milliseconds : 0);
    if (m_TickTime > m_TickInterval)
    {
        m_TickTime -= m_TickInterval;
        ++m_Ticks;
    }
    if (m_Ticks < m_TickTotal)
        return false;
    // Only the lock at the last tick decides.
    if (!m_LockLost)
    {
        user->OnPowerUpSuccessful(PowerUpID::EMP);
        if (car::CarSoundComponent* sound = GetOwnerSound())
            sound->StartEMPHitSound();
        PlayOwnerVO(u"emp/", u"succeeded", 0);
        m_Target->OnHitByPowerUp(PowerUpID::EMP);
        m_EffectShown = true;
        m_EffectTime = 0.0f;
        m_Model->Play(u"ACTIVATE");
        m_Model->Place(GetOpponentTransform(*m_Target));
        m_Model->Show(true);
    }
    else
    {
        user->OnPowerUpFailure(PowerUpID::EMP);
        m_Target->OnEvadedPowerUp(PowerUpID::EMP);
        PlayOwnerVO(u"emp/", u"failed", 2);
    }
    return true;
}

void EMPPowerUp::OnUpdateInactive(const zo::Timestep& step)
{
    if (m_EffectShown)
    {
        m_EffectTime += static_cast<float>(step.m_Milliseconds) * 0.001f;
        if (m_EffectTime > debug::Tweaks::GetInstance()->EMPActiveAnimationTime)
        {
            m_EffectShown = false;
            m_Model->Play(u"DEACTIVATE");
            if (car::CarSoundComponent* sound = GetOwnerSound())
                sound->StopEMPHitSound();
        }
    }
    if (!m_Model->IsShown() || !m_Target)
        return;
    const car::Driver* user = GetDriver();
    const Vectormath::Aos::Matrix4 target = GetOpponentTransform(*m_Target);
    float scale = 1.0f;
    if (user && user->IsPlayer())
        scale += Vectormath::Aos::length(target.getTranslation() - GetOpponentTransform(*user).getTranslation()) *
                 kEffectScalePerMetre;
    Vectormath::Aos::Matrix4 placed = target;
    placed.setUpper3x3(target.getUpper3x3() * scale);
    m_Model->Place(placed);
    m_Model->Advance(step.m_Milliseconds);
}

void EMPPowerUp::OnAnimTrigger(const zo::String& trigger, AnimPlayer3D* player)
{
    m_Model->FollowClips(trigger, player);
}

void EMPPowerUp::Cancel()
{
    PowerUp::Cancel();
    m_EffectShown = false;
    m_Model->Show(false);
}

void EMPPowerUp::OnTargetEliminated(car::Driver* driver)
{
    if (!driver || driver != m_Target)
        return;
    if (PowerUpState* state = GetState())
        state->Cancel();
    else
        Cancel();
}

void EMPPowerUp::PrepareUpdate(PowerupUpdate& record) const
{
    PowerUp::PrepareUpdate(record);
    record.SetFloat(4, m_EffectTime);
    record.SetUint(8, m_Ticks);
    record.SetUint(12, m_TickTime);
}

bool EMPPowerUp::ApplyUpdate(const PowerupUpdate& record)
{
    const float effectTime = record.GetFloat(4);
    const uint32_t ticks = record.GetUint(8);
    const uint32_t tickTime = record.GetUint(12);
    const uint32_t total = debug::Tweaks::GetInstance()->EMPLockOnStages;
    if (!std::isfinite(effectTime) || effectTime < 0.0f || ticks > total)
    {
        if (error.enabled)
            error.stream << "EMP record with effect time " << effectTime << " and " << ticks << " ticks dropped\n";
        return false;
    }
    m_EffectTime = effectTime;
    if (m_Ticks < m_TickTotal)
    {
        m_Ticks = ticks;
        m_TickTime = tickTime;
    }
    return PowerUp::ApplyUpdate(record);
}

} // namespace powerups
} // namespace velmor
