// The player's controller on the strip: driving events become the car's inputs each step;
// the brake pedal brakes a moving car and reverses one that has stood for the reverse delay;
// a released handbrake fades out; switching the controller off leaves the car without inputs;
// the keyboard's S and an arrow held at speed make the hand-brake turn the tutorial asks for; an
// arrow tapped for less than a sample still turns the wheels.

#include "CarTestSupport.h"

#include "plat/MotionSource.h"
#include "velmor/car/DrivingInputEvents.h"
#include "velmor/car/GameAccelerometer.h"
#include "velmor/car/PlayerCarController.h"
#include "velmor/driveractions/DriverActionManager.h"
#include "velmor/driveractions/DrivingActions.h"

#include <cmath>
#include <memory>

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

// A tap of an arrow shorter than the accelerometer's interval (a thirtieth of a second) turns
// the wheels all the same: the press counts for the sample after it, and that sample's tilt
// steers the step it comes in. (Let go between two samples, it had left the car straight.)
TEST_F(PlayerController, AnArrowTapShorterThanASampleTurnsTheWheels)
{
    player.OnEvent(StartAcceleratingEvent());
    strip.Step(60);
    plat::MotionSource keys;
    ASSERT_TRUE(keys.keyChanged("right", true));
    keys.keyChanged("right", false);
    keys.advanceKeys(1.0 / 30.0); // the sensor's next sample
    // The device rolled onto its long side by the key's share of the full tilt, as below.
    const float x = -keys.currentSample().y;
    EXPECT_GT(x, 0.0f) << "the tap leaned the device no way";
    player.OnEvent(SteeringEvent(GameAccelerometer::Roll(Vector3(x, 0.0f, -std::sqrt(1.0f - x * x)))));
    strip.Step();
    EXPECT_NE(strip.inputs->GetInput(Input::SteeringAngle), 0.0f) << "the tap did not reach the wheels";
}

// What a hand-brake turn at the keys came to: whether the hand-brake action scored it and how
// far the car's heading swung from the straight it came along.
struct KeyTurn
{
    bool scored = false;
    float degrees = 0.0f;
};

// How long a key is held: seconds, or until the car has come round and stands (a person lets
// go once it stops), or not pressed at all.
constexpr float kUntilItStands = -1.0f;
constexpr float kNotPressed = 0.0f;

// The car along -z at speed, then an arrow and S pressed together, each held as long as asked.
// The arrow leans the device as the window's keys do: to full tilt in 0.3 s, back in 0.2 s.
KeyTurn TurnAtTheKeys(float speed, float side, float arrowSeconds, float handbrakeSeconds)
{
    KeyTurn turn;
    Strip run(-100.0f);
    if (!run.Ready())
        return turn;
    Player player;
    player.SetVehicle(run.car);
    player.SetActive(true);
    float lean = 0.0f;
    bool arrow = false;
    run.control = [&](const zo::Timestep& step) {
        lean = plat::MotionSource::leanToward(lean, arrow ? side : 0.0f, step.m_Milliseconds * 0.001);
        // The device rolled onto its long side by the key's share of the full tilt.
        const float x = plat::MotionSource::kKeyTilt * lean;
        player.OnEvent(SteeringEvent(GameAccelerometer::Roll(Vector3(x, 0.0f, -std::sqrt(1.0f - x * x)))));
        player.OnUpdate(step);
    };
    run.Settle();
    player.OnEvent(StartAcceleratingEvent());
    run.Launch(speed);
    run.Step();
    const auto actions = std::make_shared<driveractions::DriverActionManager>(nullptr);
    const auto action = std::make_shared<driveractions::HandbrakeAction>(nullptr, actions, u"HandbrakeAction",
                                                                         driveractions::DriverAction::Standard);
    action->Step(driveractions::HandbrakeAction::Read(*run.body, *run.model));
    arrow = true;
    bool handbrake = handbrakeSeconds != kNotPressed;
    if (handbrake)
        player.OnEvent(StartHandBrakingEvent());
    for (float t = 0.0f; t < 5.0f; t += Strip::kStep)
    {
        const bool moving = t < 0.5f || Vectormath::Aos::length(run.body->GetLinearVelocity()) > 1.0f;
        const auto held = [&](float seconds) { return seconds == kUntilItStands ? moving : t < seconds; };
        if (arrow && !held(arrowSeconds))
            arrow = false;
        if (handbrake && !held(handbrakeSeconds))
        {
            handbrake = false;
            player.OnEvent(StopHandBrakingEvent());
        }
        run.Step();
        const driveractions::HandbrakeAction::Reading r = driveractions::HandbrakeAction::Read(*run.body, *run.model);
        action->Step(r);
        turn.degrees = std::max(turn.degrees, std::fabs(std::atan2(r.headingX, -r.headingZ)) * 57.29578f);
    }
    turn.scored = actions->GetTotalPoints() > 0;
    return turn;
}

// The tutorial's prompt asks for a hand-brake turn at 40 m/s (89 mph) and more: an arrow and S
// held there until the car has come round score it, either way round, and a little under it
// (39 m/s: the speedometer's 110 mph, where a player on a short straight makes it), but not at
// 34 m/s; both held for a second at 42 m/s score it too. Both let go half-way round leave the car sliding, not turned, and the arrow alone is no hand-brake turn
// however the car spins. (At 40 m/s the slide carried the car's direction of travel some 16
// degrees round with it, and the turn, measured from there, stopped at 119 degrees held to the
// end: the prompt's speed was too slow for the turn it asked for.)
TEST_F(PlayerController, TheKeyboardsHandbrakeTurnScoresAtThePromptsSpeed)
{
    struct Case
    {
        const char* name;
        float speed; // m/s
        float side;  // the arrow: -1 one way, +1 the other
        float arrowSeconds;
        float handbrakeSeconds;
        bool scores;
    };
    const Case cases[] = {
        {"40 m/s, held until it stands", 40.0f, -1.0f, kUntilItStands, kUntilItStands, true},
        {"40 m/s, the other way", 40.0f, 1.0f, kUntilItStands, kUntilItStands, true},
        {"39 m/s, a little under the prompt's speed", 39.0f, 1.0f, kUntilItStands, kUntilItStands, true},
        {"34 m/s, too slow to come round", 34.0f, -1.0f, kUntilItStands, kUntilItStands, false},
        {"45 m/s, held until it stands", 45.0f, -1.0f, kUntilItStands, kUntilItStands, true},
        {"42 m/s, both held a second", 42.0f, 1.0f, 1.0f, 1.0f, true},
        {"42 m/s, both let go after half a second", 42.0f, -1.0f, 0.5f, 0.5f, false},
        {"42 m/s, the arrow alone", 42.0f, -1.0f, kUntilItStands, kNotPressed, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const KeyTurn turn = TurnAtTheKeys(c.speed, c.side, c.arrowSeconds, c.handbrakeSeconds);
        EXPECT_EQ(turn.scored, c.scores) << "the heading swung " << turn.degrees << " degrees";
    }
}

} // namespace
} // namespace velmor::car::test
