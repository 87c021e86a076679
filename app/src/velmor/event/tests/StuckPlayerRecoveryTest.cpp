// The stuck player's way out: standing pushing for a few seconds brings the prompt to back out,
// a few more put the car back on the road; moving at any time takes the prompt away and starts
// the count again.

#include "velmor/event/StuckPlayerRecovery.h"

#include <gtest/gtest.h>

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
    const struct
    {
        const char* what;
        std::vector<std::pair<float, bool>> steps; // seconds, stuck
        std::vector<Action> actions;               // the actions that are not None, in order
    } cases[] = {
        {"moving", {{5.0f, false}, {5.0f, false}}, {}},
        {"a moment's stop", {{prompt - 0.1f, true}, {0.1f, false}, {prompt - 0.1f, true}}, {}},
        {"standing", {{prompt - 0.1f, true}, {0.2f, true}, {0.5f, true}}, {Action::ShowPrompt}},
        {"backed out", {{prompt + 0.1f, true}, {0.1f, false}, {0.1f, false}}, {Action::ShowPrompt, Action::HidePrompt}},
        {"left standing", {{prompt + 0.1f, true}, {back - prompt, true}}, {Action::ShowPrompt, Action::PutBack}},
        {"stuck again after being put back",
         {{prompt + 0.1f, true}, {back, true}, {prompt - 0.2f, true}, {0.3f, true}},
         {Action::ShowPrompt, Action::PutBack, Action::ShowPrompt}},
        {"one long step", {{back + 1.0f, true}}, {Action::PutBack}},
    };
    for (const auto& c : cases)
    {
        StuckPlayerRecovery watch;
        std::vector<Action> seen;
        for (const auto& [seconds, stuck] : c.steps)
            if (const Action action = watch.Advance(seconds, stuck); action != Action::None)
                seen.push_back(action);
        EXPECT_EQ(seen, c.actions) << c.what;
    }

    // The race stops asking (the player's controller let go of the car): the prompt goes.
    StuckPlayerRecovery watch;
    watch.Advance(prompt + 0.1f, true);
    EXPECT_TRUE(watch.IsPromptShown());
    EXPECT_EQ(watch.Stop(), Action::HidePrompt);
    EXPECT_EQ(watch.Stop(), Action::None);
    EXPECT_FLOAT_EQ(watch.GetStuckSeconds(), 0.0f);
}

} // namespace
} // namespace event
} // namespace velmor
