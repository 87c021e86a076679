#pragma once
// The process-wide registry of the power-up objects on the road. It keeps the loaded track's
// roadblocks (hidden actors carrying a SpecialObjectComponent of type 1), brings the free one
// nearest ahead of a target into play when a roadblock power-up fires, and forwards a race
// car's collision with an active roadblock to that power-up. It also keeps the oil slicks,
// roadblocks and spike strips that power-ups have active, for the minimap, the AI, the race
// scene's spawn test and the traffic.
//
// The power-up lists hold plain pointers to power-ups that belong to the race: the race scene
// empties them when it goes (ClearPowerUps), and Clear empties everything before an event loads.
// The power-ups sit above the track: the manager knows them as what it tracks of them
// (TrackedPowerUp, TrackedRoadblock), and its typed accessors name their classes for the
// callers, which know them.
//
// The manager is a part of the process context (kSpecialObjectManagerSlot): the program makes
// it before any race and the engine's end destroys it after the application, so Get() is valid
// for as long as any track scene or power-up lives.
//
// Main thread, except AddSpecialObject, which the track scene's loader calls on its own thread
// while no race runs.

#include "velmor/physics/PhysicsForward.h"
#include "velmor/powerups/PowerUpID.h"
#include "velmor/track/TrackForward.h"
#include "zo/componentsold/Component.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"
#include "zo/IEventListener.h"
#include "zo/KorvSTL.h"
#include "zo/ProcessContext.h"

#include <Vectormath/Aos.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace velmor {
namespace car {
class Driver;
}
namespace physics {
template <int Id, const char16_t* Name>
class CollisionEvent;
extern const char16_t _OnCollisionEnterEventName[];
} // namespace physics
namespace powerups {
class OilSlickPowerUp;
class RoadblockPowerUp;
class SpikeStripPowerUp;
} // namespace powerups
namespace track {

// A power-up on the road as the manager tracks it for the minimap, the AI, the race scene's
// spawn test and the traffic: where it stands and which way it faces. The oil slick, roadblock
// and spike strip power-ups are ones.
class TrackedPowerUp
{
public:
    virtual Vectormath::Aos::Vector3 GetWorldPosition() const = 0;
    virtual Vectormath::Aos::Vector3 GetWorldFacing() const = 0;

protected:
    ~TrackedPowerUp() = default;
};

// A roadblock power-up as the manager brings one of the track's roadblocks into play for it and
// hands it the race cars' collisions with that roadblock.
class TrackedRoadblock : public TrackedPowerUp
{
public:
    // A race car's body hit the roadblock in play, at a speed along the contact normal.
    virtual void OnRoadBlockHit(const zo::componentsold::component_ptr<physics::RigidBodyComponent>& car,
                                float speed) = 0;

    uint32_t m_RecordIndex = 0;   // the manager's record of the roadblock in play
    float m_TrackDistance = 0.0f; // that roadblock's main-path distance

protected:
    ~TrackedRoadblock() = default;
};

// Marks a track actor as a power-up object; type 1 is a roadblock, other types are ignored.
class SpecialObjectComponent : public zo::componentsold::Component
{
public:
    static constexpr int32_t kRoadblock = 1;

    ZO_COMPONENT(SpecialObjectComponent);
    // "Type" (0 when absent); a roadblock registers with the manager.
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    int32_t GetObjectType() const { return m_ObjectType; }

private:
    int32_t m_ObjectType = 0;
};

class SpecialObjectManager : public zo::IEventListener
{
public:
    using Actor = zo::componentsold::Actor;
    using BodyHandle = zo::componentsold::component_ptr<physics::RigidBodyComponent>;
    using CollisionEnterEvent = physics::CollisionEvent<1075, physics::_OnCollisionEnterEventName>;

    // Gap left between a body's box and the road.
    static constexpr float kSnapClearance = 0.1f;
    // Traffic kept clear of a roadblock coming into play, metres along the path.
    static constexpr float kTrafficClearance = 20.0f;

    struct SpecialObjectRecord
    {
        std::shared_ptr<Actor> actor;
        float trackDistance = 0.0f; // main-path distance; 0 until the distances are updated
        bool active = false;
    };

    template <class T>
    struct DriverPowerUpRecord
    {
        car::Driver* driver = nullptr; // not owned
        T* powerUp = nullptr;          // not owned
    };

    // Whether the road around a main-path distance is clear: of race cars within gap (the
    // race scene's driver test) and of traffic within 10 m (its traffic test).
    using ClearanceTest = std::function<bool(float distance, float gap)>;
    // Moves the race's traffic away from a roadblock coming into play at a path distance.
    using TrafficClearer = std::function<void(float distance)>;

    // The current process context's manager.
    static SpecialObjectManager& Get();

    SpecialObjectManager();
    ~SpecialObjectManager() override;

    void AddSpecialObject(SpecialObjectComponent* component);
    // Forgets the track's roadblocks and every power-up; before an event loads.
    void Clear();
    // Forgets the race's power-ups; when the race scene goes.
    void ClearPowerUps();

    // Collision enter (1075) of a roadblock part; never consumed.
    bool OnEvent(const zo::Event& event) override;
    bool OnCollisionEnter(const CollisionEnterEvent& event);

