// Quorvane on the sample circuit, loaded as the event loader loads it: the armed finish line
// (a forward crossing wins once, through the race's completion with its win event 1084; a
// backward crossing disarms; the first update never wins), the time-left ratings, the bust
// countdown, the cop's spawn 3 s into the race, and an event without its description refused.

#include "velmor/event/tests/PursuitTestSupport.h"

#include "velmor/car/ai/CopSpawner.h"
#include "velmor/event/ChaseEvents.h"
#include "velmor/event/description/InterceptorDescriptionComponent.h"
#include "velmor/event/description/QuorvaneDescriptionComponent.h"
#include "velmor/event/EventStringDescription.h"
#include "velmor/event/InterceptorComponent.h"
#include "velmor/event/QuorvaneComponent.h"
#include "velmor/event/state/CinematicStateComponent.h"
#include "velmor/event/state/SpawnOpponentCinematicComponent.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "zo/Timer.h"

namespace velmor::event::test {
namespace {

using Quorvane = SampleCarsMode<QuorvaneComponent>;

// The finish line of the test event ("check_2").
constexpr float kFinish = 800.0f;

class QuorvaneRace : public ChaseEvent
{
protected:
    void SetUp() override
    {
        ChaseEvent::SetUp();
        if (IsSkipped())
            return;
        event->AddComponent(description::QuorvaneDescriptionComponent::Create());
        Progression().SetSelectedCareer(gamedata::kCareerRacer);
    }

    void Begin() { Begin(mode); }
    void Begin(Quorvane& mode)
    {
        Load(mode);
        ASSERT_FALSE(mode.IsRefused());
        ASSERT_TRUE(mode.GetLocalDriver());
        mode.StartRace();
        mode.OnIntroComplete();
        ASSERT_TRUE(mode.IsInRaceState());
    }

    // The racer at that main-path distance, one update of 100 ms.
    void DriveTo(float distance) { DriveTo(mode, distance); }
    static void DriveTo(Quorvane& mode, float distance)
    {
        Place(*std::dynamic_pointer_cast<car::RaycastDriver>(mode.GetLocalDriver()), distance, 2.0f);
        mode.FixedUpdate(zo::Timestep{100});
    }

    std::shared_ptr<car::RaycastDriver> Racer() const
    {
        return std::dynamic_pointer_cast<car::RaycastDriver>(mode.GetLocalDriver());
    }
    int32_t LocalType() const
    {
        const auto result = mode.GetEventResult(mode.GetLocalDriver());
        return result ? result->m_ResultType : -1;
    }

