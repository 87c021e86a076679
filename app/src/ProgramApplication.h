#pragma once
// The engine application the program runs until the game's own exists: the screen cleared to
// one colour under the engine's debug overlays, the career editor in the debug menu, and the
// program's debug-menu commands ("--debug", "--debug-dump") run once the engine has made its
// items, before the first frame. The screens answer the host timeline's named steps, and a
// screen of the table may be shown from the start ("--screen").
//
// Main thread.

#include "zo/M3GApplication.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Korv {
namespace VELMOR {

class ProgramApplication : public zo::M3GApplication
{
public:
    struct Options
    {
        uint32_t colour = 0x1E6FD9; // 0xRRGGBB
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
    void OnPostRender() override;
    void OnUserMusicStop() override {}
    void OnUserMusicPlay() override {}

private:
    // False when a command failed (the run then ends with exit code 2).
    bool RunDebugCommands();
    // False when the screen cannot be built (the run then ends with exit code 2).
    bool ShowStartScreen();
};

} // namespace VELMOR
} // namespace Korv
