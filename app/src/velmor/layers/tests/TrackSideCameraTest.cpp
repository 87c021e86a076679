// The cinematic cameras: the track-side camera gliding beside the sample circuit, climbing and
// jumping away from a race car that comes too close, keeping its last aim on a runaway target,
// braking for a far one and zooming with distance; the animated camera's roll.

#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/cameras/TrackPositionCameraController.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/layers/tests/ProbeDriver.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/physics/SteppedDynamicsWorld.h"
#include "velmor/physics/tests/BoxActor.h"
#include "velmor/track/tests/CoastTrack.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/componentsold/cameras/CameraComponent.h"

#include <memory>

#include <cmath>
#include <limits>

namespace velmor::layers {
namespace {

using cameras::Anim3dCameraController;
using cameras::TrackPositionCameraController;
using test::ProbeDriver;
using track::test::CoastTrack;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using TransformHandle = component_ptr<zo::componentsold::transforms::TransformComponent>;

Vector3 View(const cameras::CameraController& camera)
{
    return Vectormath::Aos::rotate(camera.m_Rotation, Vector3(0.0f, 0.0f, -1.0f));
}

// The circuit's race scene with a scene camera, a track-side camera 8 m beside the road on the
// main path and a probe car as its target; the car's driver is in a running race.
class TrackSide : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = coast.Race(track::test::kDayVariant, u"coast_day");
        ASSERT_TRUE(scene->GetTrackComponent());
        auto actor = std::make_shared<Actor>(u"camera");
        actor->AddComponent(component_ptr<Component>(new zo::componentsold::cameras::CameraComponent()));
        scene->AddRootActor(actor);
        cameras::CameraControllerManager& manager = *scene->GetCameraControllerManager();
        manager.SetCameraComponent(component_ptr<zo::componentsold::cameras::CameraComponent>(
            actor->GetComponent(zo::componentsold::cameras::CameraComponent::Type())));
        camera->SetTrackComponent(scene->GetTrackComponent());
        manager.SnapTo(camera);
        ASSERT_TRUE(camera->GetTrackPositionComponent()) << "added to the camera's actor";
        camera->SetTrackPosition({100.0f, 8.0f}, scene->GetTrackComponent()->GetMainPath());
        scene->AddDriver(car);
        car->PlaceAt(130.0f);
        camera->SetTarget(TransformHandle(car->GetVehicleActor()->GetTransformComponent()));
        race.AddDriver(car);
        event::RaceComponent::SetRaceInProgress(&race);
    }
    void TearDown() override { event::RaceComponent::SetRaceInProgress(nullptr); }

    Vector3 CarPosition() const { return car->GetVehicleActor()->GetTransformComponent()->GetWorldPosition(); }
    // The road's ground under the camera's coordinate.
    float GroundAtCamera() const
    {
        const auto at = scene->GetTrackComponent()->GetMainPath()->GetSplinePointInfo(camera->GetCoordinate());
        float ground = 0.0f;
        EXPECT_TRUE(scene->GetTrackComponent()->GetHeight(at.position, ground));
        return ground;
    }
    // Placed at once at the stored coordinate, as the cinematics do.
    void Place()
    {
        track::TrackSplineCoordinate c = camera->GetCoordinate();
        camera->UpdateSplinePosition(c, 0.0f);
    }

    CoastTrack coast;
    std::shared_ptr<VLMScene> scene;
    std::shared_ptr<TrackPositionCameraController> camera = std::make_shared<TrackPositionCameraController>();
    std::shared_ptr<ProbeDriver> car = std::make_shared<ProbeDriver>("car", nullptr);
    event::RaceComponent race;
};

