#pragma once
// The chase modes' tests on the sample circuit (the race scene is RaceTestSupport's
// CoastDayRace): turning a car to face along or against the track, and the least chase mode
// over the base (its cop and opponent are whatever the test sets).

#include "velmor/event/InterceptorBaseComponent.h"
#include "velmor/event/TimerComponent.h"
#include "velmor/event/tests/RaceTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace velmor::event::test {

// Turns the car where it stands to face along the main path (or against it) and refreshes its
// track position.
inline void Face(car::RaycastDriver& driver, bool along)
{
    const auto& position = driver.GetTrackPositionComponent();
    const std::shared_ptr<Actor>& car = driver.GetVehicleActor();
    const track::TrackSplinePointInfo at = driver.GetTrackComponent()->GetMainPath()->GetSplinePointInfo(
        {position->GetMainPathDistance(), position->GetSplineOffset()});
    const float heading = std::atan2(-at.tangent.getX(), -at.tangent.getZ()) + (along ? 0.0f : track::test::kPi);
    car->GetTransformComponent()->SetLocalRotation(Quat::rotationY(heading));
    position->UpdateFromTransformComponent();
}

class TestChase : public InterceptorBaseComponent
{
public:
    const std::shared_ptr<car::RaycastDriver>& GetCop() const override { return cop; }
    const std::shared_ptr<car::RaycastDriver>& GetOpponent() const override { return opponent; }
    bool ChopperShouldLeavePatrol() override { return false; }
    using InterceptorBaseComponent::InRaceCallback;
    void ResetWatch() { OnReset(); }
    void WarnBoth() { m_LowHealthWarning = m_CriticalHealthWarning = true; }

    std::shared_ptr<car::RaycastDriver> cop;
    std::shared_ptr<car::RaycastDriver> opponent;
};

} // namespace velmor::event::test

#include "general/components/EventsComponent.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/RaceServices.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/gamedata/GameData.h"
#include "velmor/gamedata/tests/GameDataFixture.h"
#include "zo/componentsold/ISceneLookup.h"

#include <memory>

namespace velmor::event::test {

// A chase mode whose cars are the sample car on the circuit, each on idle controllers (the
// tests move them by hand); it loads through its own Initialize with the sample game data.
template <class Mode>
class SampleCarsMode : public Mode
{
public:
    using Mode::OnIntroComplete;
    using Mode::OnCheckRaceEndConditions;
    track::test::CoastTrack* coast = nullptr;
    EventCounter heard;     // what reaches the local driver
    EventCounter carEvents; // what reaches each car's events component

protected:
    std::shared_ptr<car::RaycastDriver> LoadRaycastDriver(EventLoaderTask& task, const zo::String& name,
                                                          const component_ptr<car::CarDescriptionComponent>&,
                                                          const std::shared_ptr<car::Controller>&, bool player, bool cop,
                                                          zo::Color) override
    {
        auto driver =
            AddRacer(*std::static_pointer_cast<layers::VLMScene>(task.GetScene()), coast->cache, 0.0f, 0.0f, cop);
        if (!driver)
            return driver;
        component_ptr<general::components::EventsComponent> events(
            driver->GetVehicleActor()->GetComponent(general::components::EventsComponent::Type()));
        if (!events)
        {
            events = component_ptr<general::components::EventsComponent>(general::components::EventsComponent::Create());
            driver->GetVehicleActor()->AddComponent(component_ptr<Component>(events));
        }
        events->RegisterEvent(&carEvents);
        if (player)
        {
            task.GetScene()->SetPlayer(driver);
            this->SetLocalDriver(driver);
            driver->AddEventListener(&heard);
        }
        this->AddDriver(driver);
        (void)name;
        return driver;
    }
};

// The sample game data, the coast circuit and an event actor with the race description, the
// start line "start_line" and the finish line "check_2" (800 m along the main path).
class ChaseEvent : public velmortest::GameDataTest
{
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        RegisterTypes();
        Start();
        RaceServices::Get() = {data->GetProgressionManager(), data->GetAchievementsObject(), nullptr, nullptr,
                               data->GetGameDescription()};
        scene = coast.Race(track::test::kDayVariant, u"coast_day");
        if (!scene->GetTrackComponent())
            GTEST_SKIP() << "the sample data was not built";
        event = MakeEventActor(task, scene);
        description = track::test::Get<description::RaceDescriptionComponent>(event);
    }

    // An event actor with the race description and the line names, given to the task with the scene.
    static std::shared_ptr<Actor> MakeEventActor(EventLoaderTask& task, const std::shared_ptr<layers::VLMScene>& scene)
    {
        auto event = std::make_shared<Actor>(u"event");
        auto race = component_ptr<description::RaceDescriptionComponent>(description::RaceDescriptionComponent::Create());
        event->AddComponent(race);
        auto start = component_ptr<description::StartLineNameComponent>(description::StartLineNameComponent::Create());
        start->StartLineName = u"start_line";
        event->AddComponent(start);
        auto finish = component_ptr<description::FinishLineNameComponent>(description::FinishLineNameComponent::Create());
        finish->FinishLineName = u"check_2";
        event->AddComponent(finish);
        task.SetScene(scene);
        task.SetRaceDescription(race);
        return event;
    }

    void TearDown() override
    {
        RaceServices::Get() = {};
        GameDataTest::TearDown();
    }

    // Loads the mode as the event loader does.
    template <class Mode>
    void Load(Mode& mode)
    {
        mode.coast = &coast;
        NoLookup lookup;
        mode.LoadData(lookup, zo::serialization::Object());
        mode.Initialize(task);
    }

    track::test::CoastTrack coast;
    std::shared_ptr<layers::VLMScene> scene;
    std::shared_ptr<Actor> event;
    component_ptr<description::RaceDescriptionComponent> description;
    EventLoaderTask task;
};

// The health component on the driver's car (whether or not the driver keeps a link to it).
inline car::HealthComponent& Health(const std::shared_ptr<car::RaycastDriver>& driver)
{
    return *track::test::Get<car::HealthComponent>(driver->GetVehicleActor());
}

// The car at (distance, lateral) on the main path, facing along it (or against), at rest.
inline void Place(car::RaycastDriver& driver, float distance, float lateral = 0.0f, bool along = true)
{
    const track::TrackSplinePointInfo at =
        driver.GetTrackComponent()->GetMainPath()->GetSplinePointInfo({distance, lateral});
    driver.SetCarPosition(at.position + Vector3(0.0f, 0.7f, 0.0f));
    driver.SetCarToFaceDown(along ? at.tangent : -at.tangent);
    driver.SetCarVelocity(Vector3(0.0f));
    driver.GetTrackPositionComponent()->UpdateFromTransformComponent();
}

} // namespace velmor::event::test
