/*
 * Keeps the roadblocks placed in a scene and the oil slicks, roadblocks and spike strips that
 * drivers have in play. Loading components register their actors here, switched off, and a trigger
 * picks a record by track distance, raises its actor and lists the power-up with its driver.
 * Distances along the track are worked out lazily, behind a flag that Clear sets again. Collisions
 * of the raised bodies come back as events and are passed to the power-up whose record owns the
 * body that was hit. A power-up refers to its record by index, so the records and the lists of
 * power-ups have to be emptied together.
 */
#include "velmor/objects/SpecialObjectManager.h"

#include "general/components/EventsComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/physics/CollisionEvent.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/track/Log.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/RaceStage.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "velmor/track/TrackRaceView.h"
#include "velmor/track/TrackScene.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/ResettableComponent.h"
#include "zo/KorvSTL.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Handles.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>

namespace velmor {
namespace track {

using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;

namespace {

// Once for the whole process: a bad roadblock index repeats with every trigger of a race.
bool s_BadRecordReported = false;

// A driver who is already listed with a power-up keeps that entry: the new power-up is not
// recorded, yet the result is still true. The list holds plain pointers and does not own the
// power-ups, so each has to be taken out with End before it is destroyed.
template <class T>
bool Start(korvstl::vector<SpecialObjectManager::DriverPowerUpRecord<T>>& list, T* powerUp, car::Driver* driver)
{
    for (const auto& entry : list)
        if (entry.driver == driver)
        {
            if (entry.powerUp)
                return true;
            break;
        }
    list.push_back({driver, powerUp});
    return true;
}

// Removes by moving the last entry into the gap, so the order is not kept: ending A in [A, B, C]
// leaves [C, B]. An index held from before the call may then name another power-up. False means
// the power-up was not listed, as when its driver already had one.
template <class T>
bool End(korvstl::vector<SpecialObjectManager::DriverPowerUpRecord<T>>& list, T* powerUp)
{
    for (auto& entry : list)
        if (entry.powerUp == powerUp)
        {
            entry = list.back();
            list.pop_back();
            // Leaves at once, because pop_back has invalidated the end the loop is running
            // towards.
            return true;
        }
    return false;
}

// An index past the end gives null and a log line, so callers must test the result.
template <class T>
T* At(const korvstl::vector<SpecialObjectManager::DriverPowerUpRecord<T>>& list, uint32_t i, const char* kind)
{
    if (i < list.size())
        return list[i].powerUp;
    if (error.enabled)
        error.stream << "special objects: " << kind << " " << i << " asked of " << list.size() << "\n";
    return nullptr;
}

} // namespace

ZO_COMPONENT_TYPE(SpecialObjectComponent, Component, {.loads = true});

void SpecialObjectComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    // The type has to be read before registering, since AddSpecialObject filters on it.
    m_ObjectType = record.Get<int32_t>(u"Type");
    SpecialObjectManager::Get().AddSpecialObject(this);
}

SpecialObjectManager& SpecialObjectManager::Get()
{
    return *zo::ProcessContext::GetCurrent().Get(kSpecialObjectManagerSlot);
}

SpecialObjectManager::SpecialObjectManager() = default;
SpecialObjectManager::~SpecialObjectManager() = default;

// Takes roadblocks only; other types are ignored without a message. The record shares ownership of
// the actor, which therefore lives at least until Clear, and stays disabled until a trigger raises
// it.
void SpecialObjectManager::AddSpecialObject(SpecialObjectComponent* component)
{
    if (!component || component->GetObjectType() != SpecialObjectComponent::kRoadblock || !component->GetOwner())
        return;
    auto record = std::make_unique<SpecialObjectRecord>();
    record->actor = component->GetOwner()->shared_from_this();
    record->actor->SetEnabled(false);
    // The warning lights' exemption from the fades comes with the roadblock power-up's fades.
    m_Records.push_back(std::move(record));
}

void SpecialObjectManager::Clear()
{
    m_Records.clear();
    ClearPowerUps();
    m_DistancesOutOfDate = true;
}

// Forgets the power-ups but leaves the records as they are: a raised roadblock stays raised and
// its record stays active until DisableRoadBlock.
void SpecialObjectManager::ClearPowerUps()
{
    m_OilSlicks.clear();
    m_RoadBlocks.clear();
    m_SpikeStrips.clear();
}

// A scene set on the manager wins over the one of the current race stage. The result may be null,
// which SnapToTrack accepts.
std::shared_ptr<TrackScene> SpecialObjectManager::GetScene() const
{
    if (m_Scene)
        return m_Scene;
    const RaceStage* layer = RaceStage::GetCurrent();
    return layer ? layer->GetTrackScene() : nullptr;
}

void SpecialObjectManager::UpdateTrackDistances()
{
    if (!m_DistancesOutOfDate)
        return;
    const std::shared_ptr<TrackScene> scene = GetScene();
    const component_ptr<TrackComponent> track = scene ? scene->GetTrackComponent() : component_ptr<TrackComponent>();
    for (const auto& record : m_Records)
    {
        // Snapping moves the bodies, so it comes before the track position is read from the
        // transform.
        SnapToTrack(record->actor, scene.get());
        component_ptr<TrackPositionComponent> position(record->actor->GetComponent(TrackPositionComponent::Type()));
        if (!position)
            continue;
        position->track = track;
        position->UpdateFromTransformComponent();
        const auto& path = position->GetPath();
        // A roadblock may stand on a side path, so its local distance is mapped to the main path;
        // otherwise the records could not be compared with each other on one scale.
        record->trackDistance =
            path ? path->MapCurrentPathToMainPath(position->GetLocalPathDistance()) : position->GetLocalPathDistance();
    }
    // The local player's path, or the track's main path before a player drives.
    const TrackRaceView* race = TrackRaceView::GetRaceInProgress();
    const component_ptr<TrackPositionComponent> local =
        race ? race->GetLocalTrackPosition() : component_ptr<TrackPositionComponent>();
    if (local && local->GetPath())
        m_TotalTrackDistance = local->GetPath()->GetTotalTrackDistance();
    else if (track && !track->GetPaths().empty())
        m_TotalTrackDistance = track->GetMainPath()->GetTotalTrackDistance();
    m_DistancesOutOfDate = false;
}

// Returns the index of the nearest inactive roadblock at least minimumGap ahead, or the number of
// records when there is none. "Ahead" follows the direction of travel, so reverse swaps the
// subtraction.
uint32_t SpecialObjectManager::GetClosestRoadBlock(float distance, float minimumGap, bool reverse) const
{
    uint32_t best = static_cast<uint32_t>(m_Records.size());
    float bestValue = 0.0f;
    for (uint32_t i = 0; i < m_Records.size(); ++i)
    {
        const SpecialObjectRecord& record = *m_Records[i];
        if (record.active)
            continue;
        const float g = reverse ? distance - record.trackDistance : record.trackDistance - distance;
        int clear = -1; // not yet tested
        // The second value covers a roadblock beyond the lap's end. With a lap of 1000, a driver
        // at 900 and a record at 100, g is -800 and the wrapped gap 200; a record at 980 gives 80
        // and wins if minimumGap allows it.
        for (const float value : {g, g + m_TotalTrackDistance})
        {
            if (value < minimumGap || (best != m_Records.size() && value > bestValue))
                continue;
            // The clearance test depends on the record and not on the gap, so it runs at most once
            // per record, and only for one that would become the best so far. With no test set,
            // every place counts as clear.
            if (clear < 0)
                clear = !m_ClearanceTest || m_ClearanceTest(record.trackDistance, minimumGap) ? 1 : 0;
            if (!clear)
                break;
            best = i;
            bestValue = value;
        }
    }
    return best;
}

bool SpecialObjectManager::TriggerRoadBlock(TrackedRoadblock* powerUp, car::Driver* driver, float distance,
                                            bool reverse, float& outDistance, uint32_t& outIndex)
{
    // The search reads the stored distances, so they must be current before it starts.
    UpdateTrackDistances();
    outIndex = GetClosestRoadBlock(distance, debug::Tweaks::GetInstance()->RoadblockSearchDistance, reverse);
    // When the search finds nothing, outIndex equals the number of records; the overload rejects
    // it and returns false with outDistance untouched.
    return TriggerRoadBlock(powerUp, driver, outDistance, outIndex);
}

bool SpecialObjectManager::TriggerRoadBlock(TrackedRoadblock* powerUp, car::Driver* driver, float& outDistance,
                                            uint32_t index)
{
    UpdateTrackDistances();
    if (index >= m_Records.size())
    {
        if (!s_BadRecordReported && warn.enabled)
            warn.stream << "special objects: no roadblock " << index << " of " << m_Records.size() << "\n";
        s_BadRecordReported = true;
        return false;
    }
    SpecialObjectRecord& record = *m_Records[index];
    // Enabling comes first because EnableCollisions skips bodies whose owner is not effectively
    // enabled.
    record.actor->SetEnabled(true);
    if (component_ptr<zo::componentsold::ResettableComponent> resettable{
            record.actor->GetComponent(zo::componentsold::ResettableComponent::Type())})
        resettable->Reset();
    record.active = true;
    EnableCollisions(record.actor);
    // Snapped after the reset, so that the height is corrected from wherever the reset leaves the
    // bodies.
    SnapToTrack(record.actor, GetScene().get());
    outDistance = record.trackDistance;
    // Without a power-up the roadblock is still raised, but it is not listed, so hits on it are
    // reported to nobody.
    if (powerUp)
    {
        powerUp->m_RecordIndex = index;
        powerUp->m_TrackDistance = outDistance;
        Start(m_RoadBlocks, powerUp, driver);
    }
    if (m_TrafficClearer)
        m_TrafficClearer(outDistance);
    return true;
}

void SpecialObjectManager::EnableCollisions(const std::shared_ptr<Actor>& actor)
{
    if (!actor)
        return;
    korvstl::vector<component_ptr<physics::RigidBodyComponent>> bodies;
    Actor::GetComponentsInChildren<physics::RigidBodyComponent>(actor, bodies);
    for (const auto& body : bodies)
    {
        const Actor* owner = body->GetOwner();
        if ((!owner || owner->IsEffectivelyEnabled()) && body->GetCollisionGroup() == 32 && body->GetEvents())
            body->GetEvents()->RegisterEvent(this);
        // Bullet's forceActivationState sets the state whatever the current one is, whereas
        // setActivationState leaves a body alone whose deactivation or simulation is disabled.
        if (body->GetRigidBody())
            body->GetRigidBody()->forceActivationState(physics::RigidBodyComponent::kActive);
    }
}

// Makes the record available to the search again. The power-up's entry in the list is separate and
// goes with EndRoadBlock.
void SpecialObjectManager::DisableRoadBlock(const std::shared_ptr<Actor>& actor)
{
    if (!actor)
        return;
    actor->SetEnabled(false);
    for (const auto& record : m_Records)
        if (record->actor == actor)
        {
            record->active = false;
            break;
        }
}

std::shared_ptr<Actor> SpecialObjectManager::GetRoadBlockActor(uint32_t recordIndex) const
{
    return recordIndex < m_Records.size() ? m_Records[recordIndex]->actor : std::shared_ptr<Actor>();
}

bool SpecialObjectManager::OnEvent(const zo::Event& event)
{
    if (event.GetId() == 1075)
        if (const auto* enter = dynamic_cast<const CollisionEnterEvent*>(&event))
            OnCollisionEnter(*enter);
    return false;
}

// Relies on the event's order of bodies: the roadblock part is the body, the car the other. The
// power-up needs no null test, as IsRoadblockCollision passes over empty entries. The velocity is
// signed, so -12 is handed on as 12.
bool SpecialObjectManager::OnCollisionEnter(const CollisionEnterEvent& event)
{
    const BodyHandle& part = event.info.body;
    const BodyHandle& car = event.info.other;
    int32_t index = 0;
    if (car && (!car->GetOwner() || car->GetOwner()->IsEffectivelyEnabled()) && car->GetCollisionGroup() == 2 &&
        IsRoadblockCollision(part, index))
        m_RoadBlocks[static_cast<size_t>(index)].powerUp->OnRoadBlockHit(car, std::fabs(event.info.relativeNormalVelocity));
    return false;
}

// Matches only when the roadblock's actor is the direct parent of the body's owner. outIndex
// counts in the list of power-ups, not in the records, and is left alone on false.
bool SpecialObjectManager::IsRoadblockCollision(const BodyHandle& body, int32_t& outIndex) const
{
    const Actor* owner = body ? body->GetOwner() : nullptr;
    const Actor* parent = owner ? owner->GetParent() : nullptr;
    if (!parent)
        return false;
    for (size_t i = 0; i < m_RoadBlocks.size(); ++i)
    {
        const TrackedRoadblock* powerUp = m_RoadBlocks[i].powerUp;
        if (powerUp && powerUp->m_RecordIndex < m_Records.size() && m_Records[powerUp->m_RecordIndex]->actor.get() == parent)
        {
            outIndex = static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

// The front entry is not always the oldest, since End may have moved the last one there.
bool SpecialObjectManager::GetFirstRoadBlockDistance(float& distance) const
{
    if (m_RoadBlocks.empty() || !m_RoadBlocks.front().powerUp)
        return false;
    distance = m_RoadBlocks.front().powerUp->m_TrackDistance;
    return true;
}

bool SpecialObjectManager::TriggerOilSlick(TrackedPowerUp* powerUp, car::Driver* driver)
{
    return Start(m_OilSlicks, powerUp, driver);
}

bool SpecialObjectManager::TriggerSpikeStrip(TrackedPowerUp* powerUp, car::Driver* driver)
{
    return Start(m_SpikeStrips, powerUp, driver);
}

bool SpecialObjectManager::EndOilSlick(TrackedPowerUp* powerUp)
{
    return End(m_OilSlicks, powerUp);
}

bool SpecialObjectManager::EndRoadBlock(TrackedRoadblock* powerUp)
{
    return End(m_RoadBlocks, powerUp);
}

bool SpecialObjectManager::EndSpikeStrip(TrackedPowerUp* powerUp)
{
    return End(m_SpikeStrips, powerUp);
}

bool SpecialObjectManager::ArePowerUpsActive(powerups::PowerUpID id) const
{
    switch (id)
    {
    case powerups::PowerUpID::OilSlick: return !m_OilSlicks.empty();
    case powerups::PowerUpID::Roadblock: return !m_RoadBlocks.empty();
    case powerups::PowerUpID::SpikeStrip: return !m_SpikeStrips.empty();
    default: return false;
    }
}

uint32_t SpecialObjectManager::GetPowerUpCount(powerups::PowerUpID id) const
{
    switch (id)
    {
    case powerups::PowerUpID::OilSlick: return static_cast<uint32_t>(m_OilSlicks.size());
    case powerups::PowerUpID::Roadblock: return static_cast<uint32_t>(m_RoadBlocks.size());
    case powerups::PowerUpID::SpikeStrip: return static_cast<uint32_t>(m_SpikeStrips.size());
    default: return 0;
    }
}

bool SpecialObjectManager::IsPowerUpTypeTracked(powerups::PowerUpID id) const
{
    return id == powerups::PowerUpID::OilSlick || id == powerups::PowerUpID::Roadblock ||
           id == powerups::PowerUpID::SpikeStrip;
}

// Valid indices run below GetPowerUpCount for the same id, and hold only until a power-up of that
// kind ends or the lists are cleared.
TrackedPowerUp* SpecialObjectManager::FindPowerUp(powerups::PowerUpID id, uint32_t i) const
{
    switch (id)
    {
    case powerups::PowerUpID::OilSlick: return At(m_OilSlicks, i, "oil slick");
    case powerups::PowerUpID::Roadblock: return At(m_RoadBlocks, i, "roadblock");
    case powerups::PowerUpID::SpikeStrip: return At(m_SpikeStrips, i, "spike strip");
    default: return nullptr;
    }
}

// A missing power-up gives the zero vector, which looks the same as a real position at the origin.
Vector3 SpecialObjectManager::GetPowerUpWorldPosition(powerups::PowerUpID id, uint32_t i) const
{
    const TrackedPowerUp* powerUp = FindPowerUp(id, i);
    return powerUp ? powerUp->GetWorldPosition() : Vector3(0.0f);
}

Vector3 SpecialObjectManager::GetPowerUpWorldFacing(powerups::PowerUpID id, uint32_t i) const
{
    const TrackedPowerUp* powerUp = FindPowerUp(id, i);
    return powerUp ? powerUp->GetWorldFacing() : Vector3(0.0f);
}

// Sets each body on the track by itself, keeping its x and z. A body with no track height at its
// position stays where it is.
void SpecialObjectManager::SnapToTrack(const std::shared_ptr<Actor>& actor, const TrackScene* scene)
{
    if (!actor || !scene || !scene->GetTrackComponent())
        return;
    const TrackComponent& track = *scene->GetTrackComponent();
    korvstl::vector<component_ptr<physics::RigidBodyComponent>> bodies;
    Actor::GetComponentsInChildren<physics::RigidBodyComponent>(actor, bodies);
    for (const auto& body : bodies)
    {
        const Vector3 position = body->GetPosition();
        float height = 0.0f;
        if (!track.GetHeight(position, height))
            continue;
        const general::math::BoundingBox& box = body->GetCCDBoundingBox();
        // Puts the bottom of the box kSnapClearance above the track. With height 10, half extent
        // 0.5 and centre 0.2, y is 10.3 plus the clearance, and the bottom lies at y + 0.2 - 0.5,
        // which is 10 plus the clearance.
        body->SetPosition(Vector3(position.getX(),
                                  height + std::fabs(box.halfExtents.getY()) - box.centre.getY() + kSnapClearance,
                                  position.getZ()));
    }
}

} // namespace track
} // namespace velmor
