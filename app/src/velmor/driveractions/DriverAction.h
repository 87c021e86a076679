#pragma once
// One scored thing the player does in a race. An action watches the scene's player, by polling
// once per frame or by listening to events, and triggers when its rule is met: it scores
// through the scene's DriverActionManager, keeps the combo alive and raises its message on the
// HUD. DriverAction triggers once per occurrence; DriverActionAccumulative lasts a while, pays
// display points per interval while it lasts and scores them when it ends.
//
// An action holds the scene and its manager weakly and checks both each time it locks them.
// Wherever it registered as a listener (the player actor's events component, or the player's
// driver) it removes itself when it goes, so no listener list keeps a dead action.
//
// Main thread.

#include "velmor/car/CarForward.h"
#include "zo/componentsold/Forward.h"
#include "zo/Forward.h"
#include "zo/IEventListener.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"

#include <map>
#include <memory>

namespace general {
namespace components {
class EventsComponent;
}
} // namespace general

namespace velmor {
namespace queries {
class TrackObjectQuery;
}
namespace driveractions {

class DriverActionManager;

class DriverAction : public zo::IEventListener
{
public:
    // The modes pass 0 for the evade action, 1 for the pursuit action, 2 for the others.
    enum DriverActionType : int32_t
    {
        Evade = 0,
        Pursuit = 1,
        Standard = 2,
    };

    DriverAction(const std::shared_ptr<car::DrivingScene>& scene, const std::shared_ptr<DriverActionManager>& manager,
                 const zo::String& name, const zo::String& textKey, DriverActionType type);
    ~DriverAction() override;

    DriverAction(const DriverAction&) = delete;
    DriverAction& operator=(const DriverAction&) = delete;

    bool OnEvent(const zo::Event& event) override = 0;
    virtual void OnReset();
    virtual void OnRaceEnded() {}
    virtual int GetPointsToAward() const = 0;
    virtual bool IsAccumulative() const { return false; }
    virtual bool IsActive() const { return false; }
    virtual bool IsNitroAction() const { return false; }
    virtual bool IsHandbrakeAction() const { return false; }
    virtual bool IsDisabledInTutorial() const { return false; }
    virtual int GetDisplayPoints() const { return GetPointsToAward(); }

    // Once per frame from the manager; nothing while disabled.
    void Update(const zo::Timestep& step);
    // Scores one occurrence: the combo counts this action once, the timer restarts, the points
    // go in times the multiplier, and the message waits for the manager's next update.
    void OnActionTrigger();
    // The query between the player's car and that actor; an actor already added keeps its own.
    void AddDriverActor(const std::shared_ptr<zo::componentsold::Actor>& actor);
    // Empty for an actor never added.
    std::shared_ptr<queries::TrackObjectQuery>
    GetTrackObjectQuery(const std::shared_ptr<zo::componentsold::Actor>& actor) const;
    // A voice-over line on the driver's car ("radius/enter_inner").
    static void PlayVO(const car::RaycastDriver& driver, const zo::String& event, uint32_t priority);

    const zo::String& GetName() const { return m_Name; }
    const zo::String& GetTextKey() const { return m_TextKey; }
    DriverActionType GetActionType() const { return m_Type; }

    // Read and written by the manager.
    bool m_ComboCounted = false;
    float m_MessageAge = 0.0f;
    bool m_Active = false;
    bool m_Enabled = true;

protected:
    virtual void OnUpdate(const zo::Timestep& step) = 0;

    // Empty when the scene or the manager has gone (the action then does nothing).
    std::shared_ptr<car::DrivingScene> LockScene() const { return m_Scene.lock(); }
    std::shared_ptr<DriverActionManager> LockManager() const { return m_Manager.lock(); }
    // The scene's player, or null.
    car::RaycastDriver* GetPlayer() const;
    // Listening: to the player actor's events component, or to the player's driver. Either is
    // undone when the action goes.
    void RegisterWithPlayerEvents();
    void RegisterWithPlayerDriver();
    // Counts towards the combo, restarts its timer and adds the points (times the multiplier);
    // false, doing nothing, once the manager has gone.
    bool Score(int points);
    // Posts an action's report to the listeners of the player's driver.
    void PostToPlayer(const zo::Event& event) const;

    zo::String m_TextKey;

    using ActorKey = std::weak_ptr<zo::componentsold::Actor>;
    using QueryMap = std::map<ActorKey, std::shared_ptr<queries::TrackObjectQuery>, std::owner_less<ActorKey>>;
    QueryMap m_TrackObjectQueries;

private:
    std::weak_ptr<car::DrivingScene> m_Scene;
    std::weak_ptr<DriverActionManager> m_Manager;
    zo::String m_Name;
    DriverActionType m_Type;
    // Where the action listens, to be undone.
    std::weak_ptr<zo::componentsold::Actor> m_EventsActor;
    std::weak_ptr<car::Driver> m_ListenedDriver;
};

class DriverActionAccumulative : public DriverAction
{
public:
    using DriverAction::DriverAction;

    void OnRaceEnded() override { OnEndAction(); }
    bool IsAccumulative() const override { return true; }
    int GetDisplayPoints() const override { return m_DisplayPoints; }
    virtual float GetPointsIterationTime() const { return 1.0f; }
    // A run begins (nothing when one runs already).
    virtual void OnBeginAction();
    // The run ends and its display points score; a run that paid nothing counts for nothing.
    virtual void OnEndAction();

protected:
    // Pays at most one interval per frame while a run lasts.
    void OnUpdate(const zo::Timestep& step) override;

    float m_IterationTimer = 0.0f;
    int m_DisplayPoints = 0;
};

} // namespace driveractions
} // namespace velmor
