// The main menu's two tables that need no scene: which camera clips a screen transition plays,
// stores or snaps, and the car swap's slide through its states.

#include "velmor/mainmenu/MainMenuCameraChoreography.h"
#include "velmor/mainmenu/MainMenuCarSwap.h"

#include <gtest/gtest.h>

namespace velmor::mainmenu::test {
namespace {

using namespace CameraClips;
using Steps = std::vector<CameraStep>;

std::string Describe(const Steps& steps)
{
    std::string out;
    for (const CameraStep& s : steps)
        out += std::to_string(int(s.kind)) + ":" + zo::StringToStdString(s.clip) + " ";
    return out;
}

TEST(MainMenuCamera, ClipsOfEachTransition)
{
    const struct
    {
        int32_t from, to;
        Steps steps;
    } cases[] = {
        // Leaving the main menu: the zoom for the career select, the plain move otherwise; the cop
        // career select follows with its own move once the first ends.
        {16, 17, {{CameraStep::Start, kMainMenuToCareerSelectZoom}}},
        {16, 18, {{CameraStep::Start, kMainMenuToCareerSelect}, {CameraStep::Store, kCareerSelectToCop}}},
        {16, 35, {{CameraStep::Start, kMainMenuToCareerSelect}}},
        // Both halves apply to one transition: leave the menu, then snap to the cop car select.
        {16, 25, {{CameraStep::Start, kMainMenuToCareerSelect}, {CameraStep::ModelShown, {}}, {CameraStep::Snap, kCopToCarSelect}}},
        {17, 9, {{CameraStep::Start, kCareerSelectToCop}}},
        {25, 8, {{CameraStep::Start, kCarSelectToCop}}},
        {17, 14, {{CameraStep::Start, kCareerSelectToRacer}}},
        {26, 15, {{CameraStep::Start, kCarSelectToRacer}}},
        {18, 16, {{CameraStep::Start, kCopToCareerSelect}, {CameraStep::Store, kCareerSelectToMainMenu}}},
        {17, 16, {{CameraStep::Start, kCareerSelectToMainMenuZoom}}},
        {30, 16, {{CameraStep::Start, kCareerSelectToMainMenu}}},
        {13, 17, {{CameraStep::Start, kRacerToCareerSelect}}},
        {10, 17, {{CameraStep::Start, kCopToCareerSelect}}},
        {9, 25, {{CameraStep::ModelShown, {}}, {CameraStep::Snap, kCopToCarSelect}}},
        {12, 26, {{CameraStep::Snap, kRacerToCarSelect}}},
        // Back from free look or the paint screen: the camera stays.
        {36, 25, {{CameraStep::ModelShown, {}}}},
        {36, 26, {}},
        {37, 26, {}},
        // Pairs the camera ignores.
        {17, 12 + 8, {}},
        {8, 9, {}},
        {40, 41, {}},
    };
    for (const auto& c : cases)
    {
        const Steps steps = CameraStepsForTransition(c.from, c.to);
        EXPECT_EQ(steps, c.steps) << c.from << " -> " << c.to << ": " << Describe(steps);
    }
}

TEST(MainMenuCarSwap, ASwapSlidesOutLoadsSlidesInAndArrivesOnce)
{
    // Direction 1 (back): out towards +16 m, in from -16 m; direction 2 the reverse.
    for (const bool back : {true, false})
    {
        const float sign = back ? 1.0f : -1.0f;
        MainMenuCarSwap swap;
        EXPECT_EQ(swap.GetState(), MainMenuCarSwap::Idle);
        ASSERT_TRUE(swap.Begin(1, back));
        EXPECT_EQ(swap.GetDirection(), back ? 1 : 2);
        const struct
        {
            float milliseconds;
            bool loaded;
            MainMenuCarSwap::Action action;
            MainMenuCarSwap::State state;
            float offset;
        } frames[] = {
            {200, false, MainMenuCarSwap::Action::None, MainMenuCarSwap::Leaving, 4.0f * sign},
            {100, false, MainMenuCarSwap::Action::None, MainMenuCarSwap::Leaving, 9.0f * sign},
            {100, false, MainMenuCarSwap::Action::StartLoad, MainMenuCarSwap::Loading, 9.0f * sign},
            // As long as the load needs; the car stays out of sight.
            {5000, false, MainMenuCarSwap::Action::None, MainMenuCarSwap::Loading, 9.0f * sign},
            {16, true, MainMenuCarSwap::Action::SwapCar, MainMenuCarSwap::Arriving, 9.0f * sign},
            {100, false, MainMenuCarSwap::Action::None, MainMenuCarSwap::Arriving, -9.0f * sign},
            {300, false, MainMenuCarSwap::Action::Arrived, MainMenuCarSwap::Idle, -9.0f * sign},
            {16, false, MainMenuCarSwap::Action::None, MainMenuCarSwap::Idle, 0.0f},
            {16, true, MainMenuCarSwap::Action::None, MainMenuCarSwap::Idle, 0.0f},
        };
        for (const auto& f : frames)
        {
            const MainMenuCarSwap::Action action = swap.Update(f.milliseconds, f.loaded);
            EXPECT_EQ(int(action), int(f.action)) << "back " << back << " after " << f.milliseconds;
            EXPECT_EQ(swap.GetState(), f.state);
            EXPECT_NEAR(swap.GetOffset(), f.offset, 1e-4f);
        }
    }
}

TEST(MainMenuCarSwap, AChangeWhileTheCarLoadsIsIgnoredAndOneWithoutACareerArrivesSilently)
{
    MainMenuCarSwap swap;
    ASSERT_TRUE(swap.Begin(2, false));
    EXPECT_TRUE(swap.Begin(2, true)) << "while leaving the load has not started: a new change restarts the slide";
    EXPECT_EQ(int(swap.Update(400, false)), int(MainMenuCarSwap::Action::StartLoad));
    EXPECT_FALSE(swap.Begin(1, false)) << "the loader's thread owns the task";
    EXPECT_EQ(swap.GetCareer(), 2);
    EXPECT_EQ(swap.GetDirection(), 1);

    swap.SetCareer(3);
    EXPECT_EQ(int(swap.Update(1, true)), int(MainMenuCarSwap::Action::SwapCar));
    EXPECT_EQ(int(swap.Update(400, false)), int(MainMenuCarSwap::Action::None)) << "no career: nothing to post";
    EXPECT_EQ(swap.GetState(), MainMenuCarSwap::Idle);
}

} // namespace
} // namespace velmor::mainmenu::test