    // The free roadblock nearest ahead of distance (in the target's driving direction, the
    // next lap counted) comes into play; false when none is far enough and clear. The power-up
    // (with the driver who fired it, one tracked power-up of a kind per driver) is tracked.
    bool TriggerRoadBlock(TrackedRoadblock* powerUp, car::Driver* driver, float distance, bool reverse,
                          float& outDistance, uint32_t& outIndex);
    bool TriggerRoadBlock(TrackedRoadblock* powerUp, car::Driver* driver, float& outDistance, uint32_t index);
    void UpdateTrackDistances();
    // The best record index, or the record count when none qualifies.
    uint32_t GetClosestRoadBlock(float distance, float minimumGap, bool reverse) const;
    void EnableCollisions(const std::shared_ptr<Actor>& actor);
    void DisableRoadBlock(const std::shared_ptr<Actor>& actor);
    std::shared_ptr<Actor> GetRoadBlockActor(uint32_t recordIndex) const;
    bool IsRoadblockCollision(const BodyHandle& body, int32_t& outIndex) const;
    // The track distance of the first tracked roadblock power-up's roadblock, when there is one.
    bool GetFirstRoadBlockDistance(float& distance) const;

    // Tracks a power-up fired by a driver; a driver's second one of a kind while the first is
    // tracked is not added.
    bool TriggerOilSlick(TrackedPowerUp* powerUp, car::Driver* driver);
    bool TriggerSpikeStrip(TrackedPowerUp* powerUp, car::Driver* driver);
    bool EndOilSlick(TrackedPowerUp* powerUp);
    bool EndRoadBlock(TrackedRoadblock* powerUp);
    bool EndSpikeStrip(TrackedPowerUp* powerUp);
    // Entry i's power-up; null, logged, past the list's end. The class is the power-up's own
    // (known where the caller includes it).
    template <class T = powerups::OilSlickPowerUp>
    T* GetOilSlick(uint32_t i) const
    {
        return static_cast<T*>(FindPowerUp(powerups::PowerUpID::OilSlick, i));
    }
    template <class T = powerups::RoadblockPowerUp>
    T* GetRoadBlock(uint32_t i) const
    {
        return static_cast<T*>(FindPowerUp(powerups::PowerUpID::Roadblock, i));
    }
    template <class T = powerups::SpikeStripPowerUp>
    T* GetSpikeStrip(uint32_t i) const
    {
        return static_cast<T*>(FindPowerUp(powerups::PowerUpID::SpikeStrip, i));
    }

    // The minimap's queries (oil slick 1, roadblock 4, spike strip 5); a zero vector, logged,
    // for an index past the list's end.
    bool ArePowerUpsActive(powerups::PowerUpID id) const;
    bool IsPowerUpTypeTracked(powerups::PowerUpID id) const;
    // How many of that kind are tracked now (0 for the kinds not tracked).
    uint32_t GetPowerUpCount(powerups::PowerUpID id) const;
    Vectormath::Aos::Vector3 GetPowerUpWorldPosition(powerups::PowerUpID id, uint32_t i) const;
    Vectormath::Aos::Vector3 GetPowerUpWorldFacing(powerups::PowerUpID id, uint32_t i) const;

    // Every rigid body of the actor's tree that stands over a piece of the scene's track moves
    // so that the bottom of its swept-collision box is kSnapClearance above the ground there;
    // bodies over no piece stay. Nothing without a scene or a track.
    static void SnapToTrack(const std::shared_ptr<Actor>& actor, const TrackScene* scene);

    // Set by a race's layer while it lives (the race scene's driver and traffic tests, its
    // traffic manager); unset (no race, a test), the road counts as clear and no traffic moves.
    ClearanceTest m_ClearanceTest;
    TrafficClearer m_TrafficClearer;
    // Who set the two above (a race's layer), so that only it unsets them.
    const void* m_RoadTestsOwner = nullptr;
    // The race scene the roadblocks stand in; the race layer's when unset.
    std::shared_ptr<TrackScene> m_Scene;

    const korvstl::vector<std::unique_ptr<SpecialObjectRecord>>& GetRecords() const { return m_Records; }

private:
    std::shared_ptr<TrackScene> GetScene() const;
    // The tracked power-up of a kind at entry i; null for other kinds or past the end (logged).
    TrackedPowerUp* FindPowerUp(powerups::PowerUpID id, uint32_t i) const;

    korvstl::vector<std::unique_ptr<SpecialObjectRecord>> m_Records;
    bool m_DistancesOutOfDate = true;
    float m_TotalTrackDistance = 0.0f;
    korvstl::vector<DriverPowerUpRecord<TrackedPowerUp>> m_OilSlicks;
    korvstl::vector<DriverPowerUpRecord<TrackedRoadblock>> m_RoadBlocks;
    korvstl::vector<DriverPowerUpRecord<TrackedPowerUp>> m_SpikeStrips;
};

inline constinit const zo::ProcessSlot<SpecialObjectManager> kSpecialObjectManagerSlot{
    "special objects on the road", "main thread; the track scene's loader adds while no race runs"};

} // namespace track
} // namespace velmor
