// The power-ups that act on other cars, on the sample circuit: the roadblock, the oil slick,
// the spike strip, the jammer and the EMP.

#include "CircuitRace.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/multiplayer/RaycastCarUpdate.h"
#include "velmor/powerups/EMPPowerUp.h"
#include "velmor/powerups/JammerPowerUp.h"
#include "velmor/powerups/OverdrivePowerUp.h"
#include "velmor/powerups/PowerUpEvent.h"
#include "velmor/powerups/PowerUpModel.h"
#include "velmor/powerups/RoadPowerUps.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ObjectCache.h"

#include <gtest/gtest.h>

namespace velmor::powerups {
namespace {

using test::CircuitRace;
using test::Get;

TEST(RoadblockPowerUp, RisesAheadOfItsTargetAndAnOverdriveBreaksThrough)
{
    CircuitRace race;
    ASSERT_TRUE(race.Ready());
    auto player = race.Add(false, 300.0f, 1.0f);
    auto cop = race.Add(true, 250.0f, -1.0f);
    auto other = race.Add(false, 290.0f, -2.0f);
    race.ChargeAll();
    // The player's overdrive past its wind-up.
    ASSERT_TRUE(player->GetPowerUpManager()->ActivatePowerUp(PowerUpID::Overdrive));
    race.Run(1.1f);
    ASSERT_TRUE(player->GetPowerUpManager()->IsPowerUpActive(PowerUpID::Overdrive));

    ASSERT_TRUE(cop->GetPowerUpManager()->ActivatePowerUp(PowerUpID::Roadblock));
    auto* roadblock = Get<RoadblockPowerUp>(*cop, PowerUpID::Roadblock);
    ASSERT_TRUE(roadblock->IsPlaced());
    // The nearest opponent ahead of the cop is the other racer (290 m): the roadblock of the
    // sample circuit at least 150 m ahead of it is the one at 500 m.
    EXPECT_NEAR(roadblock->m_TrackDistance, 500.0f, 1.0f);
    EXPECT_EQ(other->events.counts[1125], 1);
    EXPECT_FALSE(race.scene->IsSpawnPointClear(495.0f, 505.0f, layers::GameObjectFlags::Roadblocks));
    EXPECT_TRUE(race.scene->IsSpawnPointClear(495.0f, 505.0f, layers::GameObjectFlags::SpikeStrips));

    roadblock->OnRoadBlockHit(player->GetRigidBodyComponent(), 30.0f);
    EXPECT_EQ(player->events.counts[1073], 1);
    EXPECT_EQ(player->events.counts[1128], 1); // its overdrive succeeded
    EXPECT_EQ(cop->events.counts[1128], 0);
    EXPECT_FALSE(player->IsAffectedByPowerUp(PowerUpID::Roadblock));
    roadblock->OnRoadBlockHit(other->GetRigidBodyComponent(), 5.0f); // a brush: ignored
    EXPECT_EQ(cop->events.counts[1128], 0);
    roadblock->OnRoadBlockHit(other->GetRigidBodyComponent(), 20.0f);
    EXPECT_EQ(cop->events.counts[1128], 1);
    EXPECT_TRUE(other->IsAffectedByPowerUp(PowerUpID::Roadblock));
}

TEST(RoadblockPowerUp, NoOpponentOrAPeersUnknownRoadblockPlacesNothing)
{
    {
        SCOPED_TRACE("the cop alone");
        CircuitRace race;
        ASSERT_TRUE(race.Ready());
        auto cop = race.Add(true, 250.0f);
        race.ChargeAll();
        ASSERT_TRUE(cop->GetPowerUpManager()->ActivatePowerUp(PowerUpID::Roadblock));
        auto* roadblock = Get<RoadblockPowerUp>(*cop, PowerUpID::Roadblock);
        EXPECT_FALSE(roadblock->IsPlaced());
        EXPECT_EQ(roadblock->GetBestRankedOpponent(), nullptr);
        race.Run(0.033f);
        EXPECT_FALSE(roadblock->IsActivated());
        EXPECT_EQ(cop->events.counts[1129], 1);
        for (const auto& record : track::SpecialObjectManager::Get().GetRecords())
            EXPECT_FALSE(record->active);
    }
    {
        SCOPED_TRACE("a peer's roadblock index out of range");
        CircuitRace race;
        ASSERT_TRUE(race.Ready());
        auto racer = race.Add(false, 300.0f);
        auto peer = race.Add(true, 250.0f);
        peer->GetPowerUpManager()->EnableMultiplayer();
        multiplayer::PowerupManagerUpdate update;
        update.slots[0].state = 3; // roadblock (id 4) in entry 0, active
        PowerupUpdate part;
        part.activationCount = 1;
        part.payload[0] = 1;
        part.SetUint(8, 999);
        part.Encode(update.slots[0].data.data());
        peer->GetPowerUpManager()->ApplyUpdate(update);
        auto* roadblock = Get<RoadblockPowerUp>(*peer, PowerUpID::Roadblock);
        EXPECT_TRUE(roadblock->IsActivated());
        EXPECT_FALSE(roadblock->IsPlaced());
        for (const auto& record : track::SpecialObjectManager::Get().GetRecords())
            EXPECT_FALSE(record->active);
    }
}

TEST(OilSlickPowerUp, PatchesLieFlatOnTheRoadAndSpinAFollowingCar)
{
    CircuitRace race;
    ASSERT_TRUE(race.Ready());
    auto owner = race.Add(false, 300.0f);
    auto follower = race.Add(false, 250.0f);
    race.ChargeAll();
    ASSERT_TRUE(owner->GetPowerUpManager()->ActivatePowerUp(PowerUpID::OilSlick));
    auto* oil = Get<OilSlickPowerUp>(*owner, PowerUpID::OilSlick);
    race.Run(0.6f);
    ASSERT_EQ(oil->GetDroppedCount(), 8u);
    for (uint32_t patch = 0; patch < 8; ++patch)
    {
        const float y = oil->GetCorner(4 * patch).getY();
        for (uint32_t corner = 1; corner < 4; ++corner)
            EXPECT_NEAR(oil->GetCorner(4 * patch + corner).getY(), y, 0.5f) << patch << " " << corner;
    }
    EXPECT_FALSE(follower->IsAffectedByPowerUp(PowerUpID::OilSlick));
    // A spawn point on the trail is taken for the oil-slick kind only.
    using layers::GameObjectFlags::GameObjectFlags;
    const float at = race.scene->GetTrackComponent()->GetSplineCoordinate(oil->GetOilSlickPosition(0)).distance;
    const struct
    {
        float from, to;
        int flags;
        bool clear;
    } spawns[] = {{at - 2.0f, at + 2.0f, GameObjectFlags::OilSlicks, false},
                  {at - 2.0f, at + 2.0f, GameObjectFlags::All & ~GameObjectFlags::OilSlicks, true},
                  {at + 100.0f, at + 120.0f, GameObjectFlags::All, true}};
    for (const auto& c : spawns)
        EXPECT_EQ(race.scene->IsSpawnPointClear(c.from, c.to, c.flags), c.clear) << c.from << " to " << c.to;
    // The follower drives onto the first patch.
    const auto& body = follower->GetRigidBodyComponent();
    body->SetPosition(oil->GetOilSlickPosition(0) + Vectormath::Aos::Vector3(0.0f, 0.5f, 0.0f));
    follower->GetTrackPositionComponent()->UpdateFromTransformComponent();
    race.Run(0.033f);
    EXPECT_TRUE(follower->IsAffectedByPowerUp(PowerUpID::OilSlick));
    EXPECT_EQ(owner->events.counts[1128], 1);
}

TEST(OilSlickPowerUp, ANewTrailFadesTheOldOneDownToZeroNotBelow)
{
    CircuitRace race;
    ASSERT_TRUE(race.Ready());
    auto owner = race.Add(false, 300.0f);
    race.Add(false, 250.0f); // keeps the trail alive
    race.ChargeAll();
    ASSERT_TRUE(owner->GetPowerUpManager()->ActivatePowerUp(PowerUpID::OilSlick));
    auto* oil = Get<OilSlickPowerUp>(*owner, PowerUpID::OilSlick);
    race.Run(0.6f);
    race.Run(0.5f); // past its 1 s discharge: charging again, the trail still lying
    ASSERT_TRUE(oil->IsActivated());
    race.ChargeAll();
    ASSERT_TRUE(owner->GetPowerUpManager()->ActivatePowerUp(PowerUpID::OilSlick)); // pours again
    EXPECT_TRUE(oil->IsFading());
    race.Run(0.25f);
    EXPECT_GT(oil->GetFadingAlpha(), 0.0f);
    race.Run(1.0f);
    EXPECT_EQ(oil->GetFadingAlpha(), 0.0f);
    race.Run(4.0f);
    EXPECT_FALSE(oil->IsFading());
    EXPECT_GE(oil->GetFadingAlpha(), 0.0f);
}

TEST(SpikeStripPowerUp, CrossingTheStrip)
{
    using Vectormath::Aos::Vector3;
    const Vector3 origin(10.0f, 0.0f, 20.0f);
    const Vector3 normal(0.0f, 0.0f, 1.0f); // the road runs along z; the strip along x
    struct Case
    {
        const char* name;
        Vector3 from, to;
        bool hit;
    };
    const Case cases[] = {
        {"across at 5 m from the centre", Vector3(15, 0, 19), Vector3(15, 0, 21), true},
        {"across at 6 m from the centre", Vector3(16, 0, 19), Vector3(16, 0, 21), false},
        {"parallel to the strip", Vector3(9, 0, 20), Vector3(11, 0, 20), false},
        {"short of the strip", Vector3(10, 0, 18), Vector3(10, 0, 19.5f), false},
        {"across backwards", Vector3(10, 0, 21), Vector3(10, 0, 19), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpikeStripPowerUp::Crosses(c.from, c.to, origin, normal, 5.6f), c.hit) << c.name;
}

TEST(SpikeStripPowerUp, AnAICopsStripLiesAcrossTheRoadAfterItsDelay)
{
    CircuitRace race;
    ASSERT_TRUE(race.Ready());
    auto racer = race.Add(false, 200.0f, 1.0f);
    auto cop = race.Add(true, 300.0f, 0.0f); // not the local player: an AI cop
    race.ChargeAll();
    ASSERT_TRUE(cop->GetPowerUpManager()->ActivatePowerUp(PowerUpID::SpikeStrip));
    auto* strip = Get<SpikeStripPowerUp>(*cop, PowerUpID::SpikeStrip);
    race.Run(1.45f);
    EXPECT_FALSE(strip->HasBeenDeployed());
    race.Run(0.1f);
    ASSERT_TRUE(strip->HasBeenDeployed());
    EXPECT_EQ(racer->events.counts[1125], 1);
    // The strip blocks spawning where it lies, for its own kind.
    const float at = race.scene->GetTrackComponent()->GetSplineCoordinate(strip->GetWorldPosition()).distance;
    EXPECT_FALSE(race.scene->IsSpawnPointClear(at - 5.0f, at + 5.0f, layers::GameObjectFlags::SpikeStrips));
    EXPECT_TRUE(race.scene->IsSpawnPointClear(at - 5.0f, at + 5.0f, layers::GameObjectFlags::OilSlicks));
    // The racer drives over the strip.
    race.Place(*racer, 299.0f, 1.0f);
    race.Place(*racer, 301.0f, 1.0f);
    race.Run(0.033f);
    EXPECT_TRUE(racer->IsAffectedByPowerUp(PowerUpID::SpikeStrip));
    EXPECT_EQ(cop->events.counts[1128], 1);
}

TEST(JammerPowerUp, BeatsAnEMPLockedOnItsUser)
{
    CircuitRace race;
    ASSERT_TRUE(race.Ready());
    auto racer = race.Add(false, 300.0f);
    auto cop = race.Add(true, 200.0f);
    race.ChargeAll();
    ASSERT_TRUE(cop->GetPowerUpManager()->ActivatePowerUp(PowerUpID::EMP));
    ASSERT_EQ(Get<EMPPowerUp>(*cop, PowerUpID::EMP)->GetTarget(), racer.get());
    ASSERT_TRUE(racer->GetPowerUpManager()->ActivatePowerUp(PowerUpID::Jammer));
    EXPECT_EQ(racer->events.counts[1074], 1);
    EXPECT_EQ(racer->events.counts[1128], 1);
    EXPECT_TRUE(cop->IsAffectedByPowerUp(PowerUpID::Jammer));
    EXPECT_FALSE(cop->GetPowerUpManager()->IsPowerUpActive(PowerUpID::EMP));
    EXPECT_EQ(cop->events.counts[1129], 1);
    // Jammed, the cop fires nothing, nitro included.
    race.ChargeAll();
    EXPECT_FALSE(cop->GetPowerUpManager()->ActivatePowerUp(PowerUpID::Nitro));
    EXPECT_FALSE(cop->GetPowerUpManager()->ActivatePowerUp(PowerUpID::SpikeStrip));
}

TEST(EMPPowerUp, DecidesAtThreeSeconds)
{
    struct Case
    {
        const char* name;
        float gap, yaw; // target ahead along the track (m); the cop's heading off the track (degrees)
        bool hit;
    };
    const Case cases[] = {
        {"30 m ahead in the cone", 30, 0, true},
        {"74 m ahead in the cone", 74, 0, true},
        {"80 m ahead", 80, 0, false},
        {"30 m ahead, 70 degrees off the heading", 30, 70, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CircuitRace race;
        ASSERT_TRUE(race.Ready());
        auto racer = race.Add(false, 400.0f + c.gap);
        auto cop = race.Add(true, 400.0f, 0.0f, c.yaw);
        race.ChargeAll();
        ASSERT_TRUE(cop->GetPowerUpManager()->ActivatePowerUp(PowerUpID::EMP));
        race.Run(2.9f);
        EXPECT_EQ(racer->events.counts[1127] + racer->events.counts[1126], 0);
        race.Run(0.2f);
        EXPECT_EQ(racer->events.counts[1127], c.hit ? 1 : 0);
        EXPECT_EQ(racer->events.counts[1126], c.hit ? 0 : 1);
        EXPECT_EQ(cop->events.counts[c.hit ? 1128 : 1129], 1);
        EXPECT_FALSE(cop->GetPowerUpManager()->IsPowerUpActive(PowerUpID::EMP));
    }
}

// The models the power-ups show: each opens when used, follows its clips by their triggers and
// hides at the end; a model left playing or never hidden would hang in the world for the rest
// of the race.
TEST(PowerUpEffectModels, OpenRunAndHideByTheirClips)
{
    const auto state = [](const PowerUpModel& model) -> std::string {
        if (!model.IsShown())
            return "hidden";
        for (const char16_t* clip : {u"ACTIVATE", u"ACTIVE", u"DEACTIVATE"})
            if (model.IsPlaying(clip))
                return zo::StringToStdString(clip);
        return "shown";
    };
    // The application's object cache, which models load through.
    static zo::m3g::ObjectCache cache;
    zo::m3g::Loader::SetDefaultObjectCache(cache);
    CircuitRace race;
    ASSERT_TRUE(race.Ready());
    auto racer = race.Add(false, 430.0f);
    auto cop = race.Add(true, 400.0f);
    race.ChargeAll();
    auto* jammer = Get<JammerPowerUp>(*racer, PowerUpID::Jammer);
    auto* emp = Get<EMPPowerUp>(*cop, PowerUpID::EMP);
    auto* oil = Get<OilSlickPowerUp>(*racer, PowerUpID::OilSlick);
    ASSERT_TRUE(jammer->GetModel().IsLoaded() && emp->GetModel().IsLoaded() && oil->GetCanister().IsLoaded());
    EXPECT_EQ(state(emp->GetModel()), "hidden");

    // The EMP strikes its target at three seconds: open, loop for the effect's time, close, gone.
    ASSERT_TRUE(cop->GetPowerUpManager()->ActivatePowerUp(PowerUpID::EMP));
    race.Run(3.1f);
    ASSERT_EQ(racer->events.counts[1127], 1);
    EXPECT_EQ(state(emp->GetModel()), "ACTIVATE");
    race.Run(0.5f);
    EXPECT_EQ(state(emp->GetModel()), "ACTIVE");
    race.Run(3.7f);
    EXPECT_EQ(state(emp->GetModel()), "DEACTIVATE");
    race.Run(0.6f);
    EXPECT_EQ(state(emp->GetModel()), "hidden");

    // The radar jam plays once round its user.
    race.ChargeAll();
    ASSERT_TRUE(racer->GetPowerUpManager()->ActivatePowerUp(PowerUpID::Jammer));
    EXPECT_EQ(state(jammer->GetModel()), "ACTIVATE");
    race.Run(0.6f);
    EXPECT_EQ(state(jammer->GetModel()), "hidden");

    // The canister pours eight patches, then closes and hides.
    race.Run(1.0f); // the jammer's discharge: one power-up at a time
    race.ChargeAll();
    ASSERT_TRUE(racer->GetPowerUpManager()->ActivatePowerUp(PowerUpID::OilSlick));
    EXPECT_EQ(state(oil->GetCanister()), "ACTIVATE");
    race.Run(0.6f);
    EXPECT_EQ(oil->GetDroppedCount(), 8u);
    race.Run(0.1f);
    EXPECT_EQ(state(oil->GetCanister()), "DEACTIVATE");
    race.Run(0.6f);
    EXPECT_EQ(state(oil->GetCanister()), "hidden");

    // The strip shows once it lies on the road, and stays while it lies there.
    CircuitRace stripRace;
    auto ahead = stripRace.Add(false, 200.0f, 1.0f);
    auto layer = stripRace.Add(true, 300.0f, 0.0f);
    stripRace.ChargeAll();
    auto* strip = Get<SpikeStripPowerUp>(*layer, PowerUpID::SpikeStrip);
    ASSERT_TRUE(layer->GetPowerUpManager()->ActivatePowerUp(PowerUpID::SpikeStrip));
    EXPECT_EQ(state(strip->GetCurrentModel()), "hidden");
    stripRace.Run(1.6f);
    ASSERT_TRUE(strip->HasBeenDeployed());
    stripRace.Run(0.5f);
    EXPECT_EQ(state(strip->GetCurrentModel()), "ACTIVE");
    EXPECT_EQ(state(strip->GetFadingModel()), "hidden");
}

} // namespace
} // namespace velmor::powerups
