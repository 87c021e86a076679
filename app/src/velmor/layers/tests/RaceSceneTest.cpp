// The race scene on the sample circuit: the order of one frame of two physics substeps, the
// spawn-point test across the lap's seam, and the chase camera following a car round the lap
// through the scene's frame, the cars' wheels drawn in full near the camera and plain far from
// it, and the cars wholly outside the view left out of the frame.

#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/cameras/ChaseCameraController.h"
#include "velmor/car/CarComponentTypes.h"
#include "velmor/car/CarLoader.h"
#include "velmor/car/HemisphereMapComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/car/ShadowComponent.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/layers/tests/ProbeDriver.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/track/tests/CoastTrack.h"
#include "velmor/traffic/TrafficComponents.h"
#include "velmor/traffic/TrafficDriver.h"
#include "velmor/traffic/TrafficManager.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/Timer.h"
#include "zo/componentsold/cameras/CameraComponent.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <memory>

#include <string>
#include <vector>

namespace velmor::layers {
namespace {

using test::Log;
using test::ProbeDriver;
using track::test::CoastTrack;
using track::test::kMainLength;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;

class ProbeCamera : public cameras::DumbCameraController
{
public:
    explicit ProbeCamera(Log& log) : m_Log(log) {}
    void OnUpdate(const zo::Timestep& step) override { m_Log.push_back("cameras " + std::to_string(step.m_Milliseconds)); }

private:
    Log& m_Log;
};

TEST(RaceScene, OneFrameOfTwoSubstepsRunsInOrder)
{
    CoastTrack coast;
    const std::shared_ptr<VLMScene> scene = coast.Race(track::test::kDayVariant, u"coast_day");
    ASSERT_TRUE(scene->GetTrackComponent());
    Log log;
    auto a = std::make_shared<ProbeDriver>("a", log);
    auto b = std::make_shared<ProbeDriver>("b", log);
    scene->AddDriver(a);
    scene->AddDriver(nullptr);
    scene->AddDriver(b);
    ASSERT_EQ(scene->GetDrivers().size(), 2u);
    EXPECT_EQ(a->GetTrackComponent(), scene->GetTrackComponent());
    // The race layer's fixed update sits between the scene's two.
    scene->GetPhysicsWorld()->AddPostTransformUpdateCallback(
        [&log](const zo::Timestep& step) { log.push_back("race -10 " + std::to_string(step.m_Milliseconds)); }, -10);
    scene->GetCameraControllerManager()->SnapTo(std::make_shared<ProbeCamera>(log));
    scene->GetPhysicsWorld()->twoDevice = true; // fixed 33 ms substeps

    scene->Update(zo::Timestep{66});
    const Log expected = {"a update 33", "b update 33", "race -10 33", "cameras 33",
                          "a update 33", "b update 33", "race -10 33", "cameras 33",
                          "a frame 66",  "b frame 66"};
    EXPECT_EQ(log, expected);
}

TEST(RaceScene, SpawnPointClearanceAcrossTheSeam)
{
    CoastTrack coast;
    const std::shared_ptr<VLMScene> scene = coast.Race(track::test::kDayVariant, u"coast_day");
    ASSERT_TRUE(scene->GetTrackComponent());
    Log log;
    auto car = std::make_shared<ProbeDriver>("car", log);
    scene->AddDriver(car);

    struct Case
    {
        float at;     // the car's main-path distance
        float from;   // relative to the car's measured distance, or absolute
        float to;
        bool relative;
        int flags;
        bool clear;
    };
    const float L = kMainLength;
    const Case cases[] = {
        {110.0f, 100.0f, 120.0f, false, 1, false},
        {110.0f, 100.0f, 120.0f, false, 0, true},   // no kinds selected
        {130.0f, 100.0f, 120.0f, false, 1, true},
        {110.0f, 0.0f, 20.0f, true, 1, false},      // at from, ends included
        {110.0f, -20.0f, 0.0f, true, 1, false},     // at to
        {5.0f, L - 10.0f, 10.0f, false, 1, false},  // the stretch passes the start line
        {L - 5.0f, L - 10.0f, 10.0f, false, 1, false},
        {500.0f, L - 10.0f, 10.0f, false, 1, true},
        {5.0f, -10.0f, 10.0f, false, 1, false},     // wrapped into the lap first
        {5.0f, L - 10.0f, L + 10.0f, false, 31, false},
        {L - 5.0f, 0.0f, -L + 20.0f, true, 1, true}, // at from of a seam stretch: excluded
        {10.0f, L - 20.0f, 0.0f, true, 1, true},     // at to of a seam stretch: excluded
        {110.0f, 100.0f, 120.0f, false, 2, true},   // traffic only, and no traffic manager
    };
    for (const Case& c : cases)
    {
        car->PlaceAt(c.at);
        const float d = car->GetTrackPositionComponent()->GetMainPathDistance();
        const float from = c.relative ? d + c.from : c.from;
        const float to = c.relative ? d + c.to : c.to;
        EXPECT_EQ(scene->IsSpawnPointClear(from, to, c.flags), c.clear)
            << "car at " << d << ", stretch " << from << " to " << to << ", flags " << c.flags;
    }

    car->PlaceAt(110.0f);
    car->GetVehicleActor()->SetEnabled(false);
    EXPECT_TRUE(scene->IsSpawnPointClear(100.0f, 120.0f, 31)) << "a disabled car never blocks";
}

// A car carried round the lap at 30 m/s; the chase camera, written into the scene's camera by
// the frame, stays behind it, above it and looking at it.
TEST(RaceScene, ChaseCameraStaysBehindTheCarRoundTheLap)
{
    CoastTrack coast;
    const std::shared_ptr<VLMScene> scene = coast.Race(track::test::kDayVariant, u"coast_day");
    ASSERT_TRUE(scene->GetTrackComponent());
    Log log;
    auto car = std::make_shared<ProbeDriver>("car", log);
    scene->AddDriver(car);
    auto cameraActor = std::make_shared<Actor>(u"camera");
    cameraActor->AddComponent(component_ptr<Component>(new zo::componentsold::cameras::CameraComponent()));
    scene->AddRootActor(cameraActor);
    cameras::CameraControllerManager& manager = *scene->GetCameraControllerManager();
    manager.SetCameraComponent(component_ptr<zo::componentsold::cameras::CameraComponent>(
        cameraActor->GetComponent(zo::componentsold::cameras::CameraComponent::Type())));
    auto chase = std::make_shared<cameras::ChaseCameraController>();
    chase->SetCarActor(car->GetVehicleActor());
    car->PlaceAt(0.0f);
    chase->ResetToCarRotation();
    manager.SnapTo(chase);

    float closest = 1e9f, farthest = 0.0f;
    int frames = 0;
    for (float d = 1.0f; d < 1.1f * kMainLength; d += 1.0f, ++frames)
    {
        car->PlaceAt(d);
        scene->Update(zo::Timestep{33});
        const Vector3 carAt = car->GetVehicleActor()->GetTransformComponent()->GetWorldPosition();
        const Vector3 camera = cameraActor->GetTransformComponent()->GetWorldPosition();
        const Vector3 offset = camera - carAt;
        const float behind = -dot(offset, car->Forward());
        ASSERT_GT(behind, 2.5f) << "at " << d;
        ASSERT_GT(offset.getY(), 0.5f) << "at " << d;
        const Vector3 view = Vectormath::Aos::rotate(cameraActor->GetTransformComponent()->GetLocalRotation(),
                                                     Vector3(0.0f, 0.0f, -1.0f));
        ASSERT_GT(dot(view, normalize(carAt - camera)), 0.9f) << "looking at the car at " << d;
        closest = std::min(closest, length(offset));
        farthest = std::max(farthest, length(offset));
    }
    EXPECT_GT(frames, 1300);
    EXPECT_GT(closest, 3.0f);
    EXPECT_LT(farthest, 6.0f);
}

TEST(RaceScene, CameraSwitchSetsTheReflectionFollowFlag)
{
    VLMScene scene;
    scene.SwitchInGameCamera(cameras::CameraType::Bonnet); // no player: only the cameras switch
    EXPECT_EQ(scene.GetCameraControllerManager()->GetInGameCameraType(), cameras::CameraType::Bonnet);

    auto player = std::make_shared<car::RaycastDriver>(u"player", false);
    player->SetPowerUpManager(powerups::PowerUpManager::ForCar(false));
    auto vehicle = std::make_shared<Actor>(u"car");
    vehicle->AddRequiredComponent<zo::componentsold::transforms::TransformComponent>();
    auto* map = new car::HemisphereMapComponent({}, nullptr, nullptr);
    vehicle->AddComponent(component_ptr<Component>(map));
    player->SetVehicleActor(vehicle);
    scene.SetPlayer(player);
    const struct
    {
        cameras::CameraType type;
        bool follows;
    } cases[] = {{cameras::CameraType::Bonnet, false},
                 {cameras::CameraType::Bumper, true},
                 {cameras::CameraType::Bonnet, false},
                 {cameras::CameraType::Chase, true}};
    for (const auto& c : cases)
    {
        scene.SwitchInGameCamera(c.type);
        EXPECT_EQ(map->IsUsingCarTransform(), c.follows) << static_cast<int>(c.type);
        EXPECT_EQ(scene.GetCameraControllerManager()->GetInGameCameraType(), c.type);
    }
}

// Each frame the scene chooses every race car's wheels by the car's distance from its camera:
// a car beside the camera shows its spoked wheels, one down the road its plain ones, and each
// wheel shows once.
TEST(RaceScene, CarsFarFromTheCameraDrawPlainWheels)
{
    car::RegisterCarComponentTypes();
    CoastTrack coast;
    const std::shared_ptr<VLMScene> scene = coast.Race(track::test::kDayVariant, u"coast_day");
    struct Case
    {
        const char* name;
        float distance; // from the camera, straight ahead
        bool full;
    };
    const Case cases[] = {{"beside", 8.0f, true}, {"ahead", 30.0f, true}, {"down the road", 150.0f, false}};
    std::vector<std::shared_ptr<Actor>> cars;
    const Vector3 camera(5.0f, 3.0f, 0.0f);
    for (const Case& c : cases)
    {
        auto driver = std::make_shared<ProbeDriver>(c.name, nullptr);
        std::shared_ptr<Actor> car = car::CarLoader().LoadPrefab(u"/published/cars/models/racer_car_01.prefabs.sb",
                                                                 coast.cache, zo::Color::WHITE);
        ASSERT_TRUE(car);
        car->GetTransformComponent()->SetLocalPosition(camera + Vector3(0.0f, -2.0f, -c.distance));
        driver->SetVehicleActor(car);
        scene->AddDriver(driver);
        cars.push_back(car);
    }
    // Looking down -z from the camera's place.
    const Vectormath::Aos::Matrix4 world = Vectormath::Aos::Matrix4::translation(camera);
    const Vectormath::Aos::Matrix4 projection =
        Vectormath::Aos::Matrix4::perspective(1.0f, 16.0f / 9.0f, 0.5f, 1000.0f);
    scene->UpdateTrackView(world, projection * inverse(world));
    for (size_t i = 0; i < std::size(cases); ++i)
        for (const char16_t* wheel : {u"axle_front/wheel_left/mesh", u"axle_rear/wheel_right/mesh"})
        {
            const std::shared_ptr<Actor> full = cars[i]->FindRelativeActor(zo::String(wheel) + u"/tyre");
            const std::shared_ptr<Actor> plain = cars[i]->FindRelativeActor(zo::String(wheel) + u"/tyre_far");
            ASSERT_TRUE(full && full->GetMeshComponent() && plain && plain->GetMeshComponent()) << cases[i].name;
            EXPECT_EQ(full->GetMeshComponent()->IsVisible(), cases[i].full) << cases[i].name;
            EXPECT_EQ(plain->GetMeshComponent()->IsVisible(), !cases[i].full) << cases[i].name;
        }
}

// Each frame the scene leaves out of the frame every mesh of a car that lies wholly outside the
// view, and draws it again once any of it comes back; of a car in view, a lamp's glow seen from
// behind is left out too. What the game shows or hides of a car (a wheel's detail, a lamp) keeps
// its own say.
TEST(RaceScene, CarsWhollyOutsideTheViewAreNotDrawn)
{
    using MeshComponent = zo::componentsold::m3g::MeshComponent;
    car::RegisterCarComponentTypes();
    CoastTrack coast;
    const std::shared_ptr<VLMScene> scene = coast.Race(track::test::kDayVariant, u"coast_day");
    struct Case
    {
        const char* name;
        Vector3 offset; // from the camera, which looks down -z
        float yaw;      // 0: the car's nose away from the camera
        bool drawn;
        bool glowDrawn; // the headlamps' glow at the nose, drawn from the front only
    };
    const Case cases[] = {
        {"ahead", Vector3(0.0f, -2.0f, -20.0f), 0.0f, true, false},
        {"oncoming", Vector3(3.0f, -2.0f, -30.0f), 3.14159265f, true, true},
        {"behind", Vector3(0.0f, -2.0f, 15.0f), 0.0f, false, false},
        {"far off to the side", Vector3(60.0f, -2.0f, -10.0f), 0.0f, false, false},
        // Across the view's right edge: drawn.
        {"across the view's edge", Vector3(9.0f, -1.5f, -9.0f), 0.0f, true, false},
        {"beyond the culling distance", Vector3(0.0f, -2.0f, -520.0f), 0.0f, false, false},
    };
    const Vector3 camera(5.0f, 3.0f, 0.0f);
    std::vector<std::shared_ptr<Actor>> cars;
    for (const Case& c : cases)
    {
        auto driver = std::make_shared<ProbeDriver>(c.name, nullptr);
        std::shared_ptr<Actor> car =
            car::CarLoader().LoadPrefab(u"/published/cars/models/racer_car_01.prefabs.sb", coast.cache, zo::Color::WHITE);
        ASSERT_TRUE(car);
        car->GetTransformComponent()->SetLocalPosition(camera + c.offset);
        car->GetTransformComponent()->SetLocalRotation(Vectormath::Aos::Quat::rotationY(c.yaw));
        driver->SetVehicleActor(car);
        scene->AddDriver(driver);
        cars.push_back(car);
    }
    const Vectormath::Aos::Matrix4 world = Vectormath::Aos::Matrix4::translation(camera);
    const Vectormath::Aos::Matrix4 projection = Vectormath::Aos::Matrix4::perspective(1.0f, 16.0f / 9.0f, 0.5f, 1000.0f);
    // The meshes of a car as the renderer would take them; and what the game showed of it.
    const auto meshes = [](const std::shared_ptr<Actor>& car) {
        korvstl::vector<component_ptr<MeshComponent>> all;
        Actor::GetComponentsInChildren<MeshComponent>(car, all);
        return all;
    };
    const auto part = [](const std::shared_ptr<Actor>& car, const char16_t* path) {
        const std::shared_ptr<Actor> holder = car->FindRelativeActor(path);
        return holder ? holder->GetMeshComponent() : nullptr;
    };
    std::vector<std::vector<bool>> shownBefore;
    for (const auto& car : cars)
    {
        shownBefore.emplace_back();
        for (const auto& mesh : meshes(car))
            shownBefore.back().push_back(mesh->IsVisible());
    }
    // As in the scene's frame, the shadows are laid under the cars before the view is culled.
    const auto view = [&](const Vectormath::Aos::Matrix4& at) {
        for (const auto& car : cars)
        {
            korvstl::vector<component_ptr<car::ShadowComponent>> shadows;
            Actor::GetComponentsInChildren<car::ShadowComponent>(car, shadows);
            for (const auto& shadow : shadows)
                shadow->Update(zo::Timestep{16});
        }
        scene->UpdateTrackView(at, projection * inverse(at));
    };
    view(world);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto all = meshes(cars[i]);
        ASSERT_FALSE(all.empty()) << cases[i].name;
        for (size_t m = 0; m < all.size(); ++m)
        {
            if (!cases[i].drawn)
            {
                EXPECT_TRUE(all[m]->IsCulled()) << cases[i].name << ", mesh " << m;
            }
            // The wheels' detail is chosen by distance as ever; culling changes no visibility.
            if (cases[i].drawn || all[m]->GetOwner()->GetName().find(u"tyre") == zo::String::npos)
            {
                EXPECT_EQ(all[m]->IsVisible(), bool(shownBefore[i][m])) << cases[i].name << ", mesh " << m;
            }
        }
        MeshComponent* body = part(cars[i], u"chassis/mesh_metal/mesh");
        MeshComponent* glow = part(cars[i], u"chassis/mesh_lightfx/mesh");
        ASSERT_TRUE(body && glow) << cases[i].name;
        EXPECT_EQ(body->IsCulled(), !cases[i].drawn) << cases[i].name;
        EXPECT_EQ(glow->IsCulled(), !cases[i].glowDrawn) << cases[i].name;
    }
    // Turned round, the camera sees the car that was behind it and no longer the one ahead.
    view(world * Vectormath::Aos::Matrix4::rotationY(3.14159265f));
    for (const auto& mesh : meshes(cars[0]))
        EXPECT_TRUE(mesh->IsCulled()) << "ahead, after the turn";
    EXPECT_FALSE(part(cars[2], u"chassis/mesh_metal/mesh")->IsCulled()) << "behind, after the turn";
}

// A police car's headlight beam (blended over the road ahead of its nose, writing no depth) is
// left out while the car's own body stands between it and the camera: from the chase cameras
// behind the car; seen from ahead, from beside the nose and from high above, it is drawn.
TEST(RaceScene, AHeadlightBeamHiddenByItsOwnCarIsNotDrawn)
{
    car::RegisterCarComponentTypes();
    CoastTrack coast;
    const std::shared_ptr<VLMScene> scene = coast.Race(track::test::kDayVariant, u"coast_day");
    std::shared_ptr<Actor> car =
        car::CarLoader().LoadPrefab(u"/published/cars/models/cop_car_01.prefabs.sb", coast.cache, zo::Color::WHITE);
    ASSERT_TRUE(car);
    auto driver = std::make_shared<ProbeDriver>("police", nullptr);
    const Vector3 at(0.0f, 1.0f, 0.0f);
    car->GetTransformComponent()->SetLocalPosition(at);
    driver->SetVehicleActor(car);
    scene->AddDriver(driver);
    const std::shared_ptr<Actor> lamp = car->FindRelativeActor(u"Chassis/Locator_headlight_left/MESH_headlight/mesh");
    ASSERT_TRUE(lamp && lamp->GetMeshComponent());
    const struct
    {
        const char* name;
        Vector3 eye; // from the car's middle; its nose points down -z
        bool drawn;
    } cases[] = {
        {"the chase camera behind", Vector3(0.0f, 1.5f, 7.0f), false},
        {"the chase camera nearer and lower", Vector3(0.0f, 1.2f, 5.5f), false},
        {"ahead, facing the car", Vector3(0.0f, 1.0f, -10.0f), true},
        {"beside the nose", Vector3(4.0f, 1.0f, -3.5f), true},
        {"high above the bonnet", Vector3(0.0f, 12.0f, -1.0f), true},
    };
    const Vectormath::Aos::Matrix4 projection =
        Vectormath::Aos::Matrix4::perspective(1.0f, 16.0f / 9.0f, 0.5f, 1000.0f);
    for (const auto& c : cases)
    {
        const Vector3 eye = at + c.eye;
        const Vectormath::Aos::Matrix4 world = inverse(Vectormath::Aos::Matrix4::lookAt(
            Vectormath::Aos::Point3(eye), Vectormath::Aos::Point3(at), Vector3(0.0f, 1.0f, 0.0f)));
        scene->UpdateTrackView(world, projection * inverse(world));
        EXPECT_EQ(lamp->GetMeshComponent()->IsCulled(), !c.drawn) << c.name;
    }
}

} // namespace
} // namespace velmor::layers

