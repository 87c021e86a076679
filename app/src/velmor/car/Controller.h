#pragma once
// What drives a car: the player's controller, the racer and police AI, the peer's controller
// in a two-device race, the cutscene controller and the civilian traffic's. Once per physics
// substep its driver runs it and it writes the car's six input values. A controller is
// inactive until a driver makes it current, and switching it off leaves the car with all
// inputs at 0.
//
// Main thread, inside the physics step.

#include "velmor/car/CarForward.h"
#include "velmor/track/TrackForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"
#include "zo/Forward.h"

#include <memory>

namespace velmor {
namespace multiplayer {
struct InputState;
}
namespace car {

class DriverPowerUps;

class Controller
{
public:
    Controller();
    virtual ~Controller();

    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    virtual void Reset() {}
    // The six inputs into the car state record's order (steering first).
    virtual void PrepareUpdate(multiplayer::InputState& state) const;
    virtual void SetTarget(const std::shared_ptr<RaycastDriver>&) {}

    // Switching on calls OnActivate; switching off calls OnDeactivate, then resets the car's
    // inputs. Setting the same state again does nothing.
    void SetActive(bool active);
    bool IsActive() const { return m_Active; }
    void SetVehicle(const std::shared_ptr<zo::componentsold::Actor>& actor);
    void SetTrackComponent(const zo::componentsold::component_ptr<track::TrackComponent>& track);
    // The power-ups (while active), then OnUpdate (active or not); nothing without a vehicle
    // or a track.
    void Update(const zo::Timestep& step);
    // Full brake; the race uses it with deactivation to stop a car.
    void ApplyBrake();
    // The crash sequence stops a wrecked car's racer AI: from then on it gives no throttle and
    // full brake and handbrake. Only the racer AI keeps the flag; other controllers ignore it.
    virtual void SetStopFlag(bool /*stop*/) {}

    void SetPowerUpManager(const std::shared_ptr<DriverPowerUps>& manager) { m_PowerUpManager = manager; }
    const std::shared_ptr<DriverPowerUps>& GetPowerUpManager() const { return m_PowerUpManager; }
    const zo::componentsold::component_ptr<VehicleInputStateComponent>& GetInputs() const { return m_Inputs; }

    // Kept up to date by the racer AI; nothing else reads it.
    bool m_InControl = true;

protected:
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnUpdate(const zo::Timestep& step) = 0;
    virtual void OnSetVehicle() = 0;
    virtual void OnSetTrackComponent() = 0;

    std::shared_ptr<zo::componentsold::Actor> LockVehicle() const { return m_Vehicle.lock(); }

    std::weak_ptr<zo::componentsold::Actor> m_Vehicle;
    std::shared_ptr<DriverPowerUps> m_PowerUpManager;
    zo::componentsold::component_ptr<VehicleInputStateComponent> m_Inputs;
    zo::componentsold::component_ptr<track::TrackComponent> m_Track;

private:
    bool m_Active = false;
};

} // namespace car
} // namespace velmor
