#pragma once
// What the front-end screens (terms, main menu, career hub, event selection, tips) reach of the
// game: the player's progression and options, the game description, the save game, the start
// of a career event and the system browser. The start-up attaches the game data once it is
// loaded; without it the screens draw their layouts and change nothing.
//
// Main thread.

#include "velmor/gamedata/GamedataForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/ProcessContext.h"
#include "zo/String.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmor {
namespace event {
namespace description {
class RaceDescriptionComponent;
}
} // namespace event
namespace save {
class SaveGame;
}
namespace gamedata {
class GameData;
} // namespace gamedata
namespace ui {

class FrontEnd
{
public:
    // What the front end is attached to (Attach, SetLaunchUrlFunction) is a part of the process
    // context, which the program makes; main thread.
    static void MakeProcessParts(zo::ProcessContext& context);

    using RaceHandle = zo::componentsold::component_ptr<event::description::RaceDescriptionComponent>;
    // Opens an address in the system browser; true when it was handed on.
    using LaunchUrlFunction = std::function<bool(const std::string& address)>;

    static void Attach(const gamedata::GameData& data);
    static void Detach();

    // Null before Attach (or when the game description did not load).
    static gamedata::ProgressionManager* Progression();
    static gamedata::GameDescriptionComponent* Description();
    static gamedata::Options* Options();
    static gamedata::Achievements* Achievements();

    // The save game written whole to its standard path; false without one or on failure.
    static bool Save();
    // The same without waiting for the disk (the save game's writer thread writes the file):
    // for saves a screen makes in the middle of its frames.
    static bool SaveInBackground();
    // The terms option "AASAccepted", written at once.
    static void SetLegalsAccepted(bool accepted);

    // A career event through the application's event loading (the one entry point the debug
    // menu also uses); false when nothing can load it.
    static bool StartEvent(const RaceHandle& race);

    // The address in the system browser. An empty address (a language without pages) is not
    // launched: a warning, and false.
    static bool LaunchUrl(const zo::String& address);
    // Where LaunchUrl sends addresses; empty: the platform host's browser opener.
    static void SetLaunchUrlFunction(LaunchUrlFunction function);

    // The tier IDs of a career, in ladder order, and the event IDs of one of its tiers.
    static std::vector<zo::String> GetTierIDs(int32_t career);
    static std::vector<zo::String> GetEventIDs(int32_t career, const zo::String& tierID);
};

} // namespace ui
} // namespace velmor
