/*
 * Builds the save game, options, progression and achievements in dependency order and keeps them
 * together for the rest of the game. PreInit must run before Init, because Init uses the save game
 * and options without testing them. Init loads three root descriptions and stops early if the game
 * description is empty, which leaves the progression and achievements unmade. Small adapter
 * classes forward the cheat interfaces to the real objects, so cheat code needs only the
 * interfaces. GameData hands itself to debug::Cheats and a reset callback to the save game, and
 * the destructor takes both back.
 */
#include "velmor/gamedata/GameData.h"

#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/debug/Cheats.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/gamedata/Achievements.h"
#include "velmor/gamedata/CareerDescriptionComponent.h"
#include "velmor/gamedata/DescriptionLoading.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/MultiplayerEventsDescriptionComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/QuickRaceEventsDescriptionComponent.h"
#include "velmor/gamedata/RankDescriptionComponent.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "velmor/save/SaveGame.h"
#include "velmor/sound/SoundComponentTypes.h"
#include "velmor/tips/PopUpTipManager.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"

namespace velmor {
namespace gamedata {

using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

void RegisterGameDataComponentTypes()
{
    ComponentType::RegisterComponentType(GameDescriptionComponent::Type());
    ComponentType::RegisterComponentType(CareerDescriptionComponent::Type());
    ComponentType::RegisterComponentType(TierDescriptionComponent::Type());
    ComponentType::RegisterComponentType(RankDescriptionComponent::Type());
    ComponentType::RegisterComponentType(MultiplayerEventsDescriptionComponent::Type());
    ComponentType::RegisterComponentType(QuickRaceEventsDescriptionComponent::Type());
    ComponentType::RegisterComponentType(car::CarDescriptionComponent::Type());
    event::description::RegisterRaceDescriptionComponentTypes();
}

namespace {

// Loads one of the application's fixed description files.
template <class T>
std::shared_ptr<zo::componentsold::Actor> LoadRootDescription(const char16_t* path, zo::m3g::ObjectCache& cache,
                                                              component_ptr<T>& description)
{
    // The loader fills a handle to the base Component, so the result goes through this local and
    // is then converted to the type the caller asked for.
    component_ptr<zo::componentsold::Component> component;
    std::shared_ptr<zo::componentsold::Actor> actor = LoadDescriptionPrefab(path, T::Type(), cache, component);
    description = component_ptr<T>(component);
    return actor;
}

} // namespace

// ---- The cheats' views --------------------------------------------------------------------

class GameData::CheatProgression : public debug::ICheatProgression
{
public:
    // The adapters keep plain references and own nothing, so their targets must outlive them.
    // GameData declares the adapters after the shared parts, and members are destroyed in reverse
    // order, so the adapters go first.
    explicit CheatProgression(ProgressionManager& progression) : m_Progression(progression) {}

    int32_t GetSelectedCareer() const override { return m_Progression.GetSelectedCareer(); }
    zo::String GetSelectedTierID(int32_t career) const override
    {
        // The cheat interface passes careers as plain integers. The cast does not check the range,
        // so the number reaches the progression as it was given.
        return m_Progression.GetSelectedTierID(CareerType(career));
    }
    zo::String GetSelectedEventID() const override { return m_Progression.GetSelectedEventID(); }
    event::Rating GetEventRating(const zo::String& eventID) const override
    {
        return m_Progression.GetEventRating(eventID);
    }
    void SetEventRating(const zo::String& eventID, event::Rating rating) override
    {
        m_Progression.SetEventRating(eventID, rating);
    }
    void SetTutorialComplete(bool complete) override { m_Progression.SetTutorialComplete(complete); }
    void UpdateProgression() override { m_Progression.UpdateProgression(); }

private:
    ProgressionManager& m_Progression;
};

class GameData::CheatAchievements : public debug::ICheatAchievements
{
public:
    explicit CheatAchievements(Achievements& achievements) : m_Achievements(achievements) {}

    void IncrementAllAchievementLevels() override { m_Achievements.IncrementAllAchievementLevels(); }

private:
    Achievements& m_Achievements;
};

class GameData::CheatOptions : public debug::ICheatOptions
{
public:
    explicit CheatOptions(Options& options) : m_Options(options) {}

    // These two setters write the same flags that Init sets at its end, so a cheat overrides the
    // choice made at start-up.
    void SetTutorialMode(bool on) override { m_Options.TutorialActive = on; }
    void SetCareerTutorialMode(bool on) override { m_Options.CareerChoicePending = on; }

private:
    Options& m_Options;
};

class GameData::CheatSaveGame : public debug::ICheatSaveGame
{
public:
    explicit CheatSaveGame(save::SaveGame& saveGame) : m_SaveGame(saveGame) {}

