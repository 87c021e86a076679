// The crackdown on the sample circuit: racers appear one at a time 60 to 80 m ahead of the cop
// at 20 m/s or more, 2 s after the intro or a takedown; the spawn point steps 10 m on past
// blocked points, at most ten times; takedowns give the medals; a seeded run repeats its spawn
// places and medal; the race ends once even when a takedown falls on the step the clock runs
// out; an event without its opponents or description is refused.

#include "velmor/event/tests/CrackdownTestSupport.h"
#include "velmor/event/tests/RaceLayerRig.h"

#include "velmor/debug/Tweaks.h"
#include "velmor/event/CrackdownComponent.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/OpponentsComponent.h"
#include "velmor/event/RaceEvents.h"
#include "velmor/event/TimerComponent.h"
#include "velmor/event/description/CrackdownDescriptionComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/state/ResultStateComponent.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/track/TrackFixedPositionComponent.h"
#include "zo/IEventListener.h"
#include "zo/Timer.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/componentsold/SceneLookup.h"

#include <KorvStdC/Random.h>
#include <memory>

namespace velmor::event::test {
namespace {

// An event of the cop career, so that its rating is recorded.
// Counts the events of one id that reach a driver.
struct TakedownCounter : zo::IEventListener
{
    int id = 0;
    int count = 0;
    // Adds 1 for a matching id and 0 otherwise. The answer is false either way, so counting does
    // not change what the sender gets back.
    bool OnEvent(const zo::Event& event) override
    {
        count += event.GetId() == id;
        return false;
    }
};

// Fixture for a crackdown driven by hand: Build makes and initialises the mode, StartRace sets it
// going, and RunUntil or Play steps it. A test with several cases calls TearDown and SetUp between
// them, so that cars, tweaks and the seed of one case do not reach the next.
class Crackdown : public RaceLayerRig
{
protected:
    void SetUp() override
    {
        RaceLayerRig::SetUp();
        if (IsSkipped())
            return;
        // The seed override is static, so it outlives the fixture unless TearDown clears it. A
        // test that wants another seed sets it after SetUp and before Build.
        Korv::StdC::RandomLinearCongruential::SetClockSeedOverride(1234u);
        // The event made in Build names its start line "start"; the actor of that name has to be
        // in the scene before the mode is initialised.
        AddStartLine(*scene);
        Progression().SetSelectedCareer(gamedata::kCareerCop);
    }

    void TearDown() override
    {
        // Seed and tweaks are shared by the whole process; left as they are, they would carry over
        // into later tests.
        Korv::StdC::RandomLinearCongruential::ClearClockSeedOverride();
        debug::Tweaks::Reset();
        race.reset();
        RaceLayerRig::TearDown();
    }

    // The event actor: description, start line, crackdown description and racers opponents;
    // its rules child holds the mode. Not started.
    void Build(int racers, float totalTime = 60.0f, bool withDescription = true)
    {
        // The order matters: the task needs the scene and the race description before Initialize
        // is given it, and the local driver has to be loaded before the counter can listen to it.
        eventActor = BuildCrackdownEvent(*scene, coast.cache, racers, totalTime, withDescription);
        race = Get<CircuitCrackdown>(eventActor->FindChild(u"rules"));
        task.SetScene(scene);
        task.SetRaceDescription(Get<description::RaceDescriptionComponent>(eventActor));
        race->Initialize(task);
        // A refused race gets no layer and no listener, so after a refusal a test can ask the mode
        // about its state but not count wins.
        if (race->IsRefused())
            return;
        MakeLayer(component_ptr<RaceComponent>(race));
        wins.id = WinCrackdownEvent::kId;
        // Build may run several times in one test, so the count starts again for each race.
        wins.count = 0;
        race->GetLocalDriver()->AddEventListener(&wins);
    }

