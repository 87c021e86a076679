#pragma once
// What a race reaches of the game around it: the player's progression, the achievements and
// the save game. The game's start-up sets them once they exist; a race run without them (a
// tool, a test of the states alone) pays nothing and saves nothing.
//
// Main thread.

#include <memory>

namespace velmor {
namespace gamedata {
class Achievements;
class ProgressionManager;
} // namespace gamedata
namespace save {
class SaveGame;
}
namespace event {

struct RaceServices
{
    std::shared_ptr<gamedata::ProgressionManager> progression;
    std::shared_ptr<gamedata::Achievements> achievements;
    std::shared_ptr<save::SaveGame> saveGame;

    static RaceServices& Get();
};

} // namespace event
} // namespace velmor
