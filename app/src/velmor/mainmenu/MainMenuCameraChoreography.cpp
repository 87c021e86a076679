/*
 * Maps a pair of screen ids to an ordered list of camera steps and keeps no state between calls.
 * The block for leaving the main menu and the chain for arriving are independent, so one
 * transition can collect steps from both.
 */
#include "velmor/mainmenu/MainMenuCameraChoreography.h"

namespace velmor {
namespace mainmenu {

namespace {

// Both ends count: 8 and 11 are cop event screens, 12 is already a racer one.
bool Between(int32_t id, int32_t first, int32_t last)
{
    return id >= first && id <= last;
}

bool IsCopEventSelect(int32_t id)
{
    return Between(id, MenuScreens::kCopEventSelectFirst, MenuScreens::kCopEventSelectLast);
}

bool IsRacerEventSelect(int32_t id)
{
    return Between(id, MenuScreens::kRacerEventSelectFirst, MenuScreens::kRacerEventSelectLast);
}

} // namespace

std::vector<CameraStep> CameraStepsForTransition(int32_t from, int32_t to)
{
    using namespace CameraClips;
    using namespace MenuScreens;
    std::vector<CameraStep> steps;
    // Leaving the main menu, whatever comes next.
    if (from == kMainMenu)
    {
        // Only 16 to 17 takes the zoom clip. Going 16 to 18 starts the plain clip and stores the
        // cop clip behind it, as the camera passes through the career-select view.
        steps.push_back({CameraStep::Start, to == kCareerSelect ? kMainMenuToCareerSelectZoom : kMainMenuToCareerSelect});
        if (to == kCopCareerSelect)
            steps.push_back({CameraStep::Store, kCareerSelectToCop});
    }
    // Arriving.
    if (IsCopEventSelect(to))
    {
        // Other origins add nothing here, so moving between tiers, such as 9 to 10, gives an empty
        // list.
        if (from == kCareerSelect)
            steps.push_back({CameraStep::Start, kCareerSelectToCop});
        else if (from == kCopCarSelect)
            steps.push_back({CameraStep::Start, kCarSelectToCop});
    }
    else if (IsRacerEventSelect(to))
    {
        if (from == kCareerSelect)
            steps.push_back({CameraStep::Start, kCareerSelectToRacer});
        else if (from == kRacerCarSelect)
            steps.push_back({CameraStep::Start, kCarSelectToRacer});
    }
    else if (to == kMainMenu)
    {
        if (from == kCopCareerSelect)
        {
            // The reverse of 16 to 18, again in two legs: the first clip is started, the second
            // waits for its end.
            steps.push_back({CameraStep::Start, kCopToCareerSelect});
            steps.push_back({CameraStep::Store, kCareerSelectToMainMenu});
        }
        else if (from == kCareerSelect)
            steps.push_back({CameraStep::Start, kCareerSelectToMainMenuZoom});
        else
            steps.push_back({CameraStep::Start, kCareerSelectToMainMenu});
    }
    else if (to == kCareerSelect)
    {
        // Arriving from the main menu needs no branch, since its zoom clip was added above.
        if (IsRacerEventSelect(from))
            steps.push_back({CameraStep::Start, kRacerToCareerSelect});
        else if (IsCopEventSelect(from))
            steps.push_back({CameraStep::Start, kCopToCareerSelect});
    }
    else if (to == kCopCarSelect)
    {
        // Back from free look the camera stays where the free look left it.
        steps.push_back({CameraStep::ModelShown, {}});
        if (from != kCarSelectFreelook)
            steps.push_back({CameraStep::Snap, kCopToCarSelect});
    }
    else if (to == kRacerCarSelect && from != kCarSelectFreelook && from != kCarSelectPaint)
        steps.push_back({CameraStep::Snap, kRacerToCarSelect});
    // Still empty when no branch matched, for example 36 or 37 to 26.
    return steps;
}

} // namespace mainmenu
} // namespace velmor