    // Physics steps (with a frame each) of 20 ms until pred holds; false after limit seconds.
    template <class Pred>
    bool RunUntil(Pred pred, float limit = 30.0f)
    {
        // The condition is tested before a step is made, so one that already holds costs no time.
        // A limit of 1 s gives at most 50 steps, and the test after the loop covers the last of
        // them.
        for (int ms = 0; ms < int(limit * 1000.0f); ms += 20)
        {
            if (pred())
                return true;
            race->FixedUpdate(zo::Timestep{20});
            race->FrameUpdate(zo::Timestep{20});
        }
        return pred();
    }

    bool InRace() const { return race->IsInRaceState(); }
    bool Spawning() const { return race->GetCurrentState().get() == race->GetSpawnOpponentState().get(); }

    // Metres along the main path. Callers subtract two of these to get a lead, with no wrap at the
    // start of the path.
    float MainDistance(const car::RaycastDriver& car) const
    {
        return car.GetTrackPositionComponent()->GetMainPathDistance();
    }

    // From the start: the intro, then takedowns racers taken down each as soon as it is on the
    // road, then the clock left to run out. The spawn places (metres ahead of the cop) in order.
    std::vector<float> Play(int takedowns)
    {
        std::vector<float> ahead;
        race->StartRace();
        EXPECT_TRUE(RunUntil([&] { return InRace(); }));
        for (int i = 0; i < takedowns; ++i)
        {
            // The racer is measured on the step its spawn state is first seen, before either car
            // has driven on, so the lead is the spawn place itself.
            EXPECT_TRUE(RunUntil([&] { return Spawning(); }));
            // No opponent here means that the spawn did not come; the list then stays shorter than
            // takedowns, which a caller can check.
            if (!race->GetOpponent())
                break;
            ahead.push_back(MainDistance(*race->GetOpponent()) - MainDistance(*race->GetCop()));
            EXPECT_TRUE(RunUntil([&] { return InRace(); }));
            // Emptying the health stands in for a crash. It waits for the in-race state, so the
            // takedown falls in normal play and not in the spawn cinematic.
            race->GetCurrentOpponentHealth()->SetHealth(0.0f);
            EXPECT_TRUE(RunUntil([&] { return !race->GetOpponent(); }));
        }
        // The default limit of 30 s would be too short for a 60 s clock, hence 120 s.
        EXPECT_TRUE(RunUntil([&] { return race->IsRaceEnded(); }, 120.0f));
        return ahead;
    }

