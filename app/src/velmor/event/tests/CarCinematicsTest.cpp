// The explode-car cinematic's slow motion: 0.2 at first, back up to full speed on the fixed
// curve, and full speed again whenever the piece finishes or its state is left early.

#include "velmor/event/tests/RaceTestSupport.h"

#include "velmor/event/state/CarCinematicComponents.h"
#include "velmor/physics/PhysicsWorld.h"
#include "zo/Timer.h"

namespace velmor::event::test {
namespace {

using state::ExplodeCarCinematicComponent;

TEST(ExplodeCar, SlowMotionCurve)
{
    struct Case
    {
        float t;
        float scale;
    };
    // The points at 0.2 s and 0.55 s pin the ends of the rise. At 0.375 s, halfway between them, a
    // single straight ramp would give 0.6, so the expected 0.7 also checks the curve's shape.
    for (const Case& c : {Case{0.0f, 0.2f}, Case{0.2f, 0.2f}, Case{0.375f, 0.7f}, Case{0.55f, 1.0f}, Case{3.0f, 1.0f}})
        EXPECT_NEAR(ExplodeCarCinematicComponent::TimeScaleAt(c.t), c.scale, 1e-5f) << c.t << " s";
}

class ExplodeCarTimeScale : public CoastDayRace
{
protected:
    void SetUp() override
    {
        CoastDayRace::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // lines below would run on a scene that may not be loaded.
        if (IsSkipped())
            return;
        racer = AddRacer(*scene, coast.cache, 50.0f);
        race.SetVLMScene(scene);
        // Registers the address of a fixture member in static state, which TearDown clears before
        // the member is destroyed.
        RaceComponent::SetRaceInProgress(&race);
        owner.SetTarget(state::kTargetRacer);
        owner.SetRacer(racer);
        piece.SetOwner(&owner);
        piece.SetTriggerTime(0.95f);
    }
    void TearDown() override { RaceComponent::SetRaceInProgress(nullptr); }

    float Scale() const { return scene->GetPhysicsWorld()->timeScale; }

    std::shared_ptr<car::RaycastDriver> racer;
    RaceComponent race;
    state::CinematicStateComponent owner;
    ExplodeCarCinematicComponent piece;
};

TEST_F(ExplodeCarTimeScale, BackToFullSpeedWhenItFinishes)
{
    piece.OnActivate();
    piece.OnFixedUpdate(zo::Timestep{100});
    EXPECT_FLOAT_EQ(Scale(), 0.2f);
    // Eight more steps bring the piece to 0.9 s, short of its 0.95 s trigger time; the tenth step,
    // at 1.0 s, finishes it.
    for (int i = 0; i < 8; ++i)
        piece.OnFixedUpdate(zo::Timestep{100});
    EXPECT_FALSE(piece.IsFinished());
    EXPECT_FLOAT_EQ(Scale(), 1.0f) << "full speed from 0.55 s";
    piece.OnFixedUpdate(zo::Timestep{100});
    ASSERT_TRUE(piece.IsFinished());
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(ExplodeCarTimeScale, BackToFullSpeedWhenLeftEarly)
{
    piece.OnActivate();
    piece.OnFixedUpdate(zo::Timestep{100});
    ASSERT_FLOAT_EQ(Scale(), 0.2f);
    // At 0.1 s the curve still asks for 0.2, so the return to 1 can come only from OnDeactivate.
    piece.OnDeactivate();
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

} // namespace
} // namespace velmor::event::test
