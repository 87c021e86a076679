// AI racers on the sample circuit with traffic, against a scripted player: they lap inside the
// track's edges, lean toward the shortcut at the fork, rubber-band to the player, back out
// when stuck and pull over when told to.

#include "AIRaceSupport.h"

#include "velmor/car/CarCrashManager.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/ai/BrakeAssistController.h"
#include "velmor/car/ai/SteeringAssistController.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/PathNodeComponent.h"

#include <algorithm>
#include <cmath>

namespace velmor::car::test {
namespace {

class AIRaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!race.Ready())
            GTEST_SKIP() << "the sample data was not built";
    }

    std::shared_ptr<AICarController> MakeAI(const std::shared_ptr<RaycastDriver>& driver, float difficulty = 0.5f)
    {
        auto ai = std::make_shared<AICarController>(race.traffic, 0, true);
        ai->m_ForkChoiceEnabled = true;
        event::OpponentsComponent::OpponentDescription description;
        description.Difficulty = difficulty;
        description.PowerupTimerMin = 2.0f;
        description.PowerupTimerMax = 4.0f;
        ai->SetOpponentDescription(description);
        driver->SetController(ai);
        return ai;
    }

    AIRace race;
};

TEST_F(AIRaceTest, ThreeLapsAgainstAScriptedPlayer)
{
    race.manager->m_SpawningEnabled = true;
    race.Place(*race.player, 30.0f, 0.0f);
    race.player->SetController(std::make_shared<LineFollower>(34.0f, 2.0f));
    // The scripted player keeps to its line on tyres that never let go, whatever the player
    // cars' own handling: the racers' rubber banding follows its progress, and the racers
    // are under test here, not how a player's car slides.
    race.player->GetCar()->SetGripFactor(1.0f);
    race.player->GetCar()->SetRollDamping(0.6f);
    struct Racer
    {
        std::shared_ptr<RaycastDriver> driver;
        std::shared_ptr<AICarController> ai;
        std::shared_ptr<ReadyPowerUps> powerUps;
        LapCounter laps{0.0f};
        int forkBias = 0;
        float forkOffsetSum = 0.0f; // lateral offsets just before the fork
        int forkSamples = 0;
        float lowestThrottle = 1.0f;
        float highestThrottle = 1.0f;
        float finishedAt = -1.0f;
    };
    std::vector<Racer> racers(4);
    for (int i = 0; i < 4; ++i)
    {
        Racer& r = racers[i];
        const float start = 10.0f + 8.0f * float(i / 2);
        r.driver = race.AddCar(start, i % 2 ? 3.0f : -3.0f);
        ASSERT_TRUE(r.driver);
        r.powerUps = std::make_shared<ReadyPowerUps>();
        r.driver->SetPowerUpManager(r.powerUps);
        r.ai = MakeAI(r.driver);
        r.laps = LapCounter(start);
    }
    LapCounter playerLaps(30.0f);
    const track::PathComponent* main = race.MainPath().get();
    const int limit = 3 * 3600; // six minutes of race
    int step = 0;
    bool allDone = false;
    for (; step < limit && !allDone; ++step)
    {
        race.Step();
        playerLaps.Step(race.player->GetTrackPositionComponent()->GetMainPathDistance());
        allDone = true;
        for (Racer& r : racers)
        {
            const auto& position = r.driver->GetTrackPositionComponent();
            r.laps.Step(position->GetMainPathDistance());
            ASSERT_TRUE(r.driver->IsOnTrack()) << step;
            const track::TrackSplinePointInfo& at = position->GetSplinePoint();
            ASSERT_GE(position->GetSplineOffset(), at.minimumTrackWidth - 0.01f) << step;
            ASSERT_LE(position->GetSplineOffset(), at.maximumTrackWidth + 0.01f) << step;
            if (r.ai->GetForkBias() != 0)
                r.forkBias = r.ai->GetForkBias();
            const float along = position->GetMainPathDistance();
            if (r.finishedAt < 0.0f && position->GetPath().get() == main && along > 135.0f && along < 150.0f)
            {
                r.forkOffsetSum += position->GetSplineOffset();
                ++r.forkSamples;
            }
            if (r.finishedAt < 0.0f && r.laps.Travelled() >= 3.0f * kMainLength)
            {
                r.finishedAt = float(step) * 0.033f;
                r.ai->m_PullOver = true; // as the road race does for a finished opponent
            }
            if (r.finishedAt < 0.0f && !r.ai->IsReversing())
            {
                const float throttle = r.ai->GetInputs()->GetInput(VehicleInputStateComponent::Throttle);
                r.lowestThrottle = std::min(r.lowestThrottle, throttle);
                r.highestThrottle = std::max(r.highestThrottle, throttle);
            }
            allDone = allDone && r.ai->IsPulledOver();
        }
    }
    // At difficulty 0.5 the throttle bends at most 0.275 down (relaxing ahead of the player)
    // and 0.045 up (catching up), and above 1 while it does.
    const float relaxMost = 0.45f + (0.1f - 0.45f) * 0.5f;
    const float panicMost = 0.03f + (0.06f - 0.03f) * 0.5f;
    for (size_t i = 0; i < racers.size(); ++i)
    {
        const Racer& r = racers[i];
        EXPECT_GE(r.finishedAt, 0.0f) << i << " travelled " << r.laps.Travelled();
        EXPECT_TRUE(r.ai->IsPulledOver()) << i;
        // The shortcut leaves to the left of the main path: the racers lean left before it.
        EXPECT_EQ(r.forkBias, -1) << i;
        ASSERT_GT(r.forkSamples, 0) << i;
        EXPECT_LT(r.forkOffsetSum / float(r.forkSamples), -1.0f) << i;
        EXPECT_GE(r.lowestThrottle, 1.0f - relaxMost - 1e-4f) << i;
        EXPECT_LT(r.lowestThrottle, 1.0f - relaxMost / 2) << i;
        EXPECT_LE(r.highestThrottle, 1.0f + panicMost + 1e-4f) << i;
        EXPECT_GT(r.highestThrottle, 1.0f) << i; // the throttle goes above 1 while catching up
        // Nitro and power-ups fired on their timers.
        EXPECT_NE(std::count(r.powerUps->m_Activated.begin(), r.powerUps->m_Activated.end(), powerups::PowerUpID::Nitro),
                  0)
            << i;
        printf("racer %zu finished at %.1f s, throttle %.3f..%.3f, fork offset %.2f, %zu power-ups\n", i,
               r.finishedAt, r.lowestThrottle, r.highestThrottle, r.forkOffsetSum / float(r.forkSamples),
               r.powerUps->m_Activated.size());
    }
    printf("player travelled %.1f m in %d steps\n", playerLaps.Travelled(), step);
}

