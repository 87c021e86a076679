// A police car chasing a scripted racer on the sample circuit: it starts 60 m ahead after the
// spawner's delay, runs its actions by weight, lays a spike strip ahead of the racer, comes
// back 60 m behind the racer when it falls 200 m behind, and its actions and controller stop
// listening when they go.

#include "AIRaceSupport.h"

#include "velmor/car/ai/CopAIAction.h"
#include "velmor/car/ai/CopSpawner.h"
#include "velmor/car/ai/InterceptorCopAIController.h"
#include "velmor/car/ai/InterceptorRacerAIController.h"
#include "velmor/event/InterceptorBaseComponent.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/powerups/RoadPowerUps.h"
#include "velmor/track/PathComponent.h"
#include "general/components/EventsComponent.h"

#include <algorithm>
#include <set>

namespace velmor::car::test {
namespace {

class ChaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!race.Ready())
            GTEST_SKIP() << "the sample data was not built";
        race.Place(*race.player, 100.0f, 3.0f);
        race.player->SetController(std::make_shared<LineFollower>(26.0f, 3.0f));
        police = race.AddCar(30.0f, -3.0f);
        ASSERT_TRUE(police);
        powerUps = std::make_shared<ReadyPowerUps>();
        police->SetPowerUpManager(powerUps);
        cop = std::make_shared<InterceptorCopAIController>(race.traffic, 0);
        cop->SetTarget(race.player);
        police->m_AIController = cop;
        police->SetController(cop);
        spawner = std::make_unique<CopSpawner>(
            police, [this] { ++wrecks; }, [this] { ++respawns; }, false);
    }

    // The racer's and the police car's main-path distances apart, police minus racer.
    float Gap() const { return spawner->CalculatedSplineDistanceBetweenCopRacer(*race.player); }

    void Step()
    {
        race.Step();
        spawner->UpdateCop(zo::Timestep{33}, *race.player);
    }

    AIRace race{3};
    std::shared_ptr<RaycastDriver> police;
    std::shared_ptr<ReadyPowerUps> powerUps;
    std::shared_ptr<InterceptorCopAIController> cop;
    std::unique_ptr<CopSpawner> spawner;
    int wrecks = 0;
    int respawns = 0;
};

TEST_F(ChaseTest, ActionsSpikeStripAndRespawn)
{
    spawner->EnableCop();
    race.Step(10);
    EXPECT_EQ(spawner->GetState(), CopSpawner::RespawnPending);
    // Three seconds later the police car comes into play 60 m ahead of the racer.
    for (int i = 0; i < 100 && spawner->GetState() != CopSpawner::Chasing; ++i)
        Step();
    ASSERT_EQ(spawner->GetState(), CopSpawner::Chasing);
    EXPECT_EQ(respawns, 1);
    EXPECT_NEAR(Gap(), 60.0f, 0.5f);

    std::vector<int> sequence{cop->GetActionManager().GetCurrentActionId()};
    float spikeGap = -1000.0f;
    for (int step = 0; step < 3600; ++step)
    {
        const size_t fired = powerUps->m_Activated.size();
        Step();
        const int now = cop->GetActionManager().GetCurrentActionId();
        if (now != sequence.back())
            sequence.push_back(now);
        if (powerUps->m_Activated.size() > fired && powerUps->m_Activated.back() == powerups::PowerUpID::SpikeStrip &&
            spikeGap == -1000.0f)
            spikeGap = cop->GetSignedDistanceToTarget();
    }
    ASSERT_FALSE(sequence.empty());
    EXPECT_EQ(sequence.front(), InterceptorCopAIController::Pursue);
    EXPECT_GE(std::set<int>(sequence.begin(), sequence.end()).size(), 3u) << sequence.size();
    // The strip goes down in front of the racer, lined up in its lane.
    EXPECT_GT(spikeGap, 0.0f);
    printf("actions:");
    for (int id : sequence)
        printf(" %d", id);
    printf("; spike strip %.1f m ahead\n", spikeGap);

    // Left 210 m behind the racer, the police car is brought back 60 m behind it, at its speed.
    const auto& racerPosition = race.player->GetTrackPositionComponent();
    const float behind = race.MainPath()->GetNormalisedDistance(racerPosition->GetMainPathDistance() - 210.0f);
    race.Place(*police, behind, 0.0f);
    ASSERT_LE(Gap(), -200.0f);
    Step();
    EXPECT_EQ(spawner->GetState(), CopSpawner::Chasing);
    EXPECT_NEAR(Gap(), -60.0f, 1.0f);
    EXPECT_EQ(respawns, 1); // repositioning is no respawn
    EXPECT_EQ(wrecks, 0);
}

