#pragma once
// Test fixture: the game data started on the sample data with the English strings loaded,
// and races of a fake race (RaceFakes.h) loaded into the achievements, driven and ended the
// way the race layer and the race end do.

#include "GameDataFixture.h"
#include "RaceFakes.h"

#include "velmor/gamedata/AchievementLogic.h"
#include "velmor/gamedata/Achievements.h"
#include "zo/Event.h"
#include "zo/TextManager.h"
#include "zo/serialization/Database.h"

#include <memory>

namespace velmortest {

class AchievementsTest : public GameDataTest
{
protected:
    using ID = velmor::gamedata::AchievementID::AchievementID;

    void SetUp() override
    {
        GameDataTest::SetUp();
        zo::TextManager::GetInstance()->LoadStringTable(u"/published/stringdata/ENG_US/vlm_quor_vane_iphone.bin");
        Start();
        tracking.clear();
    }

    velmor::gamedata::Achievements& Achievements() { return *data->GetAchievementsObject(); }

    // A race of the career, loaded (the loader's last step) and in its in-race state.
    std::unique_ptr<FakeRace> Race(velmor::gamedata::CareerType career)
    {
        Progression().SetSelectedCareer(career);
        auto race = std::make_unique<FakeRace>();
        Achievements().StartEvent(race->task.GetRaceComponent(), race->task.GetLocalDriver());
        race->Enter(race->inRace);
        return race;
    }

    static void Post(FakeRace& race, const zo::Event& event, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            race.driver->PostEvent(event);
    }

    // Fixed steps of the in-race state.
    void Steps(int count, int milliseconds)
    {
        for (int i = 0; i < count; ++i)
            Achievements().UpdateEvent(zo::Timestep{milliseconds});
    }

    void EndRace() { velmor::gamedata::RunCommitCycle(Progression(), Achievements()); }

    int32_t Level(ID id, velmor::gamedata::CareerType career) { return Achievements().GetAchievementLevel(id, career); }
    uint32_t Points(velmor::gamedata::CareerType career) { return Progression().GetCareerPoints(career); }

    // A field of an achievement's saved record; fallback when it has none.
    template <class T>
    T Saved(velmor::gamedata::CareerType career, const char16_t* key, const char16_t* field, T fallback = T(-1))
    {
        velmor::save::SaveGame::Access save(SaveGame());
        return save.GetRoot()
            .Get<zo::serialization::Object>(u"Achievements")
            .Get<zo::serialization::Object>(velmor::gamedata::AchievementLogic::GetCareerKey(career))
            .Get<zo::serialization::Object>(key)
            .Get<T>(field, fallback);
    }
};

} // namespace velmortest