    Quorvane mode;
};

TEST_F(QuorvaneRace, ArmedFinishLine)
{
    struct Case
    {
        const char* name;
        std::vector<float> distances; // the racer's main-path distance at each update
        bool won;
        bool armed;
    };
    const Case cases[] = {
        {"forward across wins", {kFinish - 10, kFinish + 10}, true, true},
        {"the first update never wins, even on the line", {kFinish}, false, true},
        {"backward across disarms", {kFinish + 10, kFinish - 10}, false, false},
        {"forward again only re-arms", {kFinish + 10, kFinish - 10, kFinish + 10}, false, true},
        {"short of the line", {kFinish - 30, kFinish - 1}, false, true},
    };
    for (const Case& c : cases)
    {
        Quorvane fresh;
        Begin(fresh);
        for (float d : c.distances)
            DriveTo(fresh, d);
        EXPECT_EQ(fresh.IsRaceEnded(), c.won) << c.name;
        if (!c.won)
        {
            EXPECT_EQ(fresh.IsFinishArmed(), c.armed) << c.name;
        }
    }
}

TEST_F(QuorvaneRace, FinishWinsOnceThroughTheRaceCompletion)
{
    Begin();
    DriveTo(kFinish - 10);
    DriveTo(kFinish + 10);
    ASSERT_TRUE(mode.IsRaceEnded());
    EXPECT_EQ(LocalType(), EventResult::kWin);
    EXPECT_EQ(mode.carEvents[WinEvent::kId], 1) << "the win event reaches the racer's car";
    EXPECT_EQ(mode.GetCurrentState().get(), mode.GetRacerEscapeOutro().get());
    EXPECT_EQ(mode.GetOutroVoice(), u"vo/outro/cop_lose");
    for (int i = 0; i < 20; ++i)
        DriveTo(kFinish + 20 + i);
    EXPECT_EQ(mode.carEvents[WinEvent::kId], 1) << "once";
    const auto cop = mode.GetEventResult(mode.GetCop());
    ASSERT_TRUE(cop);
    EXPECT_EQ(cop->m_ResultType, EventResult::kLoss);
}

TEST_F(QuorvaneRace, RatingByTimeLeftAtTheThresholds)
{
    Begin();
    struct Case
    {
        float left;
        Rating rating;
    };
    // The description's defaults: gold with 120 s or more left, silver with 60 s or more.
    const Case cases[] = {{180.0f, Rating::Gold}, {120.0f, Rating::Gold},    {119.9f, Rating::Silver},
                          {60.0f, Rating::Silver}, {59.9f, Rating::Bronze}, {0.0f, Rating::Bronze}};
    for (const Case& c : cases)
        EXPECT_EQ(mode.RatingForTimeLeft(c.left), c.rating) << c.left << " s left";
}

TEST_F(QuorvaneRace, CopArrivesThreeSecondsInAndBustsASlowRacerInTenSeconds)
{
    Begin();
    EXPECT_FALSE(mode.IsCopSpawned());
    for (int i = 0; i < 29; ++i)
        DriveTo(100.0f);
    EXPECT_FALSE(mode.IsCopSpawned()) << "2.9 s";
    DriveTo(100.0f);
    DriveTo(100.0f);
    ASSERT_TRUE(mode.IsCopSpawned());
    EXPECT_EQ(mode.GetCurrentState().get(), mode.GetSpawnCopCinematic().get());
    mode.OnSpawnOpponentCinematicComplete();
    ASSERT_TRUE(mode.IsInRaceState());

    struct Case
    {
        const char* name;
        float apart;     // metres between the cars
        float speed;     // the racer's, metres per second
        float seconds;   // how long
        bool busted;
    };
    const Case cases[] = {
        {"close and slow for 9.9 s", 20.0f, 0.0f, 9.9f, false},
        {"close and slow for 10 s", 20.0f, 0.0f, 10.1f, true},
        {"40 m away", 40.0f, 0.0f, 12.0f, false},
        {"at 10 m/s", 20.0f, 10.0f, 12.0f, false},
    };
    for (const Case& c : cases)
    {
        mode.Reset();
        mode.OnIntroComplete();
        for (int i = 0; i < 31 && !mode.IsCopSpawned(); ++i)
            DriveTo(100.0f);
        mode.OnSpawnOpponentCinematicComplete();
        ASSERT_TRUE(mode.IsInRaceState()) << c.name;
        const int steps = static_cast<int>(c.seconds * 10.0f + 0.5f);
        for (int i = 0; i < steps && !mode.IsRaceEnded(); ++i)
        {
            Place(*mode.GetCop(), 100.0f + c.apart, 0.0f);
            Place(*Racer(), 100.0f, 0.0f);
            const auto& at = Racer()->GetTrackComponent()->GetMainPath()->GetSplinePointInfo({100.0f, 0.0f});
            Racer()->SetCarVelocity(Vectormath::Aos::normalize(at.tangent) * c.speed);
            mode.FixedUpdate(zo::Timestep{100});
        }
        EXPECT_EQ(mode.IsRaceEnded(), c.busted) << c.name;
        if (c.busted)
        {
            EXPECT_EQ(LocalType(), EventResult::kLoss) << c.name;
            EXPECT_EQ(mode.GetCurrentState().get(), mode.GetCopCaughtRacerOutro().get()) << c.name;
            EXPECT_EQ(mode.carEvents[QuorvaneTakedownEvent::kId], 1) << c.name;
        }
    }
}

// The cop's arrival is the short slow-motion look: it ends by itself a little over 0.43 s of
// its own time later, the cop then on its own chase controller and the racer back on the player's.
TEST_F(QuorvaneRace, TheCopArrivesInItsShortCinematicAndTheChaseResumes)
{
    Begin();
    std::vector<component_ptr<state::SpawnCrackdownOpponentCinematicComponent>> pieces;
    Actor::GetComponentsInChildren<state::SpawnCrackdownOpponentCinematicComponent>(
        mode.GetSpawnCopCinematic()->GetActor(), pieces);
    ASSERT_EQ(pieces.size(), 1u);
    for (int i = 0; i < 31 && !mode.IsCopSpawned(); ++i)
        DriveTo(100.0f);
    ASSERT_EQ(mode.GetCurrentState().get(), mode.GetSpawnCopCinematic().get());
    EXPECT_EQ(mode.GetSpawnCopCinematic()->GetRacer(), mode.GetCop()) << "the arriving car fills the racer slot";
    EXPECT_EQ(Racer()->GetCurrentController(), Racer()->m_AIController) << "the racer drives on while it plays";
    int frames = 0;
    for (; frames < 60 && !mode.IsInRaceState(); ++frames)
        mode.FrameUpdate(zo::Timestep{33});
    ASSERT_TRUE(mode.IsInRaceState());
    EXPECT_GE(frames, 13) << "0.43 s of the piece's time";
    EXPECT_LE(frames, 15);
    EXPECT_EQ(mode.GetCop()->GetCurrentController(), mode.GetCop()->m_DefaultController);
    EXPECT_TRUE(mode.GetCop()->m_DefaultController->IsActive());
    EXPECT_EQ(Racer()->GetCurrentController(), Racer()->m_DefaultController);
}

// The cop career's Quorvane: the player drives the police car from the start, no cop is
// spawned, and the computer racer is the one making for the finish. The player wins by
// stopping it (busted or wrecked, rated by the time left) and loses it at the finish line or
// with the police car wrecked.
TEST_F(QuorvaneRace, InTheCopCareerThePlayerChasesAComputerRacerToStopItBeforeTheFinish)
{
    Progression().SetSelectedCareer(gamedata::kCareerCop);
    struct Case
    {
        const char* name;
        int ending; // 0 the racer over the finish, 1 busted, 2 the racer wrecked, 3 the cop wrecked
        int32_t local;
        int outro;             // 0 the cop lost the racer, 1 the cop caught it, 2 the racer's crash
        const char16_t* title; // of the results, when the player won
    };
    const Case cases[] = {
        {"the racer crosses the finish", 0, EventResult::kLoss, 0, nullptr},
        {"the racer is busted", 1, EventResult::kWin, 1, u"UI_BUSTED"},
        {"the racer is wrecked", 2, EventResult::kWin, 2, u"UI_TAKEDOWN"},
        {"the police car is wrecked", 3, EventResult::kLoss, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const component_ptr<Quorvane> held(new Quorvane());
        Quorvane& race = *held;
        Begin(race);
        ASSERT_EQ(race.GetLocalDriver(), race.GetCop()) << "the player drives the police car";
        ASSERT_TRUE(race.GetCop()->IsPoliceCar());
        const auto racer = race.GetOpponent();
        ASSERT_TRUE(racer && racer != race.GetCop());
        EXPECT_FALSE(racer->IsPoliceCar());
        EXPECT_FALSE(race.GetCopSpawner()) << "no cop is brought in";
        EXPECT_TRUE(race.IsCopSpawned()) << "the chase is on from the start";
        const auto step = [&](float racerAt, float copAt, float racerSpeed) {
            Place(*racer, racerAt, 2.0f);
            Place(*race.GetCop(), copAt, -2.0f);
            const auto& at = racer->GetTrackComponent()->GetMainPath()->GetSplinePointInfo({racerAt, 0.0f});
            racer->SetCarVelocity(Vectormath::Aos::normalize(at.tangent) * racerSpeed);
            race.FixedUpdate(zo::Timestep{100});
        };
        step(100.0f, 80.0f, 30.0f);
        step(110.0f, 90.0f, 30.0f);
        race.GetRaceTimer()->SetSeconds(150.0f);
        switch (c.ending)
        {
        case 0:
            // Along the road, never further in one step than a car goes: a jump of more than
            // half a lap reads as a step back across the circuit's seam.
            for (float d = 130.0f; d <= kFinish + 10.0f && !race.IsRaceEnded(); d += 20.0f)
                step(d, d - 60.0f, 30.0f);
            break;
        case 1:
            for (int i = 0; i < 105 && !race.IsRaceEnded(); ++i)
                step(300.0f, 320.0f, 0.0f);
            break;
        case 2:
            Health(racer).SetHealth(0.0f);
            step(300.0f, 320.0f, 0.0f);
            break;
        default:
            Health(race.GetCop()).SetHealth(0.0f);
            step(300.0f, 250.0f, 30.0f);
            break;
        }
        ASSERT_TRUE(race.IsRaceEnded());
        const auto player = race.GetEventResult(race.GetLocalDriver());
        ASSERT_TRUE(player);
        EXPECT_EQ(player->m_ResultType, c.local);
        const auto theirs = race.GetEventResult(racer);
        ASSERT_TRUE(theirs);
        EXPECT_NE(theirs->m_ResultType, c.local) << "one side wins";
        const state::CinematicStateComponent* outros[] = {
            race.GetCopLostRacerOutro().get(), race.GetCopCaughtRacerOutro().get(), race.GetRacerCrashOutro().get()};
        EXPECT_EQ(race.GetCurrentState().get(), outros[c.outro]);
        if (c.title)
        {
            const auto rated = std::dynamic_pointer_cast<RatedEventResult>(player);
            ASSERT_TRUE(rated);
            EXPECT_EQ(rated->m_Rating, Rating::Gold) << "caught with 150 s left, near enough";
            const auto strings = EventStringDescription::GetEventDescription(EventStringDescription::kQuorvane,
                                                                             EventStringDescription::RaceHandle(held));
            EXPECT_EQ(strings.successTitleId, c.title);
            EXPECT_EQ(strings.secondLabelId, u"UI_TIMEREMAINING");
        }
    }
}

TEST_F(QuorvaneRace, AnEventWithoutItsDescriptionIsRefused)
{
    event->RemoveComponent(event->GetComponent(description::QuorvaneDescriptionComponent::Type()).get());
    Load(mode);
    EXPECT_TRUE(mode.IsRefused());
    EXPECT_FALSE(mode.GetLocalDriver()) << "no cars for a refused event";
    mode.StartRace();
    EXPECT_TRUE(mode.Completed()) << "nothing runs";
    EXPECT_FALSE(mode.GetEventResult(mode.GetLocalDriver()));
}

} // namespace
} // namespace velmor::event::test

namespace velmor::event::test {
namespace {

// The sample chase events and rules as the game data has them: descriptions read with their
// opponents, rules actors whose states all become placeholders.
TEST_F(QuorvaneRace, SampleChaseEventsRead)
{
    const auto quorvane = zo::componentsold::SceneDeserializer::DeserializePrefab(
        u"/published/event/racer_e09_coast_quorvane.prefabs.sb", u"root", coast.cache, {});
    const auto own = track::test::Get<description::QuorvaneDescriptionComponent>(quorvane);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->Opponent.PrefabName, u"cop_car_01.prefabs.sb");
    EXPECT_FLOAT_EQ(own->Opponent.Health, 150.0f);
    EXPECT_TRUE(own->Chopper);
    EXPECT_FLOAT_EQ(own->InitialTime, 180.0f);
    const auto finish = track::test::Get<description::FinishLineNameComponent>(quorvane);
    ASSERT_TRUE(finish);
    EXPECT_EQ(finish->FinishLineName, u"check_2");

