/*
 * Carries out the progression cheats against whatever game is attached, and binds them and the
 * switches to menu items. Each action fetches the parts it needs through Get, which yields null
 * when there is no game or the part has not been made, and gives up before changing anything if
 * one is absent. The rating actions then follow one order: raise ratings, recompute the
 * progression, save. The switches live in the process context's record, so resetting them does not
 * touch the attached game.
 */
#include "velmor/debug/Cheats.h"

#include "general/DebugMenuItemNames.h"
#include "velmor/debug/CheatTargets.h"
#include "zo/debug/DebugMenu.h"
#include "zo/log/Log.h"

namespace velmor {
namespace debug {

namespace {

zo::log::LogBuffer s_CheatsLog(u"Cheats", &zo::log::warn, true, false);


// A cheat chosen before the game has made what it changes does nothing.
bool Missing(const char* cheat, const char* what, const void* needed)
{
    // Returns true when the caller must give up. Callers join several checks with ||, so only the
    // first absent part is logged.
    if (needed != nullptr)
        return false;
    // The log switch affects the message alone; the cheat is still refused when logging is off.
    if (s_CheatsLog.enabled)
        s_CheatsLog.stream << "Cheats: " << cheat << " needs the game's " << what << ", which is not there yet; nothing done\n";
    return true;
}

template <class T>
T* Get(T* (ICheatGame::*getter)())
{
    // The getter is a member pointer, so one null check on the game serves every part. A null
    // result therefore means either no game or a part not made yet.
    ICheatGame* game = zo::ProcessContext::View(kCheatGameSlot);
    return game ? (game->*getter)() : nullptr;
}

} // namespace

Cheats* Cheats::GetInstance()
{
    return zo::ProcessContext::GetCurrent().Get(kCheatsSlot);
}

void Cheats::Reset()
{
    // Copies a default record over the existing one, so the field pointers given to the menu stay
    // valid.
    if (Cheats* cheats = GetInstance())
        *cheats = Cheats();
}

void Cheats::SetGame(ICheatGame* game)
{
    zo::ProcessContext::SetView(kCheatGameSlot, game);
}

void Cheats::CompleteTutorial()
{
    ICheatOptions* options = Get(&ICheatGame::GetOptions);
    ICheatProgression* progression = Get(&ICheatGame::GetProgression);
    // Both parts are checked before the first change, so the tutorial is never left half
    // completed.
    if (Missing("CompleteTutorial", "options", options) || Missing("CompleteTutorial", "progression", progression))
        return;
    options->SetTutorialMode(false);
    options->SetCareerTutorialMode(false);
    progression->SetTutorialComplete(true);
}

void Cheats::CompleteSelectedEvent(event::Rating rating)
{
    ICheatProgression* progression = Get(&ICheatGame::GetProgression);
    // Having no progression, tier or event selected ends the action without a log line, unlike an
    // absent save game below.
    if (progression == nullptr)
        return;
    const zo::String tier = progression->GetSelectedTierID(progression->GetSelectedCareer());
    if (tier.empty())
        return;
    const zo::String eventID = progression->GetSelectedEventID();
    if (eventID.empty())
        return;
    ICheatSaveGame* saveGame = Get(&ICheatGame::GetSaveGame);
    // Checked before the rating is touched, so a rating is not changed without a save following
    // it.
    if (Missing("CompleteSelectedEvent", "save game", saveGame))
        return;
    // A lower rating is a better one: a better stored rating stays.
    if (progression->GetEventRating(eventID) > rating)
        progression->SetEventRating(eventID, rating);
    // Unlocks are computed from the stored ratings, so this has to come after the rating change
    // and before the save.
    progression->UpdateProgression();
    saveGame->Save();
}

void Cheats::CompleteAllEvents(event::Rating rating)
{
    ICheatProgression* progression = Get(&ICheatGame::GetProgression);
    ICheatSaveGame* saveGame = Get(&ICheatGame::GetSaveGame);
    if (Missing("CompleteAllEvents", "progression", progression) || Missing("CompleteAllEvents", "save game", saveGame))
        return;
    // The view needs no null check here: a non-null progression above can only have come from an
    // attached game. The list is returned by value and lives until the loop ends.
    for (const zo::String& eventID : zo::ProcessContext::View(kCheatGameSlot)->GetRaceEventIDs())
    {
        // With Silver asked for, a stored Bronze compares greater and is replaced, while a stored
        // Gold compares lower and stays.
        if (progression->GetEventRating(eventID) > rating)
            progression->SetEventRating(eventID, rating);
    }
    progression->UpdateProgression();
    saveGame->Save();
}

void Cheats::ResetSaveData(bool resetProgress, bool resetOptions)
{
    ICheatSaveGame* saveGame = Get(&ICheatGame::GetSaveGame);
    if (Missing("ResetSaveData", "save game", saveGame))
        return;
    // No Save call follows, because the save game's Reset writes the file itself.
    saveGame->Reset(resetProgress, resetOptions);
}

void Cheats::IncrementAllAchievements()
{
    ICheatAchievements* achievements = Get(&ICheatGame::GetAchievements);
    if (Missing("IncrementAllAchievements", "achievements", achievements))
        return;
    achievements->IncrementAllAchievementLevels();
}

void Cheats::OnInitialiseDebugMenu(const zo::String& root)
{
    using event::Rating;
    using zo::debug::DebugMenu;
    Cheats* c = GetInstance();
    if (c == nullptr)
        return;
    auto path = [&root](const char16_t* name) { return general::CombineDebugMenuItemNames(root, name); };
    DebugMenu::Add(path(u"reset"), &Cheats::Reset);
    DebugMenu::Add(path(u"Invulnerability/Player"), &c->InvulnerabilityPlayer);
    DebugMenu::Add(path(u"Invulnerability/Opponents"), &c->InvulnerabilityOpponents);
    DebugMenu::Add(path(u"Event logic/Ignore Evasion Timer"), &c->EventLogicIgnoreEvasionTimer);
    DebugMenu::Add(path(u"Power Ups/Instant Recharge"), &c->PowerUpsInstantRecharge);
    DebugMenu::Add(path(u"Progression/Ignore Locked"), &c->ProgressionIgnoreLocked);
    DebugMenu::Add(path(u"Progression/Complete Tutorial"), &Cheats::CompleteTutorial);
    DebugMenu::Add(path(u"Progression/Complete Events/1-Star Selected"), [] { CompleteSelectedEvent(Rating::Bronze); });
    DebugMenu::Add(path(u"Progression/Complete Events/2-Star Selected"), [] { CompleteSelectedEvent(Rating::Silver); });
    DebugMenu::Add(path(u"Progression/Complete Events/3-Star Selected"), [] { CompleteSelectedEvent(Rating::Gold); });
    DebugMenu::Add(path(u"Progression/Complete Events/1-Star All"), [] { CompleteAllEvents(Rating::Bronze); });
    DebugMenu::Add(path(u"Progression/Complete Events/2-Star All"), [] { CompleteAllEvents(Rating::Silver); });
    DebugMenu::Add(path(u"Progression/Complete Events/3-Star All"), [] { CompleteAllEvents(Rating::Gold); });
    // Clears the progress only; the player's options are kept.
    DebugMenu::Add(path(u"Progression/reset"), [] { ResetSaveData(true, false); });
    DebugMenu::Add(path(u"Achievements/Increment level for all"), &Cheats::IncrementAllAchievements);
}

} // namespace debug
} // namespace velmor
