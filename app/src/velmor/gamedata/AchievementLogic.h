#pragma once
// One achievement of one career: the base of the achievement kinds. A kind measures something
// during a race (from the events that reach the local player's driver or from the per-step
// update), keeps it in memory, and at the race end's commit pays the levels reached, reports
// them and stores its committed state in its own record of the save game
// ("Achievements"/"Cop" or "Racer"/<key>). Reset throws away what the race measured.
//
// Levels count from 0 (nothing reached) to GetMaxLevel().
//
// Threads: StartEvent runs on the event loader's thread before the race runs; everything else
// on the main thread. Save records are touched only under the save game's lock.

#include "velmor/car/CarForward.h"
#include "velmor/gamedata/AchievementID.h"
#include "velmor/gamedata/CareerType.h"
#include "velmor/gamedata/GamedataForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/Forward.h"
#include "zo/serialization/Handles.h"
#include "zo/String.h"

#include <cstdint>
#include <memory>

namespace velmor {
namespace save {
class SaveGame;
}
namespace gamedata {

class AchievementLogic
{
public:
    // The developer actions that raise one achievement a level sit below this, under "Cop/" or
    // "Racer/" and the key.
    static constexpr const char16_t* kDebugMenuRoot = u"Cheats/Achievements";

    // key: a static text, the record's name and the last part of the debug-menu path.
    // Registers the debug-menu action that calls GrantLevel.
    AchievementLogic(Achievements* owner, CareerType career, AchievementID::AchievementID id, const char16_t* key);
    // Removes the debug-menu action.
    virtual ~AchievementLogic();

    AchievementLogic(const AchievementLogic&) = delete;
    AchievementLogic& operator=(const AchievementLogic&) = delete;

    // A race is about to start: take what is measured from the loaded race and the local
    // player's driver (either may be empty).
    virtual void StartEvent(const zo::componentsold::component_ptr<car::RaceView>& race,
                            const std::shared_ptr<car::RaycastDriver>& localDriver);
    // Pays and stores what the race reached.
    virtual void Commit() = 0;
    // Back to the committed state, from the saved record.
    virtual void Reset() = 0;
    // Finds the saved record below the achievements record, making what is missing; the kinds
    // then load from it.
    virtual void Initialize(zo::serialization::Object achievementsRecord);
    // Each fixed step of the race while it is in its in-race state.
    virtual void UpdateEvent(const zo::Timestep& step);
    // In the race end's commit cycle, before Commit.
    virtual void UpdateProgression();
    // Never consumes the event.
    virtual bool OnEvent(const zo::Event& event);
    virtual int32_t GetLevel() const;
    virtual int32_t GetMaxLevel() const;
    // What level n needs, as a whole number; 0 outside 1 to GetMaxLevel().
    virtual int32_t GetRequirements(int32_t level) const;
    // Sets the measured amount (or the level) directly.
    virtual void SetSuccessCount(float count);
    // Raises the measured amount to what the next level needs (the developer cheat); takes
    // effect at the next commit.
    virtual void GrantLevel();

    CareerType GetCareer() const { return m_Career; }
    const char16_t* GetKey() const { return m_Key; }
    AchievementID::AchievementID GetID() const { return m_ID; }
    // "Cheats/Achievements/Cop/NITROUS".
    zo::String GetDebugMenuPath() const;
    // "Cop" or "Racer": the career's object in the saved achievements, and a part of paths.
    static const char16_t* GetCareerKey(CareerType career);

protected:
    Achievements& GetOwner() const { return *m_Owner; }
    // Adds rewards[L - 1] to the career's points for each level L above from up to to, then
    // reports the achievement reached once; nothing when to is not above from.
    void PayLevels(const int32_t* rewards, int32_t from, int32_t to);
    // The kinds' saved fields. A missing record or field, or one that does not read as a
    // number, loads as 0. The save is not trusted: a level outside 0 to maximum, a negative
    // (or not-a-number) count or value is corrected, with a warning, since a level below 0
    // would pay rewards from before the start of the table and one above the maximum names a
    // level that does not exist.
    int32_t LoadLevel(const zo::String& field, int32_t maximum) const;
    // Read through a float and truncated, as counts always were (exact up to 16,777,216).
    int32_t LoadCount(const zo::String& field) const;
    template <class T> // int32_t, float or double
    T LoadValue(const zo::String& field) const;
    // Stores a field in the saved record, making the record when it is missing.
    template <class T> // int32_t, float or double
    void WriteSaved(const zo::String& field, const T& value);
    // A count or level given as a float, truncated toward zero into 0 to the int range.
    static int32_t TruncateCount(float count);
    // The highest level whose requirement the amount meets; 0 below the first. requirements:
    // level 1 first, ascending.
    template <class Requirements, class T>
    static int32_t LevelReached(const Requirements& requirements, T amount)
    {
        int32_t level = 0;
        for (size_t n = 0; n < requirements.size(); ++n)
        {
            if (requirements[n] <= amount)
                level = int32_t(n + 1);
        }
        return level;
    }

private:
    save::SaveGame& GetSaveGame() const;
    // A field of the saved record, under the save game's lock; the fallback when the record or
    // the field is missing or does not read as T.
    template <class T>
    T ReadSaved(const zo::String& field, const T& fallback) const;
    void ReportCorrectedValue(const zo::String& field, double read, double used) const;

    CareerType m_Career;
    const char16_t* m_Key;
    AchievementID::AchievementID m_ID;
    Achievements* m_Owner;
    // Under the save game's lock; good while the save database it lies in is the save's.
    zo::serialization::Object m_SavedRecord;
};

} // namespace gamedata
} // namespace velmor
