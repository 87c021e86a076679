#pragma once
// One per car in a race: the player's car, every opponent, the peer's car and each civilian
// car. The driver owns the car's vehicle actor and hands its input values to a controller
// (the default one the event loader gave it, an AI one, the cutscene one, or any other), holds
// the car's track, track position, rigid body and power-up manager, and relays everything that
// happens to its car (power-up results, scored driver actions, props knocked over, race
// results) to a list of listeners: the HUD, the driver actions, the achievements, the AI and
// the tutorial. Held by shared pointer by the race and its scene.
//
// The race scene calls Update once per physics substep (the controller writes the inputs,
// then the concrete driver steps the car), FrameUpdate and UpdateSounds once per frame.
//
// Main thread; the event loader builds drivers and registers listeners on its own thread
// before the race runs.

#include "velmor/car/CarForward.h"
#include "velmor/physics/PhysicsForward.h"
#include "velmor/powerups/PowerUpID.h"
#include "velmor/track/TrackForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"

#include <memory>

namespace velmor {
namespace car {

class CutsceneCarController;
class DriverPowerUps;

class Driver
{
public:
    using TrackHandle = zo::componentsold::component_ptr<track::TrackComponent>;
    using TrackPositionHandle = zo::componentsold::component_ptr<track::TrackPositionComponent>;
    using RigidBodyHandle = zo::componentsold::component_ptr<physics::RigidBodyComponent>;

    Driver();
    virtual ~Driver();

    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    virtual void OnCollision(const RigidBodyHandle& other);
    virtual void SetVisibility(bool visible);
    // The car's forward speed in metres per second, signed; the scaled one is divided by the
    // Tweaks value "Cars/Speed Scale".
    virtual float GetSpeed() const = 0;
    virtual float GetScaledSpeed() const = 0;
    // The power-up events to the listeners, flagged by whether this is the local player.
    virtual void OnPowerUpSuccessful(powerups::PowerUpID id);
    virtual void OnPowerUpFailure(powerups::PowerUpID id);
    virtual void OnBecameTargetForPowerUp(powerups::PowerUpID id);
    // Posts nothing while the driver is already affected by that power-up.
    virtual void OnHitByPowerUp(powerups::PowerUpID id);
    virtual void OnEvadedPowerUp(powerups::PowerUpID id);
    virtual void OnCancelPowerUp(powerups::PowerUpID id);
    virtual bool IsAffectedByPowerUp(powerups::PowerUpID id);
    // Civilian traffic answers true.
    virtual bool IsTraffic() const { return false; }
    virtual bool IsEnabled() const { return true; }

    // Per physics substep: the current controller, then OnUpdate; nothing without a vehicle
    // actor or a track.
    void Update(const zo::Timestep& step);
    // Per frame: OnFrameUpdate, with a vehicle actor and a track only.
    void FrameUpdate(const zo::Timestep& step);
    // Per frame: OnUpdateSounds while enabled.
    void UpdateSounds(const zo::Timestep& step);

    // The old controller is switched off (its car's inputs reset); the new one gets the
    // vehicle, the track and the power-ups, is switched on, then OnSetController runs. An
    // empty controller leaves the driver without one.
    void SetController(const std::shared_ptr<Controller>& controller);
    // Made on first use; at most one per driver.
    void CreateCutsceneControllerAndSetCurrent();
    void SetTrackComponent(const TrackHandle& track);
    void SetVehicleActor(const std::shared_ptr<zo::componentsold::Actor>& actor);
    // This driver becomes the manager's owner. A current controller keeps its old manager
    // until the next SetController.
    void SetPowerUpManager(const std::shared_ptr<DriverPowerUps>& manager);

    // A listener is held once: adding it again moves it to the end. Listeners are not owned
    // and must remove themselves before they go, or outlive the driver.
    void AddEventListener(zo::IEventListener* listener);
    void RemoveEventListener(zo::IEventListener* listener);
    bool HasEventListener(const zo::IEventListener* listener) const;
    const korvstl::vector<zo::IEventListener*>& GetEventListeners() const { return m_Listeners; }
    // Every listener sees the event, in registration order, whatever the others answer.
    void PostEvent(const zo::Event& event);

    // This is the running race's local driver.
    bool IsPlayer() const;

    const std::shared_ptr<DriverPowerUps>& GetPowerUpManager() const { return m_PowerUpManager; }
    const std::shared_ptr<zo::componentsold::Actor>& GetVehicleActor() const { return m_VehicleActor; }
    const RigidBodyHandle& GetRigidBodyComponent() const { return m_RigidBody; }
    const TrackHandle& GetTrackComponent() const { return m_Track; }
    const TrackPositionHandle& GetTrackPositionComponent() const { return m_TrackPosition; }
    const std::shared_ptr<Controller>& GetCurrentController() const { return m_CurrentController; }

    // Read and set directly by the race component, which switches controllers by itself.
    std::shared_ptr<Controller> m_DefaultController;
    std::shared_ptr<Controller> m_AIController;

protected:
    virtual void OnUpdate(const zo::Timestep& step) = 0;
    virtual void OnFrameUpdate(const zo::Timestep& step);
    virtual void OnUpdateSounds(const zo::Timestep& step);
    virtual void OnSetController();
    virtual void OnSetTrackComponent();
    virtual void OnSetVehicle();

    TrackHandle m_Track;
    TrackPositionHandle m_TrackPosition; // filled by the concrete driver

private:
    std::shared_ptr<CutsceneCarController> m_CutsceneController;
    std::shared_ptr<Controller> m_CurrentController;
    std::shared_ptr<zo::componentsold::Actor> m_VehicleActor;
    RigidBodyHandle m_RigidBody;
    std::shared_ptr<DriverPowerUps> m_PowerUpManager;
    korvstl::vector<zo::IEventListener*> m_Listeners;
};

// Offers the event to every driver's car (the events component of its vehicle actor), to all
// of them whatever each answers; true when one consumed it.
bool OfferToCars(const korvstl::vector<std::shared_ptr<Driver>>& drivers, const zo::Event& event);

} // namespace car
} // namespace velmor
