#pragma once
// The game's application as the program runs it: the game's start-up (splash, loading, terms,
// main menu or tutorial) with the program's additions: the career editor in the debug menu
// from the creation on, the program's debug-menu commands ("--debug", "--debug-dump") run once
// the engine has made its items, before the first frame, and a screen of the table shown from
// the start ("--screen") above the splash. The screens answer the host timeline's named steps.
//
// Main thread.

#include "velmor/app/Application.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Korv {
namespace VELMOR {

class ProgramApplication : public zo::app::Application
{
public:
    struct Options
    {
        uint32_t colour = 0x000000; // 0xRRGGBB, under everything the game draws
        std::vector<std::string> debugCommands; // "<path>" or "<path>=<value>", in order
        bool debugDump = false;                 // the registry to standard output
        int32_t screen = 0;                     // the screen shown at the start; 0 none
    };

    // Set before the shell starts; the application made later reads them.
    static void SetOptions(Options options);
    // Frames drawn by the applications of this process.
    static uint64_t GetFramesDrawn();

    ~ProgramApplication() override;

    void OnCreate() override;
    void OnActivate() override;
    void OnPostRender() override;

private:
    // False when a command failed (the run then ends with exit code 2).
    bool RunDebugCommands();
    // False when the screen cannot be built (the run then ends with exit code 2).
    bool ShowStartScreen();

    bool m_StartScreenTried = false;
};

} // namespace VELMOR
} // namespace Korv
