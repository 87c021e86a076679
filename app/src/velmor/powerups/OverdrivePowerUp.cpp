#include "velmor/powerups/OverdrivePowerUp.h"

#include "velmor/car/BoostEffectComponents.h"
#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/EngineComponent.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaceCamera.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/powerups/Log.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"
#include "zo/log/LogBuffer.h"

#include <cmath>
#include <vector>

namespace velmor {
namespace powerups {

using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector3;

OverdrivePowerUp::OverdrivePowerUp() : PowerUp(PowerUpID::Overdrive) {}

bool OverdrivePowerUp::IsActive() const
{
    return m_Elapsed > debug::Tweaks::GetInstance()->OverdriveWindUpTime;
}

void OverdrivePowerUp::PlayVO(const char16_t* name, uint32_t priority) const
{
    PlayOwnerVO(u"overdrive/", name, priority);
}

void OverdrivePowerUp::PlayVOForCops(const char16_t* name, uint32_t priority) const
{
    for (const std::shared_ptr<car::Driver>& driver : GetAllDrivers())
    {
        const auto* cop = dynamic_cast<const car::RaycastDriver*>(driver.get());
        if (!cop || !cop->IsPoliceCar() || !cop->IsEnabled() || cop->IsTraffic())
            continue;
        if (car::CarSoundComponent* sound = GetSound(cop))
            sound->PlayVOCareer(zo::String(u"overdrive/") + name, static_cast<car::CarSoundComponent::VOPriority>(priority));
    }
}

void OverdrivePowerUp::PlayActivatedVO()
{
    PlayVO(u"activated", 0);
    PlayVOForCops(u"started", 2);
}

void OverdrivePowerUp::OnActivate()
{
    if (!m_Found)
    {
        m_Found = true;
        const car::Driver* owner = GetDriver();
        if (owner)
        {
            m_Body = owner->GetRigidBodyComponent();
            if (const auto& actor = owner->GetVehicleActor())
            {
                std::vector<zo::componentsold::component_ptr<car::OverdriveComponent>> visuals;
                zo::componentsold::Actor::GetComponentsInChildren<car::OverdriveComponent>(actor, visuals);
                if (!visuals.empty())
                    m_Visual = visuals.front();
            }
        }
        if (const car::RaycastDriver* driver = GetRaycastDriver(); driver && driver->GetCar())
            m_Engine = driver->GetCar()->GetEngine();
    }
    m_Elapsed = 0.0f;
}

void OverdrivePowerUp::SaveMotion()
{
    if (!m_Body)
        return;
    m_SavedVelocity = m_Body->GetLinearVelocity();
    m_SavedBasis = m_Body->GetTransform().getUpper3x3();
}

bool OverdrivePowerUp::OnUpdateActive(const zo::Timestep& step)
{
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    const float dt = static_cast<float>(step.m_Milliseconds) * 0.001f;
    const float windUp = tweaks->OverdriveWindUpTime;
    m_Elapsed += dt;
    if (!m_Remote && m_Elapsed > windUp + tweaks->OverdriveDuration)
        return true;
    if (m_Elapsed <= windUp)
        return false;
    if (m_Elapsed - dt < windUp)
        Trigger();
    if (!m_Body)
        return false;
    const Vector3 velocity = m_Body->GetLinearVelocity();
    const float speed = Vectormath::Aos::length(velocity);
    if (speed > 1.0f && speed < 0.5f * Vectormath::Aos::length(m_SavedVelocity))
    {
        // Whatever stopped the car did not happen: it drives on as before.
        m_Body->SetLinearVelocity(m_SavedVelocity);
        const Vector3 position = m_Body->GetPosition();
        m_Body->SetTransform(Matrix4(m_SavedBasis, position));
    }
    else
    {
        m_SavedBasis = m_Body->GetTransform().getUpper3x3();
        m_SavedVelocity = velocity;
    }
    return false;
}

void OverdrivePowerUp::Trigger()
{
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    car::RaycastDriver* owner = GetRaycastDriver();
    if (car::CarSoundComponent* sound = GetOwnerSound())
        sound->StartOverdriveSound();
    if (owner && owner->GetHealth())
        owner->GetHealth()->m_CollisionDamageEnabled = false;
    SaveMotion();
    if (m_Visual)
        m_Visual->EnableOverdrive();
    if (owner && owner->IsPlayer())
    {
        if (car::RaceCamera* camera = GetRaceCamera())
            camera->ApplyScreenShake(tweaks->CameraShakeOverdriveStrength, tweaks->CameraShakeOverdriveLength);
    }
    if (car::Driver* driver = GetDriver())
        driver->OnCancelPowerUp(PowerUpID::Nitro); // the rules let nitro go now
    if (m_Engine)
    {
        m_SavedSpeedScale = m_Engine->m_SpeedMultiplier;
        m_SavedAccelerationScale = m_Engine->m_AccelerationMultiplier;
        m_Engine->m_SpeedMultiplier = tweaks->OverdriveSpeedScale;
        m_Engine->m_AccelerationMultiplier = tweaks->OverdriveAccelerationScale;
        m_Engine->SetOverdriveActive(true);
    }
}

void OverdrivePowerUp::OnDeactivate()
{
    car::RaycastDriver* owner = GetRaycastDriver();
    if (owner && owner->GetHealth())
        owner->GetHealth()->m_CollisionDamageEnabled = true;
    if (m_Visual)
        m_Visual->DisableOverdrive();
    if (m_Engine)
    {
        if (m_Engine->IsOverdriveActive())
        {
            m_Engine->m_SpeedMultiplier = m_SavedSpeedScale;
            m_Engine->m_AccelerationMultiplier = m_SavedAccelerationScale;
        }
        m_Engine->SetOverdriveActive(false);
    }
    PlayVO(u"succeeded", 1);
    PlayVOForCops(u"ended", 2);
}

void OverdrivePowerUp::Cancel()
{
    if (m_Found)
        PowerUp::Cancel();
}

void OverdrivePowerUp::PrepareUpdate(PowerupUpdate& record) const
{
    PowerUp::PrepareUpdate(record);
    record.SetFloat(4, m_SavedSpeedScale);
    record.SetFloat(8, m_SavedAccelerationScale);
    record.SetFloat(12, m_Elapsed);
}

bool OverdrivePowerUp::ApplyUpdate(const PowerupUpdate& record)
{
    const float speed = record.GetFloat(4), acceleration = record.GetFloat(8), elapsed = record.GetFloat(12);
    if (!std::isfinite(speed) || !std::isfinite(acceleration) || !std::isfinite(elapsed))
    {
        if (error.enabled)
            error.stream << "overdrive record with a value that is not finite dropped\n";
        return false;
    }
    if (m_Remote)
    {
        m_SavedSpeedScale = speed;
        m_SavedAccelerationScale = acceleration;
        m_Elapsed = elapsed;
    }
    return PowerUp::ApplyUpdate(record);
}

} // namespace powerups
} // namespace velmor
