#pragma once
// A race scene on the sample circuit for the driver-action tests: the player's car (its speed
// set by the test), one other race car to watch, the scene's action manager with the standard
// actions, and a race in progress that the test puts in or out of its in-race state. The
// track object queries are not stepped: a test writes the distance and relative velocity it
// wants into them.

#include "general/components/EventsComponent.h"
#include "velmor/car/CarComponentTypes.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/driveractions/ChaseActions.h"
#include "velmor/driveractions/ContactActions.h"
#include "velmor/driveractions/DefaultActions.h"
#include "velmor/driveractions/DriverActionManager.h"
#include "velmor/driveractions/DrivingActions.h"
#include "velmor/driveractions/RaceEventActions.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/RaceStateComponent.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/physics/CollisionEvent.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/queries/TrackObjectQuery.h"
#include "velmor/track/tests/CoastTrack.h"
#include "zo/Timer.h"


#include <memory>
#include <vector>

namespace velmor::driveractions::test {

class ActionPlayer : public car::RaycastDriver
{
public:
    // A race car as the race makes it: with the power-ups of its side.
    explicit ActionPlayer(const zo::String& name = {}, bool policeCar = false) : car::RaycastDriver(name, policeCar)
    {
        SetPowerUpManager(powerups::PowerUpManager::ForCar(policeCar));
    }
    float GetSpeed() const override { return speed; }
    float speed = 0.0f; // m/s
};

class TestRace : public event::RaceComponent
{
public:
    using State = zo::componentsold::component_ptr<event::RaceStateComponent>;
    void Enter(const State& state) { m_States.SetCurrent(state); }
    using event::RaceComponent::OnRaceEnded;
};

class ActionScene
{
public:
    static constexpr int kFrameMs = 33;

    ActionScene()
    {
        static const bool once = [] {
            car::RegisterCarComponentTypes();
            return true;
        }();
        (void)once;
        scene = coast.Race(nullptr, nullptr);
        player = std::make_shared<ActionPlayer>(u"player");
        other = std::make_shared<car::RaycastDriver>(u"other");
        other->SetPowerUpManager(powerups::PowerUpManager::ForCar(false));
        for (const std::shared_ptr<car::RaycastDriver>& driver : {std::shared_ptr<car::RaycastDriver>(player), other})
        {
            auto actor = zo::componentsold::SceneDeserializer::DeserializePrefab(
                u"/published/cars/models/racer_car_01.prefabs.sb", u"racer_car_01", coast.cache, {});
            if (!actor)
                return;
            actor->AddRequiredComponent<general::components::EventsComponent>();
            driver->SetVehicleActor(actor);
            scene->AddDriver(driver);
        }
        scene->SetPlayer(player);
        events = player->GetVehicleActor()->AddRequiredComponent<general::components::EventsComponent>().get();
        manager = std::make_shared<DriverActionManager>(scene);
        manager->SetMessageListener([this](const zo::String& key, int points) { messages.push_back({key, points}); });
        stateActor = std::make_shared<zo::componentsold::Actor>(u"states");
        zo::componentsold::component_ptr<zo::componentsold::Component> state(new event::state::InRaceStateComponent());
        stateActor->AddComponent(state);
        inRace = TestRace::State(state);
        zo::componentsold::component_ptr<zo::componentsold::Component> intro(new event::RaceStateComponent());
        stateActor->AddComponent(intro);
        introState = TestRace::State(intro);
        race.SetLocalDriver(player);
        race.AddDriver(player);
        race.AddDriver(other);
        race.SetInRaceState(inRace);
        race.Enter(inRace);
        event::RaceComponent::SetRaceInProgress(&race);
    }
    ~ActionScene() { event::RaceComponent::SetRaceInProgress(nullptr); }

    bool Ready() const { return player->GetVehicleActor() && other->GetVehicleActor() && player->GetCar(); }

    // The standard set of every race, the other car watched.
    void AddStandardActions()
    {
        AddDefaultActions(scene, manager, race.GetDrivers(), {});
        nearMiss = Get<NearMissAction>(u"NearMissAction");
        nudge = Get<NudgeAction>(u"NudgeAction");
        nitro = Get<NitroAction>(u"NitroAction");
        grind = Get<GrindAction>(u"GrindAction");
        drift = Get<DriftAction>(u"DriftAction");
        handbrake = Get<HandbrakeAction>(u"HandbrakeAction");
        win = Get<WinEventAction>(u"WinEventAction");
    }

    template <class A>
    std::shared_ptr<A> Get(const char16_t* name) const
    {
        return std::dynamic_pointer_cast<A>(manager->GetDriverAction(name));
    }

    template <class A>
    std::shared_ptr<A> Add(const char16_t* name, DriverAction::DriverActionType type = DriverAction::Standard)
    {
        auto action = std::make_shared<A>(scene, manager, name, type);
        manager->AddDriverAction(action);
        return action;
    }

    // The query of an action between the player and the other car.
    std::shared_ptr<queries::TrackObjectQuery> Query(const DriverAction& action) const
    {
        return action.GetTrackObjectQuery(other->GetVehicleActor());
    }
    // The other car at that distance, moving at forward (m/s, negative while the player
    // closes in) along the player's heading; the world relative velocity has the same size.
    static void Place(queries::TrackObjectQuery& query, float distance, float forward)
    {
        query.distanceSquared = distance * distance;
        query.first->localRelativeVelocity = Vectormath::Aos::Vector3(0.0f, 0.0f, -forward); // -z forward
        query.first->relativeVelocity = Vectormath::Aos::Vector3(0.0f, 0.0f, forward);
    }

    // A contact of the player's car with the other car, the touch's relative velocity along the
    // normal.
    physics::CollisionInfo Contact() const
    {
        physics::CollisionInfo info;
        info.body = player->GetRigidBodyComponent();
        info.other = other->GetRigidBodyComponent();
        info.normal = Vectormath::Aos::Vector3(0.0f, 0.0f, 1.0f);
        info.pointCount = 1;
        return info;
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            manager->OnUpdate(zo::Timestep{kFrameMs});
    }
    // Frames for at least that long.
    void Run(float seconds) { Frames(static_cast<int>(seconds * 1000.0f / kFrameMs) + 1); }

    struct Message
    {
        zo::String key;
        int points;
    };

    track::test::CoastTrack coast;
    std::shared_ptr<layers::VLMScene> scene;
    std::shared_ptr<ActionPlayer> player;
    std::shared_ptr<car::RaycastDriver> other;
    general::components::EventsComponent* events = nullptr;
    std::shared_ptr<DriverActionManager> manager;
    std::vector<Message> messages;
    std::shared_ptr<zo::componentsold::Actor> stateActor;
    TestRace::State inRace, introState;
    TestRace race;

    std::shared_ptr<NearMissAction> nearMiss;
    std::shared_ptr<NudgeAction> nudge;
    std::shared_ptr<NitroAction> nitro;
    std::shared_ptr<GrindAction> grind;
    std::shared_ptr<DriftAction> drift;
    std::shared_ptr<HandbrakeAction> handbrake;
    std::shared_ptr<WinEventAction> win;
};

} // namespace velmor::driveractions::test
