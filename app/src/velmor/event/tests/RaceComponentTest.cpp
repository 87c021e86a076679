// The race component's machine and bookkeeping: a fresh component, the results list, the state
// machine's hand-over inside one physics step, the reward by rating and history, the host's
// result on the client, and the driver-state flags on sample cars on the circuit.

#include "velmor/event/tests/RaceTestSupport.h"

#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastWheelComponent.h"
#include "velmor/event/StartPositionComponent.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/track/TrackFixedPositionComponent.h"
#include "zo/Timer.h"

namespace velmor::event::test {
namespace {

class CountingState : public RaceStateComponent
{
public:
    int fixedUpdates = 0;
    std::function<void()> onFixed;

protected:
    void OnFixedUpdate(const zo::Timestep&) override
    {
        ++fixedUpdates;
        if (onFixed)
            onFixed();
    }
};

TEST(RaceComponent, FreshComponentAndResults)
{
    RaceComponent race;
    // Kept as it always answered: no state yet counts as completed.
    EXPECT_TRUE(race.Completed());
    EXPECT_TRUE(race.IsHost());
    EXPECT_FALSE(race.IsMultiplayer());
    EXPECT_FALSE(race.IsQuickRace());
    EXPECT_TRUE(race.GetRaceTimer());

    auto a = std::make_shared<ProbeDriver>(), b = std::make_shared<ProbeDriver>(), c = std::make_shared<ProbeDriver>();
    for (const auto& d : {a, b, c})
        race.AddDriver(d);
    ASSERT_EQ(race.GetResults().size(), 3u);
    const auto win = std::make_shared<EventResult>(EventResult::kWin);
    race.SetEventResult(b, win);
    race.SetEventResult(std::make_shared<ProbeDriver>(), win); // not in the race: ignored
    EXPECT_EQ(race.GetResults()[0], nullptr);
    EXPECT_EQ(race.GetResults()[1], win);
    EXPECT_EQ(race.GetResults()[2], nullptr);
    EXPECT_EQ(race.GetEventResult(std::make_shared<ProbeDriver>()), nullptr);
}

TEST(RaceComponent, AdvanceStateInsideAFixedStepGivesTheNewStateThatStep)
{
    RaceComponent race;
    auto first = race.CreatePlaceholderState<CountingState>();
    auto second = race.CreatePlaceholderState<CountingState>();
    race.SetNextState(RaceComponent::StateHandle(first));
    race.AdvanceState(false);
    first->onFixed = [&] {
        race.SetNextState(RaceComponent::StateHandle(second));
        race.AdvanceState(false);
    };
    race.FixedUpdate(zo::Timestep{33});
    EXPECT_EQ(first->fixedUpdates, 1);
    EXPECT_EQ(second->fixedUpdates, 1) << "entered during the step, it gets the step";
    EXPECT_TRUE(first->IsPaused());

    // An empty next state leaves none: the race has completed.
    race.AdvanceState(false);
    EXPECT_TRUE(race.Completed());
}

TEST(RaceComponent, InRaceStateRunsBesideAMidRaceCinematic)
{
    RaceComponent race;
    auto inRace = race.CreatePlaceholderState<CountingState>();
    auto cinematic = race.CreatePlaceholderState<CountingState>();
    race.SetInRaceState(RaceComponent::StateHandle(inRace));
    race.SetNextState(RaceComponent::StateHandle(inRace));
    race.AdvanceState(false);
    race.SetNextState(RaceComponent::StateHandle(cinematic));
    race.AdvanceState(true);
    EXPECT_FALSE(inRace->IsPaused());
    race.FixedUpdate(zo::Timestep{33});
    EXPECT_EQ(inRace->fixedUpdates, 1);
    EXPECT_EQ(cinematic->fixedUpdates, 1);
    race.AdvanceState(false);
    race.FixedUpdate(zo::Timestep{33});
    EXPECT_EQ(inRace->fixedUpdates, 1) << "the next plain advance stops it";
}

TEST(RaceComponent, RewardByRatingAndHistory)
{
    struct Case
    {
        Rating now, before;
        int32_t gold, reward;
    };
    const Rating G = Rating::Gold, S = Rating::Silver, B = Rating::Bronze, N = Rating::None;
    const Case cases[] = {
        {G, N, 100000, 100000}, // first gold
        {G, S, 100000, 100000}, // gold after silver: improved
        {G, G, 100000, 75000},  // gold again: three quarters
        {G, G, 5000, 3750},     {G, G, 10001, 7500}, // truncated
        {S, N, 0, 50000},       {S, G, 0, 25000}, // silver after gold: half
        {B, N, 0, 20000},       {B, B, 0, 10000},
        {N, N, 0, 0},           {N, G, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaceReward::RatingReward(c.now, c.before, c.gold, 50000, 20000), c.reward)
            << int(c.now) << " after " << int(c.before) << ", gold " << c.gold;
}

// The client keeps the host's verdict only from the session host and only in range.
TEST(RaceComponent, ApplyResultsAcceptsTheSessionHostsValidVerdictOnly)
{
    struct ClientRace : RaceComponent
    {
        ClientRace() { m_Host = false; }
    };
    struct Case
    {
        int32_t type, rating;
        bool fromHost;
        bool kept;
    };
    const Case cases[] = {
        {0, 0, true, true},   {1, 3, true, true},   {2, 0, true, false}, {-1, 0, true, false},
        {0, 4, true, false},  {0, -1, true, false}, {0, 1, false, false},
    };
    for (const Case& c : cases)
    {
        ClientRace race;
        auto local = std::make_shared<ProbeDriver>();
        race.AddDriver(local);
        race.SetLocalDriver(local);
        multiplayer::HostResult result;
        result.clientResultType = c.type;
        result.clientRating = c.rating;
        race.ApplyResults(result, c.fromHost);
        const auto kept = std::dynamic_pointer_cast<RatedEventResult>(race.GetEventResult(local));
        ASSERT_EQ(kept != nullptr, c.kept) << c.type << " " << c.rating << " " << c.fromHost;
        if (kept)
        {
            EXPECT_EQ(kept->m_ResultType, c.type);
            EXPECT_EQ(int(kept->m_Rating), c.rating);
        }
    }
    // The host keeps its own judgement.
    RaceComponent host;
    auto local = std::make_shared<ProbeDriver>();
    host.AddDriver(local);
    host.SetLocalDriver(local);
    host.ApplyResults(multiplayer::HostResult{}, true);
    EXPECT_EQ(host.GetEventResult(local), nullptr);
}

class DriverStates : public CoastDayRace
{
protected:
    void SetUp() override
    {
        CoastDayRace::SetUp();
        if (IsSkipped())
            return;
        driver = AddRacer(*scene, coast.cache, 50.0f);
        ASSERT_TRUE(driver && driver->GetRigidBodyComponent());
    }

    std::shared_ptr<car::RaycastDriver> driver;
};

TEST_F(DriverStates, FlagsOfOneCar)
{
    struct Case
    {
        int32_t mode;
        bool enabled, ownController, active, kinematic;
        int group;
    };
    const Case cases[] = {
        // disabled and inactive; the body stays as it was (kinematic, group 0)
        {8194, false, false, false, true, 0},
        // enabled, own controller, active, dynamic, group 2
        {5537, true, true, true, false, 2},
        // 1 with 4: only 1 acts
        {1 | 4, true, false, true, true, 0},
    };
    physics::RigidBodyComponent& body = *driver->GetRigidBodyComponent();
    for (const Case& c : cases)
    {
        driver->SetEnabled(true);
        driver->SetController(driver->m_AIController);
        driver->GetCurrentController()->SetActive(!c.active);
        body.EnableKinematic();
        body.SetCollisionGroup(0);
        RaceComponent::SetStateForRaycastDriver(driver.get(), c.mode);
        EXPECT_EQ(driver->IsEnabled(), c.enabled) << c.mode;
        EXPECT_EQ(driver->GetCurrentController() == driver->m_DefaultController, c.ownController) << c.mode;
        EXPECT_EQ(driver->GetCurrentController()->IsActive(), c.active) << c.mode;
        EXPECT_EQ(body.IsKinematic(), c.kinematic) << c.mode;
        EXPECT_EQ(body.GetCollisionGroup(), c.group) << c.mode;
    }
}

// A grid slot stands behind the line at its offset, at rest, wheels on the road; where the
// track reports no height the spline point's height holds instead of an unset value.
TEST_F(DriverStates, StartPositionOnTheRoadAndWithoutATrackHeight)
{
    const auto& main = scene->GetTrackComponent()->GetMainPath();
    component_ptr<track::TrackFixedPositionComponent> line(new track::TrackFixedPositionComponent(main, 100.0f, 0.0f));
    const auto& wheel = driver->GetCar()->GetWheels().front();
    const float lift = 1.5f * wheel->GetRadius() - wheel->GetActor()->GetTransformComponent()->GetLocalPosition().getY();
    struct Case
    {
        bool withTrack;
        bool reverse;
    };
    for (const Case c : {Case{true, false}, Case{false, true}})
    {
        StartPositionComponent start(driver, c.withTrack ? scene->GetTrackComponent() : component_ptr<track::TrackComponent>(), line, 1, 10.0f, 2.0f);
        const track::TrackSplinePointInfo& at = start.GetSplinePoint();
        driver->SetCarVelocity(Vector3(3.0f, 0.0f, 0.0f));
        start.SetDriverToStartPosition(c.reverse);
        const Vector3 expected = at.position + at.tangent * 2.0f;
        const Vector3 placed = driver->GetCarPosition();
        EXPECT_NEAR(placed.getX(), expected.getX(), 0.01f);
        EXPECT_NEAR(placed.getZ(), expected.getZ(), 0.01f);
        float ground = at.position.getY();
        if (c.withTrack)
        {
            ASSERT_TRUE(scene->GetTrackComponent()->GetHeight(expected, ground));
        }
        EXPECT_NEAR(placed.getY(), ground + lift, 0.01f) << (c.withTrack ? "on the road" : "the spline's height");
        // Facing along the tangent (the car's forward is -z), or against it.
        const Vector3 forward = Vectormath::Aos::rotate(driver->GetCarRotation(), Vector3(0.0f, 0.0f, -1.0f));
        const Vector3 along = normalize(Vector3(at.tangent.getX(), 0.0f, at.tangent.getZ()));
        EXPECT_NEAR(dot(forward, along), c.reverse ? -1.0f : 1.0f, 0.01f);
    }
}

} // namespace
} // namespace velmor::event::test
