// The chase modes' base on the sample circuit: the cop player's turn-around notice (2 s of the
// racer facing the other way, once per turn, restarted by a new opponent, never for a racer
// player), which way one car closes on another, and the cars' health and damage tables by
// role with the reset that refills them.

#include "velmor/event/tests/PursuitTestSupport.h"

#include "velmor/debug/Tweaks.h"
#include "zo/Timer.h"

namespace velmor::event::test {
namespace {

class PursuitBase : public CoastDayRace
{
protected:
    void SetUp() override
    {
        CoastDayRace::SetUp();
        if (IsSkipped())
            return;
        cop = AddRacer(*scene, coast.cache, 40.0f, -2.0f, true);
        racer = AddRacer(*scene, coast.cache, 80.0f, 2.0f);
        ASSERT_TRUE(cop && racer);
    }

    // The race with the given local driver; both cars added.
    void Join(const std::shared_ptr<car::RaycastDriver>& local)
    {
        chase.SetLocalDriver(local);
        chase.AddDriver(cop);
        chase.AddDriver(racer);
        chase.cop = cop;
        chase.opponent = local == cop ? racer : cop;
    }

    // Turn-around notices heard over these steps of 100 ms, with the racer facing along the
    // track (true) or against it.
    int Notices(const std::vector<bool>& facingAlong)
    {
        int notices = 0;
        for (bool along : facingAlong)
        {
            Face(*racer, along);
            const uint32_t before = chase.GetRememberedDirection();
            const int32_t waited = chase.GetTurnAroundMilliseconds();
            chase.InRaceCallback(zo::Timestep{100});
            // A notice takes the new direction as the remembered one and starts the wait again.
            if (before != 0 && chase.GetRememberedDirection() != before && waited > 0)
                ++notices;
        }
        return notices;
    }

    std::shared_ptr<car::RaycastDriver> cop, racer;
    TestChase chase;
};

std::vector<bool> Steps(std::initializer_list<std::pair<bool, int>> runs)
{
    std::vector<bool> steps;
    for (const auto& [along, count] : runs)
        steps.insert(steps.end(), static_cast<size_t>(count), along);
    return steps;
}

TEST_F(PursuitBase, TurnAroundNoticeAfterTwoSecondsOncePerTurn)
{
    Join(cop);
    struct Case
    {
        const char* name;
        std::vector<bool> steps;
        int notices;
    };
    const Case cases[] = {
        {"turned 1.9 s, then back", Steps({{true, 3}, {false, 19}, {true, 30}}), 0},
        {"turned 2 s", Steps({{true, 3}, {false, 20}}), 1},
        {"stays turned 5 s", Steps({{true, 3}, {false, 50}}), 1},
        {"turned 2 s, then back 2 s", Steps({{true, 3}, {false, 20}, {true, 20}}), 2},
        {"turned back after the notice for 1.9 s only", Steps({{true, 3}, {false, 20}, {true, 19}, {false, 5}}), 1},
    };
    for (const Case& c : cases)
    {
        chase.ResetWatch();
        EXPECT_EQ(Notices(c.steps), c.notices) << c.name;
    }
}

TEST_F(PursuitBase, RacerPlayerHearsNothingAndANewOpponentRestartsTheWatch)
{
    Join(racer);
    chase.opponent = cop;
    Face(*cop, true);
    chase.InRaceCallback(zo::Timestep{100});
    EXPECT_EQ(chase.GetRememberedDirection(), 0u) << "no watch for a racer player";

    TestChase other;
    other.SetLocalDriver(cop);
    other.opponent = racer;
    Face(*racer, false);
    for (int i = 0; i < 15; ++i)
        other.InRaceCallback(zo::Timestep{100});
    // A new opponent arrives facing along the track: remembered as it is, no notice.
    const auto spawned = AddRacer(*scene, coast.cache, 200.0f, 0.0f);
    ASSERT_TRUE(spawned);
    Face(*spawned, true);
    other.opponent = spawned;
    other.InRaceCallback(zo::Timestep{100});
    EXPECT_EQ(other.GetTurnAroundMilliseconds(), 0);
    EXPECT_EQ(other.GetRememberedDirection(), uint32_t(track::TrackCarDirection::Forward));
    other.opponent.reset();
    other.InRaceCallback(zo::Timestep{100});
    other.InRaceCallback(zo::Timestep{100});
    EXPECT_EQ(other.GetTurnAroundMilliseconds(), 0) << "no opponent: nothing counts";
}

TEST_F(PursuitBase, ChasingOrDrivingAwayOnOnePath)
{
    struct Case
    {
        const char* name;
        bool copAlong;
        int expected;
    };
    // The cop stands 40 m behind the racer along the main path.
    const Case cases[] = {
        {"behind, facing along the track", true, InterceptorBaseComponent::kChasing},
        {"behind, facing against it", false, InterceptorBaseComponent::kDrivingAway},
    };
    for (const Case& c : cases)
    {
        Face(*cop, c.copAlong);
        Face(*racer, true);
        EXPECT_EQ(InterceptorBaseComponent::CheckDriverChasingOtherDriver(cop.get(), racer.get()), c.expected) << c.name;
    }
    Face(*racer, true);
    EXPECT_EQ(InterceptorBaseComponent::CheckDriverChasingOtherDriver(racer.get(), cop.get()),
              InterceptorBaseComponent::kDrivingAway)
        << "ahead, facing along the track";
    EXPECT_EQ(InterceptorBaseComponent::CheckDriverChasingOtherDriver(cop.get(), nullptr),
              InterceptorBaseComponent::kCannotTell);
}

TEST_F(PursuitBase, HealthTablesByRoleAndResetRefills)
{
    Join(cop);
    const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    const auto copHealth = track::test::Get<car::HealthComponent>(cop->GetVehicleActor());
    const auto racerHealth = track::test::Get<car::HealthComponent>(racer->GetVehicleActor());
    ASSERT_TRUE(copHealth && racerHealth);
    EXPECT_EQ(copHealth->m_CarDamage, &tweaks.DamagePlayerCarCollisions);
    EXPECT_EQ(copHealth->m_WallDamage, &tweaks.DamagePlayerWallCollisions);
    EXPECT_TRUE(copHealth->m_PlayerCar);
    EXPECT_EQ(racerHealth->m_TrafficDamage, &tweaks.DamageAITrafficCollisions);
    EXPECT_FALSE(racerHealth->m_PlayerCar);
    EXPECT_TRUE(racerHealth->m_CollisionDamageEnabled) << "single player: the computer car takes damage";
    EXPECT_EQ(chase.GetRanking(cop), 0);
    EXPECT_EQ(chase.GetRanking(racer), 0);

    racerHealth->SetMaxHealth(75.0f);
    racerHealth->ApplyDamage(50.0f, true);
    chase.WarnBoth();
    chase.Reset();
    EXPECT_FLOAT_EQ(racerHealth->GetHealth(), 75.0f);
    EXPECT_FALSE(chase.IsLowHealthWarningGiven());
    EXPECT_FALSE(chase.IsCriticalHealthWarningGiven());
    EXPECT_FALSE(chase.GetRaceTimer()->m_Running);
    EXPECT_EQ(chase.GetRaceTimer()->GetSeconds(), 0.0f);
}

} // namespace
} // namespace velmor::event::test
