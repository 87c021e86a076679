// The developer options: slow motion, reset and their menu.

#include "velmor/debug/DebugOptions.h"

#include "MenuTestSupport.h"
#include "zo/Timer.h"
#include "zo/debug/Actions.h"

#include <gtest/gtest.h>

namespace {

using velmor::debug::DebugOptions;

// Both scales live on the one shared DebugOptions instance, which the static Apply functions read.
// Each row therefore sets both fields before it checks a result, so nothing carries over from the
// row before.
TEST(DebugOptions, SlowMotionScalesTheStep)
{
    DebugOptions* options = DebugOptions::GetInstance();
    ASSERT_EQ(DebugOptions::GetInstance(), options);
    const struct
    {
        // The product is cut to whole milliseconds, then raised to at least 1: 33 x 0.5 = 16.5
        // gives 16, and 0 x 0.5 gives 1. A scale of exactly 1 skips that minimum, so a step of 0
        // stays 0.
        float scale;
        int32_t step, scaled;
    } cases[] = {
        {1.0f, 33, 33}, {1.0f, 0, 0},   // exactly 1 changes nothing
        {0.5f, 33, 16}, {0.5f, 0, 1}, {0.5f, 1, 1}, // never below 1 ms
        {0.0f, 33, 1},  {0.25f, 200, 50},
    };
    for (const auto& c : cases)
    {
        options->SlowMotionGlobal = c.scale;
        options->SlowMotionInEvent = 1.0f;
        EXPECT_EQ(DebugOptions::ApplyGlobalSlowMotionScale(zo::Timestep{c.step}).m_Milliseconds, c.scaled)
            << c.scale << " x " << c.step;
        // The in-event scale is 1 here, so an unchanged step shows that the global scale does not
        // leak into this function.
        EXPECT_EQ(DebugOptions::ApplyInEventSlowMotionScale(zo::Timestep{c.step}).m_Milliseconds, c.step);
        options->SlowMotionGlobal = 1.0f;
        options->SlowMotionInEvent = c.scale;
        EXPECT_EQ(DebugOptions::ApplyInEventSlowMotionScale(zo::Timestep{c.step}).m_Milliseconds, c.scaled);
    }
    // The last row leaves the in-event scale at 0.25, which later tests in the same process would
    // otherwise inherit.
    DebugOptions::Reset();
}

TEST(DebugOptions, MenuOrderAndResetInPlace)
{
    zo::debug::ActionList::Init();
    DebugOptions::OnInitializeDebugMenu(u"Debug Options");
    const auto items = velmortest::ItemsBelow(u"Debug Options/");
    // Branches are not counted, so the last item is at index 33.
    ASSERT_EQ(items.size(), 34u);
    EXPECT_EQ(items[0].path, u"Debug Options/reset");
    EXPECT_EQ(items[1].path, u"Debug Options/Screen Lighting/Alpha");
    EXPECT_EQ(items[13].path, u"Debug Options/Slow Motion/Global");
    EXPECT_EQ(items[16].path, u"Debug Options/Driver Actions/Pursuit/Floaty Messages");
    EXPECT_EQ(items[33].path, u"Debug Options/Infinite Mode");

    DebugOptions* options = DebugOptions::GetInstance();
    using velmortest::Item;
    // OnAction flips the flag, so a default of true becomes false.
    Item<zo::debug::BooleanValueAction>(u"Debug Options/HUD/Car Markers")->OnAction();
    Item<zo::debug::BooleanValueAction>(u"Debug Options/Tutorial/Show Tips")->OnAction();
    Item<zo::debug::FloatAction>(u"Debug Options/Slow Motion/Global")->SetValue(0.25f);
    Item<zo::debug::FloatAction>(u"Debug Options/Ambient Light/Positional/G")->SetValue(17.8f);
    EXPECT_FALSE(options->HUDCarMarkers);
    // The slider works in floats but the channel is an int32_t: 17.8 is stored as 17, not rounded
    // to 18.
    EXPECT_EQ(options->AmbientLightPositionalG, 17);

    Item<zo::debug::FunctionAction>(u"Debug Options/reset")->OnAction();
    // The ambient overrides' channels start white.
    for (int32_t channel : {options->AmbientLightEnvironmentR, options->AmbientLightEnvironmentG,
                            options->AmbientLightEnvironmentB, options->AmbientLightPositionalR,
                            options->AmbientLightPositionalG, options->AmbientLightPositionalB})
        EXPECT_EQ(channel, 255);
    // Reset must keep the address, because the menu items stay bound to this object's fields.
    EXPECT_EQ(DebugOptions::GetInstance(), options);
    EXPECT_TRUE(*options == DebugOptions());
    EXPECT_TRUE(options->HUDCarMarkers);
    EXPECT_TRUE(options->TutorialShowTips);
    EXPECT_EQ(options->SlowMotionGlobal, 1.0f);
    Item<zo::debug::BooleanValueAction>(u"Debug Options/Infinite Mode")->OnAction();
    EXPECT_TRUE(options->InfiniteMode); // the menu still edits the same fields
    zo::debug::ActionList::Shutdown();
}

} // namespace
