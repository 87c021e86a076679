// The cinematic pieces and state: when a timed piece fires, the pre-order collection, and the
// racer's and cop's damage flags, which come back however the state is left.

#include "velmor/event/tests/RaceTestSupport.h"

#include "velmor/event/state/CinematicComponent.h"
#include "zo/Timer.h"

#include <memory>

namespace velmor::event::test {
namespace {

using state::CinematicStateComponent;
using state::TimedCallbackComponent;

TEST(Cinematic, TimedPieceFiresStrictlyPastItsTriggerTime)
{
    struct Case
    {
        float trigger;
        int stepMs;
        int firesOn; // 1-based step
    };
    const Case cases[] = {{1.0f, 16, 63}, {1.0f, 500, 3}, {0.0f, 1, 1}};
    for (const Case& c : cases)
    {
        TimedCallbackComponent piece;
        int calls = 0;
        piece.SetOnCompleteCallback([&] { ++calls; });
        piece.SetTriggerTime(c.trigger);
        piece.OnActivate();
        int step = 0;
        while (!piece.IsFinished() && step < 1000)
        {
            ++step;
            piece.OnFrameUpdate(zo::Timestep{c.stepMs});
            piece.OnFixedUpdate(zo::Timestep{c.stepMs}); // a frame-timed piece ignores physics time
        }
        EXPECT_EQ(step, c.firesOn) << c.trigger << " s in " << c.stepMs << " ms steps";
        EXPECT_EQ(calls, 1);
    }
    state::FixedUpdateTimedCallbackComponent fixed;
    fixed.SetTriggerTime(0.0f);
    fixed.OnFrameUpdate(zo::Timestep{100});
    EXPECT_FALSE(fixed.IsFinished()) << "physics-timed: frames do not count";
    fixed.OnFixedUpdate(zo::Timestep{1});
    EXPECT_TRUE(fixed.IsFinished());
}

class CinematicDamage : public CoastDayRace
{
protected:
    void SetUp() override
    {
        CoastDayRace::SetUp();
        if (IsSkipped())
            return;
        racer = AddRacer(*scene, coast.cache, 50.0f);
        cop = AddRacer(*scene, coast.cache, 40.0f, 0.0f, true);
        ASSERT_TRUE(racer && cop && racer->GetHealth() && cop->GetHealth());
        actor = std::make_shared<Actor>(u"intro");
        actor->AddComponent(component_ptr<Component>(new CinematicStateComponent()));
        cinematic = component_ptr<CinematicStateComponent>(actor->GetComponent(CinematicStateComponent::Type()));
        // Children A (with grandchild A1) and B, each with a long wait.
        auto a = std::make_shared<Actor>(u"a"), a1 = std::make_shared<Actor>(u"a1"), b = std::make_shared<Actor>(u"b");
        for (const auto& x : {actor, a, a1, b})
        {
            auto* wait = new TimedCallbackComponent();
            wait->SetTriggerTime(x == a ? 5.0f : 3.0f);
            x->AddComponent(component_ptr<Component>(wait));
            pieces.push_back(wait);
        }
        a->AddChild(a1);
        actor->AddChild(a);
        actor->AddChild(b);
        cinematic->SetRacer(racer);
        cinematic->SetCop(cop);
    }

    bool Damage(const std::shared_ptr<car::RaycastDriver>& d) const { return d->GetHealth()->m_CollisionDamageEnabled; }

    std::shared_ptr<car::RaycastDriver> racer, cop;
    std::shared_ptr<Actor> actor;
    component_ptr<CinematicStateComponent> cinematic;
    std::vector<TimedCallbackComponent*> pieces; // own, A, A1, B
};

TEST_F(CinematicDamage, PiecesInPreOrderAndDamageBackWhenFinished)
{
    cinematic->Activate();
    ASSERT_EQ(cinematic->GetCinematics().size(), 4u);
    for (size_t i = 0; i < pieces.size(); ++i)
        EXPECT_EQ(cinematic->GetCinematics()[i].get(), pieces[i]) << i;
    EXPECT_FLOAT_EQ(cinematic->GetDuration(), 5.0f);
    EXPECT_FALSE(Damage(racer));
    EXPECT_FALSE(Damage(cop));
    int frames = 0;
    while (!cinematic->IsFinished() && frames < 1000)
    {
        cinematic->FixedUpdate(zo::Timestep{100});
        cinematic->FrameUpdate(zo::Timestep{100});
        ++frames;
    }
    EXPECT_GE(frames, 50); // A waits 5 s in 0.1 s steps
    EXPECT_LE(frames, 51);
    EXPECT_TRUE(Damage(racer));
    EXPECT_TRUE(Damage(cop));
}

// Left early (a restart, a skipped stretch): the cars must not stay invulnerable.
TEST_F(CinematicDamage, DamageBackWhenLeftOrResetBeforeFinishing)
{
    for (bool reset : {false, true})
    {
        cop->GetHealth()->m_CollisionDamageEnabled = false; // a cop that was already off stays off
        cinematic->Reset();
        cinematic->Activate();
        cinematic->FrameUpdate(zo::Timestep{100});
        EXPECT_FALSE(Damage(racer));
        if (reset)
            cinematic->Reset();
        else
            cinematic->Deactivate();
        EXPECT_TRUE(Damage(racer)) << (reset ? "reset" : "deactivated");
        EXPECT_FALSE(Damage(cop)) << "restored to what it was";
        cop->GetHealth()->m_CollisionDamageEnabled = true;
    }
    // Racer and cop one car: only its flag as the cop's.
    cinematic->SetRacer(cop);
    cinematic->Activate();
    cinematic->Deactivate();
    EXPECT_TRUE(Damage(cop));
}

} // namespace
} // namespace velmor::event::test
