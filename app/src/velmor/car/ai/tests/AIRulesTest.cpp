// The AI's rules that need no car: rubber banding by distance, the police rubber banding, the
// weighted choice of police actions, the police passing lane, the pursuit racer's flight from
// the police car, the yaw-torque share and the steering look-ahead.

#include "velmor/car/ai/AICarController.h"
#include "velmor/car/ai/CopAIAction.h"
#include "velmor/car/ai/CopAIActionManager.h"
#include "velmor/car/ai/InterceptorCopAIController.h"
#include "velmor/car/ai/InterceptorRacerAIController.h"
#include "velmor/car/ai/RubberBandingController.h"
#include "velmor/car/ai/SteeringAssistController.h"

#include "zo/Timer.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace velmor::car::test {
namespace {

TEST(AIRubberBanding, EasyBandsByDistance)
{
    RubberBandingController banding;
    banding.SetDifficulty(0.0f);
    const struct
    {
        float distance; // positive: the player ahead
        float factor;
    } cases[] = {
        {30.0f, 0.01f + 0.2f * 0.02f},                    // panic band, a fifth of the way in
        {-100.0f, -(0.02f + (65.0f / 135.0f) * 0.43f)},  // relax band, about -0.227
        {20.0f, 0.0f},                                    // inside the panic gate
        {-30.0f, 0.0f},                                   // inside the relax gate
        {60.0f, 0.03f},                                   // beyond the panic band: its maximum
        {-500.0f, -0.45f},                                // beyond the relax band
    };
    for (const auto& c : cases)
        EXPECT_NEAR(banding.GetSpeedFactor(c.distance), c.factor, 1e-4f) << c.distance;
    EXPECT_NEAR(banding.GetSpeedFactor(-100.0f), -0.227f, 5e-4f);
    EXPECT_NEAR(banding.GetMoodFactor(30.0f), -0.2f, 1e-5f);
    EXPECT_NEAR(banding.GetMoodFactor(-100.0f), 65.0f / 135.0f, 1e-5f);
}

TEST(AIRubberBanding, PoliceHoldsItsPlace)
{
    const CopAIRubberBanding banding;
    const struct
    {
        float d, target, own;
        bool boosting;
        float throttle, brake;
    } cases[] = {
        {10.0f, 30.0f, 28.0f, false, 0.0f, 0.3f},  // wants 25 m/s: brakes 3/10
        {-10.0f, 30.0f, 30.0f, false, 1.5f, 0.0f}, // wants 35: half of the extra throttle
        {-10.0f, 30.0f, 30.0f, true, 1.3f, 0.0f},  // ... scaled while the target boosts
        {50.0f, 30.0f, 25.0f, false, 0.0f, 1.0f},  // far ahead, too fast: full brake
        {400.0f, 30.0f, 1.0f, false, 0.0f, 1.0f},  // beyond 300 m it wants to stand
        {-50.0f, 30.0f, 40.0f, false, 2.0f, 0.0f}, // far behind: full throttle up to +20 m/s
    };
    for (const auto& c : cases)
    {
        float throttle = 1.0f;
        float brake = 0.0f;
        banding.CalculateInputs(c.d, c.target, c.boosting, c.own, throttle, brake);
        EXPECT_NEAR(throttle, c.throttle, 1e-5f) << c.d;
        EXPECT_NEAR(brake, c.brake, 1e-5f) << c.d;
    }
}

TEST(AICopActions, WeightedChoiceSplitsTheDraw)
{
    // Pursue 1.5, bash 5, spike strip 5, block 3: splits at 1.5, 6.5 and 11.5 of 14.5.
    const std::vector<float> weights{1.5f, 5.0f, 5.0f, 3.0f};
    const struct
    {
        float r;
        size_t pick;
    } cases[] = {{0.0f, 0}, {1.49f, 0}, {1.5f, 1}, {6.49f, 1}, {6.5f, 2}, {11.49f, 2}, {11.5f, 3}, {14.5f, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(CopAIActionManager::PickWeighted(weights, c.r), c.pick) << c.r;
    // A weight of 0 is never the pick while a positive one follows.
    EXPECT_EQ(CopAIActionManager::PickWeighted({0.0f, 2.0f}, 0.0f), 1u);
    // Nor when the draw reaches the sum and weight-0 candidates come last.
    EXPECT_EQ(CopAIActionManager::PickWeighted({2.0f, 0.0f}, 2.0f), 0u);
    EXPECT_EQ(CopAIActionManager::PickWeighted({1.0f, 3.0f, 0.0f, 0.0f}, 4.0f), 1u);
}

TEST(AICopActions, AllWeightsZeroPicksUniformly)
{
    InterceptorCopAIController cop(nullptr, 0);
    CopAIActionManager& manager = cop.GetActionManager();
    for (int id = 0; id < 6; ++id)
        manager.SetActionWeight(id, 0.0f);
    // Without power-ups only pursue, bash and block can start; every one of them comes up.
    std::set<int> picked;
    for (int i = 0; i < 200; ++i)
    {
        manager.GoToNextAction();
        picked.insert(manager.GetCurrentActionId());
    }
    EXPECT_EQ(picked, (std::set<int>{InterceptorCopAIController::Pursue, InterceptorCopAIController::Bash,
                                     InterceptorCopAIController::Block}));
}

TEST(AICopActions, PursueRunsTenSecondsThenTheNextStartsInTheSameStep)
{
    InterceptorCopAIController cop(nullptr, 0);
    CopAIActionManager& manager = cop.GetActionManager();
    manager.SetActionWeight(InterceptorCopAIController::Pursue, 0.0f); // the next is another one
    manager.StartAction(InterceptorCopAIController::Pursue);
    const auto pursue = manager.GetAction(InterceptorCopAIController::Pursue);
    int steps = 0;
    while (manager.GetCurrentActionId() == InterceptorCopAIController::Pursue && steps < 1000)
    {
        manager.Update(zo::Timestep{33});
        ++steps;
    }
    // 303 steps of 33 ms reach 9.999 s; the 304th passes 10 s and ends it.
    EXPECT_EQ(steps, 304);
    EXPECT_NE(manager.GetCurrentActionId(), -1);
    EXPECT_EQ(pursue->GetState(), CopAIAction::Idle);
}

TEST(AICopActions, PassingLanes)
{
    const struct
    {
        const char* what;
        float s, side, t, c;
        bool moves;
        float out;
    } cases[] = {
        // Target 2 m right of the police car, 10 m ahead, pursue wants 8.5 m ahead.
        {"beside the target on the police side", -10.0f, 8.5f, 2.0f, 0.0f, true, -2.0f},
        {"other side when that is off the track", -10.0f, 8.5f, -4.0f, -6.0f, true, 0.0f},
        {"target on the left", -10.0f, 8.5f, -2.0f, 0.0f, true, 2.0f},
        {"already 8 m ahead as wanted", 8.0f, 8.5f, 2.0f, 0.0f, false, 0.0f},
        {"just 4 m ahead: still passing", 4.0f, 8.5f, 2.0f, 0.0f, true, -2.0f},
        {"too far apart along the road", -30.0f, 8.5f, 2.0f, 0.0f, false, 0.0f},
        {"too far apart across the road", -10.0f, 8.5f, 5.0f, 0.0f, false, 0.0f},
        {"wants to drop behind while ahead", 10.0f, -20.0f, 2.0f, 0.0f, true, -2.0f},
    };
    for (const auto& c : cases)
    {
        float out = 99.0f;
        EXPECT_EQ(InterceptorCopAIController::PassingLateralOffset(c.s, c.side, c.t, c.c, -7.0f, 7.0f, out), c.moves)
            << c.what;
        EXPECT_FLOAT_EQ(out, c.moves ? c.out : 99.0f) << c.what;
    }
}

TEST(AIPursuitRacer, FleesHarderTheCloserThePolice)
{
    InterceptorRacerAIController racer(nullptr);
    racer.SetDifficulty(0.0f); // panic 5.5 m, match 20 m
    const float v = 30.0f;   // the police car
    const float top = 60.0f; // the racer's top speed
    const struct
    {
        float lead; // metres the racer leads
        float speed;
        float throttle;
    } cases[] = {
        {10.0f, v + (top - v) * (1.0f - 4.5f / 14.5f), 1.0f}, // panic weight 0.69
        {3.0f, top, 1.03f},                                  // inside the panic distance
        {20.0f, v, 1.0f},                                    // matched
        {55.0f, v - 0.5f * 0.5f * v, 1.0f},                  // half way to relaxed
    };
    for (const auto& c : cases)
    {
        const auto flight = racer.CalculateFlight(c.lead, v, top, 0.0f, false);
        EXPECT_NEAR(flight.speed, c.speed, 1e-3f) << c.lead;
        EXPECT_NEAR(flight.throttle, c.throttle, 1e-5f) << c.lead;
    }
    EXPECT_NEAR(1.0f - (10.0f - 5.5f) / 14.5f, 0.69f, 0.001f);
    // A boost holds the top speed whatever the lead; the floor is the minimum speed (80 km/h).
    EXPECT_FLOAT_EQ(racer.CalculateFlight(80.0f, v, top, 0.0f, true).speed, top);
    EXPECT_NEAR(racer.CalculateFlight(80.0f, 5.0f, top, 0.0f, false).speed, 80.0f * 0.27778f, 1e-4f);
}

// A pursuit racer fires its overdrive for a roadblock it is about to meet: one it reaches while
// the overdrive runs (after the 1 s wind-up, within the 5 s after it), not one it would reach
// before the overdrive takes effect or after it has ended, nor one behind it.
TEST(AIPursuitRacer, FiresOverdriveForARoadblockItWillMeetWhileTheOverdriveRuns)
{
    const struct
    {
        const char* what;
        float ahead; // metres of road to the roadblock
        float speed; // the racer's forward speed, m/s
        bool fire;
    } cases[] = {
        {"100 m ahead at 40 m/s: met 2.5 s on", 100.0f, 40.0f, true},
        {"230 m ahead at 40 m/s: met 5.75 s on", 230.0f, 40.0f, true},
        {"30 m ahead at 40 m/s: met during the wind-up", 30.0f, 40.0f, false},
        {"300 m ahead at 40 m/s: met after the overdrive", 300.0f, 40.0f, false},
        {"50 m behind", -50.0f, 40.0f, false},
        {"50 m ahead at a crawl, counted as 10 m/s", 50.0f, 2.0f, true},
        {"80 m ahead standing, counted as 10 m/s", 80.0f, 0.0f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InterceptorRacerAIController::IsRoadblockInOverdriveReach(c.ahead, c.speed), c.fire) << c.what;
}

TEST(AIAssists, YawShareAndLookAhead)
{
    const struct
    {
        float speed, share;
    } yaw[] = {{5.0f, 1.0f}, {14.0f, 1.0f}, {20.0f, 0.625f}, {30.0f, 0.0f}, {45.0f, 0.0f}};
    for (const auto& c : yaw)
        EXPECT_FLOAT_EQ(AICarController::YawTorqueFactor(c.speed), c.share) << c.speed;

    const struct
    {
        float speed, top, metres;
    } ahead[] = {{0.0f, 50.0f, 5.0f}, {25.0f, 50.0f, 12.5f}, {-25.0f, 50.0f, 12.5f}, {50.0f, 50.0f, 20.0f},
                 {60.0f, 50.0f, 23.0f}, {30.0f, 0.0f, 5.0f}};
    for (const auto& c : ahead)
        EXPECT_FLOAT_EQ(SteeringAssistController::LookAheadDistance(c.speed, c.top), c.metres) << c.speed;
}

} // namespace
} // namespace velmor::car::test
