// The in-game cameras on the car tests' strip with the sample data's racer car: the chase
// camera behind the car, pulling back under throttle, turning about after 3 s of fast
// reversing; the bumper and bonnet cameras on the car; how much of the car each camera shows.

#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/cameras/CameraControllerState.h"
#include "velmor/cameras/ChaseCameraController.h"
#include "velmor/cameras/FixedPositionCameraController.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/car/tests/CarTestSupport.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/physics/tests/BoxActor.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/powerups/PowerUpState.h"
#include "velmor/powerups/RoadPowerUps.h"

#include "zo/componentsold/Actor.h"

#include <gtest/gtest.h>
#include <memory>

namespace velmor::cameras {
namespace {

using car::RaycastDriver;
using car::VehicleInputStateComponent;
using Vectormath::Aos::Vector3;

// The strip's car with a driver and a race camera manager whose controllers advance after
// the car in every substep.
class CarCameras
{
public:
    explicit CarCameras(bool police = false) : driver(std::make_shared<RaycastDriver>(u"player", police))
    {
        driver->SetPowerUpManager(powerups::PowerUpManager::ForCar(police));
        if (!strip.Ready())
            return;
        driver->SetVehicleActor(strip.car);
        manager.InitializeInGameCameras(driver);
        strip.world.AddPostTransformUpdateCallback([this](const zo::Timestep& step) { manager.UpdateControllers(step); },
                                                   -20);
    }
    bool Ready() const { return strip.Ready(); }
    // The camera relative to the car, in the world.
    Vector3 Relative(const CameraController& camera) const { return camera.m_Position - strip.Position(); }
    // The camera's view direction (-z).
    static Vector3 View(const CameraController& camera)
    {
        return Vectormath::Aos::rotate(camera.m_Rotation, Vector3(0.0f, 0.0f, -1.0f));
    }

