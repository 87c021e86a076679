#pragma once
// What a race and its loading reach of the game around it: the player's progression, the
// achievements, the save game, the options and the game description. The game's start-up
// sets them once they exist; a race run without them (a tool, a test of the states alone)
// pays nothing and saves nothing. A part of the process context (kRaceServicesSlot).
//
// Main thread.

#include "velmor/gamedata/GamedataForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/ProcessContext.h"

#include <memory>

namespace velmor {
namespace gamedata {
class QuickRaceEventsDescriptionComponent;
} // namespace gamedata
namespace save {
class SaveGame;
}
namespace event {

struct RaceServices
{
    std::shared_ptr<gamedata::ProgressionManager> progression{};
    std::shared_ptr<gamedata::Achievements> achievements{};
    std::shared_ptr<save::SaveGame> saveGame{};
    std::shared_ptr<gamedata::Options> options{};
    zo::componentsold::component_ptr<gamedata::GameDescriptionComponent> game{};
    // The quick-race screen's choice of event and car.
    zo::componentsold::component_ptr<gamedata::QuickRaceEventsDescriptionComponent> quickRace{};
    // The options the race's HUD reads, as the last race layer made took them; the HUD never
    // keeps them alive.
    std::weak_ptr<gamedata::Options> hudOptions{};

    static RaceServices& Get();
};

inline constinit const zo::ProcessSlot<RaceServices> kRaceServicesSlot{"race services", "main thread"};

} // namespace event
} // namespace velmor