    std::shared_ptr<Actor> eventActor;
    component_ptr<CircuitCrackdown> race;
    // Registered by address in Build, so it has to stay in place as long as the driver may send it
    // events.
    TakedownCounter wins;
};

TEST_F(Crackdown, RacersAppearOneAtATimeAheadAtSpeedTwoSecondsAfterIntroAndTakedown)
{
    Build(4);
    ASSERT_FALSE(race->IsRefused());
    race->StartRace();
    ASSERT_TRUE(RunUntil([&] { return InRace(); }));
    for (const auto& opponent : race->GetOpponents())
        EXPECT_FALSE(opponent.driver->IsEnabled()) << "no racer on the road before its spawn";

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        // In the second round this is read right after the takedown, so the same 2 s wait is
        // measured from there.
        const float before = race->GetRacePlayingTime();
        ASSERT_TRUE(RunUntil([&] { return Spawning(); }));
        // RunUntil looks once per 20 ms step, so the wait can read up to one step long; 0.021
        // leaves a little for rounding.
        EXPECT_NEAR(race->GetRacePlayingTime() - before, 2.0f, 0.021f) << "2 s in race before the spawn";
        const auto& racer = race->GetOpponent();
        ASSERT_TRUE(racer);
        EXPECT_EQ(racer, race->GetOpponents()[round].driver) << "in record order";
        int enabled = 0;
        // A racer already taken down may still be enabled, so defeated ones are left out of the
        // count.
        for (const auto& opponent : race->GetOpponents())
            enabled += opponent.driver->IsEnabled() && !opponent.defeated;
        EXPECT_EQ(enabled, 1) << "one racer at a time";
        const float ahead = MainDistance(*racer) - MainDistance(*race->GetCop());
        EXPECT_GE(ahead, 59.9f);
        EXPECT_LE(ahead, 80.1f);
        EXPECT_NEAR(length(racer->GetRigidBodyComponent()->GetLinearVelocity()), 20.0f, 0.5f)
            << "a cop at rest: the racer starts at 20 m/s";
        EXPECT_EQ(race->GetCop()->GetCurrentController(), race->GetCop()->m_AIController) << "cop on autopilot";
        ASSERT_TRUE(RunUntil([&] { return InRace(); }, 1.0f)) << "the spawn cinematic is short";
        EXPECT_EQ(race->GetCop()->GetCurrentController(), race->GetCop()->m_DefaultController);

        race->GetCurrentOpponentHealth()->SetHealth(0.0f);
        ASSERT_TRUE(RunUntil([&] { return !race->GetOpponent(); }));
        EXPECT_EQ(race->GetNumTakedowns(), round + 1);
        EXPECT_TRUE(InRace());
    }
}

TEST_F(Crackdown, SpawnPointStepsOnPastBlockedPointsAtMostTenTimes)
{
    struct Case
    {
        const char* name;
        std::vector<float> blockers; // metres ahead of the cop
        bool reverse;
        float expected; // metres ahead of the cop along its way
    };
    std::vector<float> everyFifteen;
    // Blockers at 55, 70, 85 and so on to 205 m. The points tried are 60, 70, up to 160 m, and
    // each has a blocker within 5 m: 60 has 55, 80 has 85, 160 has one right on it.
    for (float d = 55.0f; d < 220.0f; d += 15.0f)
        everyFifteen.push_back(d);
    // With a car at 65 m, the points at 60 and 70 m are both 5 m from it and blocked; 80 m is 15 m
    // away and clear. With all points blocked, ten steps of 10 m from 60 end at 160 m, which is
    // taken although it is blocked.
    const Case cases[] = {
        {"clear", {}, false, 60.0f},
        {"a car 5 m from the point", {65.0f}, false, 80.0f},
        {"every point blocked", everyFifteen, false, 160.0f},
        {"against the path", {}, true, 60.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Equal limits leave the random draw one value, 60 m, so the expected places are exact.
        // TearDown resets the tweaks, so they are set again for each case.
        debug::Tweaks::GetInstance()->CrackdownSpawnDistanceMinimum = 60.0f;
        debug::Tweaks::GetInstance()->CrackdownSpawnDistanceMaximum = 60.0f;
        Build(1);
        race->StartRace();
        const auto& cop = race->GetCop();
        // The cop starts near 30 m, where 60 m against the path would lie before its start. From
        // about 230 m that point is at 170 m.
        const float at = MainDistance(*cop) + 200.0f;
        // The track position is moved first because the tangent and the point for placing the car
        // are read from it; once the car stands there, the track position is taken again from the
        // car.
        cop->GetTrackPositionComponent()->UpdateFromSplineCoordinate({at, 0.0f});
        cop->SetCarToFaceDown((c.reverse ? -1.0f : 1.0f) * cop->GetTrackPositionComponent()->GetSplinePoint().tangent);
        cop->SetCarPosition(cop->GetTrackPositionComponent()->GetSplinePoint().position + Vector3(0.0f, 0.7f, 0.0f));
        cop->GetTrackPositionComponent()->UpdateFromTransformComponent();
        const float sign = c.reverse ? -1.0f : 1.0f;
        // No step runs before the spawn distance is asked for, so each blocker's track position is
        // brought up to date by hand.
        for (const float d : c.blockers)
            AddRacer(*scene, coast.cache, MainDistance(*cop) + sign * d)->GetTrackPositionComponent()
                ->UpdateFromTransformComponent();
        // The sign turns main-path metres into metres along the cop's way: driven backwards, 170 -
        // 230 = -60 becomes 60.
        EXPECT_NEAR(sign * (race->CalculateRandomSpawnDistance() - MainDistance(*cop)), c.expected, 0.5f);
        TearDown();
        SetUp();
    }
}

TEST_F(Crackdown, TakedownsGiveTheMedalAndNoneLosesAtTimeUp)
{
    struct Case
    {
        int takedowns;
        int32_t type;
        Rating rating;
    };
    const Case cases[] = {{0, EventResult::kLoss, Rating::None},
                          {1, EventResult::kWin, Rating::Bronze},
                          {2, EventResult::kWin, Rating::Silver},
                          {3, EventResult::kWin, Rating::Gold}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.takedowns);
        // Four racers for at most three takedowns leave one unbeaten, so the clock ends the race.
        // Three waits of 2 s and three short cinematics fit well within 20 s.
        Build(4, 20.0f);
        Play(c.takedowns);
        const auto result = std::dynamic_pointer_cast<RatedEventResult>(race->GetEventResult(race->GetCop()));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->m_ResultType, c.type);
        EXPECT_EQ(result->m_Rating, c.rating);
        EXPECT_TRUE(race->GetTimeUpOutroState()->IsFinished()) << "the clock ran out";
        EXPECT_FALSE(race->GetCompleteOutroState()->IsFinished());
        EXPECT_EQ(Progression().GetEventRating(kEventID), c.rating);
        // The event comes once per race, with no takedown too: it marks the end of the crackdown,
        // not a medal.
        EXPECT_EQ(wins.count, 1);
        TearDown();
        SetUp();
    }
}

