// The in-game cameras on the test car that the physics drives round the sample circuit in the
// race scene, a line-following controller at the wheel: the chase camera stays behind the car,
// above it and looking at it for the whole lap, through the scene's own frame; drawn by GL ES
// 1.1 on a headless surface, the chase camera shows the whole car, the bonnet camera only the
// bonnet and the bumper camera nothing of it.

#include "velmor/car/tests/CircuitSupport.h"

#include "velmor/car/CarLoader.h"
#include "velmor/layers/RaceLayer.h"

#include "microedition/m3g/Background.h"
#include "microedition/render/OpenGLESRenderer.h"
#include "microedition/render/tests/RenderTestSupport.h"
#include "zo/gles/GLES.h"

#include <KorvMGraphics/OpenGLES11.h>
#include <plat/GLProcAddress.h>
#include <plat/GLSurface.h>

#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/cameras/ChaseCameraController.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/powerups/PowerUpManager.h"
#include "zo/componentsold/cameras/CameraComponent.h"

#include <memory>

#include <functional>

namespace velmor::cameras {
namespace {

using car::RaycastDriver;
using track::test::kMainLength;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;

// The race scene of the circuit with a car on the start line (the sample racer car unless a test
// names another), its driver the player with a line follower at the wheel, and the scene camera
// the in-game cameras blend into.
class DrivenCircuit : public ::testing::Test
{
protected:
    void SetUp() override { SetUpCar(u"/published/cars/models/test_car.prefabs.sb", false); }
    void SetUpCar(const zo::String& prefab, bool police)
    {
        if (!car::test::Fixtures::Get().Ready())
            GTEST_SKIP() << "the sample data or the fixtures were not built";
        scene = coast.Race(track::test::kDayVariant, u"coast_day");
        ASSERT_TRUE(scene->GetTrackComponent());
        scene->GetPhysicsWorld()->twoDevice = true; // fixed 33 ms substeps

        // The test car: the racer's physics with a model (chassis, bonnet, wheels) to draw.
        vehicle = car::CarLoader().LoadPrefab(prefab, car::test::Fixtures::Get().cache, zo::Color(0xFFC86432u));
        ASSERT_TRUE(vehicle);
        vehicle->AddComponent(component_ptr<Component>(new track::TrackPositionComponent()));
        const track::TrackSplinePointInfo at = scene->GetTrackComponent()->GetMainPath()->GetSplinePointInfo({5.0f, 0.0f});
        vehicle->GetTransformComponent()->SetLocalRotation(
            Quat::rotationY(std::atan2(-at.tangent.getX(), -at.tangent.getZ())));
        vehicle->GetTransformComponent()->SetLocalPosition(at.position + Vector3(0.0f, 0.7f, 0.0f));
        driver = std::make_shared<RaycastDriver>(u"player", police);
        driver->SetPowerUpManager(powerups::PowerUpManager::ForCar(false));
        driver->SetVehicleActor(vehicle);
        driver->SetController(std::make_shared<car::test::LineFollower>());
        scene->AddDriver(driver);
        scene->SetPlayer(driver);

        cameraActor = std::make_shared<Actor>(u"camera");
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
    std::shared_ptr<Actor> vehicle;
    std::shared_ptr<RaycastDriver> driver;
    std::shared_ptr<Actor> cameraActor;
    CameraControllerManager* manager = nullptr;
};

TEST_F(DrivenCircuit, ChaseCameraStaysBehindTheCarForALap)
{
    const auto& position = driver->GetTrackPositionComponent();
    car::test::LapProgress lap(5.0f);
    float closest = 1e9f, farthest = 0.0f;
    int frames = 0;
    while (lap.Travelled() < kMainLength && frames < 2500)
    {
        scene->Update(zo::Timestep{33});
        ++frames;
        const float now = lap.Add(position->GetMainPathDistance());
        if (frames < 60)
            continue; // moving off: the camera has nothing to trail yet
        const Vector3 offset = CameraPosition() - CarPosition();
        ASSERT_GT(-dot(offset, CarForward()), 2.5f) << "behind the car at " << now << " m, frame " << frames;
        ASSERT_GT(offset.getY(), 0.5f) << "above it at " << now;
        ASSERT_GT(dot(CameraView(), normalize(CarPosition() - CameraPosition())), 0.9f) << "looking at it at " << now;
        closest = std::min(closest, length(offset));
        farthest = std::max(farthest, length(offset));
    }
    EXPECT_GE(lap.Travelled(), kMainLength) << "a lap in " << frames << " frames";
    EXPECT_GT(driver->GetSpeed(), 14.0f);
    // Pushed back with speed and pulled back under throttle, never more than a metre beyond.
    EXPECT_GT(closest, 3.5f);
    EXPECT_LT(farthest, 6.0f);
}

// Each in-game camera drawn through the race layer by GL ES 1.1 on a headless surface, once as
// it is and once with the whole car hidden: the pixels that differ are the car's.
class CameraFrames : public DrivenCircuit
{
protected:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 160;

