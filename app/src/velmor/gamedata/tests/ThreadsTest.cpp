// A loader thread and the main thread on the save database at once: the loader reads the
// selected cars and their paint (which makes and refreshes car records), the career points,
// the tutorial mark and event ratings (which make event records), and records the career it
// loads; meanwhile the main thread changes paint and options, saves and resets. Run it under
// the thread sanitizer too.

#include "GameDataFixture.h"

#include "zo/serialization/Database.h"

#include <atomic>
#include <map>
#include <thread>

namespace velmortest {
namespace {

using namespace velmor::gamedata;
using velmor::save::SaveGame;

TEST_F(GameDataTest, LoaderAndMainThreadsShareTheSaveDatabase)
{
    Start();
    ProgressionManager& p = Progression();
    const korvstl::vector<zo::String> events = data->GetRaceEventIDs();
    const std::vector<zo::String> cars{u"cop_car_01", u"cop_car_02", u"racer_car_01", u"racer_car_02"};
    constexpr int kRounds = 150;

    std::atomic<int> loaderRounds{0};
    std::thread loader([&] {
        for (int round = 0; round < kRounds; ++round)
        {
            for (CareerType career : {kCareerCop, kCareerRacer})
                p.GetCarColor(p.GetSelectedCar(career));
            for (const zo::String& car : cars)
                p.GetCarColor(car);
            for (const zo::String& event : events)
                p.GetEventRating(event);
            p.GetCareerPoints(kCareerRacer);
            p.IsTutorialComplete();
            p.SetLastCareerRaced(round % 2 ? kCareerCop : kCareerRacer);
            Options().AutoAccelerate.GetValue();
            loaderRounds = round + 1;
        }
    });
    for (int round = 0; round < kRounds; ++round)
    {
        p.SetCarColor(cars[size_t(round) % cars.size()], zo::Color(0xFF000000u | uint32_t(round)));
        p.SetEventRating(events[size_t(round) % events.size()], velmor::event::Rating::Bronze);
        Options().MasterVolume.SetValue(float(round % 10) / 10.0f);
        EXPECT_TRUE(SaveFile());
        if (round % 40 == 39)
            SaveGame().Reset(true, false);
    }
    loader.join();
    EXPECT_EQ(loaderRounds, kRounds);

    // However the two interleaved, each car and each event has one record.
    Restart();
    for (const zo::String& car : cars)
        Progression().GetCarColor(car);
    SaveGame::Access save(SaveGame());
    std::map<zo::String, int> records;
    for (const char16_t* list : {u"Cars", u"Events"})
    {
        const zo::serialization::Array array = save.GetRoot().Get<zo::serialization::Array>(list);
        for (int i = 0; i < array.Size(); ++i)
        {
            const zo::serialization::Object record = array.Get<zo::serialization::Object>(i);
            ++records[record.Get<zo::String>(list == std::u16string_view(u"Cars") ? u"CarID" : u"EventID")];
        }
    }
    for (const auto& [id, count] : records)
        EXPECT_EQ(count, 1) << zo::StringToStdString(id);
    // The loader's changes of career reached usage tracking (a reset forgets the last one).
    EXPECT_GT(tracking.records().size(), size_t(kRounds / 2));
}

} // namespace
} // namespace velmortest