TEST_F(TrackSide, GlidesAlongTheRoadLookingAtTheTarget)
{
    camera->SetTrackSpaceVelocity(10.0f, -1.0f);
    camera->m_HeightAboveTrack = 2.0f;
    for (int i = 0; i < 30; ++i)
        camera->OnUpdate(zo::Timestep{100});
    EXPECT_NEAR(camera->GetCoordinate().distance, 130.0f, 0.01f);
    EXPECT_NEAR(camera->GetCoordinate().lateralOffset, 5.0f, 0.01f);
    // The last update placed the camera at 129 m (5 m beside the car), 2 m over the ground.
    EXPECT_NEAR(camera->m_Position.getY(), GroundAtCamera() + 2.0f, 0.3f);
    EXPECT_GT(dot(View(*camera), normalize(CarPosition() - camera->m_Position)), 0.999f);
    EXPECT_LT(length(CarPosition() - camera->m_Position), 8.0f);
    EXPECT_FLOAT_EQ(camera->m_FieldOfView, 45.0f) << "no zoom unless asked";
    EXPECT_EQ(camera->m_HeightAboveTrack, 2.0f) << "cars are not avoided unless asked";
}

// A cinematic sets the camera up before it joins the blend: the path still reaches it.
TEST_F(TrackSide, PlacedBeforeJoiningTheBlend)
{
    camera->GetTrackPositionComponent()->SetPath({}); // the camera actor's, which both share
    auto late = std::make_shared<TrackPositionCameraController>();
    late->SetTrackComponent(scene->GetTrackComponent());
    late->SetTrackPosition({120.0f, 6.0f}, scene->GetTrackComponent()->GetMainPath());
    late->SetTarget(TransformHandle(car->GetVehicleActor()->GetTransformComponent()));
    scene->GetCameraControllerManager()->CrossFadeTo(late, 1.0f, false);
    late->OnUpdate(zo::Timestep{0});
    EXPECT_EQ(late->GetTrackPositionComponent(), camera->GetTrackPositionComponent()) << "the camera actor's one";
    EXPECT_GT(dot(View(*late), normalize(CarPosition() - late->m_Position)), 0.999f);
    EXPECT_LT(length(CarPosition() - late->m_Position), 13.0f);
}

TEST_F(TrackSide, ClimbsAndJumpsAwayFromACarInTheWay)
{
    camera->m_AvoidCars = true;
    camera->SetTrackPosition({130.0f, 2.0f}, scene->GetTrackComponent()->GetMainPath());
    camera->SetTrackSpaceVelocity(10.0f, 0.0f);
    camera->OnUpdate(zo::Timestep{100});
    // The car 2 m beside and 0.5 m above the road: clear once 3.5 m away, at 4 m up.
    EXPECT_EQ(camera->m_HeightAboveTrack, 4.0f);
    EXPECT_NEAR(camera->m_Position.getY(), GroundAtCamera() + 4.0f, 0.3f) << "raised this update";
    EXPECT_NEAR(camera->GetCoordinate().distance, 131.0f - 50.0f, 0.01f) << "at least 50 m away from the car";
    EXPECT_FLOAT_EQ(camera->GetAlongSpeed(), -10.0f) << "now gliding away from it";

    camera->OnUpdate(zo::Timestep{100});
    EXPECT_EQ(camera->m_HeightAboveTrack, 4.0f) << "clear of the car: the height gained stays";
    EXPECT_NEAR(camera->GetCoordinate().distance, 80.0f, 0.01f);

    // Outside a race no car is in the way.
    event::RaceComponent::SetRaceInProgress(nullptr);
    camera->SetTrackPosition({130.0f, 2.0f}, scene->GetTrackComponent()->GetMainPath());
    camera->OnUpdate(zo::Timestep{0});
    EXPECT_EQ(camera->m_HeightAboveTrack, 4.0f);
    EXPECT_NEAR(camera->GetCoordinate().distance, 130.0f, 0.01f);
}

