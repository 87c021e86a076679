#include "velmor/powerups/NitroPowerUp.h"

#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/EngineComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/powerups/PowerUpState.h"
#include "zo/Timer.h"

#include <algorithm>

namespace velmor {
namespace powerups {

namespace {

// The full ramp is reached once this share of a full tank has burned (3 s at the defaults).
constexpr float kRampShare = 0.75f;

struct NitroTuning
{
    float refill, burn, initialSpeed, initialAcceleration, finalSpeed, finalAcceleration;
};

NitroTuning Tuning(bool racer)
{
    const debug::Tweaks* t = debug::Tweaks::GetInstance();
    if (racer)
        return {t->NitroChargeTimeRacer,        t->NitroDischargeTimeRacer,   t->NitroInitialSpeedScaleRacer,
                t->NitroInitialAccelerationScaleRacer, t->NitroFinalSpeedScaleRacer, t->NitroFinalAccelerationScaleRacer};
    return {t->NitroChargeTimeCop,        t->NitroDischargeTimeCop,   t->NitroInitialSpeedScaleCop,
            t->NitroInitialAccelerationScaleCop, t->NitroFinalSpeedScaleCop, t->NitroFinalAccelerationScaleCop};
}

} // namespace

NitroPowerUp::NitroPowerUp(bool isRacer, const zo::componentsold::component_ptr<car::EngineComponent>& engine,
                           const zo::componentsold::component_ptr<car::CarSoundComponent>& sound)
    : PowerUp(PowerUpID::Nitro), m_Engine(engine), m_Sound(sound), m_IsRacer(isRacer)
{
}

void NitroPowerUp::OnUpdateInactive(const zo::Timestep& step)
{
    // It refills whenever it does not burn, even while disabled, but not in the tutorial's hold.
    if (m_Level >= 1.0f || (GetState() && GetState()->GetMode() == PowerUpState::DisabledForTutorial))
        return;
    const float dt = static_cast<float>(step.m_Milliseconds) * 0.001f;
    m_Level = std::min(1.0f, m_Level + dt / Tuning(m_IsRacer).refill);
}

void NitroPowerUp::OnActivate()
{
    if (m_Engine)
    {
        const NitroTuning tuning = Tuning(m_IsRacer);
        m_SavedAccelerationScale = m_Engine->m_AccelerationMultiplier;
        m_SavedSpeedScale = m_Engine->m_SpeedMultiplier;
        m_Engine->SetNitroActive(true);
        m_Engine->m_SpeedMultiplier = tuning.initialSpeed;
        m_Engine->m_AccelerationMultiplier = tuning.initialAcceleration;
    }
    if (m_Sound)
        m_Sound->StartNitroSound();
    m_Burned = 0.0f;
}

bool NitroPowerUp::OnUpdateActive(const zo::Timestep& step)
{
    const NitroTuning tuning = Tuning(m_IsRacer);
    const float burn = static_cast<float>(step.m_Milliseconds) * 0.001f / tuning.burn;
    m_Level -= burn;
    m_Burned += burn;
    // A car without an engine burns its level and scales nothing.
    if (m_Engine)
    {
        const float ramp = std::clamp(m_Burned / kRampShare, 0.0f, 1.0f);
        m_Engine->m_SpeedMultiplier = tuning.initialSpeed + ramp * (tuning.finalSpeed - tuning.initialSpeed);
        m_Engine->m_AccelerationMultiplier =
            tuning.initialAcceleration + ramp * (tuning.finalAcceleration - tuning.initialAcceleration);
    }
    if (m_Level < 0.0f)
    {
        m_Level = 0.0f;
        return true;
    }
    return false;
}

void NitroPowerUp::OnDeactivate()
{
    if (m_Engine)
    {
        m_Engine->SetNitroActive(false);
        m_Engine->m_SpeedMultiplier = m_SavedSpeedScale;
        m_Engine->m_AccelerationMultiplier = m_SavedAccelerationScale;
    }
    if (m_Sound)
        m_Sound->StopNitroSound();
}

void NitroPowerUp::Cancel()
{
    PowerUp::Cancel();
    m_Level = 0.0f;
}

} // namespace powerups
} // namespace velmor
