// The in-game cameras on a racer car that the physics drives round the sample circuit in the
// race scene, a line-following controller at the wheel: the chase camera stays behind the car,
// above it and looking at it for the whole lap, through the scene's own frame.

#include "velmor/car/tests/CircuitSupport.h"

#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/cameras/ChaseCameraController.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/physics/PhysicsWorld.h"
#include "zo/componentsold/cameras/CameraComponent.h"

#include <boost/make_shared.hpp>

namespace velmor::cameras {
namespace {

using car::RaycastDriver;
using track::test::kMainLength;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;

// The race scene of the circuit with the sample racer car on the start line, its driver the
// player with a line follower at the wheel, and the scene camera the in-game cameras blend into.
class DrivenCircuit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!car::test::Fixtures::Get().Ready())
            GTEST_SKIP() << "the sample data or the fixtures were not built";
        scene = coast.Race(track::test::kDayVariant, u"coast_day");
        ASSERT_TRUE(scene->GetTrackComponent());
        scene->GetPhysicsWorld()->twoDevice = true; // fixed 33 ms substeps

        vehicle = car::test::Fixtures::Get().Car();
        ASSERT_TRUE(vehicle);
        vehicle->AddComponent(component_ptr<Component>(new track::TrackPositionComponent()));
        const track::TrackSplinePointInfo at = scene->GetTrackComponent()->GetMainPath()->GetSplinePointInfo({5.0f, 0.0f});
        vehicle->GetTransformComponent()->SetLocalRotation(
            Quat::rotationY(std::atan2(-at.tangent.getX(), -at.tangent.getZ())));
        vehicle->GetTransformComponent()->SetLocalPosition(at.position + Vector3(0.0f, 0.7f, 0.0f));
        driver = std::make_shared<RaycastDriver>(u"player");
        driver->SetVehicleActor(vehicle);
        driver->SetController(std::make_shared<car::test::LineFollower>());
        scene->AddDriver(driver);
        scene->SetPlayer(driver);

        cameraActor = boost::make_shared<Actor>(u"camera");
        cameraActor->AddComponent(component_ptr<Component>(new zo::componentsold::cameras::CameraComponent()));
        scene->AddRootActor(cameraActor);
        manager = scene->GetCameraControllerManager().get();
        manager->SetCameraComponent(component_ptr<zo::componentsold::cameras::CameraComponent>(
            cameraActor->GetComponent(zo::componentsold::cameras::CameraComponent::Type())));
        manager->InitializeInGameCameras(driver);
        manager->GetChaseCamera()->ResetToCarRotation();
        manager->SnapToInGameCamera();
    }
    void TearDown() override
    {
        if (scene)
            scene->GetPhysicsWorld()->RemoveRigidBodies();
    }

    Vector3 CarPosition() const { return vehicle->GetTransformComponent()->GetWorldPosition(); }
    Vector3 CarForward() const { return -vehicle->GetTransformComponent()->GetWorldTransform().getCol2().getXYZ(); }
    Vector3 CameraPosition() const { return cameraActor->GetTransformComponent()->GetWorldPosition(); }
    Vector3 CameraView() const
    {
        return -cameraActor->GetTransformComponent()->GetWorldTransform().getCol2().getXYZ();
    }

    track::test::CoastTrack coast;
    std::shared_ptr<layers::VLMScene> scene;
    boost::shared_ptr<Actor> vehicle;
    std::shared_ptr<RaycastDriver> driver;
    boost::shared_ptr<Actor> cameraActor;
    CameraControllerManager* manager = nullptr;
};

TEST_F(DrivenCircuit, ChaseCameraStaysBehindTheCarForALap)
{
    const auto& position = driver->GetTrackPositionComponent();
    float travelled = 0.0f;
    float last = 5.0f;
    float closest = 1e9f, farthest = 0.0f;
    int frames = 0;
    while (travelled < kMainLength && frames < 2500)
    {
        scene->Update(zo::Timestep{33});
        ++frames;
        const float now = position->GetMainPathDistance();
        float delta = now - last;
        if (delta < -kMainLength / 2)
            delta += kMainLength;
        travelled += delta;
        last = now;
        if (frames < 60)
            continue; // moving off: the camera has nothing to trail yet
        const Vector3 offset = CameraPosition() - CarPosition();
        ASSERT_GT(-dot(offset, CarForward()), 2.5f) << "behind the car at " << now << " m, frame " << frames;
        ASSERT_GT(offset.getY(), 0.5f) << "above it at " << now;
        ASSERT_GT(dot(CameraView(), normalize(CarPosition() - CameraPosition())), 0.9f) << "looking at it at " << now;
        closest = std::min(closest, length(offset));
        farthest = std::max(farthest, length(offset));
    }
    EXPECT_GE(travelled, kMainLength) << "a lap in " << frames << " frames";
    EXPECT_GT(driver->GetSpeed(), 14.0f);
    // Pushed back with speed and pulled back under throttle, never more than a metre beyond.
    EXPECT_GT(closest, 3.5f);
    EXPECT_LT(farthest, 6.0f);
}

} // namespace
} // namespace velmor::cameras
