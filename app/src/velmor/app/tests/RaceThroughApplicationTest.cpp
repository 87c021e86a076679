// The application around a race: a lost graphics context covered by the restore screen, a
// speed trap loaded and raced through the application, whose cop takedown scores, the race's
// cameras that the cars shake and streak in every kind of race, and the player's camera and
// horizon-tilt options reaching the race's cameras.
#include "ApplicationTestSupport.h"

#include "general/components/EventsComponent.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/Transform.h"
#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/car/ai/CopSpawner.h"
#include "velmor/car/CameraSpaceEffect.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/HemisphereMapComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/driveractions/DriverAction.h"
#include "velmor/driveractions/DriverActionManager.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/SpeedTrapComponent.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/layers/LoadingScreenLayer.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/powerups/PowerUpID.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/AccelerometerKORVMT.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/Event.h"

#include <map>

namespace {

using apptest::GameApplicationTest;
using zo::app::Application;

// Counts the events that reach it, by id; takes none.
class EventCounter : public zo::Layer
{
public:
    EventCounter() : zo::Layer("EventCounter") {}
    void OnDraw(const boost::intrusive_ptr<::m3g::Renderer>&) override {}
    bool OnEvent(const zo::Event& event) override
    {
        ++seen[event.GetId()];
        return false;
    }
    std::map<int, int> seen;
};

// The renderer starts restoring a lost context: the restore screen goes on top of the game and,
// once the renderer has nothing left to restore (the OpenGL ES back end here restores in one
// go), leaves and wakes the layers with one application-resume event.
TEST_F(GameApplicationTest, ARestoringRendererIsCoveredByTheRestoreScreenUntilItIsDone)
{
    Application& app = InitWithoutSplash(Start());
    auto counter = std::make_shared<EventCounter>();
    app.GetLayerStack()->Push(counter);
    app.OnStartRestoringOGLContext();
    auto screen = Find<velmor::layers::LoadingScreenLayerRestoreGL>(app);
    ASSERT_TRUE(screen) << "the restore screen is pushed";
    EXPECT_EQ(LayerNames(app).back(), std::string("LoadingScreenLayerRestoreGL")) << "it covers the game";
    EXPECT_FALSE(screen->OnEvent(zo::PointerReleaseEvent(5, 5, 0))) << "it takes no taps";
    Frame(app);
    EXPECT_FALSE(Find<velmor::layers::LoadingScreenLayerRestoreGL>(app)) << "gone once the renderer is back";
    EXPECT_EQ(counter->seen[zo::AppResumeEvent().GetId()], 1);
    Frame(app);
    EXPECT_EQ(counter->seen[zo::AppResumeEvent().GetId()], 1) << "resumed once";
    app.GetLayerStack()->Clear();
}

class RaceThroughApplication : public GameApplicationTest
{
protected:
    // The race layer of a racer career event, on the stack once its loading screen is tapped
    // away; null when the event does not load.
    std::shared_ptr<velmor::layers::RaceLayer> Race(Application& app, const char* id,
                                                    velmor::gamedata::CareerType career = velmor::gamedata::kCareerRacer)
    {
        Application::RaceHandle race;
        for (const auto& candidate : app.GetGameData().GetGameDescription()->GetRaceDescriptions(career))
            if (candidate && zo::StringToStdString(candidate->EventID) == id)
                race = candidate;
        if (!race)
            return nullptr;
        app.GetProgressionManager()->SetSelectedCareer(career);
        app.GetProgressionManager()->SetTutorialComplete(true);
        app.GetOptions()->TutorialActive = false;
        if (!app.LoadEvent(race, false))
            return nullptr;
        const auto screen = Find<velmor::layers::LoadingScreenLayer>(app);
        if (!screen)
            return nullptr;
        std::shared_ptr<velmor::layers::RaceLayer> layer;
        RunUntil(app, [&] {
            if (screen->GetState() == velmor::layers::LoadingScreenLayer::Failed)
                return true;
            Tick(app);
            if (app.GetRaceLayer())
                app.GetLayerStack()->OnEvent(zo::PointerReleaseEvent(tapAt[0], tapAt[1], 0));
            layer = Find<velmor::layers::RaceLayer>(app);
            return layer != nullptr;
        }, 0);
        return layer;
    }