    // The path is fixed here, so a cheat can trigger a save but cannot choose the file.
    void Save() override { m_SaveGame.Save(save::SaveGame::s_FilepathBin); }
    void Reset(bool resetProgress, bool resetOptions) override { m_SaveGame.Reset(resetProgress, resetOptions); }

private:
    save::SaveGame& m_SaveGame;
};

// ---- GameData -----------------------------------------------------------------------------

GameData::GameData() = default;

// Defined in this file because the unique_ptr members need the complete cheat classes to delete
// them, and the header only declares those classes.
GameData::~GameData()
{
    // Init registered a plain pointer to this object, which has to be withdrawn before the members
    // are destroyed.
    debug::Cheats::SetGame(nullptr);
    // The save game is shared and can outlive this object, while its reset callback holds a raw
    // Achievements pointer. Clearing the callback stops a later reset from using that pointer. The
    // test covers an object whose PreInit never ran.
    if (m_SaveGame)
        m_SaveGame->SetAchievementsReset(nullptr);
}

void GameData::PreInit()
{
    m_SaveGame = std::make_shared<save::SaveGame>();
    m_Options = std::make_shared<Options>(m_SaveGame);
    // The options take the save game in their constructor, so the link back can only be set once
    // both exist.
    m_SaveGame->SetOptions(m_Options);
    m_CheatSaveGame = std::make_unique<CheatSaveGame>(*m_SaveGame);
    m_CheatOptions = std::make_unique<CheatOptions>(*m_Options);
}

bool GameData::Init(zo::m3g::ObjectCache& cache, bool lowMemory)
{
    // The game's own types, before the descriptions and any scene load: the descriptions and
    // the sounds that tracks place.
    RegisterGameDataComponentTypes();
    sound::RegisterSoundComponentTypes();
    m_GameDescriptionActor = LoadRootDescription(kGamePrefabPath, cache, m_GameDescription);
    m_MultiplayerDescriptionActor = LoadRootDescription(kMultiplayerPrefabPath, cache, m_MultiplayerDescription);
    m_QuickRaceDescriptionActor = LoadRootDescription(kQuickRacePrefabPath, cache, m_QuickRaceDescription);

    m_Options->AddToDebugMenu(Options::kDebugMenuPath);
    // Registered before the description check, so after a failed Init the cheats can still reach
    // the options and the save game, while the progression and achievements views stay null.
    debug::Cheats::SetGame(this);
    if (!m_GameDescription)
        return false;

    // The saved progress is loaded before InitProgression runs, and the save game and the tips
    // receive the progression only after both steps.
    m_Progression = std::make_shared<ProgressionManager>(m_SaveGame, m_GameDescription);
    m_Progression->LoadProgression();
    m_Progression->InitProgression();
    m_SaveGame->SetProgression(m_Progression);
    m_CheatProgression = std::make_unique<CheatProgression>(*m_Progression);
    if (tips::PopUpTipManager* tips = tips::PopUpTipManager::GetInstance())
        tips->SetProgression(m_Progression);

    // The achievements need the progression at construction, and the progression learns of them
    // through the setter afterwards.
    m_Achievements = std::make_shared<Achievements>(m_Progression, m_Options);
    m_Achievements->Initialize();
    m_Progression->SetAchievements(m_Achievements);
    // Resetting erases the achievements and then initialises them again, so the same object stays
    // in use and pointers to it remain valid. The lambda captures a raw pointer and therefore does
    // not keep the achievements alive.
    m_SaveGame->SetAchievementsReset([achievements = m_Achievements.get()] {
        achievements->Erase();
        achievements->Initialize();
    });
    m_CheatAchievements = std::make_unique<CheatAchievements>(*m_Achievements);

    // A player who has not finished the tutorial plays it first, then chooses a career.
    const bool tutorial = !lowMemory && !m_Progression->IsTutorialComplete();
    // Both flags are overwritten with the same value. With an unfinished tutorial they become true
    // when lowMemory is false and false when it is true; with a finished tutorial they are false
    // either way.
    m_Options->TutorialActive = tutorial;
    m_Options->CareerChoicePending = tutorial;
    return true;
}

// Returns the cheat adapter, not the ProgressionManager, which GetProgressionManager gives. This
// object keeps ownership of the adapter here and in the three getters below.
debug::ICheatProgression* GameData::GetProgression()
{
    return m_CheatProgression.get();
}

debug::ICheatAchievements* GameData::GetAchievements()
{
    return m_CheatAchievements.get();
}

debug::ICheatOptions* GameData::GetOptions()
{
    return m_CheatOptions.get();
}

debug::ICheatSaveGame* GameData::GetSaveGame()
{
    return m_CheatSaveGame.get();
}

// Copies the IDs out, so the result stays valid when the description later refills its race list.
// The order is that of GetRaceDescriptions, and repeated IDs are kept.
korvstl::vector<zo::String> GameData::GetRaceEventIDs()
{
    korvstl::vector<zo::String> ids;
    if (!m_GameDescription)
        return ids;
    for (const GameDescriptionComponent::RaceHandle& race : m_GameDescription->GetRaceDescriptions(kCareerBoth))
        ids.push_back(race->EventID);
    return ids;
}

} // namespace gamedata
} // namespace velmor