TEST_F(ChaseTest, RespawnOnlyWhenFarBehind)
{
    spawner->EnableCop();
    for (int i = 0; i < 100 && spawner->GetState() != CopSpawner::Chasing; ++i)
        Step();
    ASSERT_EQ(spawner->GetState(), CopSpawner::Chasing);
    const float racerAt = race.player->GetTrackPositionComponent()->GetMainPathDistance();
    const struct
    {
        float gap; // police minus racer, metres
        bool repositioned;
    } cases[] = {{-200.5f, true}, {200.5f, false}, {-150.0f, false}};
    for (const auto& c : cases)
    {
        race.Place(*police, race.MainPath()->GetNormalisedDistance(racerAt + c.gap), 0.0f);
        spawner->UpdateCop(zo::Timestep{33}, *race.player);
        EXPECT_EQ(std::fabs(Gap() - c.gap) > 1.0f, c.repositioned) << c.gap;
    }
}

TEST_F(ChaseTest, ListenersGoWithTheirOwners)
{
    const auto& vehicle = police->GetVehicleActor();
    zo::componentsold::component_ptr<general::components::EventsComponent> events(
        vehicle->GetComponent(general::components::EventsComponent::Type()));
    ASSERT_TRUE(events);
    const auto listening = [&](const zo::IEventListener* listener) {
        const auto& all = events->GetListeners();
        return std::find(all.begin(), all.end(), listener) != all.end();
    };
    EXPECT_TRUE(listening(cop.get()));
    // An EMP action listens to the police driver while it runs.
    cop->GetActionManager().StartAction(InterceptorCopAIController::EMP);
    auto emp = std::dynamic_pointer_cast<EMPCopAIAction>(cop->GetActionManager().GetAction(InterceptorCopAIController::EMP));
    ASSERT_TRUE(emp);
    const auto& driverListeners = police->GetEventListeners();
    EXPECT_NE(std::find(driverListeners.begin(), driverListeners.end(), emp.get()), driverListeners.end());
    police->PostEvent(powerups::PowerupFailureEvent(powerups::PowerUpID::EMP, false));
    EXPECT_EQ(emp->GetResult(), 2);

    // The controller goes while the car stays: neither it nor its actions are called again.
    const zo::IEventListener* gone = cop.get();
    police->SetController({});
    police->m_AIController.reset();
    spawner.reset();
    emp.reset();
    cop.reset();
    EXPECT_FALSE(listening(gone));
    EXPECT_TRUE(police->GetEventListeners().empty());
}

// Raised at once, as the police car's power-up raises it.
class RaisedRoadblock : public powerups::RoadblockPowerUp
{
public:
    using RoadblockPowerUp::RoadblockPowerUp;
    void Raise() { OnActivate(); }
};

// The police car's own roadblock, raised ahead of the racer it chases, stops it as it stops a
// racer and stands until every car has passed it: a police car that ran into it stood at it for
// the rest of the chase. Coming up to it, the police car steers for the gap beside it, clear of
// its barriers (4.5 m either side of the road's middle on the sample circuit).
TEST_F(ChaseTest, SteersRoundItsOwnRoadblock)
{
    track::SpecialObjectManager& objects = track::SpecialObjectManager::Get();
    objects.m_Scene = race.scene;
    // The racer well ahead, passing beside the roadblock: the police car takes its own line.
    race.Place(*race.player, 300.0f, 7.0f);
    race.player->SetController(std::make_shared<LineFollower>(30.0f, 7.0f));
    RaisedRoadblock roadblock(police.get());
    roadblock.Raise();
    ASSERT_TRUE(roadblock.IsPlaced());
    // The sample circuit's roadblock at least 150 m ahead of the racer: the one at 500 m.
    ASSERT_NEAR(roadblock.m_TrackDistance, 500.0f, 1.0f);
    constexpr float kClear = 4.5f + 1.0f; // the barrier's reach and the car's half width
    int seen = 0;
    // Until the police car is 10 m short of the roadblock (about 15 s), bounded at 30 s.
    for (int step = 0; step < 900; ++step)
    {
        race.Step();
        const float at = police->GetTrackPositionComponent()->GetMainPathDistance();
        if (at > 490.0f)
            break;
        if (at < 430.0f)
            continue;
        ++seen;
        const float target = cop->GetSteeringAssist()->m_TargetLateralOffset;
        EXPECT_GT(std::fabs(target), kClear) << "the police car aims at " << target << " m across the road, "
                                             << 500.0f - at << " m short of its roadblock";
    }
    EXPECT_GT(seen, 0) << "the police car did not come within 70 m of the roadblock in 30 s";
}

