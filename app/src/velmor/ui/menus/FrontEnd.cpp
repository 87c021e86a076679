/*
 * Gives the menu screens one static doorway to the loaded game and to the system browser. Attach
 * copies the game data's handles into a slot of the process context, the accessors read that slot
 * through State(), and Detach empties it again. MakeProcessParts has to create the slot before
 * anything reads it. After Detach the accessors return null, saves return false and the tier and
 * event lists come back empty.
 */
#include "velmor/ui/menus/FrontEnd.h"

#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/gamedata/Achievements.h"
#include "velmor/gamedata/CareerDescriptionComponent.h"
#include "velmor/gamedata/GameData.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "velmor/save/SaveGame.h"
#include "velmor/ui/Log.h"
#include "zo/log/Log.h"
#include "zo/ProcessContext.h"
#include "zo/VFS.h"

#include <plat/AppHost.h>
#include <plat/BrowserOpener.h>

namespace velmor {
namespace ui {

namespace {

// Main thread.
struct Attached
{
    std::shared_ptr<gamedata::ProgressionManager> progression;
    zo::componentsold::component_ptr<gamedata::GameDescriptionComponent> description;
    std::shared_ptr<save::SaveGame> saveGame;
    std::shared_ptr<gamedata::Options> options;
    std::shared_ptr<gamedata::Achievements> achievements;
    // Set by SetLaunchUrlFunction rather than by Attach, and the one field that outlives Detach.
    FrontEnd::LaunchUrlFunction launchUrl;
};

// Constant initialisation is enforced here, so start-up order between source files cannot matter
// to the slot.
constinit const zo::ProcessSlot<Attached> kFrontEndSlot{"front end's game", "main thread"};

// The slot's pointer is dereferenced without a test, so MakeProcessParts must already have run on
// the current context.
Attached& State()
{
    return *zo::ProcessContext::GetCurrent().Get(kFrontEndSlot);
}

} // namespace

void FrontEnd::Attach(const gamedata::GameData& data)
{
    // Attaching the same save game again skips the wait, because the pointer comparison finds
    // nothing replaced.
    Attached& state = State();
    // A save game replaced finishes its writes before the new one is used.
    if (state.saveGame && state.saveGame != data.GetSaveGameObject())
        state.saveGame->WaitForBackgroundSaves();
    state.progression = data.GetProgressionManager();
    state.description = data.GetGameDescription();
    state.saveGame = data.GetSaveGameObject();
    state.options = data.GetOptionsObject();
    state.achievements = data.GetAchievementsObject();
}

void FrontEnd::Detach()
{
    // Nothing of the game may be written after it has gone.
    if (State().saveGame)
        State().saveGame->WaitForBackgroundSaves();
    // Assigning a fresh Attached clears every field, so the launch function is moved out first and
    // put back afterwards; otherwise detaching would return LaunchUrl to the host's browser.
    LaunchUrlFunction launch = std::move(State().launchUrl);
    State() = Attached();
    State().launchUrl = std::move(launch);
}

gamedata::ProgressionManager* FrontEnd::Progression()
{
    // Progression is withheld while no description is attached, so a non-null result means
    // Description() is there too.
    return State().description ? State().progression.get() : nullptr;
}

gamedata::GameDescriptionComponent* FrontEnd::Description()
{
    return State().description.get();
}

gamedata::Options* FrontEnd::Options()
{
    return State().options.get();
}

gamedata::Achievements* FrontEnd::Achievements()
{
    return State().achievements.get();
}

bool FrontEnd::Save()
{
    return State().saveGame && State().saveGame->Save(save::SaveGame::s_FilepathBin);
}

bool FrontEnd::SaveInBackground()
{
    return State().saveGame && State().saveGame->SaveInBackground(save::SaveGame::s_FilepathBin);
}

void FrontEnd::SetLegalsAccepted(bool accepted)
{
    // Without options nothing is changed or saved; with options but no save game the value changes
    // in memory only.
    if (!State().options)
        return;
    State().options->AASAccepted.SetValue(accepted);
    Save();
}

bool FrontEnd::StartEvent(const RaceHandle& race)
{
    if (!race)
    {
        if (logWarning.enabled)
            logWarning.stream << "ui: no race description to start\n";
        return false;
    }
    return gamedata::TierDescriptionComponent::LoadEvent(race, true);
}

bool FrontEnd::LaunchUrl(const zo::String& address)
{
    if (address.empty())
    {
        if (logWarning.enabled)
            logWarning.stream << "ui: no page address for this language; nothing opened\n";
        return false;
    }
    const std::string utf8 = zo::StringToStdString(address);
    // An installed function has the final word: when it returns false, the platform host is not
    // tried.
    if (State().launchUrl)
        return State().launchUrl(utf8);
    plat::AppHost* host = plat::AppHost::running();
    if (!host)
    {
        if (logWarning.enabled)
            logWarning.stream << "ui: no platform host to open " << utf8 << "\n";
        return false;
    }
    return host->browserOpener().open(utf8);
}

void FrontEnd::SetLaunchUrlFunction(LaunchUrlFunction function)
{
    State().launchUrl = std::move(function);
}

std::vector<zo::String> FrontEnd::GetTierIDs(int32_t career)
{
    const gamedata::GameDescriptionComponent* description = Description();
    if (!description)
        return {};
    const auto handle = description->GetCareerDescription(gamedata::CareerType(career));
    // Tier IDs are the filenames listed in the career's description; a career without one gives an
    // empty list.
    return handle ? handle->Tiers.filenames : std::vector<zo::String>();
}

namespace {

// Whether the files an event's load opens first, its track scene and its environment variant,
// are in the game's data. An event without them cannot load, so the maps do not offer it; it
// joins its tier's map once its files are there.
bool HasWorldData(const event::description::RaceDescriptionComponent& race)
{
    zo::VFS* vfs = zo::VFS::GetVFS();
    if (!vfs)
        return false;
    // Both paths must be named, found and not directories, so a race with its track scene but an
    // empty environment path is left out.
    for (const zo::String* path : {&race.TrackFilename, &race.EnvironmentVariantFilename})
    {
        zo::IFileSystem::FileInfo info{};
        if (path->empty() || !vfs->GetFileInfo(*path, info) || info.isDirectory)
            return false;
    }
    return true;
}

} // namespace

// The events a tier's map offers: those whose world is in the data.
std::vector<zo::String> FrontEnd::GetEventIDs(int32_t career, const zo::String& tierID)
{
    const gamedata::GameDescriptionComponent* description = Description();
    if (!description)
        return {};
    const auto handle = description->GetCareerDescription(gamedata::CareerType(career));
    if (!handle)
        return {};
    const auto& tier = handle->GetTierDescription(tierID);
    if (!tier)
        return {};
    std::vector<zo::String> ids;
    // The listed order is kept and unusable entries are dropped: from A, B, C with B's files
    // absent the result is A, C, so an index into the result is not an index into the tier.
    for (const zo::String& id : tier->Events.filenames)
    {
        const auto& race = tier->GetRaceDescription(id);
        if (race && HasWorldData(*race))
            ids.push_back(id);
    }
    return ids;
}

void FrontEnd::MakeProcessParts(zo::ProcessContext& context)
{
    context.Make(kFrontEndSlot);
}

} // namespace ui
} // namespace velmor