TEST_F(Crackdown, SeededRunsRepeatTheirSpawnPlacesAndMedal)
{
    const auto run = [&](uint32_t seed) {
        // Replaces the seed from SetUp before the race is built. The SetUp at the end of the run
        // puts the fixture's own seed back.
        Korv::StdC::RandomLinearCongruential::SetClockSeedOverride(seed);
        Build(4, 30.0f);
        const std::vector<float> places = Play(3);
        const auto result = std::dynamic_pointer_cast<RatedEventResult>(race->GetEventResult(race->GetCop()));
        const Rating medal = result ? result->m_Rating : Rating::None;
        TearDown();
        SetUp();
        return std::make_pair(places, medal);
    };
    const auto first = run(77u);
    const auto again = run(77u);
    const auto other = run(78u);
    // Without this, two runs that both stopped early could compare equal with too few places.
    ASSERT_EQ(first.first.size(), 3u);
    EXPECT_EQ(first.first, again.first);
    EXPECT_EQ(first.second, Rating::Gold);
    EXPECT_EQ(again.second, first.second);
    EXPECT_NE(first.first, other.first) << "the seed decides the places";
}

TEST_F(Crackdown, ATakedownOnTheStepTheClockRunsOutPaysOnce)
{
    // The spawn comes about 2 s into the 5 s, so the racer is on the road when time is up. It is
    // the sole racer, so its takedown would leave none to beat in the same step that the clock
    // ends.
    Build(1, 5.0f);
    race->StartRace();
    ASSERT_TRUE(RunUntil([&] { return InRace(); }));
    ASSERT_TRUE(RunUntil([&] { return Spawning(); }));
    ASSERT_TRUE(RunUntil([&] { return InRace(); }));
    // Stops as soon as the clock reads 0, before another step is made, so the wreck and the
    // time-up are both waiting for the step below.
    ASSERT_TRUE(RunUntil([&] { return race->GetEventClock().GetSeconds() <= 0.0f; }));
    const uint32_t before = Progression().GetCareerPoints(gamedata::kCareerCop);
    // The racer is wrecked in the step in which the clock reads 0.
    race->GetCurrentOpponentHealth()->SetHealth(0.0f);
    race->FixedUpdate(zo::Timestep{20});
    EXPECT_EQ(wins.count, 1);
    EXPECT_EQ(race->GetCurrentState().get(), race->GetTimeUpOutroState().get());
    EXPECT_EQ(race->GetNumTakedowns(), 0) << "time was up before the takedown";
    const uint32_t paid = Progression().GetCareerPoints(gamedata::kCareerCop) - before;
    // Any later call to end the race is ignored.
    race->CompleteRace();
    // Plays the outro on, so that a second win or payment made on the way would show in the checks
    // below.
    RunUntil([&] { return race->Completed(); }, 20.0f);
    EXPECT_EQ(wins.count, 1);
    EXPECT_EQ(Progression().GetCareerPoints(gamedata::kCareerCop) - before, paid);
}