namespace velmor::layers {
namespace {

// The circuit's live traffic in the scene: the scene steps its traffic manager, whose cars
// spawn round the player; the spawn-point test then finds a stretch round a traffic car taken
// for the traffic kind only, and free again once the car has gone back to the pool.
TEST(RaceScene, LiveTrafficTakesItsStretchForTheTrafficKindOnly)
{
    car::RegisterCarComponentTypes();
    traffic::RegisterTrafficComponentTypes();
    zo::m3g::ObjectCache cache;
    CoastTrack coast;
    const std::shared_ptr<VLMScene> scene = coast.Race(track::test::kDayVariant, u"coast_day");
    ASSERT_TRUE(scene->GetTrackComponent());
    const std::shared_ptr<Actor> vehicle =
        car::CarLoader().LoadPrefab(u"/published/cars/models/test_car.prefabs.sb", cache, zo::Color(0xFFC86432u));
    ASSERT_TRUE(vehicle);
    vehicle->AddComponent(component_ptr<Component>(new track::TrackPositionComponent()));
    auto player = std::make_shared<car::RaycastDriver>(u"player");
    player->SetPowerUpManager(powerups::PowerUpManager::ForCar(false));
    player->SetVehicleActor(vehicle);
    scene->AddDriver(player);
    scene->SetPlayer(player);
    const track::TrackSplinePointInfo at = scene->GetTrackComponent()->GetMainPath()->GetSplinePointInfo({100.0f, 0.0f});
    player->GetRigidBodyComponent()->EnableKinematic();
    player->GetRigidBodyComponent()->SetRotation(Vectormath::Aos::Quat::rotationY(std::atan2(-at.tangent.getX(), -at.tangent.getZ())));
    player->GetRigidBodyComponent()->SetPosition(at.position + Vector3(0.0f, 0.7f, 0.0f));
    player->GetTrackPositionComponent()->UpdateFromTransformComponent();
    auto manager = std::make_shared<traffic::TrafficManager>(scene->GetTrackComponent(), scene, *scene->GetPhysicsWorld(),
                                                             cache, 3, 0.0f, 0.0f);
    ASSERT_FALSE(manager->GetPool().empty());
    manager->m_SpawningEnabled = true;
    scene->SetTrafficManager(manager);

    std::shared_ptr<traffic::TrafficDriver> traffic;
    for (int frame = 0; frame < 30 && !traffic; ++frame)
    {
        scene->Update(zo::Timestep{33});
        for (const auto& car : manager->GetPool())
            if (car->m_State == traffic::TrafficDriver::kDriving)
                traffic = car;
    }
    ASSERT_TRUE(traffic) << "the scene's frames spawn the traffic";
    const float d = traffic->GetTrackPositionComponent()->GetMainPathDistance();
    const float p = player->GetTrackPositionComponent()->GetMainPathDistance();
    EXPECT_FALSE(scene->IsSpawnPointClear(d - 3.0f, d + 3.0f, GameObjectFlags::Traffic)) << "traffic car at " << d;
    if (std::fabs(d - p) > 10.0f)
    {
        EXPECT_TRUE(scene->IsSpawnPointClear(d - 3.0f, d + 3.0f, GameObjectFlags::All & ~GameObjectFlags::Traffic))
            << "the other kinds see no traffic";
    }
    EXPECT_FALSE(scene->IsSpawnPointClear(p - 3.0f, p + 3.0f, GameObjectFlags::Drivers)) << "the player is a race car";
    traffic->GetVehicleActor()->SetEnabled(false); // back in the pool
    for (const auto& car : manager->GetPool())
        car->GetVehicleActor()->SetEnabled(false);
    EXPECT_TRUE(scene->IsSpawnPointClear(d - 3.0f, d + 3.0f, GameObjectFlags::Traffic));
}

} // namespace
} // namespace velmor::layers
