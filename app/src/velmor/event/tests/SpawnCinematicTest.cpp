// The two spawn cinematics: their time scales against the piece's time, the long piece's cars
// placed 60 m apart along the main path (the racer ahead, across the lap's seam) and released
// at speed, and an early finish that gives the physics its speed back at once.

#include "velmor/event/tests/RaceLayerRig.h"

#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/state/SpawnOpponentCinematicComponent.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "zo/Timer.h"

#include <memory>

namespace velmor::event::test {
namespace {

using state::CinematicStateComponent;
using state::SpawnCrackdownOpponentCinematicComponent;
using state::SpawnOpponentCinematicComponent;

TEST(SpawnCinematic, TimeScalesFollowThePieceTime)
{
    struct Case
    {
        float t;
        float expected; // negative: left as it is
    };
    const Case spawn[] = {{1.0f, 1.0f}, {2.625f, 0.5f}, {4.0f, 0.05f}, {5.25f, 0.5f}, {5.75f, -1.0f}};
    for (const Case& c : spawn)
        EXPECT_NEAR(SpawnOpponentCinematicComponent::TimeScaleAt(c.t), c.expected, 1e-5f) << c.t;
    const Case crackdown[] = {{0.0f, 1.0f}, {0.075f, 0.5375f}, {0.15f, 0.075f}, {0.29f, 0.075f},
                              {0.365f, 0.5375f}, {0.43f, -1.0f}};
    for (const Case& c : crackdown)
        EXPECT_NEAR(SpawnCrackdownOpponentCinematicComponent::SimulationSpeedAt(c.t), c.expected, 1e-5f) << c.t;
}

class SpawnCinematicRace : public RaceLayerRig
{
protected:
    // The player (a cop or a racer) at distance on the main path, the other car far away.
    void Build(bool copPlayer, float distance)
    {
        const float length = MainLength();
        player = AddRacer(*scene, coast.cache, distance, 0.0f, copPlayer);
        other = AddRacer(*scene, coast.cache, std::fmod(distance + length / 2.0f, length), 0.0f, !copPlayer);
        ASSERT_TRUE(player && other);
        for (const auto& car : {player, other})
            car->GetTrackPositionComponent()->UpdateFromTransformComponent();
        race = MakePlainRace(player, other);
        cinematic = race->CreatePlaceholderState<CinematicStateComponent>();
        cinematic->SetRacer(copPlayer ? other : player);
        cinematic->SetCop(copPlayer ? player : other);
        cinematic->SetTrackComponent(scene->GetTrackComponent());
    }

    float MainLength() const
    {
        const auto& main = scene->GetTrackComponent()->GetMainPath();
        return main->GetEndDistance() - main->GetStartDistance();
    }

    // Horizontal distance of the car from the main path's centre line at d.
    float OffMainPath(const car::RaycastDriver& car, float d) const
    {
        const Vector3 at = scene->GetTrackComponent()->GetMainPath()->GetSplinePointInfo({d, 0.0f}).position;
        const Vector3 p = car.GetCarPosition();
        return std::hypot(p.getX() - at.getX(), p.getZ() - at.getZ());
    }

    template <class Piece>
    Piece* Enter(Piece* piece)
    {
        cinematic->GetActor()->AddComponent(component_ptr<Component>(piece));
        race->SetNextState(RaceComponent::StateHandle(cinematic));
        race->AdvanceState(false);
        return piece;
    }

    // Frames of 16 ms with a physics step each, until the state finishes or limit seconds.
    void Run(float limit)
    {
        for (int ms = 0; ms < int(limit * 1000.0f) && !cinematic->IsFinished(); ms += 16)
        {
            cinematic->FixedUpdate(zo::Timestep{16});
            cinematic->FrameUpdate(zo::Timestep{16});
        }
    }

    float TimeScale() const { return scene->GetPhysicsWorld()->timeScale; }

    std::shared_ptr<car::RaycastDriver> player, other;
    component_ptr<RaceComponent> race;
    component_ptr<CinematicStateComponent> cinematic;
};

TEST_F(SpawnCinematicRace, TheRacerLeadsByTheGapAcrossTheSeam)
{
    struct Case
    {
        bool copPlayer;
        float fromEnd; // the player's distance before the main path's end (negative: after its start)
        float otherAt; // where the other car goes, relative to the path's end (negative) or start
    };
    // A cop 10 m before the seam puts the racer 50 m past it; a racer 30 m past it puts the
    // cop 30 m before the seam.
    const Case cases[] = {{true, 10.0f, 50.0f}, {false, -30.0f, -30.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.copPlayer ? "cop player" : "racer player");
        Build(c.copPlayer, c.fromEnd > 0.0f ? MainLength() - c.fromEnd : -c.fromEnd);
        auto* piece = Enter(new SpawnOpponentCinematicComponent());
        EXPECT_EQ(piece->GetOwnSide(), c.copPlayer ? state::kTargetCop : state::kTargetRacer);
        const float otherAt = c.otherAt > 0.0f ? c.otherAt : MainLength() + c.otherAt;
        EXPECT_LT(OffMainPath(*other, otherAt), 1.0f);
        EXPECT_TRUE(player->GetRigidBodyComponent()->IsKinematic()) << "off physics control";
        ASSERT_TRUE(piece->GetCamera());
        EXPECT_EQ(piece->GetCamera()->m_FieldOfView, 62.0f);
        Run(8.0f);
        EXPECT_TRUE(cinematic->IsFinished());
        EXPECT_EQ(TimeScale(), 1.0f);
        const Vector3 v = player->GetRigidBodyComponent()->GetLinearVelocity();
        EXPECT_NEAR(length(v), SpawnOpponentCinematicComponent::kCarSpeed, 0.01f) << "released at speed";
        TearDown();
        SetUp();
    }
}

TEST_F(SpawnCinematicRace, AnEarlyFinishRestoresTheTimeScaleAtOnce)
{
    Build(true, 100.0f);
    auto* piece = new SpawnOpponentCinematicComponent();
    piece->SetTriggerTime(3.0f);
    Enter(piece);
    Run(2.9f);
    EXPECT_LT(TimeScale(), 0.5f) << "slowing down";
    Run(1.0f);
    EXPECT_TRUE(cinematic->IsFinished());
    EXPECT_EQ(TimeScale(), 1.0f);
}

TEST_F(SpawnCinematicRace, CrackdownPieceSlowsEverythingBrieflyWithThePlayerOnAutopilot)
{
    Build(true, 100.0f);
    Enter(new SpawnCrackdownOpponentCinematicComponent());
    EXPECT_EQ(player->GetCurrentController(), player->m_AIController);
    EXPECT_EQ(other->GetCurrentController(), other->m_DefaultController) << "the others are left as they are";
    // Its frames are the race layer's, slowed by the piece itself.
    float played = 0.0f;
    int frames = 0;
    bool slowest = false;
    while (!cinematic->IsFinished() && frames < 1000)
    {
        const int ms = std::max(1, int(16.0f * (layer->GetScene()->GetPhysicsWorld()->timeScale)));
        cinematic->FrameUpdate(zo::Timestep{ms});
        played += 0.016f;
        slowest = slowest || TimeScale() == SpawnCrackdownOpponentCinematicComponent::kSlowestSpeed;
        ++frames;
    }
    EXPECT_TRUE(cinematic->IsFinished());
    EXPECT_TRUE(slowest);
    EXPECT_GT(played, 1.0f) << "0.43 s of slowed time last longer on the wall clock";
    EXPECT_EQ(TimeScale(), 1.0f);
}

} // namespace
} // namespace velmor::event::test
