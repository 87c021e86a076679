// The sample circuit's roadblocks (main-path distances 200, 500 and 900): which one comes into
// play ahead of a target, what it does to traffic, and which hits reach its power-up; and the
// special-object manager's power-up lists.

#include "TrafficTestSupport.h"

#include "general/components/EventsComponent.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/physics/CollisionEvent.h"
#include "velmor/powerups/RoadPowerUps.h"
#include "velmor/powerups/PowerUpID.h"
#include "velmor/track/Log.h"

namespace velmor::traffic::test {
namespace {

using powerups::PowerUpID;
using track::SpecialObjectManager;
using Vectormath::Aos::Vector3;

// Stands in for the roadblock power-up so that a test can see which hits were passed on to it, and
// with what speed. Constructors are inherited, so it is built from a driver like its base.
class RecordingRoadblock : public powerups::RoadblockPowerUp
{
public:
    using RoadblockPowerUp::RoadblockPowerUp;
    // The base version is not called, so a hit is only noted and the power-up's own reaction stays
    // out of the test.
    void OnRoadBlockHit(const SpecialObjectManager::BodyHandle& car, float speed) override
    {
        hits.emplace_back(car.get(), speed);
    }
    // Kept in order of arrival. The body pointers are not owned and serve only for identity checks
    // while the circuit is alive.
    std::vector<std::pair<const physics::RigidBodyComponent*, float>> hits;
};

// Joins the circuit to the special-object manager, which is a single shared instance: whatever a
// test sets on it is set for everyone who asks for it.
class Roadblocks : public Circuit
{
public:
    Roadblocks() : objects(SpecialObjectManager::Get())
    {
        // Triggering a roadblock clears its stretch of road through this callback, so the
        // special-object manager needs no direct knowledge of traffic. Without a traffic manager
        // the callback is left as it was.
        objects.m_Scene = scene;
        if (manager)
            objects.m_TrafficClearer = [this](float distance) { manager->MoveCarsAwayFrom(distance); };
    }
    SpecialObjectManager& objects;
};

TEST(Roadblocks, TheTracksRoadblocksAreHiddenAndKnowTheirDistances)
{
    Roadblocks circuit;
    ASSERT_TRUE(circuit.Ready());
    ASSERT_EQ(circuit.objects.GetRecords().size(), 3u);
    // The distances are read from the records only after this call, here and in the next test.
    circuit.objects.UpdateTrackDistances();
    const float expected[] = {200.0f, 500.0f, 900.0f};
    for (size_t i = 0; i < 3; ++i)
    {
        // Record order is distance order on this circuit, so index 0 means 200, 1 means 500 and 2
        // means 900 in the tests below.
        EXPECT_NEAR(circuit.objects.GetRecords()[i]->trackDistance, expected[i], 0.5f);
        EXPECT_FALSE(circuit.objects.GetRecords()[i]->actor->IsEffectivelyEnabled());
    }
}

TEST(Roadblocks, TheNearestFreeOneFarEnoughAheadComesIntoPlay)
{
    Roadblocks circuit;
    ASSERT_TRUE(circuit.Ready());
    circuit.objects.UpdateTrackDistances();
    // Forward from 400: 900 (500 ahead; 500 is only 100 ahead, 200 comes next lap at 996.9).
    EXPECT_EQ(circuit.objects.GetClosestRoadBlock(400.0f, 150.0f, false), 2u);
    // Backward from 400: 200 (200 ahead).
    EXPECT_EQ(circuit.objects.GetClosestRoadBlock(400.0f, 150.0f, true), 0u);
    // A road that is not clear rules a roadblock out.
    circuit.objects.m_ClearanceTest = [](float distance, float) { return std::fabs(distance - 900.0f) > 1.0f; };
    // With 900 refused and 500 still under the 150 m minimum, the search goes on past the end of
    // the lap and settles for 200, 996.9 m ahead on a lap of about 1196.9 m.
    EXPECT_EQ(circuit.objects.GetClosestRoadBlock(400.0f, 150.0f, false), 0u);
    circuit.objects.m_ClearanceTest = [](float, float) { return false; };
    // The record count, 3, is the answer for "none found", so a caller must compare the index with
    // the number of records before using it.
    EXPECT_EQ(circuit.objects.GetClosestRoadBlock(400.0f, 150.0f, false), 3u);
    // Without a test function no road is refused, as the choice of 900 just below shows.
    circuit.objects.m_ClearanceTest = nullptr;

    RecordingRoadblock first(circuit.player.get());
    float distance = 0.0f;
    uint32_t index = 0;
    // This overload searches for the roadblock itself and hands back the chosen distance and index
    // through its last two arguments.
    ASSERT_TRUE(circuit.objects.TriggerRoadBlock(&first, first.GetDriver(), 400.0f, false, distance, index));
    EXPECT_EQ(index, 2u);
    EXPECT_NEAR(distance, 900.0f, 0.5f);
    EXPECT_TRUE(circuit.objects.GetRoadBlockActor(2)->IsEffectivelyEnabled());
    EXPECT_TRUE(circuit.objects.ArePowerUpsActive(PowerUpID::Roadblock));
    // With 900 in play, forward from 400 takes 200 on the next lap.
    EXPECT_EQ(circuit.objects.GetClosestRoadBlock(400.0f, 150.0f, false), 0u);
    // An index past the records: false, nothing changes.
    general::test::LogCapture log(track::warn, track::error);
    // Here the caller names the distance and index and no search takes place; with three records
    // the valid indices are 0 to 2.
    EXPECT_FALSE(circuit.objects.TriggerRoadBlock(&first, first.GetDriver(), distance, 7u));
    // Disabling hides the actor and also frees the record, so the same query gives 900 again
    // instead of next lap's 200.
    circuit.objects.DisableRoadBlock(circuit.objects.GetRoadBlockActor(2));
    EXPECT_FALSE(circuit.objects.GetRoadBlockActor(2)->IsEffectivelyEnabled());
    EXPECT_EQ(circuit.objects.GetClosestRoadBlock(400.0f, 150.0f, false), 2u);
}

TEST(Roadblocks, TrafficMakesWayAndStopsAtTheRoadblock)
{
    Roadblocks circuit;
    ASSERT_TRUE(circuit.Ready());
    const auto& pool = circuit.manager->GetPool();
    // The first car is 5 m past the roadblock at 900, the second 21 m past it, and the third well
    // short of it.
    const float starts[] = {905.0f, 921.0f, 700.0f};
    for (size_t i = 0; i < 3; ++i)
    {
        // The path is set before the spawn because the spawn coordinate is a distance along that
        // path.
        pool[i]->SetCurrentPath(circuit.MainPath());
        pool[i]->SpawnCar(track::TrackSplineCoordinate(starts[i], 1.7f), track::TrackCarDirection::Forward);
    }
    RecordingRoadblock roadblock(circuit.player.get());
    float distance = 0.0f;
    uint32_t index = 0;
    ASSERT_TRUE(circuit.objects.TriggerRoadBlock(&roadblock, roadblock.GetDriver(), 400.0f, false, distance, index));
    // The car at 905 is moved to 25 m past the roadblock, while the one at 921 is already far
    // enough away and must not be touched.
    EXPECT_NEAR(pool[0]->GetPathDistance(), 925.0f, 1e-3f);
    EXPECT_NEAR(pool[1]->GetPathDistance(), 921.0f, 1e-3f);
    // A car within 20 m of it stops; one far off drives; no spawn point beside it.
    pool[2]->MoveAlongSpline(distance - 15.0f - 700.0f);
    // MoveAlongSpline takes a step, not a position: 900 - 15 - 700 = 185 m brings the third car to
    // 885, 15 m short of the roadblock.
    circuit.manager->UpdateLookAheadCarCollisions({}, TrafficManager::kPlayerRadius);
    EXPECT_EQ(pool[2]->m_State, TrafficDriver::kStopping);
    // The offset -1.7 is the other lane, so the roadblock bars spawning across the road: 910 is
    // refused and 930 accepted, although a car stands at 925 in the lane at 1.7.
    EXPECT_FALSE(circuit.manager->IsValidSpawnPosition(pool[3], track::TrackSplineCoordinate(distance + 10.0f, -1.7f)));
    EXPECT_TRUE(circuit.manager->IsValidSpawnPosition(pool[3], track::TrackSplineCoordinate(distance + 30.0f, -1.7f)));
}

TEST(Roadblocks, ARaceCarsHitReachesThePowerUpATrafficCarsDoesNot)
{
    Roadblocks circuit;
    ASSERT_TRUE(circuit.Ready());
    RecordingRoadblock roadblock(circuit.player.get());
    float distance = 0.0f;
    uint32_t index = 0;
    ASSERT_TRUE(circuit.objects.TriggerRoadBlock(&roadblock, roadblock.GetDriver(), 400.0f, false, distance, index));
    // The hit is taken from one part of the roadblock, so the events of a child's body must lead
    // back to the power-up.
    const auto part = circuit.objects.GetRoadBlockActor(index)->FindChild(u"barrier_left");
    ASSERT_TRUE(part);
    const auto body = track::test::Get<physics::RigidBodyComponent>(part);
    ASSERT_TRUE(body && body->GetEvents());
    const auto& traffic = circuit.manager->GetPool()[0];
    traffic->SetCurrentPath(circuit.MainPath());
    traffic->SpawnCar(track::TrackSplineCoordinate(100.0f, 1.7f), track::TrackCarDirection::Forward);
    circuit.PlacePlayer(300.0f, 0.0f);
    for (const auto& other : {circuit.player->GetRigidBodyComponent(), traffic->GetRigidBodyComponent()})
    {
        // The contacts are made by hand and sent straight to the part's events, so it does not
        // matter that both cars are far from the roadblock.
        physics::CollisionInfo info;
        info.body = body;
        info.other = other;
        info.relativeNormalVelocity = -12.0f;
        body->GetEvents()->OnEvent(physics::OnCollisionEnterEvent(info));
        body->GetEvents()->OnEvent(physics::OnCollisionStayEvent(info)); // passed on, not a hit
    }
    // Four events are sent, an enter and a stay for each car, and only the player's enter may
    // arrive.
    ASSERT_EQ(roadblock.hits.size(), 1u);
    EXPECT_EQ(roadblock.hits[0].first, circuit.player->GetRigidBodyComponent().get());
    // The normal velocity of -12 is reported as a positive speed of 12.
    EXPECT_FLOAT_EQ(roadblock.hits[0].second, 12.0f);
}

TEST(SpecialObjects, PowerUpListsAndTheirQueries)
{
    SpecialObjectManager& objects = SpecialObjectManager::Get();
    // The manager is shared, so anything left by an earlier test has to go before the lists are
    // counted.
    objects.Clear();
    powerups::OilSlickPowerUp slickA(nullptr);
    // The addresses are invented and only tell the drivers apart; nothing called here may follow
    // them.
    powerups::SpikeStripPowerUp a(reinterpret_cast<car::Driver*>(0x10)), b(reinterpret_cast<car::Driver*>(0x20)),
        c(reinterpret_cast<car::Driver*>(0x30));
    EXPECT_TRUE(objects.TriggerOilSlick(&slickA, slickA.GetDriver()));
    powerups::OilSlickPowerUp slickB(nullptr); // the same (no) driver: not added
    // True does not mean that an entry was added: a repeated driver also gives true, and the empty
    // slot 1 shows that the list did not grow.
    EXPECT_TRUE(objects.TriggerOilSlick(&slickB, slickB.GetDriver()));
    EXPECT_EQ(objects.GetOilSlick(1), nullptr);
    EXPECT_TRUE(objects.EndOilSlick(&slickA));
    EXPECT_FALSE(objects.ArePowerUpsActive(PowerUpID::OilSlick));
    // Ending a power-up that is no longer listed gives false and is otherwise harmless to the
    // test.
    EXPECT_FALSE(objects.EndOilSlick(&slickA));
    for (auto* strip : {&a, &b, &c})
        objects.TriggerSpikeStrip(strip, strip->GetDriver());
    EXPECT_TRUE(objects.EndSpikeStrip(&a));
    // Removing the first of a, b, c puts the last into the gap, giving c, b. List order is not
    // kept, so an index must not be held across a removal.
    EXPECT_EQ(objects.GetSpikeStrip(0), &c);
    EXPECT_EQ(objects.GetSpikeStrip(1), &b);
    EXPECT_FALSE(objects.ArePowerUpsActive(PowerUpID::Jammer));
    EXPECT_FALSE(objects.IsPowerUpTypeTracked(PowerUpID::Nitro));
    EXPECT_TRUE(objects.IsPowerUpTypeTracked(PowerUpID::SpikeStrip));
    {
        general::test::LogCapture log(track::warn, track::error);
        // Two strips are left, so index 5 is out of range: the answer is a zero vector and a log
        // message naming the type and index. An untracked type gives a zero vector as well.
        const Vector3 past = objects.GetPowerUpWorldPosition(PowerUpID::SpikeStrip, 5);
        EXPECT_EQ(lengthSqr(past), 0.0f);
        EXPECT_TRUE(log.Has("spike strip 5"));
        EXPECT_EQ(lengthSqr(objects.GetPowerUpWorldFacing(PowerUpID::Nitro, 0)), 0.0f);
    }
    // The race scene going empties the lists: no pointer outlives its race.
    objects.ClearPowerUps();
    EXPECT_FALSE(objects.ArePowerUpsActive(PowerUpID::SpikeStrip));
    EXPECT_EQ(objects.GetRoadBlockActor(0), nullptr);
}

// A new event's loading forgets the last track's roadblocks and the last race's power-ups.
TEST(SpecialObjects, AnEventLoadStartsFromNothing)
{
    Roadblocks circuit;
    ASSERT_TRUE(circuit.Ready());
    ASSERT_EQ(circuit.objects.GetRecords().size(), 3u);
    powerups::SpikeStripPowerUp strip(reinterpret_cast<car::Driver*>(0x10));
    circuit.objects.TriggerSpikeStrip(&strip, strip.GetDriver());
    // Constructing the task is enough, as nothing runs it. The circuit is still alive here, so the
    // emptying cannot come from its teardown.
    const event::EventLoaderTask load;
    EXPECT_TRUE(circuit.objects.GetRecords().empty());
    EXPECT_EQ(circuit.objects.GetRoadBlockActor(0), nullptr);
    EXPECT_FALSE(circuit.objects.ArePowerUpsActive(PowerUpID::SpikeStrip));
}

} // namespace
} // namespace velmor::traffic::test
