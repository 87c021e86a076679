#pragma once
// The progression cheats, bound into the debug menu under "Cheats": switches that make cars
// invulnerable or power-ups recharge at once, which gameplay code reads directly, and
// actions that shortcut the player's progression (finish the tutorial, rate the selected or
// every event, reset the saved progress, raise every achievement a level). Each switch is
// known by its menu path below the root (the cheat "Invulnerability/Player" is
// InvulnerabilityPlayer).
//
// Main thread only. The record is a part of the process context (kCheatsSlot), which the
// program makes before the game module initialises the menu and the engine's end destroys;
// its fields keep their addresses until then (the menu points at them). The game the actions
// reach is a view the application attaches (kCheatGameSlot).

#include "velmor/event/Rating.h"
#include "zo/ProcessContext.h"
#include "zo/String.h"

namespace velmor {
namespace debug {

class ICheatGame;

class Cheats
{
public:
    // The current process context's record; null once the engine's end destroyed it.
    static Cheats* GetInstance();
    // Every switch off, the progression untouched.
    static void Reset();
    // Registers the items under root ("Cheats").
    static void OnInitialiseDebugMenu(const zo::String& root);

    // Where the actions find the game's progression, achievements, options and save game;
    // the application sets it at its initialisation and clears it (null) before it goes.
    static void SetGame(ICheatGame* game);

    // Clears the options' run-time tutorial flags and marks the tutorial complete; saved with
    // the next save.
    static void CompleteTutorial();
    // Gives the selected event the rating unless it has a better one, then updates the
    // progression and saves (also when nothing changed). Does nothing without a progression,
    // a selected tier or a selected event.
    static void CompleteSelectedEvent(event::Rating rating);
    // The same for every race description of both careers.
    static void CompleteAllEvents(event::Rating rating);
    static void ResetSaveData(bool resetProgress, bool resetOptions);
    static void IncrementAllAchievements();

    bool operator==(const Cheats&) const = default;

    bool InvulnerabilityPlayer = false;        // "Invulnerability/Player": the local player's car takes no damage
    bool InvulnerabilityOpponents = false;     // "Invulnerability/Opponents": no other car does
    bool EventLogicIgnoreEvasionTimer = false; // "Event logic/Ignore Evasion Timer": nothing reads it
    bool PowerUpsInstantRecharge = false;      // "Power Ups/Instant Recharge"
    bool ProgressionIgnoreLocked = false;      // "Progression/Ignore Locked": locked cars can be chosen and painted
};

inline constinit const zo::ProcessSlot<Cheats> kCheatsSlot{"progression cheats", "main thread"};
inline constinit const zo::ProcessViewSlot<ICheatGame> kCheatGameSlot{"cheats' game", "main thread"};

} // namespace debug
} // namespace velmor