    car::test::Strip strip;
    std::shared_ptr<RaycastDriver> driver;
    CameraControllerManager manager;
};

TEST(InGameCameras, ChaseStaysBehindAndPullsBackUnderThrottle)
{
    CarCameras cameras;
    if (!cameras.Ready())
        GTEST_SKIP() << "no sample data";
    cameras.strip.Settle();
    const ChaseCameraController& chase = *cameras.manager.GetChaseCamera();
    const Vector3 atRest = cameras.Relative(chase);
    // The car faces -z: the camera sits behind it (+z), above, looking down at it.
    EXPECT_NEAR(atRest.getX(), 0.0f, 0.05f);
    EXPECT_GT(atRest.getZ(), 3.5f);
    EXPECT_NEAR(atRest.getY(), 1.5f, 0.05f);
    EXPECT_LT(CarCameras::View(chase).getZ(), -0.9f);

    cameras.strip.Input(VehicleInputStateComponent::Throttle, 1.0f);
    float previousZ = cameras.strip.Position().getZ();
    for (int second = 0; second < 4; ++second)
    {
        cameras.strip.Step(30);
        const Vector3 relative = cameras.Relative(chase);
        EXPECT_LT(cameras.strip.Position().getZ(), previousZ) << "the car drives ahead";
        previousZ = cameras.strip.Position().getZ();
        EXPECT_GT(relative.getZ(), 3.0f) << "still behind after " << second + 1 << " s";
        EXPECT_LT(std::abs(relative.getX()), 0.5f);
        EXPECT_LT(CarCameras::View(chase).getZ(), -0.9f);
    }
    // Pulled back by 0.4 x (1.05 - 0.5) under full throttle and pushed back with speed; the
    // springs trail the car a little on top.
    EXPECT_GT(cameras.Relative(chase).getZ(), atRest.getZ() + 0.2f);
}

// A wall between the car and where the chase camera would hang (after a crash into scenery,
// or reversing up to a wall): the eye comes in along its line of sight and stays on the car's
// side of the wall, so the player sees the car and not the inside of the wall.
TEST(InGameCameras, ChasePullsInFrontOfAWallBehindTheCar)
{
    CarCameras cameras;
    if (!cameras.Ready())
        GTEST_SKIP() << "no sample data";
    cameras.strip.Settle();
    const ChaseCameraController& chase = *cameras.manager.GetChaseCamera();
    ASSERT_GT(cameras.Relative(chase).getZ(), 3.5f) << "without the wall the camera hangs 4 m behind";

    // A wall 2.5 m behind the car (the car faces -z), its near face at 2.25 m.
    auto [wall, body] = physics::test::MakeBoxActor(u"wall", 0.0f, Vector3(6.0f, 4.0f, 0.25f));
    body->SetCollisionGroup(physics::PhysicsWorld::kWallGroup);
    wall->GetTransformComponent()->SetLocalPosition(cameras.strip.Position() + Vector3(0.0f, 1.0f, 2.5f));
    cameras.strip.scene.AddRootActor(wall);
    cameras.strip.world.OnActorAddedToScene(*wall);
    cameras.strip.Step(30);

    const Vector3 relative = cameras.Relative(chase);
    EXPECT_LT(relative.getZ(), 2.25f - 0.1f) << "the eye stays in front of the wall";
    EXPECT_GT(relative.getZ(), 1.0f) << "and no closer than the wall makes it";
    EXPECT_LT(CarCameras::View(chase).getZ(), -0.5f) << "still looking at the car";
}

// While the player's cop holds a spike strip out, not yet on the road, the chase camera pulls
// back to show the road behind; once the strip lies there it closes in again.
TEST(InGameCameras, ChasePullsBackWhileASpikeStripIsAimed)
{
    CarCameras cameras(true);
    if (!cameras.Ready())
        GTEST_SKIP() << "no sample data";
    event::RaceComponent race;
    race.SetLocalDriver(cameras.driver);
    event::RaceComponent::SetRaceInProgress(&race);
    auto strip = std::make_shared<powerups::SpikeStripPowerUp>();
    powerups::PowerUpManager::Of(cameras.driver->GetPowerUpManager())->AddPowerUp(std::make_shared<powerups::PowerUpState>(strip, 1.0f, 30.0f, 30.0f));
    cameras.strip.Settle();
    const ChaseCameraController& chase = *cameras.manager.GetChaseCamera();
    const float atRest = cameras.Relative(chase).getZ();
    strip->Activate();
    cameras.strip.Step(60);
    EXPECT_NEAR(cameras.Relative(chase).getZ(), atRest + 0.5f, 0.1f) << "pulled back by the aiming distance";
    strip->DeployStrip();
    cameras.strip.Step(60);
    EXPECT_NEAR(cameras.Relative(chase).getZ(), atRest, 0.1f) << "the strip lies: back in place";
    event::RaceComponent::SetRaceInProgress(nullptr);
}

TEST(InGameCameras, ChaseTurnsAboutAfterThreeSecondsOfFastReversing)
{
    CarCameras cameras;
    if (!cameras.Ready())
        GTEST_SKIP() << "no sample data";
    cameras.strip.Settle();
    cameras.strip.control = [&](const zo::Timestep&) {
        cameras.strip.Input(VehicleInputStateComponent::Reverse, 1.0f);
        cameras.strip.body->SetLinearVelocity(Vector3(0.0f, 0.0f, 12.0f)); // backwards at 12 m/s
    };
    const ChaseCameraController& chase = *cameras.manager.GetChaseCamera();
    cameras.strip.Step(88); // 2.9 s
    EXPECT_TRUE(chase.m_Reversing);
    EXPECT_GT(cameras.Relative(chase).getZ(), 2.5f) << "still behind the car's facing (the springs trail by up to 1 m)";
    cameras.strip.Step(40);
    EXPECT_LT(cameras.Relative(chase).getZ(), -2.5f) << "now trailing the backward motion";
    EXPECT_GT(CarCameras::View(chase).getZ(), 0.9f);
    // Slower than 2 m/s backwards ends it.
    cameras.strip.control = [&](const zo::Timestep&) { cameras.strip.body->SetLinearVelocity(Vector3(0.0f, 0.0f, 1.0f)); };
    cameras.strip.Step(3);
    EXPECT_FALSE(chase.m_Reversing);
}

TEST(InGameCameras, ChaseSpringsKeepTheRemainderOfTenMillisecondSteps)
{
    ChaseCameraController chase;
    chase.m_Eye[0].target = 1.0f;
    chase.OnUpdate(zo::Timestep{25});
    EXPECT_EQ(chase.m_SpringRemainder, 0) << "without a car nothing but the filters move";
    CarCameras cameras;
    if (!cameras.Ready())
        GTEST_SKIP() << "no sample data";
    ChaseCameraController& live = *cameras.manager.GetChaseCamera();
    live.OnUpdate(zo::Timestep{25});
    EXPECT_EQ(live.m_SpringRemainder, 5);
    live.OnUpdate(zo::Timestep{15});
    EXPECT_EQ(live.m_SpringRemainder, 0);
}

TEST(InGameCameras, BumperAndBonnetSitOnTheCar)
{
    CarCameras racer, police(true);
    if (!racer.Ready() || !police.Ready())
        GTEST_SKIP() << "no sample data";
    racer.strip.Settle();
    police.strip.Settle();
    const Vector3 bumper = racer.Relative(*racer.manager.GetBumperCamera());
    EXPECT_NEAR(bumper.getZ(), -1.1f, 0.1f) << "at the front bumper";
    EXPECT_NEAR(bumper.getY(), 0.4f, 0.2f);
    const float racerBonnet = racer.Relative(*racer.manager.GetBonnetCamera()).getZ();
    const float policeBonnet = police.Relative(*police.manager.GetBonnetCamera()).getZ();
    EXPECT_NEAR(policeBonnet - racerBonnet, 0.12f, 0.01f) << "a racer's bonnet camera sits further forward";
    EXPECT_NEAR(racer.manager.GetBonnetCamera()->m_FieldOfView, 60.0f, 0.2f) << "standing still";

    // At the top speed and above the field of view settles at 75.
    FixedPositionCameraController& camera = *racer.manager.GetBumperCamera();
    racer.strip.control = [&](const zo::Timestep&) {
        racer.strip.body->SetLinearVelocity(Vector3(0.0f, 0.0f, -2.0f * racer.strip.engine->GetScaledMaxSpeed()));
    };
    racer.strip.Step(60);
    EXPECT_NEAR(camera.m_FieldOfView, 75.0f, 0.05f);
}

// Which part of the player's car each camera lets be drawn, and the whole car while a fade
// asked for it.
TEST(InGameCameras, CarVisibilityByCamera)
{
    CarCameras cameras;
    if (!cameras.Ready())
        GTEST_SKIP() << "no sample data";
    CameraControllerManager& manager = cameras.manager;
    const uint32_t mode = 3u;
    struct Case
    {
        CameraType type;
        uint32_t visibility;
    };
    manager.SnapToInGameCamera();
    for (const Case& c : {Case{CameraType::Bumper, 0u}, Case{CameraType::Bonnet, RaycastDriver::kVisibilityBonnet},
                          Case{CameraType::Chase, RaycastDriver::kVisibilityChassis}})
    {
        manager.SwitchInGameCamera(c.type);
        EXPECT_EQ(cameras.driver->GetVisibilityFlags() & mode, c.visibility) << static_cast<int>(c.type);
        EXPECT_EQ(manager.GetCurrentInGameCamera().get(),
                  c.type == CameraType::Bumper   ? static_cast<CameraController*>(manager.GetBumperCamera().get())
                  : c.type == CameraType::Bonnet ? static_cast<CameraController*>(manager.GetBonnetCamera().get())
                                                 : static_cast<CameraController*>(manager.GetChaseCamera().get()));
    }

    // A cinematic camera over the bumper camera: the whole car while the fade runs with the
    // car shown, then the bumper's rule again once only the in-game state is in use.
    manager.SwitchInGameCamera(CameraType::Bumper);
    auto cinematic = std::make_shared<DumbCameraController>();
    manager.SnapTo(cinematic);
    EXPECT_EQ(cameras.driver->GetVisibilityFlags() & mode, RaycastDriver::kVisibilityChassis);
    manager.CrossFadeToInGameCamera(1.0f, true);
    EXPECT_EQ(cameras.driver->GetVisibilityFlags() & mode, RaycastDriver::kVisibilityChassis);
    EXPECT_TRUE(manager.IsBlending());
    for (int i = 0; i < 31; ++i)
        manager.UpdateCompositeCamera(zo::Timestep{33});
    EXPECT_FALSE(manager.IsBlending());
    EXPECT_EQ(cameras.driver->GetVisibilityFlags() & mode, 0u);
    ASSERT_EQ(manager.GetStates().size(), 1u);
    EXPECT_EQ(manager.GetStates().front(), manager.GetInGameState()) << "the in-game state stays";

    // Switching while a cinematic camera is shown changes no weights.
    manager.SnapTo(cinematic);
    manager.SwitchInGameCamera(CameraType::Chase);
    EXPECT_FLOAT_EQ(manager.GetInGameState()->GetWeight(), 0.0f);
}

} // namespace
} // namespace velmor::cameras
