#pragma once
// Test fakes of what a running race gives the achievements: the local player's driver with
// its car and power-up slots, and a race component with intro, in-race and outro states on
// the event's actor, handed over by an event loader task as the loading does.

#include "velmor/car/RaycastDriver.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/RaceStateComponent.h"
#include "velmor/powerups/PowerUpManager.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"


#include <memory>
#include <optional>

namespace velmortest {

class FakePowerUps : public velmor::powerups::PowerUpManager
{
public:
    bool IsPowerUpActive(velmor::powerups::PowerUpID id) const override { return active == id; }

    std::optional<velmor::powerups::PowerUpID> active;
};

class FakeDriver : public velmor::car::RaycastDriver
{
public:
    FakeDriver() { SetPowerUpManager(powerUps); }

    float GetSpeed() const override { return speed; }
    float GetScaledSpeed() const override { return speed / 0.79f; }
    Vectormath::Aos::Vector3 GetCarPosition() const override { return position; }
    bool IsCarOnGround() const override { return onGround; }

    std::shared_ptr<FakePowerUps> powerUps = std::make_shared<FakePowerUps>();
    float speed = 0.0f; // m/s
    Vectormath::Aos::Vector3 position{0.0f, 0.0f, 0.0f};
    bool onGround = true;
};

class FakeRaceComponent : public velmor::event::RaceComponent
{
public:
    using State = zo::componentsold::component_ptr<velmor::event::RaceStateComponent>;

    bool IsInTutorial() const override { return tutorial; }
    void Enter(const State& state) { m_States.SetCurrent(state); }

    bool tutorial = false;
};

// One loaded race: intro, then in race, then outro.
class FakeRace
{
public:
    using State = FakeRaceComponent::State;

    FakeRace() : actor(std::make_shared<zo::componentsold::Actor>(u"event"))
    {
        using zo::componentsold::Component;
        using zo::componentsold::component_ptr;
        actor->AddComponent(component_ptr<Component>(new FakeRaceComponent()));
        race = component_ptr<FakeRaceComponent>(actor->GetComponent(velmor::event::RaceComponent::Type()));
        intro = AddState(new velmor::event::RaceStateComponent());
        inRace = AddState(new velmor::event::state::InRaceStateComponent());
        outro = AddState(new velmor::event::RaceStateComponent());
        race->SetInRaceState(inRace);
        race->Enter(intro);
        task.SetLocalDriver(driver);
        task.SetRaceComponent(zo::componentsold::component_ptr<velmor::event::RaceComponent>(race));
    }

    void Enter(const State& state) { race->Enter(state); }

    std::shared_ptr<zo::componentsold::Actor> actor;
    zo::componentsold::component_ptr<FakeRaceComponent> race;
    State intro, inRace, outro;
    std::shared_ptr<FakeDriver> driver = std::make_shared<FakeDriver>();
    velmor::event::EventLoaderTask task;

private:
    State AddState(velmor::event::RaceStateComponent* state)
    {
        zo::componentsold::component_ptr<zo::componentsold::Component> handle(state);
        actor->AddComponent(handle);
        return State(handle);
    }
};

} // namespace velmortest
