#include "velmor/powerups/PowerUp.h"

#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/Controller.h"
#include "velmor/car/DrivingScene.h"
#include "velmor/car/RaceView.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/powerups/Log.h"
#include "velmor/powerups/PowerUpEvent.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/powerups/PowerUpState.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/RaceStage.h"
#include "velmor/track/TrackCarDirection.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/IEventListener.h"
#include "zo/log/LogBuffer.h"
#include "zo/Timer.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace velmor {
namespace powerups {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector3;

namespace {

const car::RaceView* Race()
{
    return car::RaceView::GetRaceInProgress();
}

} // namespace

void PowerupUpdate::SetFloat(size_t offset, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    SetUint(offset, bits);
}

float PowerupUpdate::GetFloat(size_t offset) const
{
    const uint32_t bits = GetUint(offset);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void PowerupUpdate::SetUint(size_t offset, uint32_t value)
{
    const size_t at = offset - 4; // the payload follows the activation count
    for (size_t i = 0; i < 4; ++i)
        payload[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t PowerupUpdate::GetUint(size_t offset) const
{
    const size_t at = offset - 4;
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(payload[at + i]) << (8 * i);
    return value;
}

void PowerupUpdate::Encode(uint8_t* bytes) const
{
    const uint32_t count = static_cast<uint32_t>(activationCount);
    for (size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(count >> (8 * i));
    std::memcpy(bytes + 4, payload.data(), payload.size());
}

bool PowerupUpdate::Decode(const uint8_t* bytes, PowerupUpdate& out)
{
    uint32_t count = 0;
    for (size_t i = 0; i < 4; ++i)
        count |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    PowerupUpdate record;
    record.activationCount = static_cast<int32_t>(count);
    if (record.activationCount < 0)
    {
        if (error.enabled)
            error.stream << "power-up record with a negative activation count refused\n";
        return false;
    }
    std::memcpy(record.payload.data(), bytes + 4, record.payload.size());
    out = record;
    return true;
}

PowerUp::PowerUp(PowerUpID id, car::Driver* driver) : m_Driver(driver), m_Id(id) {}

PowerUp::~PowerUp() = default;

car::Driver* PowerUp::GetDriver() const
{
    if (m_Driver)
        return m_Driver;
    if (m_State && m_State->GetManager())
        return m_State->GetManager()->GetOwnerDriver();
    return nullptr;
}

car::RaycastDriver* PowerUp::GetRaycastDriver() const
{
    return dynamic_cast<car::RaycastDriver*>(GetDriver());
}

bool PowerUp::IsOwnerLocal() const
{
    const car::RaceView* race = Race();
    car::Driver* owner = GetDriver();
    return race && owner && race->GetLocalDriver().get() == owner;
}

const korvstl::vector<std::shared_ptr<car::Driver>>& PowerUp::GetAllDrivers()
{
    static const korvstl::vector<std::shared_ptr<car::Driver>> none;
    const car::RaceView* race = Race();
    return race ? race->GetDrivers() : none;
}

car::CarSoundComponent* PowerUp::GetSound(const car::Driver* driver)
{
    if (!driver || !driver->GetVehicleActor())
        return nullptr;
    zo::componentsold::component_ptr<car::CarSoundComponent> sound(
        driver->GetVehicleActor()->GetComponent(car::CarSoundComponent::Type()));
    return sound.get();
}

void PowerUp::PlayOwnerVO(const char16_t* folder, const char16_t* name, uint32_t priority, bool alsoLocal) const
{
    const auto play = [&](const car::Driver* driver) {
        if (car::CarSoundComponent* sound = GetSound(driver))
            sound->PlayVOCareer(zo::String(folder) + name, static_cast<car::CarSoundComponent::VOPriority>(priority));
    };
    const car::Driver* owner = GetDriver();
    play(owner);
    const car::RaceView* race = Race();
    if (alsoLocal && race && race->GetLocalDriver().get() != owner)
        play(race->GetLocalDriver().get());
}

bool PowerUp::Update(const zo::Timestep& step)
{
    if (!m_Active)
    {
        OnUpdateInactive(step);
        return false;
    }
    if (!OnUpdateActive(step))
        return false;
    // A peer's power-up ends only when the peer's record says so.
    if (m_Remote)
        return false;
    Deactivate();
    return true;
}

bool PowerUp::OnUpdateActive(const zo::Timestep&)
{
    return true;
}

void PowerUp::Activate()
{
    if (m_Active)
        OnReactivate();
    ++m_ActivationCount;
    m_Active = true;
    OnActivate();
    const bool local = IsOwnerLocal();
    const ActivatedPowerUpEvent activated(m_Id, local);
    if (zo::IEventListener* hud = GetHUDListener())
        hud->OnEvent(activated);
    if (local)
    {
        if (car::RaceCamera* camera = GetRaceCamera())
            camera->OnEvent(activated);
    }
    PlayActivatedVO();
}

car::RaceCamera* PowerUp::GetRaceCamera()
{
    track::RaceStage* stage = track::RaceStage::GetCurrent();
    const auto scene = stage ? std::dynamic_pointer_cast<car::DrivingScene>(stage->GetTrackScene()) : nullptr;
    return scene ? scene->GetRaceCamera().get() : nullptr;
}

void PowerUp::Deactivate()
{
    if (m_Active)
    {
        m_Active = false;
        OnDeactivate();
        if (IsOwnerLocal())
        {
            if (car::RaceCamera* camera = GetRaceCamera())
                camera->OnEvent(DeactivatedPowerUpEvent(m_Id, true));
        }
    }
    m_ActivationCount = 0;
}

void PowerUp::PrepareUpdate(PowerupUpdate& record) const
{
    record.activationCount = m_ActivationCount;
}

bool PowerUp::ApplyUpdate(const PowerupUpdate& record)
{
    // The peer started it again while it ran here: the new activation counts here too.
    if (m_State && m_State->IsActive() && record.activationCount > m_ActivationCount)
        Activate();
    return true;
}

void PowerUp::Cancel()
{
    for (const std::shared_ptr<car::Driver>& driver : GetAllDrivers())
        if (driver)
            driver->OnCancelPowerUp(m_Id);
    if (m_Active)
        Deactivate();
}

Vector3 PowerUp::GetWorldPosition() const
{
    const car::Driver* owner = GetDriver();
    if (owner && owner->GetTrackPositionComponent())
        return owner->GetTrackPositionComponent()->GetSplinePoint().position;
    return Vector3(0.0f);
}

Vector3 PowerUp::GetWorldFacing() const
{
    const car::Driver* owner = GetDriver();
    if (owner && owner->GetTrackPositionComponent())
        return owner->GetTrackPositionComponent()->GetSplinePoint().tangent;
    return Vector3(0.0f);
}

float PowerUp::GetOpponentDistance(const car::Driver& driver) const
{
    const auto& position = driver.GetTrackPositionComponent();
    return position ? position->GetMainPathDistance() : 0.0f;
}

float PowerUp::GetDistanceToOpponent(const car::Driver& driver) const
{
    const car::Driver* owner = GetDriver();
    if (!owner || !owner->GetTrackPositionComponent())
        return 0.0f;
    const auto& own = owner->GetTrackPositionComponent();
    const float from = GetOpponentDistance(*owner);
    const float to = GetOpponentDistance(driver);
    const track::PathComponent* main = own->GetPath() ? own->GetPath()->GetMainPath() : nullptr;
    float distance = main ? main->GetSignedDistance(from, to) : to - from;
    if (own->GetDirection() == track::TrackCarDirection::Reverse)
        distance = -distance;
    return distance;
}

Matrix4 PowerUp::GetOpponentTransform(const car::Driver& driver) const
{
    const auto& body = driver.GetRigidBodyComponent();
    return body ? body->GetTransform() : Matrix4::identity();
}

bool PowerUp::IsOpponentGoingTheWrongWay(const car::Driver& driver) const
{
    const auto& position = driver.GetTrackPositionComponent();
    return position && position->GetDirection() == track::TrackCarDirection::Reverse;
}

car::Driver* PowerUp::GetClosestOpponent(bool aheadOnly, bool includeTraffic, float* outDistance) const
{
    car::Driver* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    const car::RaceView* race = Race();
    const car::Driver* owner = GetDriver();
    if (race)
    {
        for (const std::shared_ptr<car::Driver>& driver : race->GetDrivers())
        {
            if (!driver || driver.get() == owner || !driver->IsEnabled())
                continue;
            if (driver->IsTraffic() && !includeTraffic)
                continue;
            const auto& controller = driver->GetCurrentController();
            // A car on its autopilot or with its controller switched off is out of play.
            if (controller && (controller == driver->m_AIController && driver->m_DefaultController &&
                               controller != driver->m_DefaultController))
                continue;
            if (controller && !controller->IsActive())
                continue;
            const float d = GetDistanceToOpponent(*driver);
            if (aheadOnly && !(d > 0.0f))
                continue;
            // Cars ahead are preferred to cars behind.
            if ((d >= 0.0f && (bestDistance < 0.0f || d < bestDistance)) ||
                (d < 0.0f && (!best || d > bestDistance)))
            {
                best = driver.get();
                bestDistance = d;
            }
        }
    }
    if (outDistance)
        *outDistance = best ? bestDistance : std::numeric_limits<float>::max();
    return best;
}

car::Driver* PowerUp::GetBestRankedOpponent() const
{
    // No race ranks its drivers yet: the nearest opponent stands in. The owner never counts,
    // so a leading owner is not its own target.
    return GetClosestOpponent(false, true, nullptr);
}

bool PowerUp::CanDespawnObject(const car::Driver* driver, float objectDistance, float margin) const
{
    if (!driver || !driver->GetTrackPositionComponent())
        return true;
    const auto& position = driver->GetTrackPositionComponent();
    const float at = position->GetMainPathDistance();
    const track::PathComponent* main = position->GetPath() ? position->GetPath()->GetMainPath() : nullptr;
    const float d = main ? main->GetSignedDistance(objectDistance, at) : at - objectDistance;
    return IsOpponentGoingTheWrongWay(*driver) ? d < -margin : d > margin;
}

bool PowerUp::CanDespawnObject(const car::Driver* driver, const Vector3& position, float radius) const
{
    if (!driver || !driver->GetRigidBodyComponent())
        return true;
    const Vector3 offset = driver->GetRigidBodyComponent()->GetPosition() - position;
    return Vectormath::Aos::lengthSqr(offset) > radius * radius;
}

} // namespace powerups
} // namespace velmor
