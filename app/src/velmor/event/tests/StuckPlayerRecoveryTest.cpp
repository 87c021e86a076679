// The stuck player's way out: standing pushing for a few seconds (rocking where it stands, or
// creeping along what holds it) brings the prompt to back out, a few more put the car back on
// the road; moving off or letting go of the accelerator at any time takes the prompt away and
// starts the count again. Beside another car (ramming, a bust) it waits longer, but a car wedged
// against a rival is freed all the same.

#include "velmor/event/StuckPlayerRecovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace velmor {
namespace event {
namespace {

using Action = StuckPlayerRecovery::Action;

TEST(StuckPlayerRecovery, PromptsThenPutsBackAndStartsAgainWhenMoving)
{
    const float prompt = StuckPlayerRecovery::kPromptSeconds, back = StuckPlayerRecovery::kPutBackSeconds;
    // A person notices and reads in a couple of seconds; a car standing for long is the game's to
    // free.
    EXPECT_GE(prompt, 1.5f);
    EXPECT_LE(back, 10.0f);
    EXPECT_LT(prompt, back);
    struct Step
    {
        float seconds;
        bool pushing;
        float x;     // metres along the ground
        float speed; // m/s
        bool boxed = false; // another car near
    };
    // Standing for a while at x, rocking half a metre each step.
    const auto stand = [](float seconds, float x) {
        std::vector<Step> steps;
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.25f)
            steps.push_back({std::min(0.25f, seconds - t), true, x + (steps.size() % 2 ? 0.5f : 0.0f), 0.4f});
        return steps;
    };
    // Scraping along a block at a speed, from x.
    const auto creep = [](float seconds, float x, float speed) {
        std::vector<Step> steps;
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.25f)
            steps.push_back({0.25f, true, x + speed * t, speed});
        return steps;
    };
    const auto join = [](std::vector<std::vector<Step>> parts) {
        std::vector<Step> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // Standing as above with another car near all the while.
    const auto boxedIn = [&stand](float seconds, float x) {
        std::vector<Step> steps = stand(seconds, x);
        for (Step& step : steps)
            step.boxed = true;
        return steps;
    };
    const float boxedPrompt = StuckPlayerRecovery::kBoxedPromptSeconds;
    std::vector<Step> driving;
    for (int i = 0; i < 40; ++i)
        driving.push_back({0.25f, true, 2.5f * float(i), 10.0f});
    const struct
    {
        const char* what;
        std::vector<Step> steps;
        std::vector<Action> actions; // the actions that are not None, in order
    } cases[] = {
        {"driving", driving, {}},
        {"a moment's stop",
         join({stand(prompt - 0.5f, 0.0f), {{0.25f, false, 0.0f, 0.0f}}, stand(prompt - 0.5f, 0.0f)}),
         {}},
        {"standing", stand(prompt + 1.0f, 0.0f), {Action::ShowPrompt}},
        {"backed out",
         join({stand(prompt + 0.5f, 0.0f), {{0.25f, false, 0.0f, 0.0f}}}),
         {Action::ShowPrompt, Action::HidePrompt}},
        {"pushed free",
         join({stand(prompt + 0.5f, 0.0f), {{0.25f, true, 3.0f, 12.0f}}, stand(1.0f, 3.0f)}),
         {Action::ShowPrompt, Action::HidePrompt}},
        {"creeping along a block at 2 mph", creep(back + 0.5f, 0.0f, 0.9f), {Action::ShowPrompt, Action::PutBack}},
        {"creeping, then driving off",
         join({creep(prompt + 0.5f, 0.0f, 0.9f), creep(1.0f, 3.0f, 5.0f)}),
         {Action::ShowPrompt, Action::HidePrompt}},
        {"pulling away from a standstill", join({creep(0.5f, 0.0f, 1.0f), creep(prompt + 1.0f, 0.5f, 4.0f)}), {}},
        {"left standing", stand(back + 0.1f, 0.0f), {Action::ShowPrompt, Action::PutBack}},
        {"rammed or busted beside another car", boxedIn(boxedPrompt - 0.5f, 0.0f), {}},
        {"wedged against a rival", boxedIn(boxedPrompt + (back - prompt) + 0.1f, 0.0f),
         {Action::ShowPrompt, Action::PutBack}},
        {"stuck again after being put back",
         join({stand(back + 0.1f, 0.0f), stand(prompt + 0.5f, 40.0f)}),
         {Action::ShowPrompt, Action::PutBack, Action::ShowPrompt}},
    };
    for (const auto& c : cases)
    {
        StuckPlayerRecovery watch;
        std::vector<Action> seen;
        for (const Step& step : c.steps)
            if (const Action action = watch.Advance(step.seconds, step.pushing, step.x, 0.0f, step.speed, step.boxed);
                action != Action::None)
                seen.push_back(action);
        EXPECT_EQ(seen, c.actions) << c.what;
    }

    // The race stops asking (the player's controller let go of the car): the prompt goes.
    StuckPlayerRecovery watch;
    for (const Step& step : stand(prompt + 0.5f, 0.0f))
        watch.Advance(step.seconds, step.pushing, step.x, 0.0f, step.speed);
    EXPECT_TRUE(watch.IsPromptShown());
    EXPECT_EQ(watch.Stop(), Action::HidePrompt);
    EXPECT_EQ(watch.Stop(), Action::None);
    EXPECT_FLOAT_EQ(watch.GetStuckSeconds(), 0.0f);
}

} // namespace
} // namespace event
} // namespace velmor
