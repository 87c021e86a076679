#pragma once
// The game's data and the player's progress, made in the order the start-up needs them: the
// pre-initialisation makes the save game (which reads the file at once) and then the options
// (which read the language from it); the initialisation registers the description component
// types, loads the game, two-player and quick-race descriptions, makes the progression and
// evaluates it, makes the achievements and loads them, and adds the options' debug items. It
// also ties the process's pop-up tip manager to the progression. The application holds one and reaches the
// parts through it; the developer cheats reach them through the cheat interfaces.
//
// Threads: PreInit and Init run on the start-up loader thread; the rest of the game uses the
// parts from the main thread and from loader threads as each part's header says.

#include "velmor/debug/CheatTargets.h"
#include "velmor/gamedata/GamedataForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"
#include "zo/String.h"

#include <memory>

namespace zo {
namespace m3g {
class ObjectCache;
}
} // namespace zo

namespace velmor {
namespace save {
class SaveGame;
}
namespace gamedata {

class MultiplayerEventsDescriptionComponent;
class QuickRaceEventsDescriptionComponent;

// Registers the component types of every description: game, career, tier, rank, two-player
// and quick-race descriptions, the car description and the race descriptions. Before any
// description loads; registering twice changes nothing.
void RegisterGameDataComponentTypes();

class GameData : public debug::ICheatGame
{
public:
    GameData();
    ~GameData() override;

    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // The save game, then the options.
    void PreInit();
    // Needs PreInit. False when the game description does not load (the error names the
    // file): the game then has no careers, and the progression is not made. The two-player
    // and quick-race lists are optional. lowMemory: the application cannot save, so the
    // tutorial is not forced on the player.
    bool Init(zo::m3g::ObjectCache& cache, bool lowMemory = false);

    const std::shared_ptr<save::SaveGame>& GetSaveGameObject() const { return m_SaveGame; }
    const std::shared_ptr<Options>& GetOptionsObject() const { return m_Options; }
    const std::shared_ptr<ProgressionManager>& GetProgressionManager() const { return m_Progression; }
    const std::shared_ptr<Achievements>& GetAchievementsObject() const { return m_Achievements; }
    const zo::componentsold::component_ptr<GameDescriptionComponent>& GetGameDescription() const
    {
        return m_GameDescription;
    }
    const zo::componentsold::component_ptr<MultiplayerEventsDescriptionComponent>& GetMultiplayerEventsDescription() const
    {
        return m_MultiplayerDescription;
    }
    const zo::componentsold::component_ptr<QuickRaceEventsDescriptionComponent>& GetQuickRaceEventsDescription() const
    {
        return m_QuickRaceDescription;
    }

    // The cheats' view of the parts; null until made.
    debug::ICheatProgression* GetProgression() override;
    debug::ICheatAchievements* GetAchievements() override;
    debug::ICheatOptions* GetOptions() override;
    debug::ICheatSaveGame* GetSaveGame() override;
    korvstl::vector<zo::String> GetRaceEventIDs() override;

private:
    class CheatProgression;
    class CheatAchievements;
    class CheatOptions;
    class CheatSaveGame;

    std::shared_ptr<save::SaveGame> m_SaveGame;
    std::shared_ptr<Options> m_Options;
    std::shared_ptr<ProgressionManager> m_Progression;
    std::shared_ptr<Achievements> m_Achievements;
    // Each description's actor holds its prefabs (and its children's) alive.
    std::shared_ptr<zo::componentsold::Actor> m_GameDescriptionActor;
    zo::componentsold::component_ptr<GameDescriptionComponent> m_GameDescription;
    std::shared_ptr<zo::componentsold::Actor> m_MultiplayerDescriptionActor;
    zo::componentsold::component_ptr<MultiplayerEventsDescriptionComponent> m_MultiplayerDescription;
    std::shared_ptr<zo::componentsold::Actor> m_QuickRaceDescriptionActor;
    zo::componentsold::component_ptr<QuickRaceEventsDescriptionComponent> m_QuickRaceDescription;
    std::unique_ptr<CheatProgression> m_CheatProgression;
    std::unique_ptr<CheatAchievements> m_CheatAchievements;
    std::unique_ptr<CheatOptions> m_CheatOptions;
    std::unique_ptr<CheatSaveGame> m_CheatSaveGame;
};

} // namespace gamedata
} // namespace velmor