    void SetUp() override { SetUpFrames(u"/published/cars/models/test_car.prefabs.sb", false); }
    void SetUpFrames(const zo::String& prefab, bool police)
    {
        DrivenCircuit::SetUpCar(prefab, police);
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(rendertest::StartHeadless(surface, gl, renderer, kWidth, kHeight));
    }
    void TearDown() override
    {
        rendertest::StopHeadless(renderer);
        DrivenCircuit::TearDown();
    }

    std::vector<uint8_t> Draw()
    {
        layers::RaceLayer layer(scene);
        const auto& camera = manager->GetCameraComponent();
        const Vectormath::Aos::Matrix4 world = manager->GetCameraWorldTransform();
        boost::intrusive_ptr<::m3g::Background> clear(new ::m3g::Background());
        clear->SetColor(int(0xFFFF00FF));
        renderer->Bind(nullptr);
        renderer->Clear(clear.get());
        renderer->SetCamera({}, camera->GetProjectionTransform(), world, inverse(world));
        layer.OnDraw(renderer);
        renderer->Release();
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(surface.readPixels(pixels));
        return pixels;
    }

    // Where the car shows: the count of differing pixels and their rows (0 at the top).
    struct CarPixels
    {
        int count = 0;
        int top = kHeight;
        int bottom = -1;
        bool centre = false; // the middle of the screen
    };
    // The car's pixels through a camera, switched to once the car has settled on the road.
    CarPixels Through(CameraType camera)
    {
        scene->SwitchInGameCamera(camera);
        scene->Update(zo::Timestep{33});
        return Car();
    }
    void Settle()
    {
        for (int frame = 0; frame < 60; ++frame)
            scene->Update(zo::Timestep{33});
    }
    CarPixels Car()
    {
        const std::vector<uint8_t> shown = Draw();
        vehicle->SetEnabled(false);
        const std::vector<uint8_t> hidden = Draw();
        vehicle->SetEnabled(true);
        CarPixels car;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const size_t at = (size_t(y) * kWidth + size_t(x)) * 4;
                if (std::equal(&shown[at], &shown[at] + 3, &hidden[at]))
                    continue;
                ++car.count;
                car.top = std::min(car.top, y);
                car.bottom = std::max(car.bottom, y);
                car.centre = car.centre || (std::abs(x - kWidth / 2) < 10 && std::abs(y - kHeight / 2) < 10);
            }
        return car;
    }

