#pragma once
// The game's application as the program runs it. The program's run mode (RunMode.h), chosen
// from the command line by Main, takes one of two ways in:
//
// - The game (the default): the splash, notice, spinner, terms and the 3D main menu, as a
//   player meets them. Unless a person drives (a window without a timeline), the player's car
//   drives on its autopilot in every race the game loads, so a scripted walk through the
//   screens races to the results and on.
// - A race (--event, --input, --replay): start-up loads the save, strings, layouts, component
//   types and descriptions behind a plain loading layer, then the event named by the options
//   loads at once, past the splash and the menus. The player's car drives on its autopilot
//   unless the host's input drives it (a timeline, or a person at the window's keys). Once the
//   race shows its results (or has run its given race time) the results are written as JSON
//   to the output folder; a headless run then ends with exit code 0, a window run goes on
//   with the game's own screens after the results. With the replay switch every physics
//   substep prints one line with a hash of every car's transform, and the results follow as
//   one line.
//
// Either way the program's additions hold: the career editor in the debug menu from the
// creation on, the program's debug-menu commands ("--debug", "--debug-dump") run once the
// engine has made its items, before the first frame, a screen of the table shown from the
// start ("--screen", above the splash once start-up has registered the screens), and the
// screens' events (1095 a screen asks for another, 1096 a screen's state) written one a line
// to "screens.jsonl" in the output folder.
// The screens answer the host timeline's named steps; so does the loading screen of a race
// ("tap STRING_TAP_TO_CONTINUE" once the race has loaded), the race itself ("wait screen 0")
// and the results after it ("tap RESULTS_OK", below).
//
// Main thread.

#include "velmor/app/Application.h"
#include "velmor/car/CarForward.h"
#include "zo/Forward.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {
namespace layers {
class RaceLayer;
}
} // namespace velmor

namespace Korv {
namespace VELMOR {

class RaceAudit;
class RunMode;

// A JSON string of the text: quotes, backslashes and control characters escaped (the run's
// result and log files).
std::string JsonString(const std::string& text);

class ProgramApplication : public zo::app::Application
{
public:
    static constexpr const char* kDefaultEvent = "racer_e01_coast_roadrace";
    // --event's name of the tutorial: the cop career's first event as a new player races it.
    static constexpr const char* kTutorialEvent = "tutorial";
    static constexpr const char* kResultsFile = "results.json";
    static constexpr const char* kScreensFile = "screens.jsonl";
    // The loading screen's tap-to-continue, by its entity's name, for the host timeline.
    static constexpr const char* kLoadingContinueName = "STRING_TAP_TO_CONTINUE";
    // For the host timeline: the OK of the race's career results (44), or of the achievements
    // (45) that follow them when the race brought new ones, "no" to racing again after a race
    // without a medal, "no" to the showroom's newly unlocked car, or, once the event page is
    // back, a tap on its title that does nothing; so one script walks past the results
    // whatever the race brought.
    static constexpr const char* kResultsOkName = "RESULTS_OK";
    static constexpr int32_t kCareerResultsScreen = 44;
    static constexpr int32_t kAchievementResultsScreen = 45;
    static constexpr int32_t kShowroomScreen = 27;
    // The timeline's "wait screen 0" is met once the race is on screen and takes input.
    static constexpr int kRaceRunningScreen = 0;
    // A finished headless race keeps running this many frames, so its last frame shows the
    // results screen.
    static constexpr int kFramesAfterResults = 45;
    // A headless race waits at most this many frames for its results screen to count up its
    // bounty and land its stars before it takes the results.
    static constexpr int kFramesForResults = 1250;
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
        bool autopilot = true;              // false: the host's input (or a person) drives the player's car
        bool printHashes = false;           // one hash line a physics substep, results as a line
        double raceSeconds = 0.0;           // > 0: the race ends after this much race time
        std::string outputDir = "out";      // where the results go
        bool endAfterResults = true;        // a race run ends once its results are out
        unsigned auditEvery = 0;            // > 0: every Nth race frame measured into audit.jsonl
        bool draw = true;                   // false: from the race's first frame on nothing is drawn
    };

    // The program: reads the command line, chooses the run's mode, sets the run up and runs
    // the shell in the platform's host; the process's exit code (ProgramMain.cpp).
    static int Main(int argc, char** argv);
    // A word of the command line in a message, cut short when long: an argument may be of
    // any length, and the message need not carry all of it.
    static std::string ShownArgument(std::string_view word);

    // Set before the shell starts; the application made later reads them.
    static void SetOptions(Options options);
    static void SetRunMode(std::unique_ptr<RunMode> mode);
    const Options& GetRunOptions() const;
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

    // The screens' log's fields of the event ("\"event\":1096,\"screen\":16,\"state\":2"), or
    // empty for other events.
    static std::string ScreenEventLine(const zo::Event& event);

protected:
    // A race run starts with the start-up loader alone; the game's own start with the splash.
    void PushStartLayer() override;

private:
    // The run's mode takes over after start-up and drives the race run's steps.
    friend class MultiplayerRun;
    friend class RaceRun;
    friend class ReplayRun;
    friend class WalkRun;
    struct RaceWatch;

    // False when a command failed (the run then ends with exit code 2). A command for an item
    // of the menus the game's start-up adds waits for them, with the commands after it.
    bool RunDebugCommands();
    // Once start-up has added its menus: the commands that waited for them.
    bool RunLaterDebugCommands();
    void DumpDebugMenu();
    // False when the screen cannot be built (the run then ends with exit code 2); once
    // start-up has registered the game's screens.
    bool ShowStartScreen();
    // A race run's start-up loader: once it has completed, the run's mode begins.
    void FinishStartup();
    // Once start-up has completed: the event's load (main thread).
    void StartRace();
    // Every frame of a race run after start-up: the load's hand-over, the autopilot, the
    // race's end.
    void WatchRace();
    void FinishRace(bool completed);
    // The game's races: each new race layer's player car to its autopilot.
    void WatchGameRaces();
    // Writes the screen events posted since the last frame.
    void FlushScreenLog();
    // The results of the race as one line of JSON.
    std::string ResultsJson(bool completed) const;
    void Quit(int exitCode);

    bool m_StartScreenTried = false;
    bool m_StartScreenPending = false; // --screen's, until start-up has registered the screens
    std::vector<std::string> m_LaterDebugCommands; // --debug's, until start-up has added its menus
    std::shared_ptr<RaceWatch> m_Race;
    struct ScreenLog;
    std::shared_ptr<ScreenLog> m_ScreenLog;
    bool m_MenuReported = false;
    std::weak_ptr<velmor::layers::RaceLayer> m_AutopilotLayer; // the game's race last handed to the autopilot
    std::shared_ptr<velmor::car::Controller> m_SetAsideController; // its player's own controller
    std::shared_ptr<RaceAudit> m_Audit; // with --audit
};

} // namespace VELMOR
} // namespace Korv
