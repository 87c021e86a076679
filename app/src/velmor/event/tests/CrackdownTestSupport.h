#pragma once
// The crackdown on the sample circuit: the mode with the circuit's sample cars in place of the
// loader's (the cop, the player, on the controller the mode makes; the racers on theirs or,
// for the tests, idle), and the event actor the loader would read (description, start line,
// crackdown description, racers) with the mode on its "rules" child.

#include "velmor/event/CrackdownComponent.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/OpponentsComponent.h"
#include "velmor/event/description/CrackdownDescriptionComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/tests/RaceTestSupport.h"
#include "velmor/track/TrackFixedPositionComponent.h"
#include "zo/componentsold/SceneLookup.h"

#include <memory>

namespace velmor::event::test {

constexpr const char16_t* kEventID = u"cop_e03_mountain_crackdown";
constexpr float kStartLine = 40.0f; // main-path metres

// The crackdown with the circuit's sample cars in place of the loader's: the cop (the player)
// and idle racers.
class CircuitCrackdown : public CrackdownComponent
{
public:
    layers::VLMScene* scene = nullptr;
    zo::m3g::ObjectCache* cache = nullptr;
    bool drivenRacers = false; // the racers drive on their chase AI, else they idle

protected:
    std::shared_ptr<car::RaycastDriver> LoadRaycastDriver(EventLoaderTask& task, const zo::String& name,
                                                          const component_ptr<car::CarDescriptionComponent>&,
                                                          const std::shared_ptr<car::Controller>& controller, bool player,
                                                          bool, zo::Color) override
    {
        const bool cop = name == u"Cop";
        auto driver = AddRacer(*scene, *cache, kStartLine - 10.0f, 0.0f, cop);
        if (cop || drivenRacers)
            driver->m_DefaultController = controller;
        driver->SetController(driver->m_DefaultController);
        if (player)
        {
            scene->SetPlayer(driver);
            SetLocalDriver(driver);
            task.SetLocalDriver(driver);
        }
        AddDriver(driver);
        return driver;
    }
};

// The start line the events name, on the main path.
inline void AddStartLine(layers::VLMScene& scene)
{
    auto line = std::make_shared<Actor>(u"start");
    line->AddComponent(component_ptr<Component>(
        new track::TrackFixedPositionComponent(scene.GetTrackComponent()->GetMainPath(), kStartLine, 0.0f)));
    scene.AddRootActor(line);
}

// The event actor with racers opponents and the mode (its states read from an empty record) on
// its "rules" child; not initialised.
inline std::shared_ptr<Actor> BuildCrackdownEvent(layers::VLMScene& scene, zo::m3g::ObjectCache& cache, int racers,
                                                  float totalTime, bool withDescription = true)
{
    auto eventActor = std::make_shared<Actor>(u"crackdown_event");
    auto* description = new description::RaceDescriptionComponent();
    description->EventID = kEventID;
    eventActor->AddComponent(component_ptr<Component>(description));
    auto* lineName = new description::StartLineNameComponent();
    lineName->StartLineName = u"start";
    eventActor->AddComponent(component_ptr<Component>(lineName));
    if (withDescription)
    {
        auto* crackdown = new description::CrackdownDescriptionComponent();
        crackdown->TotalTime = totalTime;
        crackdown->Chopper = true;
        eventActor->AddComponent(component_ptr<Component>(crackdown));
    }
    auto* opponents = new OpponentsComponent();
    for (int i = 0; i < racers; ++i)
    {
        OpponentsComponent::OpponentDescription racer;
        racer.PrefabName = u"racer_car_01.prefabs.sb";
        racer.Health = 50.0f;
        opponents->Opponents.push_back(racer);
    }
    eventActor->AddComponent(component_ptr<Component>(opponents));
    auto rules = std::make_shared<Actor>(u"rules");
    auto* mode = new CircuitCrackdown();
    mode->scene = &scene;
    mode->cache = &cache;
    rules->AddComponent(component_ptr<Component>(mode));
    eventActor->AddChild(rules);
    zo::componentsold::SceneLookup lookup(nullptr);
    mode->LoadData(lookup, zo::serialization::Object());
    return eventActor;
}

} // namespace velmor::event::test