    const auto chase = zo::componentsold::SceneDeserializer::DeserializePrefab(
        u"/published/event/racer_e08_coast_interceptor.prefabs.sb", u"root", coast.cache, {});
    const auto interceptor = track::test::Get<description::InterceptorDescriptionComponent>(chase);
    ASSERT_TRUE(interceptor);
    EXPECT_TRUE(interceptor->HasOpponent);
    EXPECT_EQ(interceptor->Opponent.PrefabName, u"cop_car_02.prefabs.sb");
    EXPECT_FLOAT_EQ(interceptor->BronzeTime, 90.0f);

    for (const char16_t* path : {u"/published/racetypes/quorvane.prefabs.sb", u"/published/racetypes/interceptor.prefabs.sb"})
    {
        // The loader opens a rules prefab at its "root".
        const auto rules = zo::componentsold::SceneDeserializer::DeserializePrefab(path, u"root", coast.cache, {});
        ASSERT_TRUE(rules) << zo::StringToStdString(path);
        auto* race = dynamic_cast<InterceptorBaseComponent*>(rules->GetComponent(InterceptorBaseComponent::Type()).get());
        ASSERT_TRUE(race) << zo::StringToStdString(path);
        EXPECT_FALSE(race->GetCopIntroDescription().empty());
        ASSERT_TRUE(race->GetIntroState());
        EXPECT_EQ(race->GetIntroState()->GetActor()->GetName(), u"intro") << "the authored intro";
        EXPECT_TRUE(race->GetInRaceState());
    }