    plat::GLSurface surface;
    std::unique_ptr<Korv::Graphics::OpenGLES11> gl;
    boost::intrusive_ptr<::m3g::OpenGLESRenderer> renderer;
};

TEST_F(CameraFrames, EachCameraShowsItsPartOfTheCar)
{
    Settle();
    const CarPixels chase = Through(CameraType::Chase);
    EXPECT_GT(chase.count, 2000) << "the whole car";
    EXPECT_TRUE(chase.centre) << "in the middle of the view";

    const CarPixels bonnet = Through(CameraType::Bonnet);
    EXPECT_GT(bonnet.count, 500) << "the bonnet";
    EXPECT_GE(bonnet.top, kHeight * 3 / 4) << "along the bottom edge only";
    EXPECT_EQ(bonnet.bottom, kHeight - 1);
    // The same view with the whole car drawn: the body rises above the bonnet.
    driver->SetVisibilityChassis();
    const CarPixels body = Car();
    EXPECT_LT(body.top, bonnet.top);
    EXPECT_GT(body.count, bonnet.count);

    EXPECT_EQ(Through(CameraType::Bumper).count, 0) << "nothing of the car";
}

// The cars of both careers, each with the bonnet camera of its side (a racer's sits further
// forward than a police car's): the bonnet shows along the bottom of the view, as a driver sees
// it over the dashboard.
struct CareerCar
{
    const char* name;
    const char16_t* prefab;
    bool police;
};

class CareerCarFrames : public CameraFrames, public ::testing::WithParamInterface<CareerCar>
{
protected:
    void SetUp() override { SetUpFrames(GetParam().prefab, GetParam().police); }
};

TEST_P(CareerCarFrames, BonnetCameraShowsTheBonnetAlongTheBottom)
{
    Settle();
    const CarPixels bonnet = Through(CameraType::Bonnet);
    EXPECT_GT(bonnet.count, kWidth * kHeight / 10) << "a tenth of the view or more";
    EXPECT_GE(bonnet.top, kHeight / 2) << "below the horizon";
    EXPECT_EQ(bonnet.bottom, kHeight - 1) << "down to the bottom edge";
    EXPECT_FALSE(bonnet.centre) << "the road ahead stays in view";
}

// From the chase camera, behind and above the car, the car stands on its wheels: the rear
// tyres show beside the body's tail, on the left and on the right, as a good share of the
// car's picture (tucked inside the body they showed as a sliver or not at all).
TEST_P(CareerCarFrames, ChaseCameraShowsTheCarStandingOnItsWheels)
{
    Settle();
    const CarPixels car = Through(CameraType::Chase);
    ASSERT_GT(car.count, 1000);
    const std::vector<uint8_t> shown = Draw();
    const Vectormath::Aos::Matrix4 toCar = inverse(vehicle->GetTransformComponent()->GetWorldTransform());
    std::vector<std::shared_ptr<Actor>> wheels;
    const std::function<void(const std::shared_ptr<Actor>&)> find = [&](const std::shared_ptr<Actor>& actor) {
        // The rear wheels: behind the car's middle (+z in the car's frame), nearest the camera.
        const auto at = toCar * Vectormath::Aos::Point3(actor->GetTransformComponent()->GetWorldPosition());
        if ((actor->GetName() == u"tyre" || actor->GetName() == u"tyre_far") && at.getZ() > 0.0f)
            wheels.push_back(actor);
        for (const auto& child : actor->GetChildren())
            find(child);
    };
    find(vehicle);
    ASSERT_EQ(wheels.size(), 4u) << "both rear wheels, full and plain";
    for (const auto& wheel : wheels)
        wheel->SetEnabled(false);
    const std::vector<uint8_t> bare = Draw();
    for (const auto& wheel : wheels)
        wheel->SetEnabled(true);
    int left = 0, right = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const size_t at = (size_t(y) * kWidth + size_t(x)) * 4;
            if (!std::equal(&shown[at], &shown[at] + 3, &bare[at]))
                ++(x < kWidth / 2 ? left : right);
        }
    EXPECT_GT(left + right, car.count / 35) << "of the car's " << car.count << " pixels";
    EXPECT_GT(std::min(left, right), car.count / 90) << "on both sides: " << left << " left, " << right << " right";
}

INSTANTIATE_TEST_SUITE_P(Cars, CareerCarFrames,
                         ::testing::Values(CareerCar{"racer_car_01", u"/published/cars/models/racer_car_01.prefabs.sb", false},
                                           CareerCar{"racer_car_02", u"/published/cars/models/racer_car_02.prefabs.sb", false},
                                           CareerCar{"cop_car_01", u"/published/cars/models/cop_car_01.prefabs.sb", true},
                                           CareerCar{"cop_car_02", u"/published/cars/models/cop_car_02.prefabs.sb", true}),
                         [](const ::testing::TestParamInfo<CareerCar>& info) { return std::string(info.param.name); });

} // namespace
} // namespace velmor::cameras