// A car thrown out of the world by a bad physics step has no place a number can say: it is in
// nobody's way, and the climb clear of the cars still ends (it used to rise for ever, freezing
// the race behind a cinematic).
TEST_F(TrackSide, ACarWithoutAPlaceIsInNobodysWay)
{
    auto lost = std::make_shared<ProbeDriver>("lost", nullptr);
    scene->AddDriver(lost);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    lost->GetVehicleActor()->GetTransformComponent()->SetLocalPosition(Vector3(nan, nan, nan));
    race.AddDriver(lost);
    camera->m_AvoidCars = true;
    camera->m_HeightAboveTrack = 2.0f;
    camera->SetTrackSpaceVelocity(10.0f, 0.0f);
    camera->OnUpdate(zo::Timestep{100});
    EXPECT_EQ(camera->m_HeightAboveTrack, 2.0f) << "no car near the camera: it keeps its height";
    EXPECT_NEAR(camera->GetCoordinate().distance, 101.0f, 0.01f) << "and glides on";
}

// The wreck shot: a camera half a metre over the road looking back at a car that crashed into
// a roadblock sees only the roadblock; with the world to look through it rises until it sees
// over it, and where nothing is in the way it stays where it was put.
TEST_F(TrackSide, RisesOverARoadblockThatHidesTheTarget)
{
    const auto& path = scene->GetTrackComponent()->GetMainPath();
    const physics::PhysicsWorld& world = *scene->GetPhysicsWorld();
    auto seen = [&] { return world.ClearShareOfRay(camera->m_Position, CarPosition() + Vector3(0.0f, 0.5f, 0.0f),
                                                   physics::PhysicsWorld::kGroundGroup | 32) == 1.0f; };
    const struct
    {
        const char* name;
        bool roadblock;
    } cases[] = {{"a clear view", false}, {"a roadblock 1.5 m before the car", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.roadblock)
        {
            // A roadblock's barrier (its group and size) across the road 1.5 m before the car.
            const auto info = path->GetSplinePointInfo(track::TrackSplineCoordinate{128.5f, 0.0f});
            const Vector3 at = info.position;
            float ground = 0.0f;
            ASSERT_TRUE(scene->GetTrackComponent()->GetHeight(at, ground));
            auto [barrier, body] = physics::test::MakeBoxActor(u"barrier", 0.0f, Vector3(2.0f, 0.6f, 0.3f));
            body->SetCollisionGroup(32);
            barrier->GetTransformComponent()->SetLocalPosition(Vector3(at.getX(), ground + 0.6f, at.getZ()));
            barrier->GetTransformComponent()->SetLocalRotation(
                Quat::rotationY(std::atan2(info.tangent.getX(), info.tangent.getZ())));
            scene->AddRootActor(barrier);
            // Its box enters the broadphase where it stands, as a physics step would put it.
            scene->GetPhysicsWorld()->GetDynamicsWorld()->updateAabbs();
        }
        camera->m_HeightAboveTrack = 0.5f;
        camera->SetTrackPosition({100.0f, 0.0f}, path);
        Place();
        ASSERT_EQ(camera->m_HeightAboveTrack, 0.5f) << "the shot as placed";
        EXPECT_EQ(seen(), !c.roadblock) << "the barrier hides the car from the placed shot";

        camera->m_SightWorld = &world;
        Place();
        EXPECT_TRUE(seen()) << "the camera sees the car, at " << camera->m_HeightAboveTrack << " m";
        if (c.roadblock)
        {
            EXPECT_GT(camera->m_HeightAboveTrack, 1.0f);
            EXPECT_LT(camera->m_HeightAboveTrack, 20.0f) << "no higher than it needs";
        }
        else
            EXPECT_EQ(camera->m_HeightAboveTrack, 0.5f) << "a clear view leaves the shot alone";
        EXPECT_GT(dot(View(*camera), normalize(CarPosition() - camera->m_Position)), 0.999f) << "looking at the car";
        camera->m_SightWorld = nullptr;
    }
}

TEST_F(TrackSide, KeepsItsLastAimOnARunawayTarget)
{
    camera->SetMaxDistanceForFollowingTarget(50.0f);
    Place();
    const Vector3 aimed = View(*camera);
    car->PlaceAt(200.0f); // about 100 m away now
    Place();
    EXPECT_GT(dot(View(*camera), aimed), 0.99999f) << "still looking where the car was";
    car->PlaceAt(140.0f);
    Place();
    EXPECT_GT(dot(View(*camera), normalize(CarPosition() - camera->m_Position)), 0.999f);
}

