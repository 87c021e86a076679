// The player's controller on the strip: driving events become the car's inputs each step;
// the brake pedal brakes a moving car and reverses one that has stood for the reverse delay;
// a released handbrake fades out; switching the controller off leaves the car without inputs.

#include "CarTestSupport.h"

#include "velmor/car/DrivingInputEvents.h"
#include "velmor/car/PlayerCarController.h"

namespace velmor::car::test {
namespace {

using Input = VehicleInputStateComponent;

class Player : public PlayerCarController
{
public:
    using PlayerCarController::OnUpdate;
};

class PlayerController : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Fixtures::Get().Ready() || !strip.Ready())
            GTEST_SKIP() << "the sample data or the fixtures were not built";
        player.SetVehicle(strip.car);
        player.SetActive(true);
        strip.control = [this](const zo::Timestep& step) { player.OnUpdate(step); };
        strip.Settle();
    }

    Strip strip;
    Player player;
};

TEST_F(PlayerController, BrakeReversesAfterStandingForTheDelay)
{
    player.OnEvent(StartAcceleratingEvent());
    strip.Step(60);
    EXPECT_EQ(strip.inputs->GetInput(Input::Throttle), 1.0f);
    EXPECT_GT(strip.Speed(), 5.0f);

    player.OnEvent(StopAcceleratingEvent());
    player.OnEvent(StartBrakingEvent());
    strip.Step();
    EXPECT_EQ(strip.inputs->GetInput(Input::Brake), 1.0f) << "a moving car brakes";
    EXPECT_EQ(strip.inputs->GetInput(Input::Reverse), 0.0f);

    // Standing still: reverse only once the car has stood for 0.8 s.
    int steps = 0;
    while (strip.inputs->GetInput(Input::Reverse) == 0.0f && steps < 200)
    {
        strip.Step();
        ++steps;
    }
    EXPECT_EQ(strip.inputs->GetInput(Input::Brake), 0.0f);
    strip.Step(45);
    EXPECT_LT(strip.Speed(), -1.0f) << "the pedal keeps the car reversing";
}

TEST_F(PlayerController, SteeringEventsAndTheHandbrakeFade)
{
    // Fast enough for a handbrake turn: at walking pace the car drops the handbrake.
    player.OnEvent(StartAcceleratingEvent());
    strip.Step(150);
    player.OnEvent(SteeringEvent(40.0f));
    player.OnEvent(StartHandBrakingEvent());
    strip.Step();
    EXPECT_EQ(strip.inputs->GetInput(Input::Handbrake), 1.0f);
    EXPECT_GT(strip.inputs->GetInput(Input::SteeringAngle), 0.0f);
    player.OnEvent(StopHandBrakingEvent());
    strip.Step(30); // about a second: a quarter gone
    EXPECT_NEAR(strip.inputs->GetInput(Input::Handbrake), 1.0f - 0.25f * 30 * 0.033f, 0.01f);

    player.SetActive(false);
    for (Input::InputType type : {Input::Throttle, Input::Brake, Input::Handbrake, Input::SteeringAngle})
        EXPECT_EQ(strip.inputs->GetInput(type), 0.0f);
}

} // namespace
} // namespace velmor::car::test
