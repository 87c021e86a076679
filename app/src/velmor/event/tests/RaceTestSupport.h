#pragma once
// The race framework's tests on the sample circuit: the race scene on the coast track, race cars
// of the sample data standing on it, each with a driver, a controller of its own and an
// autopilot, a lookup that finds nothing, an event counter, and the test-only event mode that
// the scripted race runs (ScriptedRaceComponent): intro cinematic, in race until the player has
// raced a set time, outro cinematic, result screen.

#include "general/tests/EventCounter.h"
#include "velmor/car/CarComponentTypes.h"
#include "velmor/car/Controller.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/RaceComponentTypes.h"
#include "velmor/event/RaceEvents.h"
#include "velmor/event/state/CinematicStateComponent.h"
#include "velmor/event/state/ResultStateComponent.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/tests/CoastTrack.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/DeserializeWithLoadData.h"
#include "zo/componentsold/ISceneLookup.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/IEventListener.h"
#include "zo/serialization/Handles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmor::event::test {

using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

// Writes nothing: the car rolls as it stands. Counts its resets.
class IdleController : public car::Controller
{
public:
    int resets = 0;
    void Reset() override { ++resets; }

protected:
    void OnUpdate(const zo::Timestep&) override {}
    void OnSetVehicle() override {}
    void OnSetTrackComponent() override {}
};

// A driver without a car: only its place in the race's lists counts.
class ProbeDriver : public car::Driver
{
public:
    float GetSpeed() const override { return 0.0f; }
    float GetScaledSpeed() const override { return 0.0f; }

protected:
    void OnUpdate(const zo::Timestep&) override {}
};

inline void RegisterTypes()
{
    static const bool once = [] {
        car::RegisterCarComponentTypes();
        RegisterRaceComponentTypes();
        // The events the tests load build their scene, driving input and race layer as the
        // game's do.
        layers::RaceLayer::RegisterRaceViewMakers();
        return true;
    }();
    (void)once;
}

// A race scene on the coast track's day variant, with the race framework's types registered;
// the test is skipped where the sample data was not built. A fixture that builds on it calls
// CoastDayRace::SetUp() first and returns when IsSkipped().
class CoastDayRace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTypes();
        scene = coast.Race(track::test::kDayVariant, u"coast_day");
        if (!scene->GetTrackComponent())
            GTEST_SKIP() << "the sample data was not built";
    }

    track::test::CoastTrack coast;
    std::shared_ptr<layers::VLMScene> scene;
};

// A scene lookup that finds nothing: every named state becomes a placeholder.
class NoLookup : public zo::componentsold::ISceneLookup
{
public:
    zo::componentsold::AssetCollection* GetAssetCollection() override { return nullptr; }
    component_ptr<Component> FindComponent(const zo::String&, const ComponentType&) override { return {}; }
};

using general::test::EventCounter;

// A sample racer car at (distance, lateral) on the main path, facing along it, driven by its
// own idle controller (with an idle autopilot); added to the scene (and so to its world).
inline std::shared_ptr<car::RaycastDriver> AddRacer(layers::VLMScene& scene, zo::m3g::ObjectCache& cache,
                                                    float distance, float lateral = 0.0f, bool cop = false)
{
    RegisterTypes();
    std::shared_ptr<Actor> car = zo::componentsold::SceneDeserializer::DeserializePrefab(
        u"/published/cars/models/racer_car_01.prefabs.sb", u"racer_car_01", cache, {});
    if (!car)
        return {};
    car->AddComponent(component_ptr<Component>(new track::TrackPositionComponent()));
    component_ptr<car::HealthComponent> health(car::HealthComponent::Create());
    health->SetMaxHealth(100.0f);
    car->AddComponent(component_ptr<Component>(health));
    const track::TrackSplinePointInfo at =
        scene.GetTrackComponent()->GetMainPath()->GetSplinePointInfo({distance, lateral});
    car->GetTransformComponent()->SetLocalRotation(Quat::rotationY(std::atan2(-at.tangent.getX(), -at.tangent.getZ())));
    car->GetTransformComponent()->SetLocalPosition(at.position + Vector3(0.0f, 0.7f, 0.0f));
    auto driver = std::make_shared<car::RaycastDriver>(u"car", cop);
    driver->SetPowerUpManager(powerups::PowerUpManager::ForCar(cop));
    driver->SetVehicleActor(car);
    driver->m_DefaultController = std::make_shared<IdleController>();
    driver->m_AIController = std::make_shared<IdleController>();
    driver->SetController(driver->m_DefaultController);
    scene.AddDriver(driver);
    return driver;
}