TEST_F(Crackdown, SampleEventHasFourRacersAndItsRules)
{
    const auto event = zo::componentsold::SceneDeserializer::DeserializePrefab(
        u"/published/event/cop_e06_coast_crackdown.prefabs.sb", u"root", coast.cache, {});
    ASSERT_TRUE(event);
    const auto description = Get<description::CrackdownDescriptionComponent>(event);
    ASSERT_TRUE(description);
    EXPECT_EQ(description->BronzeOpponentsToBeat, 1);
    EXPECT_EQ(description->SilverOpponentsToBeat, 2);
    EXPECT_EQ(description->GoldOpponentsToBeat, 3);
    EXPECT_EQ(description->TotalTime, 90.0f);
    EXPECT_TRUE(description->Chopper) << "every crackdown asks for the helicopter";
    const auto opponents = Get<OpponentsComponent>(event);
    ASSERT_TRUE(opponents);
    ASSERT_EQ(opponents->Opponents.size(), 4u);
    EXPECT_EQ(opponents->Opponents[3].PrefabName, u"racer_car_02.prefabs.sb");
    const auto rules = zo::componentsold::SceneDeserializer::DeserializePrefab(
        u"/published/racetypes/crackdown.prefabs.sb", u"root", coast.cache, {});
    const auto mode = Get<CrackdownComponent>(rules);
    ASSERT_TRUE(mode);
    EXPECT_TRUE(mode->GetIntroState() && mode->GetInRaceState() && mode->GetSpawnOpponentState() &&
                mode->GetDefeatOpponentState() && mode->GetTimeUpOutroState() && mode->GetCompleteOutroState())
        << "a record without states gets placeholders";
    EXPECT_EQ(mode->GetCopIntroDescription(), u"EVENT_DESC_COP_CRACKDOWN");

    // A description record without keys keeps the defaults.
    description::CrackdownDescriptionComponent defaults;
    zo::componentsold::SceneLookup lookup(nullptr);
    // An empty record has none of the keys, so the values checked next are those the component was
    // made with; the 60 s differs from the sample event's 90 s.
    defaults.LoadData(lookup, zo::serialization::Object());
    EXPECT_EQ(defaults.BronzeOpponentsToBeat, 1);
    EXPECT_EQ(defaults.GoldOpponentsToBeat, 3);
    EXPECT_EQ(defaults.TotalTime, 60.0f);
    EXPECT_TRUE(defaults.IntroVO.empty());
}

TEST_F(Crackdown, AnEventWithoutItsPartsIsRefused)
{
    Build(0);
    EXPECT_TRUE(race->IsRefused()) << "no opponents";
    race->StartRace();
    EXPECT_FALSE(race->GetCurrentState()) << "a refused event never starts";
    TearDown();
    SetUp();
    // Two racers this time, so the missing crackdown description is what is left to refuse the
    // event for.
    Build(2, 60.0f, false);
    EXPECT_TRUE(race->IsRefused()) << "no crackdown description";
}

} // namespace
} // namespace velmor::event::test