    // The end cinematics are the authored ones: an escape glide, a held catch, a slow-motion
    // crash of the car that lost (Quorvane's crashed cop leaves the road and the chase goes on).
    auto pieces = [](const auto& state) {
        std::vector<zo::String> names;
        std::vector<component_ptr<state::CinematicComponent>> found;
        Actor::GetComponentsInChildren<state::CinematicComponent>(state->GetActor(), found);
        for (const auto& piece : found)
            names.push_back(piece->GetType().GetName());
        return names;
    };
    const auto quorvaneRules = zo::componentsold::SceneDeserializer::DeserializePrefab(
        u"/published/racetypes/quorvane.prefabs.sb", u"root", coast.cache, {});
    auto* q = dynamic_cast<QuorvaneComponent*>(quorvaneRules->GetComponent(QuorvaneComponent::Type()).get());
    ASSERT_TRUE(q);
    using Names = std::vector<zo::String>;
    EXPECT_EQ(pieces(q->GetRacerEscapeOutro()), (Names{u"EscapeCarCinematicComponent"}));
    EXPECT_EQ(pieces(q->GetCopCaughtRacerOutro()), (Names{u"FixedUpdateTimedCallbackComponent", u"TimedCallbackComponent"}))
        << "the blue flash 0.35 s in";
    EXPECT_EQ(pieces(q->GetRacerCrashOutro()), (Names{u"ExplodeCarCinematicComponent"}));
    EXPECT_EQ(pieces(q->GetCopCrashOutro()), (Names{u"ExplodeCarCinematicComponent"}));
    EXPECT_EQ(pieces(q->GetSpawnCopCinematic()), (Names{u"SpawnCrackdownOpponentCinematicComponent"}));
    const auto interceptorRules = zo::componentsold::SceneDeserializer::DeserializePrefab(
        u"/published/racetypes/interceptor.prefabs.sb", u"root", coast.cache, {});
    auto* i = dynamic_cast<InterceptorComponent*>(interceptorRules->GetComponent(InterceptorComponent::Type()).get());
    ASSERT_TRUE(i);
    EXPECT_EQ(pieces(i->GetCopLostRacerOutro()), (Names{u"EscapeCarCinematicComponent"}));
    EXPECT_EQ(pieces(i->GetCopCrashOutro()), (Names{u"ExplodeCarCinematicComponent"}));
}

} // namespace
} // namespace velmor::event::test
