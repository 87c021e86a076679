#pragma once
// The game from its start as a player meets it: the splash, notice, terms and the 3D main menu.
// Headless (on a virtual clock) it plays the bundled walk, put together from parts by the
// player's save: the terms while they are not accepted; the cop tutorial's race (and the career
// hub) while the tutorial is not done, else "no" to continuing an event left unfinished, when
// one was, and the returning player's walk through the game. A timeline, a start screen or a
// number of frames takes the walk's place. Unless a person plays at the window, every race the
// game loads is driven by the player's autopilot.
//
// Main thread.

#include "RunMode.h"

namespace Korv {
namespace VELMOR {

class WalkRun : public RunMode
{
public:
    // The bundled walk's parts, below the resources.
    static constexpr const char* kWalkFolder = "published/walk/";
    static constexpr const char* kWalkTimeline = "published/walk/walk.timeline";
    static constexpr const char* kTermsTimeline = "published/walk/terms.timeline";
    static constexpr const char* kTutorialTimeline = "published/walk/tutorial.timeline";
    static constexpr const char* kContinueTimeline = "published/walk/continue.timeline";
    // The player's save, below the documents folder.
    static constexpr const char* kSaveFile = "var/velmor_save.sb";

    int Configure(CommandLine& line) override;
    void Begin(ProgramApplication&) override {}
    void Update(ProgramApplication& application) override;
};

} // namespace VELMOR
} // namespace Korv
