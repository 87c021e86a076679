#include "WalkRun.h"

#include "zo/MemoryInputStream.h"
#include "zo/serialization/Database.h"
#include "zo/serialization/Handles.h"

#include <KorvMIO/PathString.h>
#include <KorvMIO/StorageDirectory.h>
#include <plat/HostConfig.h>
#include <plat/Paths.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace Korv {
namespace VELMOR {

namespace {

// What the player's save (in KORV_DOCUMENTS_DIR or the user's documents) says about the game's
// start. No save, or one that does not load (the game sets it aside and starts anew), is a new
// player's.
struct SaveState
{
    bool termsAccepted = false;
    bool tutorialComplete = false;
    bool unfinishedEvent = false;
};

SaveState ReadSaveState()
{
    SaveState state;
    Korv::IO::Path::PathString8 documents;
    if (!Korv::IO::StorageDirectory::GetDocumentsDirectory(documents))
        return state;
    std::ifstream file(std::filesystem::path(documents) / WalkRun::kSaveFile, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return state;
    zo::MemoryInputStream in(bytes.data(), bytes.size());
    zo::serialization::Database save;
    if (!save.Load(in))
        return state;
    zo::serialization::Object root = save.GetRoot();
    state.termsAccepted = root.Get<bool>(zo::String(u"AASAccepted"), false);
    state.tutorialComplete = root.Get<bool>(zo::String(u"TutorialComplete"), false);
    state.unfinishedEvent = root.Get<bool>(zo::String(u"HasUnfinishedEvent"), false);
    return state;
}

// The walk for the save's state: its parts one after another, each part's frames counted on
// from the last frame of the part before it. A part without steps, or a walk whose last part
// does not end with its quit (an empty or cut file), is refused: such a walk would never end.
bool ComposeWalk(const std::string& resources, const SaveState& state, plat::Timeline& walk, std::string& error)
{
    std::vector<const char*> parts;
    if (!state.termsAccepted)
        parts.push_back(WalkRun::kTermsTimeline);
    if (!state.tutorialComplete)
        parts.push_back(WalkRun::kTutorialTimeline);
    else
    {
        if (state.unfinishedEvent)
            parts.push_back(WalkRun::kContinueTimeline);
        parts.push_back(WalkRun::kWalkTimeline);
    }
    uint64_t offset = 0;
    for (const char* part : parts)
    {
        plat::Timeline timeline;
        if (!timeline.load(resources + part, error))
        {
            error = resources + part + ": " + error;
            return false;
        }
        if (timeline.events().empty())
        {
            error = resources + part + ": it has no steps (empty or cut)";
            return false;
        }
        if (part == parts.back() && timeline.events().back().kind != plat::TimelineEventKind::Quit)
        {
            error = resources + part + ": it does not end with its quit step (cut or damaged)";
            return false;
        }
        uint64_t last = offset;
        for (plat::TimelineEvent event : timeline.events())
        {
            event.frame += offset;
            last = std::max(last, event.frame);
            walk.add(std::move(event));
        }
        offset = last;
    }
    return true;
}

} // namespace

int WalkRun::Configure(CommandLine& line)
{
    // Headless, the game plays the bundled walk to its end unless a timeline, a start screen
    // or a number of frames is given (a walk cut short by the frame limit fails the run).
    if (line.headless && line.config.timelinePath.empty() && line.options.screen == 0 && !line.framesGiven)
    {
        std::string error;
        if (!ComposeWalk(plat::Paths::resourceDirectory(line.config.resourceDir), ReadSaveState(), line.config.timeline,
                         error))
        {
            std::fprintf(stderr, "velmor: the walk cannot be read: %s\n", error.c_str());
            return 1;
        }
        line.frames = 0; // until the walk's last step ends the run
    }
    // In the game, the races drive on the autopilot unless a person plays at the window.
    line.options.autopilot = line.headless || !line.config.timelinePath.empty();
    return 0;
}

void WalkRun::Update(ProgramApplication& application)
{
    if (application.GetRunOptions().autopilot)
        application.WatchGameRaces();
}

} // namespace VELMOR
} // namespace Korv
