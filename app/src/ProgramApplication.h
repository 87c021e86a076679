#pragma once
// The game's application as the program runs it. Two ways in:
//
// - A race (the default): start-up loads the save, strings, layouts, component types and
//   descriptions behind a plain loading layer, then the event named by the options loads at
//   once, past the splash and the menus. The player's car drives on its autopilot unless the
//   host's input drives it (a timeline, or a person at the window's keys). Once the race shows
//   its results (or has run its given race time) the results are written as JSON to the output
//   folder; a headless run then ends with exit code 0, a window run waits: Return restarts the
//   race, Escape quits. With the replay switch every physics substep prints one line with a
//   hash of every car's transform, and the results follow as one line.
// - The game's own start (--menu, --screen): the splash, notice, spinner, terms and the 3D
//   main menu.
//
// Either way the program's additions hold: the career editor in the debug menu from the
// creation on, the program's debug-menu commands ("--debug", "--debug-dump") run once the
// engine has made its items, before the first frame, and a screen of the table shown from the
// start ("--screen") above the splash. The screens answer the host timeline's named steps.
//
// Main thread.

#include "velmor/app/Application.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmor {
namespace layers {
class RaceLayer;
}
} // namespace velmor

namespace Korv {
namespace VELMOR {

class ProgramApplication : public zo::app::Application
{
public:
    static constexpr const char* kDefaultEvent = "racer_e01_coast_roadrace";
    static constexpr const char* kResultsFile = "results.json";
    // The timeline's "wait screen 0" is met once the race is on screen and takes input.
    static constexpr int kRaceRunningScreen = 0;
    // A finished headless race keeps running this many frames, so its last frame shows the
    // results screen.
    static constexpr int kFramesAfterResults = 45;
    // A headless race whose finish brings no results screen ends this many frames after it.
    static constexpr int kFramesWithoutResults = 600;
    // Exit codes: a command or an option that does not fit the game's data; a failed start-up
    // or race load.
    static constexpr int kCommandFailureExitCode = 2;
    static constexpr int kLoadFailureExitCode = 1;

    struct Options
    {
        uint32_t colour = 0x000000; // 0xRRGGBB, under everything the game draws
        std::vector<std::string> debugCommands; // "<path>" or "<path>=<value>", in order
        bool debugDump = false;                 // the registry to standard output
        int32_t screen = 0;                     // the screen shown at the start; 0 none

        bool race = true;                   // false: the game's own start (splash, menu)
        std::string event = kDefaultEvent;  // the race's event id
        bool autopilot = true;              // false: the host's input drives the player's car
        bool printHashes = false;           // one hash line a physics substep, results as a line
        double raceSeconds = 0.0;           // > 0: the race ends after this much race time
        std::string outputDir = "out";      // where the results go
        bool waitAfterResults = false;      // Return restarts, Escape quits (a window run)
    };

    // Set before the shell starts; the application made later reads them.
    static void SetOptions(Options options);
    // Frames drawn by the applications of this process.
    static uint64_t GetFramesDrawn();
    // The transforms of the race's cars, one word: FNV-1a over each 4x4 matrix's floats in
    // the order given. Equal transforms give equal words across processes and machines of one
    // float format.
    static uint64_t HashTransforms(const std::vector<std::array<float, 16>>& transforms);

    ~ProgramApplication() override;

    void OnCreate() override;
    void OnActivate() override;
    void OnUpdate() override;
    void OnPostRender() override;

protected:
    // A race run starts with the start-up loader alone; the game's own start with the splash.
    void PushStartLayer() override;

private:
    // A two-player run takes over after start-up.
    friend class MultiplayerRun;
    struct RaceWatch;

    // False when a command failed (the run then ends with exit code 2).
    bool RunDebugCommands();
    // False when the screen cannot be built (the run then ends with exit code 2).
    bool ShowStartScreen();
    // Once start-up has completed: the event's load (main thread).
    void StartRace();
    // Every frame of a race run: the load's hand-over, the autopilot, the race's end.
    void WatchRace();
    void FinishRace(bool completed);
    void RestartRace();
    // The results of the race as one line of JSON.
    std::string ResultsJson(bool completed) const;
    void Quit(int exitCode);

    bool m_StartScreenTried = false;
    std::shared_ptr<RaceWatch> m_Race;
};

} // namespace VELMOR
} // namespace Korv
