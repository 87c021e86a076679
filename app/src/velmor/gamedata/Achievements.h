#pragma once
// The achievements of both careers (24 each) and the only way to them. Progress is gathered
// while the player races, from the events that reach the local player's driver and from a
// per-step update, and stays in memory until the race ends; the race end's commit cycle pays
// the career points of every level reached, reports each raised achievement to usage
// tracking and stores the committed state in the save game. Quitting or restarting a race
// throws its progress away (Reset).
//
// Who calls what: the start-up makes it and calls Initialize; the event loader's last step
// calls StartEvent, which subscribes to the local player's driver; the race layer calls
// UpdateEvent each fixed step of the in-race state; the race end runs RunCommitCycle; the
// tutorial modes call Commit after posting the tutorial-completed event; quitting, skipping
// the tutorial and restarting call Reset; the save game's reset calls Erase then Initialize;
// the statistics screen reads levels, requirements, texts and the newly reached list.
//
// The operations that work on "the selected career" use the progression's selected career
// (2 the racer career, anything else the cop career) at the time of the call.
//
// Threads: made and initialised on the start-up thread; StartEvent runs on the event loader's
// thread while no race runs; everything else on the main thread. Save records are touched
// only under the save game's lock.

#include "velmor/car/CarForward.h"
#include "velmor/gamedata/AchievementID.h"
#include "velmor/gamedata/CareerType.h"
#include "velmor/gamedata/GamedataForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/Forward.h"
#include "zo/IEventListener.h"
#include "zo/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace velmor {
namespace gamedata {

class AchievementLogic;

class Achievements : public zo::IEventListener
{
public:
    // Save keys: the root's object, and in it one object per career.
    static const zo::String DATABASE_ACHIEVEMENTS; // "Achievements"
    // The usage-tracking event of a raised achievement, and the key type of its three texts.
    static constexpr int32_t kTrackingEvent = 70007;
    static constexpr int32_t kTrackingKeyType = 15;

    // Makes the 48 achievements (each id's cop one, then its racer one, in the order below),
    // each with its debug-menu action.
    Achievements(std::shared_ptr<ProgressionManager> progression, std::shared_ptr<Options> options);
    ~Achievements() override;

    Achievements(const Achievements&) = delete;
    Achievements& operator=(const Achievements&) = delete;

    // Loads every achievement's committed state from the save, making the records it lacks.
    void Initialize();
    // Removes "Achievements" from the save; the achievements keep what they hold in memory
    // until the next Initialize.
    void Erase();

    // The loaded race: subscribes to its local driver and lets the selected career's
    // achievements take what they measure.
    void StartEvent(const zo::componentsold::component_ptr<car::RaceView>& race,
                    const std::shared_ptr<car::RaycastDriver>& localDriver);
    void UpdateEvent(const zo::Timestep& step);
    // Passes the event to the selected career's achievements while the race is in its in-race
    // state, and the tutorial-completed event in any state. Never consumes it.
    bool OnEvent(const zo::Event& event) override;
    void UpdateProgression();
    // Commits the selected career's achievements, then updates the progression.
    void Commit();
    // Both careers back to the saved state; the newly reached list stays.
    void Reset();

    // Appends the achievement's id to the newly reached list and reports it to usage tracking,
    // once while the id is in the list; the kinds call it when a commit raises them.
    void AchievementReached(AchievementLogic& logic);

    // 0 for an id and career that name no achievement.
    int32_t GetAchievementLevel(AchievementID::AchievementID id, CareerType career) const;
    int32_t GetMaxAchievementLevel(AchievementID::AchievementID id, CareerType career) const;
    float GetAchievementRequirement(AchievementID::AchievementID id, int32_t level, CareerType career) const;
    // Bit 1 set when every cop achievement is at its top level, bit 2 the same for the racer.
    int32_t CheckAllAchievementsComplete() const;
    // Raises every achievement of both careers a level (developer cheat); nothing is stored
    // until a commit, and a Reset before it undoes it.
    void IncrementAllAchievementLevels();

    // Ids raised by commits, in the order reached, each once; the statistics screen reads the
    // list when it is built and empties it when it has shown them.
    const std::vector<int32_t>& GetNewlyReached() const { return m_NewlyReached; }
    void ClearNewlyReached() { m_NewlyReached.clear(); }

    // The achievement of that id and career; null when none.
    AchievementLogic* FindAchievement(AchievementID::AchievementID id, CareerType career) const;
    const std::vector<std::shared_ptr<AchievementLogic>>& GetAchievements() const { return m_Logics; }
    ProgressionManager& GetProgression() const { return *m_Progression; }
    const Options& GetOptions() const { return *m_Options; }

    // Takes ownership and appends.
    void AddAchievement(AchievementLogic* logic);

private:
    // The progression's selected career, read once per operation (it takes the save's lock).
    CareerType GetSelectedCareer() const;
    // The race of the last StartEvent while its actor lives and it is in its in-race state.
    bool IsRaceRunning() const;

    std::vector<std::shared_ptr<AchievementLogic>> m_Logics; // each id's cop, then racer
    std::vector<int32_t> m_NewlyReached;
    std::shared_ptr<ProgressionManager> m_Progression;
    std::shared_ptr<Options> m_Options;
    // The race being driven, and its local driver, from the last StartEvent.
    zo::componentsold::component_ptr<car::RaceView> m_Race;
    std::weak_ptr<car::Driver> m_Driver;
};

// The race end's settling: after the race's reward has been added to the selected career's
// points, repeats a step (twice over: progression update, achievements update, commit) until
// the step leaves the points as they were, so that achievement rewards can unlock ranks and
// reach the career-point achievement within the same race end. The caller saves afterwards.
void RunCommitCycle(ProgressionManager& progression, Achievements& achievements);

} // namespace gamedata
} // namespace velmor