// The test-only event mode: its rules actor names the intro and outro ("IntroState",
// "OutroState"); it makes the in-race and result states itself. The race ends once the player
// has raced RaceSeconds, with a gold win.
class ScriptedRaceComponent : public RaceComponent
{
public:
    static const ComponentType& Type()
    {
        static const ComponentType type(u"ScriptedRaceComponent", &RaceComponent::Type(), &Create,
                                        &zo::componentsold::DeserializeWithLoadData<ScriptedRaceComponent>, false);
        return type;
    }
    static component_ptr<Component> Create() { return component_ptr<Component>(new ScriptedRaceComponent()); }
    const ComponentType& GetType() const override { return Type(); }

    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override
    {
        RaceComponent::LoadData(lookup, record);
        RaceSeconds = record.Get<float>(u"RaceSeconds", 5.0f);
        SetIntroState(Handle<state::CinematicStateComponent>(GetRaceStateFromDatabase(
            record.Get<zo::serialization::Object>(u"IntroState"), lookup, state::CinematicStateComponent::Type())));
        m_Outro = Handle<state::CinematicStateComponent>(GetRaceStateFromDatabase(
            record.Get<zo::serialization::Object>(u"OutroState"), lookup, state::CinematicStateComponent::Type()));
    }

    // After the rules actor has joined its prefab: placeholders and the bindings.
    void Prepare()
    {
        if (!GetIntroState())
            SetIntroState(CreatePlaceholderState<state::CinematicStateComponent>());
        if (!m_Outro)
            m_Outro = CreatePlaceholderState<state::CinematicStateComponent>();
        SetInRaceState(StateHandle(CreatePlaceholderState<state::InRaceStateComponent>()));
        m_Result = CreatePlaceholderState<state::ResultStateComponent>();
        SetupIntroToShowEventDescription();
        const auto local = std::dynamic_pointer_cast<car::RaycastDriver>(GetLocalDriver());
        GetIntroState()->SetRacer(local);
        m_Outro->SetRacer(local);
        GetIntroState()->SetOnCompleteCallback([this] { OnIntroComplete(); });
        m_Outro->SetOnCompleteCallback([this] { OnOutroComplete(); });
        m_Result->SetOnCompleteCallback([this] { OnResultStateComplete(); });
        GetInRaceState()->SetOnFixedUpdateCallback([this](const zo::Timestep&) { CheckRaceEndConditions(); });
    }

    // The states the race layer was told of (1080), in order; "none" for an empty one.
    std::vector<std::string> transitions;
    bool OnEvent(const zo::Event& event) override
    {
        if (event.GetId() == RaceStateChangedEvent::kId)
            transitions.push_back(Name(static_cast<const RaceStateChangedEvent&>(event).m_Next));
        return false;
    }
    std::string Name(const StateHandle& state) const
    {
        if (!state)
            return "none";
        if (state.get() == GetIntroState().get())
            return "intro";
        if (state == GetInRaceState())
            return "in-race";
        if (state.get() == m_Outro.get())
            return "outro";
        if (state.get() == m_Result.get())
            return "result";
        return "other";
    }

    float RaceSeconds = 5.0f;
    Handle<state::CinematicStateComponent> m_Outro;
    Handle<state::ResultStateComponent> m_Result;
    int starts = 0;

protected:
    void OnStartRace() override
    {
        ++starts;
        SetNextState(StateHandle(GetIntroState()));
        AdvanceState(false);
    }
    void OnIntroComplete() override
    {
        RaceComponent::OnIntroComplete();
        SetNextState(GetInRaceState());
        AdvanceState(false);
    }
    bool OnCheckRaceEndConditions() override
    {
        if (GetRacePlayingTime() < RaceSeconds)
            return false;
        SetEventResult(GetLocalDriver(), std::make_shared<RatedEventResult>(EventResult::kWin, Rating::Gold));
        return true;
    }
    void OnRaceEnded() override
    {
        RaceComponent::OnRaceEnded();
        SetNextState(StateHandle(m_Outro));
        AdvanceState(false);
        SetNextState(StateHandle(m_Result));
    }
    void OnOutroComplete() override
    {
        RaceComponent::OnOutroComplete();
        AdvanceState(false);
    }
    void OnResultStateComplete() override { AdvanceState(false); }
};

} // namespace velmor::event::test