TEST_F(AIRaceTest, CornerSpeedTakesTheTyreForceAtTheAngleInRadians)
{
    const auto driver = race.AddCar(60.0f, 0.0f);
    ASSERT_TRUE(driver);
    const auto ai = MakeAI(driver);
    BrakeAssistController& brake = *ai->GetBrakeAssist();
    const RaycastCarComponent& car = *driver->GetCar();
    brake.m_SpeedLimit = 1000.0f;
    brake.m_CorneringScale = 10.0f;
    const float theta = car.GetMaxTyreForceSteeringAngle();
    // Read in degrees the curve gives another force: the pin below tells the two apart.
    ASSERT_NE(car.GetMaxTyreForce(theta), car.GetMaxTyreForce(theta * 57.29578f));
    const float asWritten = std::sqrt(95.0f * car.GetMaxTyreForce(theta) * 10.0f * std::cos(theta));
    EXPECT_FLOAT_EQ(brake.GetAllowedSpeed(95.0f), asWritten);
    EXPECT_FLOAT_EQ(brake.GetAllowedSpeed(-95.0f), asWritten);
    EXPECT_FLOAT_EQ(brake.GetAllowedSpeed(0.0f), 1000.0f);
    brake.m_SpeedLimit = 40.0f;
    EXPECT_FLOAT_EQ(brake.GetAllowedSpeed(95.0f), std::min(40.0f, asWritten));
}

TEST_F(AIRaceTest, StuckCarBacksOutAfterTwoSeconds)
{
    const auto driver = race.AddCar(60.0f, 0.0f);
    ASSERT_TRUE(driver);
    const auto ai = MakeAI(driver);
    driver->GetRigidBodyComponent()->EnableKinematic(); // held where it stands
    // The car model's first step reads the placement as a jump; the next one stands.
    race.Step(2);
    ASSERT_EQ(ai->GetStuckTimer(), 0.0f);
    int steps = 0;
    while (!ai->IsReversing() && steps < 200)
    {
        race.Step();
        ++steps;
    }
    // 61 steps of 33 ms standing are the first to pass 2 s; the reverse pedal is down at once.
    EXPECT_EQ(steps, 61);
    EXPECT_FLOAT_EQ(ai->GetInputs()->GetInput(VehicleInputStateComponent::Reverse), 1.0f);
    // One second of reversing, then the pedal comes up and the count starts again.
    race.Step(30);
    EXPECT_TRUE(ai->IsReversing());
    race.Step(1);
    EXPECT_FALSE(ai->IsReversing());
    EXPECT_FLOAT_EQ(ai->GetInputs()->GetInput(VehicleInputStateComponent::Reverse), 0.0f);
}

