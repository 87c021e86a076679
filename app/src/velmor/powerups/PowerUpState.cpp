#include "velmor/powerups/PowerUpState.h"

#include "KorvStdC/Random.h"
#include "velmor/debug/Cheats.h"
#include "velmor/multiplayer/RaycastCarUpdate.h"
#include "velmor/powerups/Log.h"
#include "velmor/powerups/NitroPowerUp.h"
#include "velmor/powerups/OverdrivePowerUp.h"
#include "zo/Timer.h"
#include "zo/log/LogBuffer.h"

namespace velmor {
namespace powerups {

namespace {

bool InstantRecharge()
{
    const debug::Cheats* cheats = debug::Cheats::GetInstance();
    return cheats && cheats->PowerUpsInstantRecharge;
}

} // namespace

PowerUpState::PowerUpState(const std::shared_ptr<PowerUp>& powerUp, float activeDuration, float minRechargeTime,
                           float maxRechargeTime)
    : m_ActiveDuration(activeDuration), m_MinRechargeTime(minRechargeTime), m_MaxRechargeTime(maxRechargeTime),
      m_Timer(InstantRecharge() ? 0.0f : maxRechargeTime), m_RechargeTime(maxRechargeTime), m_PowerUp(powerUp)
{
    m_PowerUp->SetState(this);
}

PowerUpState::~PowerUpState()
{
    if (m_PowerUp->GetState() == this)
        m_PowerUp->SetState(nullptr);
}

void PowerUpState::DrawRechargeTime()
{
    // A fresh generator per draw, seeded with the clock seed: a fixed seed override repeats
    // every draw of a run.
    Korv::StdC::RandomLinearCongruential random(Korv::StdC::RandomLinearCongruential::kSeedFromClock);
    const double u = random.RandomDoubleUniform();
    const double time = m_MinRechargeTime + u * (static_cast<double>(m_MaxRechargeTime) - m_MinRechargeTime);
    m_Timer = static_cast<float>(time);
    m_RechargeTime = m_Timer;
}

bool PowerUpState::IsActive() const
{
    if (m_Mode != Active)
        return false;
    if (GetType() == PowerUpID::Overdrive)
    {
        const auto* overdrive = dynamic_cast<const OverdrivePowerUp*>(m_PowerUp.get());
        return !overdrive || overdrive->IsActive();
    }
    return true;
}

bool PowerUpState::Activate()
{
    if (m_Mode == Disabled || m_ChargeState != Ready)
        return false;
    m_PowerUp->Activate();
    m_Mode = Active;
    m_ChargeState = Discharging;
    m_Timer = m_ActiveDuration;
    return true;
}

bool PowerUpState::Deactivate()
{
    if (m_Mode != Active)
        return false;
    m_PowerUp->Deactivate();
    m_Mode = Enabled;
    return true;
}

void PowerUpState::Enable()
{
    if (m_Mode == Disabled || m_Mode == DisabledForTutorial)
        m_Mode = Enabled;
}

void PowerUpState::Disable(float seconds)
{
    if (m_Mode == Active)
        return;
    m_DisableTimer = seconds;
    m_Mode = Disabled;
}

void PowerUpState::DisableForTutorial()
{
    if (m_Mode != Active)
        m_Mode = DisabledForTutorial;
}

void PowerUpState::Cancel()
{
    m_Mode = Enabled;
    m_DisableTimer = 10000.0f;
    m_ChargeState = Charging;
    DrawRechargeTime();
    m_PowerUp->Cancel();
}

void PowerUpState::Update(const zo::Timestep& step)
{
    const float dt = static_cast<float>(step.m_Milliseconds) * 0.001f;
    if (m_ChargeState != Ready && m_Mode != DisabledForTutorial)
    {
        m_Timer -= dt;
        if (m_Timer < 0.0f)
        {
            if (m_ChargeState == Charging || InstantRecharge())
            {
                m_ChargeState = Ready;
                m_PowerUp->PlayChargedVO();
            }
            else
            {
                m_ChargeState = Charging;
                DrawRechargeTime();
                m_PowerUp->PlayRechargingVO();
            }
        }
    }
    if (m_Mode == Disabled)
    {
        m_DisableTimer -= dt;
        if (m_DisableTimer < 0.0f)
            m_Mode = Enabled;
        return; // a disabled power-up does not run
    }
    if (m_PowerUp->Update(step))
    {
        m_PowerUp->Deactivate(); // only resets the activation count
        m_Mode = Enabled;
    }
}

float PowerUpState::GetDisplayLevel() const
{
    if (GetType() == PowerUpID::Nitro)
    {
        const auto* nitro = dynamic_cast<const NitroPowerUp*>(m_PowerUp.get());
        return nitro ? nitro->GetLevel() : 0.0f;
    }
    switch (m_ChargeState)
    {
    case Discharging:
        return m_ActiveDuration > 0.0f ? 1.0f - m_Timer / m_ActiveDuration : 0.0f;
    case Charging:
        return m_RechargeTime > 0.0f ? m_Timer / m_RechargeTime : 0.0f;
    default:
        return 0.0f;
    }
}

void PowerUpState::AddChargeSeconds(float seconds)
{
    if (m_ChargeState == Charging && m_Mode != DisabledForTutorial)
        m_Timer -= seconds;
}

void PowerUpState::SetChargeTimes(float minRechargeTime, float maxRechargeTime)
{
    if (minRechargeTime == 0.0f && maxRechargeTime == 0.0f)
    {
        minRechargeTime = 5.0f;
        maxRechargeTime = 10.0f;
    }
    m_MinRechargeTime = minRechargeTime;
    m_MaxRechargeTime = maxRechargeTime;
    m_Timer = maxRechargeTime;
}

void PowerUpState::PrepareUpdate(multiplayer::PowerupStateUpdate& record) const
{
    record.state = m_Mode;
    PowerupUpdate update;
    m_PowerUp->PrepareUpdate(update);
    update.Encode(record.data.data());
}

bool PowerUpState::ApplyUpdate(const multiplayer::PowerupStateUpdate& record)
{
    if (record.state < Disabled || record.state > Active)
    {
        if (error.enabled)
            error.stream << "power-up slot record with mode " << record.state << " dropped\n";
        return false;
    }
    PowerupUpdate update;
    if (!PowerupUpdate::Decode(record.data.data(), update) || !m_PowerUp->ApplyUpdate(update))
        return false;
    const auto mode = static_cast<PowerUpMode>(record.state);
    if (mode != m_Mode)
    {
        if (m_Mode == Active)
            m_PowerUp->Deactivate();
        else if (mode == Active)
            m_PowerUp->Activate();
    }
    m_Mode = mode;
    m_ChargeState = Ready;
    return true;
}

void PowerUpState::OnKeepGraphicAfterDeactivated()
{
    if (m_Mode == Active)
        m_PowerUp->OnKeepGraphicAfterDeactivated();
}

} // namespace powerups
} // namespace velmor
