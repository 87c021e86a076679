// Fades and flashes in a layer stack: when a fade swaps in its target, how it uncovers and
// leaves, holding, passing updates, the flash's squared alpha and a faded flash leaving.

#include "general/ui/FadeLayer.h"
#include "zo/BackgroundLayer.h"
#include "zo/Event.h"
#include "zo/LayerStack.h"
#include "zo/Timer.h"

#include <gtest/gtest.h>

namespace velmor::layers {
namespace {

// Stands in for a real layer and counts the updates that reach it, which shows whether a fade
// above lets them through.
class ProbeLayer : public zo::Layer
{
public:
    explicit ProbeLayer(const char* name) : zo::Layer(name) {}
    bool OnUpdate(const zo::Timestep&) override
    {
        ++updates;
        return false;
    }
    void OnDraw(const boost::intrusive_ptr<::m3g::Renderer>&) override {}
    int updates = 0;
};

// Runs one update of the whole stack; the default 33 ms is about one frame at 30 per second.
void Step(zo::LayerStack& stack, int milliseconds = 33)
{
    zo::Timestep step;
    step.m_Milliseconds = milliseconds;
    stack.OnUpdate(step);
}

// 33 ms steps over 1.5 s add 5.61 each: 252.45 after 45 steps, over 255 in the 46th.
TEST(FadeLayer, CoversThenClearsTheStackUnderABlackBackground)
{
    zo::LayerStack stack;
    auto below = std::make_shared<ProbeLayer>("below");
    auto target = std::make_shared<ProbeLayer>("target");
    auto fade = std::make_shared<general::ui::FadeLayer>();
    stack.Push(below);
    stack.Push(fade);
    // No layer to replace is named, so the swap clears the whole stack, the fade included. The
    // second argument lets updates pass to the layers below.
    fade->StartFade(target, true);
    for (int i = 0; i < 45; ++i)
        Step(stack);
    // The tolerance allows for rounding over 45 float additions.
    EXPECT_NEAR(fade->m_Alpha, 252.45f, 0.01f);
    EXPECT_TRUE(stack.Contains(below));
    EXPECT_TRUE(fade->OnEvent(zo::Event(1))) << "a running fade keeps taps from the layers below";
    Step(stack);
    // The 46th step brings 258.06, over 255: the old layer and the fade are gone, and the target
    // stands on a new background.
    ASSERT_EQ(stack.GetLayers().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<zo::BackgroundLayer>(stack.GetLayers()[0]));
    EXPECT_EQ(stack.GetLayers()[1], target);
}

TEST(FadeLayer, ReplacesOneLayerUncoversAndLeaves)
{
    zo::LayerStack stack;
    auto loading = std::make_shared<ProbeLayer>("loading");
    auto world = std::make_shared<ProbeLayer>("world");
    // One second to full cover, so a 250 ms step adds 63.75 and four steps give exactly 255.
    auto fade = std::make_shared<general::ui::FadeLayer>(1.0f, 0.0f, 0.0f, 0.0f, 255.0f);
    stack.Push(loading);
    stack.Push(fade);
    // Naming a layer limits the swap to that one, so the fade survives it and can uncover the
    // target.
    fade->StartFade(loading.get(), world, true);
    // 250 ms steps land exactly on the full cover: no swap until alpha exceeds it.
    for (int i = 0; i < 4; ++i)
        Step(stack, 250);
    EXPECT_FLOAT_EQ(fade->m_Alpha, 255.0f);
    // Finished here means fully covered; the target is not in the stack yet.
    EXPECT_TRUE(fade->FadeFinished());
    EXPECT_TRUE(stack.Contains(loading));
    // The fifth step takes alpha past 255 and triggers the swap; the new layer takes the old one's
    // place below the fade.
    Step(stack, 250);
    EXPECT_FALSE(stack.Contains(loading));
    ASSERT_EQ(stack.GetLayers().size(), 2u);
    EXPECT_EQ(stack.GetLayers()[0], world);
    EXPECT_EQ(fade->m_State, general::ui::FadeLayer::FadingIn);
    for (int i = 0; i < 6; ++i)
        Step(stack, 250);
    // Six steps are 1.5 s, longer than the one-second fade.
    ASSERT_EQ(stack.GetLayers().size(), 1u) << "uncovered: the fade removed itself";
    EXPECT_EQ(stack.GetLayers()[0], world);
}

TEST(FadeLayer, HoldingNoFadeAndStoppedUpdates)
{
    zo::LayerStack stack;
    auto below = std::make_shared<ProbeLayer>("below");
    auto fade = std::make_shared<general::ui::FadeLayer>();
    stack.Push(below);
    stack.Push(fade);
    // State and alpha are set directly, without StartFade, so this fade has no target.
    fade->m_State = general::ui::FadeLayer::Holding;
    fade->m_Alpha = 100.0f;
    // A running fade of 1.5 s would move alpha by 170 in this step; a holding one must not move
    // it.
    Step(stack, 1000);
    EXPECT_EQ(fade->m_Alpha, 100.0f);
    EXPECT_FALSE(fade->FadeFinished());
    // Unlike a running fade, a holding one leaves events to the layers below.
    EXPECT_FALSE(fade->OnEvent(zo::Event(1)));
    EXPECT_EQ(below->updates, 1);

    fade->NoFade();
    EXPECT_TRUE(fade->FadeFinished());
    Step(stack);
    EXPECT_TRUE(stack.Contains(fade)) << "without a target the owner removes it";

    fade->StartFade(std::make_shared<ProbeLayer>("target"), false);
    Step(stack);
    // The two updates come from the holding step and the step after NoFade; the last step adds
    // none.
    EXPECT_EQ(below->updates, 2) << "updates not passed: the layers below stop";
}

TEST(FlashLayer, DrawnAlphaIsSquared)
{
    struct Case
    {
        float alpha;
        int drawn;
    };
    // The drawn value is alpha * alpha / 255 with the fraction dropped: 127.5 gives 63.75 and
    // draws 63, 200 gives 156.86 and draws 156.
    for (const Case& c : {Case{255.0f, 255}, Case{127.5f, 63}, Case{200.0f, 156}, Case{16.0f, 1}, Case{0.0f, 0}})
        EXPECT_EQ(general::ui::SFXQuadLayer::DrawnAlpha(c.alpha), c.drawn) << c.alpha;
}

// Every respawn or takedown inserts a flash; once faded it must leave the stack as it was.
TEST(FlashLayer, LeavesTheStackOnceFaded)
{
    zo::LayerStack stack;
    auto race = std::make_shared<ProbeLayer>("race");
    auto hud = std::make_shared<ProbeLayer>("hud");
    auto input = std::make_shared<ProbeLayer>("input");
    stack.Push(race);
    stack.Push(hud);
    stack.Push(input);
    // A copy of the list, so the final comparison checks that the same layers remain in the same
    // order.
    const zo::LayerStack::LayerList before = stack.GetLayers();
    for (int flash = 0; flash < 3; ++flash)
    {
        auto quad = std::make_shared<general::ui::SFXQuadLayer>(0.5f, 255.0f, 255.0f, 255.0f, 255.0f);
        quad->m_BlendMode = 65;
        // Inserted in the middle, above the HUD but below the input, so its removal must not
        // disturb either neighbour.
        stack.InsertAbove(*hud, quad);
        for (int i = 0; i < 8; ++i)
            Step(stack, 66);
        // Eight steps of 66 ms make 528 ms, just over the flash's 0.5 s; seven would make only 462
        // ms.
        EXPECT_FALSE(stack.Contains(quad)) << "flash " << flash;
    }
    EXPECT_EQ(stack.GetLayers(), before);

    // The showroom's overlay holds and stays.
    auto overlay = std::make_shared<general::ui::SFXQuadLayer>(1.0f, 0.0f, 0.0f, 0.0f, 255.0f);
    overlay->m_State = general::ui::FadeLayer::Holding;
    // Zero alpha alone must not remove a layer: while it holds, the overlay stays even through a
    // step five times its duration.
    overlay->m_Alpha = 0.0f;
    stack.Push(overlay);
    Step(stack, 5000);
    EXPECT_TRUE(stack.Contains(overlay));
}

} // namespace
} // namespace velmor::layers
