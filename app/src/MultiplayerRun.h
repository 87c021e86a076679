#pragma once
// A two-player run of the program: "--host" or "--join". Start-up goes straight to the
// two-player screens (host or join, the host list, the lobby); the lobby's path is taken by a
// scripted timeline (the bundled host or join timeline unless --timeline names another) or by
// a person at the window. Once both players are ready the race loads and runs as the lobby and
// the session have it; after each race the run answers the rematch question itself: again
// until --rounds races are done, then back to the lobby, and the program ends.
//
// Headless runs follow the real clock (the peer does not wait for a virtual one) and the
// local car is driven by the two-player test driver, or by --input's timeline, which then runs
// after the lobby's.
//
// Written to the output folder:
//   results.json      every race of the session: the local and the peer's car, their results,
//                     the race time, and how the session ended
//   multiplayer.jsonl one JSON object a line: the run's screens, dialogs, session states and
//                     network events (with clock synchronisation's target and local clock),
//                     and during a race, every frame, both cars and the race clocks against
//                     the machine's clock ("w", ms), so two runs can be laid side by side.
//
// Exit codes: 0 when the rounds were raced and the run is back in the lobby; 3 when the
// session ended before (the peer left or was lost); the program's own codes otherwise.
//
// Main thread.

#include "RunMode.h"

#include <cstdint>
#include <memory>
#include <string>

namespace plat {
struct HostConfig;
}
namespace zo {
class ProcessContext;
}
namespace velmor {
namespace ui {
class LayoutLayer;
}
} // namespace velmor

namespace Korv {
namespace VELMOR {

class MultiplayerRun : public RunMode
{
public:
    enum class Role
    {
        None,
        Host,
        Join,
    };

    static constexpr int kSessionEndedExitCode = 3;
    static constexpr int kMaxRounds = 100;
    static constexpr const char* kLogFile = "multiplayer.jsonl";
    // The bundled lobby paths, below the resource folder.
    static constexpr const char* kHostTimeline = "published/multiplayer/host.timeline";
    static constexpr const char* kJoinTimeline = "published/multiplayer/join.timeline";
    // A one-button notice in a headless run is confirmed after this long, so it shows.
    static constexpr double kNoticeSeconds = 1.0;
    // Turns of the network's run loop a frame (each reads at most one datagram).
    static constexpr int kNetworkTurnsPerFrame = 8;
    // Between frames the socket is read this often.
    static constexpr double kNetworkPollSeconds = 0.001;
    // The pointer of the run's own taps (the script's is the mouse's).
    static constexpr uint64_t kTouchId = 2;

    // The program's options of a two-player run, for its usage text.
    static const char* Usage();

    // Whether a script's tap on the named thing of the two-player screens may land now, in a
    // two-player run or the game walked there: a row of the host list once it lists a host,
    // the list's OK ("BTN_OK", "UI_BUTTON_OK/BTN_OK") and the lobby's ready button ("BTN_OK",
    // "UI_BUTTON_MULTIPLAYER/BTN_OK") once they are in and may be pressed. True for every other
    // name and screen.
    static bool LobbyTapLands(const velmor::ui::LayoutLayer* top, const std::string& name);

    // One option of the command line at argv[i]: 1 when it was one of ours (i then points at
    // its last word), 0 when it is not ours, -1 (a line on standard error) when it is ours
    // and malformed.
    static int ParseOption(int argc, char** argv, int& i);

    // The run's options and state as a part of the program's context, made before the command
    // line is read.
    static void MakeProcessPart(zo::ProcessContext& context);

    // Whether --host or --join was given.
    static bool IsActive();
    // Without --host or --join: false (a line on standard error) when a two-player option was
    // given all the same.
    static bool NoTwoPlayerOptions();

    // After the command line: the two-player run sets up the host and the program's options
    // (the lobby's timeline, --input's after it, the real clock, the test driver, the race's
    // frames). The input path is taken over (left empty). Exit code 2 (a line on standard
    // error) when the options do not fit together.
    int Configure(CommandLine& line) override;

    // The program's start-up has completed: the two-player screens come up.
    void Begin(ProgramApplication& application) override;
    // Every frame after start-up.
    void Update(ProgramApplication& application) override;

    // What a run follows, from the lobby to the end.
    struct State;
};

} // namespace VELMOR
} // namespace Korv
