#pragma once
// A race layer over the sample circuit with the sample game data behind it (progression,
// options, save file, usage tracking): what the states that reach the race layer, its HUD and
// the game's services need. The race component is the caller's; the layer is not on a stack,
// so nothing runs unless the test steps it.

#include "velmor/event/tests/RaceTestSupport.h"

#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/RaceServices.h"
#include "velmor/gamedata/tests/GameDataFixture.h"
#include "velmor/layers/HUDLayer.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/ui/LayoutLayerFactory.h"

#include <memory>

namespace velmor::event::test {

class RaceLayerRig : public velmortest::GameDataTest
{
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        RegisterTypes();
        Start();
        RaceServices::Get() = {data->GetProgressionManager(), data->GetAchievementsObject(), data->GetSaveGameObject(),
                               data->GetOptionsObject(), {}};
        ui::LayoutLayerFactory::GetInstance()->SetLayoutDataLoaded(true);
        scene = coast.Race(track::test::kDayVariant, u"coast_day");
        if (!scene->GetTrackComponent())
            GTEST_SKIP() << "the sample data was not built";
    }

    void TearDown() override
    {
        layer.reset();
        RaceServices::Get() = {};
        GameDataTest::TearDown();
    }

    // The layer over the scene for race, with its HUD; the player's in-game cameras set up.
    void MakeLayer(const component_ptr<RaceComponent>& race)
    {
        if (scene->GetPlayer())
            scene->GetCameraControllerManager()->InitializeInGameCameras(scene->GetPlayer());
        layer = std::make_shared<layers::RaceLayer>(scene, nullptr, race);
        layer->LoadHUD(nullptr);
    }

    // A plain race of player (the local driver, the scene's player) and other, initialised
    // on the scene, with its layer.
    component_ptr<RaceComponent> MakePlainRace(const std::shared_ptr<car::RaycastDriver>& player,
                                               const std::shared_ptr<car::RaycastDriver>& other)
    {
        scene->SetPlayer(player);
        rules = std::make_shared<Actor>(u"rules");
        rules->AddComponent(component_ptr<Component>(new RaceComponent()));
        auto race = Get<RaceComponent>(rules);
        race->AddDriver(player);
        race->AddDriver(other);
        race->SetLocalDriver(player);
        task.SetScene(scene);
        race->Initialize(task);
        MakeLayer(race);
        return race;
    }

    template <class T>
    static component_ptr<T> Get(const std::shared_ptr<Actor>& actor)
    {
        return actor ? component_ptr<T>(actor->GetComponent(T::Type())) : component_ptr<T>();
    }

    track::test::CoastTrack coast;
    std::shared_ptr<layers::VLMScene> scene;
    std::shared_ptr<layers::RaceLayer> layer;
    std::shared_ptr<Actor> rules; // MakePlainRace's race actor
    EventLoaderTask task;
};

} // namespace velmor::event::test