// The crash sequence reaches the racer AI through the car's controller: from then on no
// throttle, full brake and handbrake, until the race resets it.
TEST_F(AIRaceTest, WreckedCarStopsDriving)
{
    const auto driver = race.AddCar(60.0f, 0.0f);
    ASSERT_TRUE(driver);
    const auto ai = MakeAI(driver);
    race.Step(30);
    ASSERT_GT(ai->GetInputs()->GetInput(VehicleInputStateComponent::Throttle), 0.5f);
    CarCrashManager crash;
    crash.Initialize(driver, CarCrashManager::kRollingCrash);
    race.Step(3);
    EXPECT_FLOAT_EQ(ai->GetInputs()->GetInput(VehicleInputStateComponent::Throttle), 0.0f);
    EXPECT_FLOAT_EQ(ai->GetInputs()->GetInput(VehicleInputStateComponent::Brake), 1.0f);
    EXPECT_FLOAT_EQ(ai->GetInputs()->GetInput(VehicleInputStateComponent::Handbrake), 1.0f);
    ai->Reset();
    race.Step(30);
    EXPECT_GT(ai->GetInputs()->GetInput(VehicleInputStateComponent::Throttle), 0.5f);
}

// The AI drives on grip and roll damping of its own whenever it drives the car: also when a
// cinematic made it inactive and it takes the car again; in between the car has its own.
TEST_F(AIRaceTest, DrivesOnItsOwnGripEachTimeItTakesTheCar)
{
    const auto driver = race.AddCar(60.0f, 0.0f);
    ASSERT_TRUE(driver);
    const RaycastCarComponent& car = *driver->GetCar();
    const float ownGrip = car.GetGripFactor();
    const float ownRoll = car.GetRollDamping();
    ASSERT_NE(ownGrip, 0.03f) << "the sample car's own grip is the AI's: nothing to tell apart";
    const auto ai = MakeAI(driver);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        EXPECT_FLOAT_EQ(car.GetGripFactor(), 0.03f);
        EXPECT_FLOAT_EQ(car.GetRollDamping(), 0.8f);
        ai->SetActive(false);
        EXPECT_FLOAT_EQ(car.GetGripFactor(), ownGrip);
        EXPECT_FLOAT_EQ(car.GetRollDamping(), ownRoll);
        ai->SetActive(true);
    }
}

TEST_F(AIRaceTest, SteersAroundASlowTrafficCar)
{
    const auto driver = race.AddCar(20.0f, 3.0f);
    ASSERT_TRUE(driver);
    const auto ai = MakeAI(driver);
    ai->m_ForkChoiceEnabled = false;
    const auto& slow = race.manager->GetPool()[0];
    slow->SetCurrentPath(race.MainPath());
    slow->SetSpeed(20.0f, 25.0f); // km/h
    slow->SpawnCar(track::TrackSplineCoordinate(90.0f, 3.0f), track::TrackCarDirection::Forward);
    bool passed = false;
    float closest = 1e9f;
    float sideways = 0.0f;
    for (int step = 0; step < 600 && !passed; ++step)
    {
        race.Step();
        const Vector3 d = slow->GetVehicleActor()->GetTransformComponent()->GetWorldPosition() - driver->GetCarPosition();
        if (Vectormath::Aos::length(d) < closest)
        {
            closest = Vectormath::Aos::length(d);
            sideways = std::fabs(driver->GetTrackPositionComponent()->GetSplineOffset() - slow->GetOffset());
        }
        passed = driver->GetTrackPositionComponent()->GetMainPathDistance() > slow->GetPathDistance() + 20.0f;
    }
    EXPECT_TRUE(passed);
    // Alongside, the car kept out of the traffic car's lane: its radius and 1.25 m.
    EXPECT_GT(sideways, slow->GetRadius() + 1.25f);
}

} // namespace
} // namespace velmor::car::test