TEST_F(TrackSide, BrakesToAStopForAFarTarget)
{
    camera->m_ZoomWithDistance = true;
    camera->SetTrackSpaceVelocity(4.0f, -2.0f);
    car->PlaceAt(300.0f);
    camera->OnUpdate(zo::Timestep{100});
    EXPECT_NEAR(camera->GetAlongSpeed(), 4.0f * 0.6f, 1e-4f);
    EXPECT_NEAR(camera->GetAcrossSpeed(), -2.0f * 0.6f, 1e-4f);
    EXPECT_FLOAT_EQ(camera->m_FieldOfView, 45.0f) << "braking, not zooming";
    camera->OnUpdate(zo::Timestep{300}); // would overshoot: rests instead
    EXPECT_EQ(camera->GetAlongSpeed(), 0.0f);
    EXPECT_EQ(camera->GetAcrossSpeed(), 0.0f);
}

TEST_F(TrackSide, ZoomsWithTheTargetsDistance)
{
    camera->m_ZoomWithDistance = true;
    Place();
    auto target = std::make_shared<Actor>(u"target");
    target->AddRequiredComponent<zo::componentsold::transforms::TransformComponent>();
    camera->SetTarget(TransformHandle(target->GetTransformComponent()));
    const struct
    {
        float distance, fieldOfView;
    } cases[] = {{0.5f, 40.0f}, {1.0f, 40.0f}, {25.5f, 22.5f}, {50.0f, 5.0f}, {59.0f, 5.0f}};
    for (const auto& c : cases)
    {
        target->GetTransformComponent()->SetLocalPosition(camera->m_Position + Vector3(0.0f, 0.0f, c.distance));
        Place();
        EXPECT_NEAR(camera->m_FieldOfView, c.fieldOfView, 1e-3f) << c.distance;
    }
}

TEST(AnimatedCamera, RollsWithTheCameraNodeNotWithTheAim)
{
    Anim3dCameraController camera;
    const Matrix4 aim = Matrix4::translation(Vector3(0.0f, 0.0f, -10.0f));
    // Camera node at (0, 2, 0), rolled 30 degrees about its view axis.
    const float roll = 0.5235988f;
    const Matrix4 node = Matrix4::translation(Vector3(0.0f, 2.0f, 0.0f)) * Matrix4::rotationZ(roll);
    const Matrix4 placement = Matrix4::translation(Vector3(100.0f, 0.0f, 0.0f));
    camera.SetTransform(node, aim, placement);
    EXPECT_LT(length(camera.m_Position - Vector3(100.0f, 2.0f, 0.0f)), 1e-4f);
    EXPECT_GT(dot(View(camera), normalize(Vector3(0.0f, -2.0f, -10.0f))), 0.9999f);
    const Vector3 up = Vectormath::Aos::rotate(camera.m_Rotation, Vector3(0.0f, 1.0f, 0.0f));
    const Vector3 right = Vectormath::Aos::rotate(camera.m_Rotation, Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(std::atan2(right.getY(), up.getY()), roll, 0.02f) << "rolled with the camera node";

    // Moving only the aim sideways turns the view without rolling it.
    const Matrix4 unrolled = Matrix4::translation(Vector3(0.0f, 2.0f, 0.0f));
    camera.SetTransform(unrolled, Matrix4::translation(Vector3(10.0f, 2.0f, -10.0f)), Matrix4::identity());
    EXPECT_GT(dot(View(camera), normalize(Vector3(1.0f, 0.0f, -1.0f))), 0.9999f);
    EXPECT_NEAR(Vectormath::Aos::rotate(camera.m_Rotation, Vector3(1.0f, 0.0f, 0.0f)).getY(), 0.0f, 1e-5f);
}

} // namespace
} // namespace velmor::layers
