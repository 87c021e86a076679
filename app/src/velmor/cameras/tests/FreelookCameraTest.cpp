// The free-look camera's touches (double taps, pinches, drags, a step of no time) and the
// showroom's unattended cycle of shots behind black fades.

#include "velmor/cameras/FreelookCameraController.h"
#include "general/ui/FadeLayer.h"
#include "zo/BackgroundLayer.h"
#include "zo/Event.h"
#include "zo/LayerStack.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <gtest/gtest.h>
#include <memory>

#include <cmath>

namespace velmor::cameras {
namespace {

using Vectormath::Aos::Vector3;

std::shared_ptr<zo::componentsold::Actor> Car()
{
    auto car = std::make_shared<zo::componentsold::Actor>(u"car");
    car->AddRequiredComponent<zo::componentsold::transforms::TransformComponent>();
    return car;
}

void Step(CameraController& camera, int milliseconds, int count = 1)
{
    for (int i = 0; i < count; ++i)
        camera.Update(zo::Timestep{milliseconds});
}

TEST(FreelookCamera, DoubleTapTogglesZoomOnlyWithin250ms)
{
    struct Case
    {
        int gap; // milliseconds between the two presses
        float target;
    };
    for (const Case& c : {Case{200, 3.0f}, Case{300, 4.0f}}) // 4 counts as the far half
    {
        FreelookCameraController camera;
        camera.SetCarActor(Car());
        Step(camera, 500); // no press just before
        camera.OnEvent(zo::PointerPressEvent(100, 100, 0));
        Step(camera, 20);
        camera.OnEvent(zo::PointerReleaseEvent(100, 100, 0));
        Step(camera, c.gap - 20);
        camera.OnEvent(zo::PointerPressEvent(100, 100, 0));
        Step(camera, 20);
        EXPECT_FLOAT_EQ(camera.m_DistanceTarget, c.target) << c.gap;
    }
    // From the far end a double tap comes back to the nearest.
    FreelookCameraController camera;
    camera.SetCarActor(Car());
    camera.m_DistanceTarget = 5.0f;
    Step(camera, 500);
    camera.OnEvent(zo::PointerPressEvent(100, 100, 0));
    Step(camera, 20);
    camera.OnEvent(zo::PointerReleaseEvent(100, 100, 0));
    Step(camera, 100);
    camera.OnEvent(zo::PointerPressEvent(100, 100, 0));
    Step(camera, 20);
    EXPECT_FLOAT_EQ(camera.m_DistanceTarget, 3.0f);
}

TEST(FreelookCamera, PinchDragAndLimits)
{
    FreelookCameraController camera;
    camera.SetCarActor(Car());
    camera.OnEvent(zo::PointerPressEvent(500, 300, 0));
    camera.OnEvent(zo::PointerPressEvent(600, 300, 1));
    Step(camera, 20);
    // Fingers 100 pixels further apart within 20 ms: 5 closer (4 - 5), then held at the nearest.
    camera.OnEvent(zo::PointerMoveEvent(700, 300, 1));
    Step(camera, 20);
    EXPECT_FLOAT_EQ(camera.m_DistanceTarget, 3.0f);
    // Fingers 40 pixels closer in 20 ms: 2 farther.
    camera.OnEvent(zo::PointerMoveEvent(660, 300, 1));
    Step(camera, 20);
    EXPECT_FLOAT_EQ(camera.m_DistanceTarget, 5.0f);
    camera.OnEvent(zo::PointerReleaseEvent(800, 300, 1));
    Step(camera, 20);

    // A fast drag: the yaw speed target never leaves +-28.6, the pitch target stays in [5, 89]
    // (a finger moving up lowers the view).
    camera.OnEvent(zo::PointerMoveEvent(-2000, -3000, 0));
    Step(camera, 20);
    EXPECT_FLOAT_EQ(camera.m_YawSpeedTarget, -28.6f);
    EXPECT_FLOAT_EQ(camera.m_PitchTarget, 5.0f);
    camera.OnEvent(zo::PointerMoveEvent(3000, 3000, 0));
    Step(camera, 20);
    EXPECT_FLOAT_EQ(camera.m_YawSpeedTarget, 28.6f);
    EXPECT_FLOAT_EQ(camera.m_PitchTarget, 89.0f);

    // A step of no time takes no input and everything stays finite.
    camera.OnEvent(zo::PointerMoveEvent(3100, 3100, 0));
    Step(camera, 0);
    for (float value : {camera.m_YawSpeedTarget, camera.m_PitchTarget, camera.m_DistanceTarget, camera.m_Yaw,
                        camera.m_Pitch, camera.m_Distance, camera.m_Position.getX(), camera.m_Rotation.getW()})
        EXPECT_TRUE(std::isfinite(value));
}

TEST(FreelookCamera, OrbitsTheCarAndStaysWithoutOne)
{
    FreelookCameraController still;
    still.m_Position = Vector3(1.0f, 2.0f, 3.0f);
    Step(still, 33, 10);
    EXPECT_EQ(still.m_Position.getY(), 2.0f) << "without a car the camera does not move";

    FreelookCameraController camera;
    auto car = Car();
    car->GetTransformComponent()->SetLocalPosition(Vector3(10.0f, 0.0f, 0.0f));
    camera.SetCarActor(car);
    camera.InitiliseFreelook(Vector3(10.0f, 3.0f, 4.0f));
    EXPECT_FLOAT_EQ(camera.m_DistanceTarget, 5.0f);
    Step(camera, 33, 200);
    const Vector3 offset = camera.m_Position - Vector3(10.0f, 0.0f, 0.0f);
    EXPECT_NEAR(Vectormath::Aos::length(offset), camera.m_Distance, 1e-3f);
    const Vector3 view = Vectormath::Aos::rotate(camera.m_Rotation, Vector3(0.0f, 0.0f, -1.0f));
    EXPECT_NEAR(Vectormath::Aos::dot(view, Vectormath::Aos::normalize(-offset)), 1.0f, 1e-4f) << "looking at the car";
}

// The car select's free look orbits one car with the other career's car 4.4 m beside it: spun
// round at full speed by a drag, the camera never stands inside that car, and it comes in and
// goes out again smoothly instead of jumping. Without the obstacle the same spin does pass
// through it.
TEST(FreelookCamera, SpinKeepsOutOfTheCarBeside)
{
    const general::math::BoundingBox beside(Vector3(3.45f, -0.6f, -2.3f), Vector3(5.35f, 0.8f, 2.3f));
    auto inside = [&](const Vector3& p) {
        for (int axis = 0; axis < 3; ++axis)
            if (p[axis] < beside.minimum[axis] || p[axis] > beside.maximum[axis])
                return false;
        return true;
    };
    for (const bool avoid : {false, true})
    {
        SCOPED_TRACE(avoid ? "with the obstacle" : "without");
        FreelookCameraController camera;
        camera.SetCarActor(Car());
        if (avoid)
            camera.SetObstacles({beside});
        camera.m_Distance = camera.m_DistanceTarget = 5.0f;
        camera.m_Pitch = camera.m_PitchTarget = 8.0f;
        Step(camera, 40);
        // A steady drag of 20 pixels a frame (the orbit's top speed) for two turns.
        camera.OnEvent(zo::PointerPressEvent(20, 400, 0));
        int framesInside = 0;
        float before = Vectormath::Aos::length(camera.GetLookFromPoint());
        for (int frame = 1; frame <= 100; ++frame)
        {
            camera.OnEvent(zo::PointerMoveEvent(20 + 20 * frame, 400, 0));
            Step(camera, 40);
            const Vector3 from = camera.GetLookFromPoint();
            framesInside += inside(from);
            const float distance = Vectormath::Aos::length(from);
            if (avoid)
            {
                EXPECT_LT(std::fabs(distance - before), 0.35f) << "the camera jumped at frame " << frame;
            }
            before = distance;
        }
        if (avoid)
            EXPECT_EQ(framesInside, 0) << "frames with the camera inside the car beside";
        else
            EXPECT_GT(framesInside, 0) << "the spin never reaches the car beside: the case tests nothing";
    }
}

// Left alone the showroom runs orbit, then shots 2, 4, 3, 5 and the orbit again, each change
// at the darkest point of a black fade.
TEST(ShowroomCamera, CyclesShotsBehindBlackFades)
{
    zo::LayerStack stack;
    auto showroom = std::make_shared<zo::BackgroundLayer>(0xFF000000u, "showroom");
    stack.Push(showroom);
    ShowroomCameraController camera;
    camera.SetCarActor(Car());
    camera.SetShowroomLayer(*showroom);
    ASSERT_EQ(stack.GetLayers().size(), 2u);
    EXPECT_EQ(stack.GetLayers()[1], camera.m_FadeLayer);

    std::vector<int> states = {camera.m_State};
    float lightest = 255.0f; // the overlay's alpha at the changes
    for (int i = 0; i < 1600; ++i) // 40 s in 25 ms steps
    {
        Step(camera, 25);
        if (camera.m_State != states.back())
        {
            states.push_back(camera.m_State);
            lightest = std::min(lightest, camera.m_FadeLayer->m_Alpha);
        }
    }
    EXPECT_EQ(states, (std::vector<int>{2, 4, 3, 5, 1, 2}));
    EXPECT_EQ(lightest, 255.0f) << "every change happens under full black";

    // A touch during a shot fades to black first; during the orbit control returns at once.
    camera.OnEvent(zo::PointerPressEvent(100, 100, 0));
    EXPECT_EQ(camera.m_State, ShowroomCameraController::ShotA);
    EXPECT_EQ(camera.m_FadePhase, ShowroomCameraController::FadingToBlack);
    Step(camera, 25, 25);
    EXPECT_EQ(camera.m_State, ShowroomCameraController::PlayerControl);
    Step(camera, 25, 140); // 3 s idle
    EXPECT_EQ(camera.m_State, ShowroomCameraController::Orbit);
    camera.OnEvent(zo::PointerPressEvent(100, 100, 0));
    EXPECT_EQ(camera.m_State, ShowroomCameraController::PlayerControl);
}

} // namespace
} // namespace velmor::cameras