    // Where the loading screen is tapped away: the HUD may already take taps there.
    int tapAt[2] = {5, 5};
};


// Every car's reflection follows the camera the frame is drawn with, without its shake: the
// map's texture turns with the camera manager's blended camera.
TEST_F(RaceThroughApplication, TheCarsReflectionsFollowTheBlendedCameraWithoutItsShake)
{
    Application& app = InitWithoutSplash(Start());
    const auto layer = Race(app, "racer_e01_coast_roadrace");
    ASSERT_TRUE(layer) << "the sample road race loads";
    const auto& cameras = layer->GetScene()->GetCameraControllerManager();
    ASSERT_TRUE(cameras);
    cameras->ApplyScreenShake(2.0f, 10.0f);
    int maps = 0;
    int cars = 0;
    for (int frame = 0; frame < 20; ++frame)
        Tick(app);
    const Vectormath::Aos::Matrix4 inverseCamera = Vectormath::Aos::inverse(cameras->GetBlendedTransform());
    for (const auto& driver : layer->GetScene()->GetDrivers())
    {
        const auto& actor = driver->GetVehicleActor();
        if (!actor)
            continue;
        ++cars;
        zo::componentsold::component_ptr<velmor::car::HemisphereMapComponent> map(
            actor->GetComponent(velmor::car::HemisphereMapComponent::Type()));
        if (!map || !map->GetTexture())
            continue;
        ++maps;
        ASSERT_TRUE(map->GetTexture()->GetTransform());
        const Vectormath::Aos::Matrix4 drawn = map->GetTexture()->GetTransform()->GetMatrix();
        const Vectormath::Aos::Matrix4 expected = velmor::car::HemisphereMapComponent::TransformHemisphereMap(
            map->IsUsingCarTransform() ? actor->GetTransformComponent()->GetWorldTransform() : Vectormath::Aos::Matrix4::identity(),
            inverseCamera);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_NEAR(drawn.getElem(c, r), expected.getElem(c, r), 1e-4f) << c << "," << r;
    }
    // The coast's day gives every race car its reflection pictures.
    EXPECT_GT(maps, 0);
    EXPECT_EQ(maps, cars);
    EXPECT_FALSE(Vectormath::Aos::lengthSqr(cameras->GetCameraWorldTransform().getTranslation() -
                                            cameras->GetBlendedTransform().getTranslation()) < 1e-8f)
        << "the camera shakes while the reflections do not";
    app.GetLayerStack()->Clear();
}

// A race's layer gives the special-object manager its road tests while it lives: no roadblock
// comes into play where a race car stands (here the player's, on the grid), and once the race
// is cleared away the road counts as clear again.
TEST_F(RaceThroughApplication, ARaceKeepsItsRoadblocksOffItsCarsWhileItRuns)
{
    Application& app = InitWithoutSplash(Start());
    velmor::track::SpecialObjectManager& objects = velmor::track::SpecialObjectManager::Get();
    std::weak_ptr<velmor::layers::RaceLayer> gone;
    {
        const auto layer = Race(app, "racer_e01_coast_roadrace");
        gone = layer;
        ASSERT_TRUE(layer) << "the sample road race loads";
        ASSERT_TRUE(objects.m_ClearanceTest);
        ASSERT_TRUE(objects.m_TrafficClearer);
        const auto& player = layer->GetRaceComponent()->GetLocalDriver();
        ASSERT_TRUE(player && player->GetTrackPositionComponent());
        const float at = player->GetTrackPositionComponent()->GetMainPathDistance();
        EXPECT_FALSE(objects.m_ClearanceTest(at, 150.0f)) << "the player's car stands at " << at;
        objects.m_TrafficClearer(at); // the race's traffic moves on, and nothing else happens
        app.GetLayerStack()->Clear();
        app.ClearGameLayers();
    }
    ASSERT_TRUE(RunUntil(app, [&] { return gone.expired(); })) << "the race layer goes once cleared away";
    EXPECT_FALSE(objects.m_ClearanceTest);
    EXPECT_FALSE(objects.m_TrafficClearer);
}

// The sample speed trap loads through the application like any career event; once its cop
// chases, taking it down scores the cop takedown (1082 at the player's car, the takedown's
// points).
TEST_F(RaceThroughApplication, ASpeedTrapsCopTakedownScoresThroughTheApplication)
{
    Application& app = InitWithoutSplash(Start());
    const auto layer = Race(app, "racer_e07_coast_speedtrap");
    ASSERT_TRUE(layer) << "the sample speed trap loads";
    auto* trap = dynamic_cast<velmor::event::SpeedTrapComponent*>(layer->GetRaceComponent().get());
    ASSERT_TRUE(trap) << "the event runs the speed trap";
    const auto& actions = layer->GetDriverActionManager();
    ASSERT_TRUE(actions);
    ASSERT_TRUE(actions->GetDriverAction(u"CopTakedownAction")) << "the racer scores a cop takedown";
    ASSERT_TRUE(trap->GetCop()) << "the speed trap brings its cop";
    ASSERT_TRUE(RunUntil(app, [&] {
        Tick(app);
        return trap->IsInRaceState();
    }, 0));

    // The cop comes after a first trap on routes of three or five traps; the sample route has
    // four, so the cop is let into play as such a first trap would.
    const auto player = layer->GetScene()->GetPlayer();
    ASSERT_TRUE(player);
    ASSERT_TRUE(trap->GetCopSpawner());
    trap->GetCopSpawner()->EnableCop();
    ASSERT_TRUE(RunUntil(app, [&] {
        Tick(app);
        return trap->IsCopSpawned() && trap->IsInRaceState();
    }, 0));

    // The takedown: the crash cinematic, then 1082 once and the points.
    EventCounter carEvents;
    zo::componentsold::component_ptr<general::components::EventsComponent> events(
        player->GetVehicleActor()->GetComponent(general::components::EventsComponent::Type()));
    ASSERT_TRUE(events);
    events->RegisterEvent(&carEvents);
    const int pointsBefore = actions->GetTotalPoints();
    trap->GetCop()->GetHealth()->SetHealth(0.0f);
    ASSERT_TRUE(RunUntil(app, [&] {
        Tick(app);
        return carEvents.seen[1082] > 0 && trap->IsInRaceState();
    }, 0));
    for (int i = 0; i < 5; ++i)
        Tick(app);
    EXPECT_EQ(carEvents.seen[1082], 1);
    EXPECT_EQ(trap->GetCopSpawner()->GetState(), velmor::car::CopSpawner::Crashed);
    const int points = actions->GetTotalPoints() - pointsBefore;
    EXPECT_GE(points, static_cast<int>(velmor::debug::Tweaks::GetInstance()->DriverActionsCopTakedownPoints))
        << "the takedown scored";
    EXPECT_TRUE(actions->GetDriverAction(u"CopTakedownAction")->m_ComboCounted);
    events->UnregisterEvent(&carEvents);
    app.GetLayerStack()->Clear();
}

// A race loaded as the game loads it drives its own cameras, the racer's and the cop's alike:
// once it is on the stack, a crash into another car shakes the view and the nitro's streak
// rides in front of the camera.
struct CamerasCase
{
    velmor::gamedata::CareerType career;
    const char* event;
};

void PrintTo(const CamerasCase& c, std::ostream* out)
{
    *out << c.event;
}

class RaceCameras : public RaceThroughApplication, public ::testing::WithParamInterface<CamerasCase>
{
};

TEST_P(RaceCameras, TheCarsShakeAndStreakTheRacesCameras)
{
    using velmor::cameras::CameraControllerManager;
    using Vectormath::Aos::Vector3;
    Application& app = InitWithoutSplash(Start());
    const auto layer = Race(app, GetParam().event, GetParam().career);
    ASSERT_TRUE(layer) << GetParam().event << " loads";
    const auto& race = layer->GetRaceComponent();
    const auto scene = layer->GetScene();
    const std::shared_ptr<CameraControllerManager> cameras = scene->GetCameraControllerManager();
    ASSERT_TRUE(cameras);
    ASSERT_TRUE(RunUntil(app, [&] {
        Tick(app);
        return race->IsInRaceState();
    }, 0)) << "waited for the race to leave its intro";
    EXPECT_EQ(CameraControllerManager::GetRaceCameraManager(), cameras.get()) << "the race's cameras are its scene's";

    // A crash: another race car stands in the road 8 m ahead of the player's, which comes at it
    // at 30 m/s.
    const auto player = scene->GetPlayer();
    ASSERT_TRUE(player && player->GetRigidBodyComponent());
    std::shared_ptr<velmor::car::RaycastDriver> other;
    for (const auto& driver : scene->GetDrivers())
        if (auto raycast = std::dynamic_pointer_cast<velmor::car::RaycastDriver>(driver);
            raycast && raycast != player && raycast->IsEnabled() && raycast->GetRigidBodyComponent())
            other = raycast;
    ASSERT_TRUE(other) << "the race has another car";
    const Vectormath::Aos::Matrix4 at = player->GetRigidBodyComponent()->GetTransform();
    const Vector3 forward = -at.getCol2().getXYZ();
    const Vector3 ahead = at.getTranslation() + forward * 8.0f;
    other->GetRigidBodyComponent()->SetPosition(ahead);
    other->SetCarPosition(ahead);
    other->SetCarToFaceDown(forward);
    other->SetCarVelocity(Vector3(0.0f));
    other->GetRigidBodyComponent()->OnStartPhysicsStep();
    player->SetCarVelocity(forward * 30.0f);
    ASSERT_FALSE(cameras->GetShake().m_Running);
    int frames = 0;
    EXPECT_TRUE(RunUntil(app, [&] {
        Tick(app);
        return cameras->GetShake().m_Running || ++frames > 60;
    }, 0) && cameras->GetShake().m_Running) << "waited 60 frames for the crash to shake the camera";

    // The nitro: its streak joins the race's camera-space effects and is shown.
    const auto& powerUps = player->GetPowerUpManager();
    ASSERT_TRUE(powerUps);
    powerUps->SetNitroFullyCharged();
    ASSERT_TRUE(powerUps->ActivatePowerUp(velmor::powerups::PowerUpID::Nitro)) << "the full nitro fires";
    frames = 0;
    const auto streakShown = [&] {
        for (const auto& effect : cameras->GetCameraSpaceEffects())
            if (effect && effect->IsEnabled())
                return true;
        return false;
    };
    EXPECT_TRUE(RunUntil(app, [&] {
        Tick(app);
        return streakShown() || ++frames > 60;
    }, 0) && streakShown()) << "waited 60 frames for the nitro's streak to reach the race's cameras";

    app.GetLayerStack()->Clear();
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfRace, RaceCameras,
                         ::testing::Values(CamerasCase{velmor::gamedata::kCareerRacer, "racer_e01_coast_roadrace"},
                                           CamerasCase{velmor::gamedata::kCareerCop, "cop_e01_coast_interceptor"}),
                         [](const ::testing::TestParamInfo<CamerasCase>& info) {
                             return std::string(info.param.career == velmor::gamedata::kCareerCop ? "Cop" : "Racer");
                         });

// The player's options reach the race as the game holds them: every race starts on the chase
// camera, and the camera option, which the HUD keeps, says so whatever it held before; with
// horizon tilt on the view rolls with the tilted device (by the chase camera's share of the
// tilt), with it off the view stays level however the device is held.
struct TiltCase
{
    const char* what;
    bool horizonTilt;
};

void PrintTo(const TiltCase& c, std::ostream* out)
{
    *out << c.what;
}

class RaceOptions : public RaceThroughApplication, public ::testing::WithParamInterface<TiltCase>
{
protected:
    // The device's tilt as the shell reports it (g in the screen's frame): held upright (so
    // the whole roll counts) and turned by rollDegrees; 0 leaves the device without a reading.
    static void HoldDevice(float rollDegrees, bool upright = true)
    {
        auto* accelerometer = static_cast<zo::AccelerometerKORVMT*>(zo::IAccelerometer::GetAccelerometer());
        const float r = (90.0f + rollDegrees) * 3.14159265f / 180.0f;
        if (upright)
            accelerometer->GetListener().OnAcceleration(nullptr, std::cos(r), -std::sin(r), 0.0f);
        else
            accelerometer->GetListener().OnAcceleration(nullptr, 0.0f, 0.0f, 0.0f);
    }
    void TearDown() override
    {
        HoldDevice(0.0f, false);
        RaceThroughApplication::TearDown();
    }
};

TEST_P(RaceOptions, TheRaceCamerasFollowThePlayersCameraAndTiltOptions)
{
    using velmor::cameras::CameraControllerManager;
    using Vectormath::Aos::Vector3;
    const TiltCase& c = GetParam();
    Application& app = InitWithoutSplash(Start());
    app.GetOptions()->HorizonTilt.SetValue(c.horizonTilt);
    app.GetOptions()->CameraMode.SetValue(static_cast<int32_t>(velmor::cameras::CameraType::Bonnet));
    // The loading screen is tapped away in the middle of the screen, clear of the HUD's camera
    // button, which would switch the camera on.
    tapAt[0] = 240;
    tapAt[1] = 160;
    const auto layer = Race(app, "racer_e01_coast_roadrace");
    ASSERT_TRUE(layer) << "the sample road race loads";
    const auto& race = layer->GetRaceComponent();
    const std::shared_ptr<CameraControllerManager> cameras = layer->GetScene()->GetCameraControllerManager();
    ASSERT_TRUE(cameras);
    ASSERT_TRUE(RunUntil(app, [&] {
        Tick(app);
        return race->IsInRaceState();
    }, 0)) << "waited for the race to leave its intro";
    EXPECT_EQ(cameras->GetInGameCameraType(), velmor::cameras::CameraType::Chase) << "the race starts on the chase camera";
    EXPECT_EQ(app.GetOptions()->CameraMode.GetValue(), static_cast<int32_t>(velmor::cameras::CameraType::Chase))
        << "the HUD keeps the player's camera in the option";

    // The device turned 12 degrees and held so: the tilt settles within a second of frames.
    constexpr float kRoll = 12.0f;
    for (int frame = 0; frame < 45; ++frame)
    {
        HoldDevice(kRoll);
        Tick(app);
    }
    ASSERT_TRUE(race->IsInRaceState()) << "still racing";
    const float tilt = cameras->GetTiltRadians();
    ASSERT_GT(std::fabs(tilt), 0.2f * kRoll * 3.14159265f / 180.0f) << "the device's roll reached the camera's tilt";
    // The drawn camera against the blend: its roll about the view axis.
    const Vectormath::Aos::Matrix4& drawn = cameras->GetCameraWorldTransform();
    const Vectormath::Aos::Matrix4& blended = cameras->GetBlendedTransform();
    const Vector3 x = normalize(drawn.getCol0().getXYZ());
    const float roll = std::atan2(dot(x, normalize(blended.getCol1().getXYZ())), dot(x, normalize(blended.getCol0().getXYZ())));
    if (c.horizonTilt)
        EXPECT_NEAR(roll, tilt, 0.01f) << "the view rolls by the tilt";
    else
        EXPECT_NEAR(roll, 0.0f, 0.001f) << "the view stays level";
    app.GetLayerStack()->Clear();
}

INSTANTIATE_TEST_SUITE_P(PlayersChoice, RaceOptions,
                         ::testing::Values(TiltCase{"TiltOff", false}, TiltCase{"TiltOn", true}),
                         [](const ::testing::TestParamInfo<TiltCase>& info) { return std::string(info.param.what); });

} // namespace
