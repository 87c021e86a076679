// Animated entities measured frame by frame at the default transition time T = 500 ms.

#include "velmor/ui/AnimatedEntity.h"

#include "zo/Timer.h"
#include "zo/layout/FillRect.h"

#include <gtest/gtest.h>

namespace {

using namespace velmor::ui;

std::shared_ptr<zo::layout::FillRect> MakeEntity()
{
    auto entity = std::shared_ptr<zo::layout::FillRect>(new zo::layout::FillRect());
    entity->GetVertices().resize(2);
    return entity;
}

// Steps of 10 ms until Update reports done; the milliseconds it took (-1: not in 5 s).
int RunUntilDone(AnimatedEntity& animated, ScreenState state)
{
    zo::Timestep step;
    step.m_Milliseconds = 10;
    for (int t = 10; t <= 5000; t += 10)
    {
        if (animated.Update(step, state))
            return t;
    }
    return -1;
}

TEST(AnimatedEntity, FlagsDecideTheAlphaAndHowLongTheAnimationTakes)
{
    struct Case
    {
        const char* name;
        TransitionType type;
        int32_t flags;
        float delay;
        int doneAfter;      // milliseconds, measured
        float alphaAtHalf;  // alpha factor at 250 ms after the delay
        float alphaAtEnd;
    };
    const Case cases[] = {
        {"nothing", TransitionType::None, 0, 0.0f, 10, 1.0f, 1.0f},
        {"shown", TransitionType::None, kTransitionShown, 0.0f, 10, 1.0f, 1.0f},
        {"hidden", TransitionType::None, kTransitionHidden, 0.0f, 10, 0.0f, 0.0f},
        {"fade in", TransitionType::None, kTransitionFadeIn, 0.0f, 500, 0.5f, 1.0f},
        {"fade out", TransitionType::None, kTransitionFadeOut, 0.0f, 500, 0.5f, 0.0f},
        // The step that ends the delay is not passed on.
        {"fade in after half a T", TransitionType::None, kTransitionFadeIn, 0.5f, 750, 0.5f, 1.0f},
        {"slide in", TransitionType::InFromLeft, kTransitionShown, 0.0f, 500, 1.0f, 1.0f},
        {"pulse", TransitionType::None, kTransitionPulse, 0.0f, 500, 0.0f, 0.0f},
        {"fade beats the lower bit", TransitionType::None, kTransitionFadeIn | kTransitionFadeOut, 0.0f, 500, 0.5f,
         1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto entity = MakeEntity();
        AnimatedEntity animated(entity, {});
        animated.SetTransitionType(c.type);
        animated.SetTransitionFlags(c.flags, InterpolationType::Linear);
        animated.SetInitialDelay(c.delay);
        if (c.alphaAtHalf != 0.0f || c.flags != kTransitionPulse)
        {
            AnimatedEntity probe(MakeEntity(), {});
            probe.SetTransitionType(c.type);
            probe.SetTransitionFlags(c.flags, InterpolationType::Linear);
            probe.SetInitialDelay(c.delay);
            zo::Timestep step;
            step.m_Milliseconds = int(c.delay * 500.0f) + 10; // through the delay
            if (c.delay > 0)
                probe.Update(step, ScreenState::TransitionIn);
            step.m_Milliseconds = 250;
            probe.Update(step, ScreenState::TransitionIn);
            EXPECT_NEAR(dynamic_cast<zo::layout::FillRect&>(*probe.GetEntity()).alphaFactor, c.alphaAtHalf, 0.01f);
        }
        EXPECT_EQ(RunUntilDone(animated, ScreenState::TransitionIn), c.doneAfter);
        EXPECT_FLOAT_EQ(entity->alphaFactor, c.alphaAtEnd);
    }
}

TEST(AnimatedEntity, SlidesFollowTheSmoothStepAndEndAtRest)
{
    auto entity = MakeEntity();
    AnimatedEntity animated(entity, {});
    animated.SetTransitionType(TransitionType::InFromLeft);
    EXPECT_FLOAT_EQ(entity->GetAnchorOffsetX(), -1.0f);
    zo::Timestep quarter;
    quarter.m_Milliseconds = 125;
    animated.Update(quarter, ScreenState::TransitionIn);
    EXPECT_NEAR(entity->GetAnchorOffsetX(), -1.0f + 0.15625f, 1e-5f);
    animated.mTimeScale = 1.2f; // 16 ms becomes 19
    zo::Timestep step;
    step.m_Milliseconds = 16;
    animated.Update(step, ScreenState::TransitionIn);
    EXPECT_EQ(animated.mOffsetX.mElapsed, 144);
}

TEST(AnimatedEntity, ALoopingPulseRepeatsUntilTheScreenLeavesAndDestructionLeavesItAtRest)
{
    auto entity = MakeEntity();
    {
        AnimatedEntity animated(entity, {});
        animated.SetTransitionType(TransitionType::Custom);
        animated.SetTargetPosition(0, 0, 0.04f, 0, InterpolationType::Linear);
        animated.SetTransitionFlags(kTransitionPulse | kTransitionLoop, InterpolationType::Linear);
        // One cycle: in over T / 2, along the nudge over T (its first step shares the last of
        // the fade), out over T / 2; done from then on.
        EXPECT_EQ(RunUntilDone(animated, ScreenState::Active), 990);
        zo::Timestep step;
        step.m_Milliseconds = 300;
        animated.Update(step, ScreenState::Active);
        EXPECT_GT(entity->alphaFactor, 0.0f); // the next cycle runs
        // Leaving: it fades out from where it is and starts no new cycle.
        for (int i = 0; i < 20; ++i)
            animated.Update(step, ScreenState::TransitionOut);
        EXPECT_FLOAT_EQ(entity->alphaFactor, 0.0f);
        EXPECT_FLOAT_EQ(entity->GetAnchorOffsetX(), 0.0f);
        entity->alphaFactor = 0.3f;
    }
    EXPECT_FLOAT_EQ(entity->alphaFactor, 1.0f);
    EXPECT_FLOAT_EQ(entity->GetAnchorOffsetX(), 0.0f);
}

} // namespace
