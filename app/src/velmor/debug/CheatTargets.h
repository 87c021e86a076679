#pragma once
// What the progression cheats need of the game: its progression, achievements, options and
// save game, and the event ids of its race descriptions. The game's data implements these and
// its application hands them to Cheats::SetGame.

#include "velmor/event/Rating.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"

#include <cstdint>

namespace velmor {
namespace debug {

class ICheatProgression
{
public:
    virtual ~ICheatProgression() = default;
    // 1 cop, 2 racer.
    virtual int32_t GetSelectedCareer() const = 0;
    // The tier selected in that career; empty when none.
    virtual zo::String GetSelectedTierID(int32_t career) const = 0;
    // Empty when none.
    virtual zo::String GetSelectedEventID() const = 0;
    virtual event::Rating GetEventRating(const zo::String& eventID) const = 0;
    virtual void SetEventRating(const zo::String& eventID, event::Rating rating) = 0;
    virtual void SetTutorialComplete(bool complete) = 0;
    // What the stored ratings and points unlock, recomputed.
    virtual void UpdateProgression() = 0;
};

class ICheatAchievements
{
public:
    virtual ~ICheatAchievements() = default;
    virtual void IncrementAllAchievementLevels() = 0;
};

class ICheatOptions
{
public:
    virtual ~ICheatOptions() = default;
    // The two run-time flags that are not saved: the tutorial mode and the career screen's
    // tutorial.
    virtual void SetTutorialMode(bool on) = 0;
    virtual void SetCareerTutorialMode(bool on) = 0;
};

class ICheatSaveGame
{
public:
    virtual ~ICheatSaveGame() = default;
    // Writes the save file (nothing while the save game does not write).
    virtual void Save() = 0;
    // Progression and achievements back to their start, the options to their defaults, as
    // asked; then the file is written.
    virtual void Reset(bool resetProgress, bool resetOptions) = 0;
};

class ICheatGame
{
public:
    virtual ~ICheatGame() = default;
    // Each null until the game's initialisation has made it.
    virtual ICheatProgression* GetProgression() = 0;
    virtual ICheatAchievements* GetAchievements() = 0;
    virtual ICheatOptions* GetOptions() = 0;
    virtual ICheatSaveGame* GetSaveGame() = 0;
    // The event id of every race description of both careers, in the description's order.
    virtual korvstl::vector<zo::String> GetRaceEventIDs() = 0;
};

} // namespace debug
} // namespace velmor