// A pursuit event whose police car is the player's.
class TestPursuit : public event::InterceptorBaseComponent
{
public:
    bool ChopperShouldLeavePatrol() override { return false; }
    const std::shared_ptr<RaycastDriver>& GetCop() const override { return m_Cop; }
    const std::shared_ptr<RaycastDriver>& GetOpponent() const override { return m_Opponent; }
    std::shared_ptr<RaycastDriver> m_Cop;
    std::shared_ptr<RaycastDriver> m_Opponent;
};

TEST(PursuitRacer, FleesThePoliceCar)
{
    AIRace race(3);
    if (!race.Ready())
        GTEST_SKIP() << "the sample data was not built";
    zo::componentsold::component_ptr<TestPursuit> pursuit(new TestPursuit());
    pursuit->m_Cop = race.player;
    pursuit->SetLocalDriver(race.player);
    pursuit->AddDriver(race.player);
    event::RaceComponent::SetRaceInProgress(pursuit.get());
    // The race's driver list is the fixture's; the pursuit only names the police car.
    race.Place(*race.player, 20.0f, 0.0f);
    race.player->SetController(std::make_shared<LineFollower>(30.0f, 0.0f));
    const auto racer = race.AddCar(60.0f, 3.0f);
    ASSERT_TRUE(racer);
    auto powerUps = std::make_shared<ReadyPowerUps>();
    racer->SetPowerUpManager(powerUps);
    auto ai = std::make_shared<InterceptorRacerAIController>(race.traffic);
    event::OpponentsComponent::OpponentDescription easy;
    easy.Difficulty = 0.0f;
    easy.PowerupTimerMin = 8.0f;
    easy.PowerupTimerMax = 12.0f;
    ai->SetOpponentDescription(easy);
    racer->SetController(ai);
    LapCounter police(20.0f);
    LapCounter fleeing(60.0f);
    int ahead = 0;
    float farthest = 0.0f;
    int fastAt = -1;
    int nitroAt = -1;
    for (int step = 0; step < 1800; ++step)
    {
        if (fastAt < 0 && ai->GetForwardSpeed() > 55.0f * 0.27778f)
            fastAt = step;
        race.Step();
        if (nitroAt < 0 && std::count(powerUps->m_Activated.begin(), powerUps->m_Activated.end(),
                                      powerups::PowerUpID::Nitro) != 0)
            nitroAt = step;
        police.Step(race.player->GetTrackPositionComponent()->GetMainPathDistance());
        fleeing.Step(racer->GetTrackPositionComponent()->GetMainPathDistance());
        if (step >= 300)
        {
            ahead += fleeing.Travelled() > police.Travelled() ? 1 : 0;
            farthest = std::max(farthest, fleeing.Travelled() - police.Travelled());
        }
    }
    // The racer keeps ahead (a knock from a track-side prop may cost it the lead for a
    // moment), relaxing before it is out of reach.
    EXPECT_GT(ahead, 1500 * 9 / 10);
    EXPECT_GT(fleeing.Travelled(), police.Travelled());
    EXPECT_LT(farthest, 150.0f);
    // Its first nitro fired as soon as it was fast enough, wherever the police car was.
    ASSERT_GE(fastAt, 0);
    EXPECT_EQ(nitroAt, fastAt);
    event::RaceComponent::SetRaceInProgress(race.race.get());
}

} // namespace
} // namespace velmor::car::test
