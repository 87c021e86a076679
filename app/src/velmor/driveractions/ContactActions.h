#pragma once
// The player's close encounters with the cars it watches (every other race car and every
// traffic car): a near miss (passing very close at speed without touching), a nudge (a light,
// short touch) and a grind (a sustained touch at speed, paid per interval while it lasts).
// Each keeps one record per watched car; walls and props are never watched. A restart resets
// the records' states and keeps the watched cars. Main thread.

#include "velmor/car/CarForward.h"
#include "velmor/driveractions/DriverAction.h"
#include "velmor/physics/PhysicsForward.h"

#include <Vectormath/Aos.h>

namespace velmor {
namespace driveractions {

// The states of a near-miss or nudge record.
enum class ContactState : int32_t
{
    Idle = 0,    // armed
    Close = 1,   // near miss: close and fast enough; nudge: a soft touch runs
    Awarded = 2, // scored; waits for the car to move away (nudge: the cooldown)
    Spoiled = 3, // too slow, a real collision, or a touch too long
};

// One watched car and its record, keyed by the car's actor.
template <class Info>
using WatchList = std::map<std::weak_ptr<zo::componentsold::Actor>, std::shared_ptr<Info>,
                           std::owner_less<std::weak_ptr<zo::componentsold::Actor>>>;

class NearMissAction : public DriverAction
{
public:
    struct NearMissInfo
    {
        std::weak_ptr<car::Driver> driver;
        ContactState state = ContactState::Idle;
    };

    NearMissAction(const std::shared_ptr<car::DrivingScene>& scene, const std::shared_ptr<DriverActionManager>& manager,
                   const zo::String& name, DriverActionType type);
    // Collision enter (1075) of the player's car; answered true while disabled.
    bool OnEvent(const zo::Event& event) override;
    void OnReset() override;
    int GetPointsToAward() const override;
    void AddDriver(const std::shared_ptr<car::Driver>& driver);
    const WatchList<NearMissInfo>& GetRecords() const { return m_Records; }

protected:
    void OnUpdate(const zo::Timestep& step) override;

private:
    WatchList<NearMissInfo> m_Records;
};

class NudgeAction : public DriverAction
{
public:
    struct NudgeInfo
    {
        std::weak_ptr<car::Driver> driver;
        ContactState state = ContactState::Idle;
        float contactTimer = 0.0f; // seconds left for the touch to end
        float cooldown = 0.0f;     // seconds
    };

    NudgeAction(const std::shared_ptr<car::DrivingScene>& scene, const std::shared_ptr<DriverActionManager>& manager,
                const zo::String& name, DriverActionType type);
    // Collision enter (1075) and exit (1077); answered true while disabled.
    bool OnEvent(const zo::Event& event) override;
    void OnReset() override;
    int GetPointsToAward() const override;
    void AddDriver(const std::shared_ptr<car::Driver>& driver);
    const WatchList<NudgeInfo>& GetRecords() const { return m_Records; }

protected:
    void OnUpdate(const zo::Timestep& step) override;

private:
    WatchList<NudgeInfo> m_Records;
};

class GrindAction : public DriverActionAccumulative
{
public:
    struct GrindInfo
    {
        std::weak_ptr<car::Driver> driver;
        bool inContact = false;
        float contactTime = 0.0f; // seconds
    };

    GrindAction(const std::shared_ptr<car::DrivingScene>& scene, const std::shared_ptr<DriverActionManager>& manager,
                const zo::String& name, DriverActionType type);
    // Collision stay (1076) and exit (1077); answered true while disabled.
    bool OnEvent(const zo::Event& event) override;
    // The records' contacts are cleared; the watched cars stay, so a restarted race grinds.
    void OnReset() override;
    int GetPointsToAward() const override;
    float GetPointsIterationTime() const override;
    void AddDriver(const std::shared_ptr<car::Driver>& driver);
    bool IsGrinding() const { return m_Grinding; }

protected:
    void OnUpdate(const zo::Timestep& step) override;

private:
    WatchList<GrindInfo> m_Records;
    bool m_Grinding = false;
};

// |contact normal . relative velocity| of a collision: how hard the touch was (m/s).
float CollisionStrength(const physics::CollisionInfo& info, const Vectormath::Aos::Vector3& relativeVelocity);

} // namespace driveractions
} // namespace velmor
