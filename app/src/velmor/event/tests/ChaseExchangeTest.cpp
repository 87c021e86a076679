// The two-device chase: a host and a client stack, each with its own circuit, event and cars,
// exchange the race update every step and the host's result at the end; the client ends on
// the host's verdict. Malformed records from the peer (flags other than 0 or 1, times that are
// not finite or negative, result types and ratings out of range, a result from a peer that is
// not the session's host) are dropped and change nothing.

#include "velmor/event/tests/PursuitTestSupport.h"

#include "velmor/event/InterceptorComponent.h"
#include "velmor/event/QuorvaneComponent.h"
#include "velmor/event/description/InterceptorDescriptionComponent.h"
#include "velmor/event/description/QuorvaneDescriptionComponent.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/powerups/PowerUpManager.h"
#include "zo/Timer.h"

#include <cstring>
#include <limits>

namespace velmor::event::test {
namespace {

// One side of the exchange: the race of one device.
template <class Mode>
struct Stack
{
    track::test::CoastTrack coast;
    std::shared_ptr<layers::VLMScene> scene;
    std::shared_ptr<Actor> event;
    EventLoaderTask task;
    SampleCarsMode<Mode> mode;
};

// The wire copy of a record: what leaves one stack is bytes, and bytes arrive at the other.
template <class Record>
Record OverTheWire(const Record& sent)
{
    uint8_t bytes[sizeof(Record)];
    std::memcpy(bytes, &sent, sizeof bytes);
    Record received;
    std::memcpy(&received, bytes, sizeof bytes);
    return received;
}

class ChaseExchange : public ChaseEvent
{
protected:
    // A stack loaded as a two-device race, on that side, the player on that side of the chase.
    template <class Mode, class Description>
    void Build(Stack<Mode>& stack, bool host, bool playerCop)
    {
        stack.scene = stack.coast.Race(track::test::kDayVariant, u"coast_day");
        stack.event = MakeEventActor(stack.task, stack.scene);
        stack.event->AddComponent(Description::Create());
        stack.task.SetMultiplayerHost(host);
        Progression().SetSelectedCareer(playerCop ? gamedata::kCareerCop : gamedata::kCareerRacer);
        stack.mode.InitializeMultiplayer(stack.task);
        stack.mode.coast = &stack.coast;
        NoLookup lookup;
        stack.mode.LoadData(lookup, zo::serialization::Object());
        stack.mode.Initialize(stack.task);
        stack.mode.StartRace();
        stack.mode.OnIntroComplete();
        ASSERT_TRUE(stack.mode.IsInRaceState());
    }

    template <class Mode>
    static int32_t ResultType(const Mode& mode, const std::shared_ptr<car::Driver>& driver)
    {
        const auto result = mode.GetEventResult(driver);
        return result ? result->m_ResultType : -1;
    }
};

TEST_F(ChaseExchange, InterceptorHostRacerEscapesAndTheClientCopLearnsItLost)
{
    Stack<InterceptorComponent> host, client;
    Build<InterceptorComponent, description::InterceptorDescriptionComponent>(host, true, false);
    Build<InterceptorComponent, description::InterceptorDescriptionComponent>(client, false, true);
    EXPECT_FLOAT_EQ(Health(host.mode.GetRacer()).GetMaxHealth(), 80.0f);
    EXPECT_FLOAT_EQ(Health(client.mode.GetCop()).GetMaxHealth(), 150.0f);

    // Two-device escape distance: 250 m. The racer stays well beyond it.
    Place(*host.mode.GetCop(), 10.0f, -2.0f);
    Place(*host.mode.GetRacer(), 290.0f, 2.0f);
    const zo::Timestep step{100};
    float gap = 0.0f, raceGap = 0.0f;
    for (int i = 0; i < 400 && !host.mode.IsRaceEnded(); ++i)
    {
        host.mode.FixedUpdate(step);
        multiplayer::RaceUpdate update;
        host.mode.PrepareMultiplayerUpdate(update);
        // The record is one step old when it arrives: the host has moved on meanwhile.
        host.mode.FixedUpdate(step);
        client.mode.ApplyMultiplayerUpdate(OverTheWire(update), step);
        if (i == 50)
        {
            gap = client.mode.GetEscapeTimer()->GetSeconds() - host.mode.GetEscapeTimer()->GetSeconds();
            raceGap = client.mode.GetRaceTimer()->GetSeconds() - host.mode.GetRaceTimer()->GetSeconds();
        }
        client.mode.FixedUpdate(step);
    }
    ASSERT_TRUE(host.mode.IsRaceEnded());
    // The host's count-downs went on for the record's age before it arrived: the client takes
    // that age off, and reads what the host reads now (adding it read twice the age high).
    EXPECT_NEAR(gap, 0.0f, 0.001f);
    EXPECT_NEAR(raceGap, 0.0f, 0.001f);
    EXPECT_FALSE(client.mode.IsRaceEnded()) << "a client never decides";

    const multiplayer::HostResult verdict = OverTheWire(host.mode.GetAllResults());
    EXPECT_EQ(verdict.hostResultType, EventResult::kWin);
    EXPECT_EQ(verdict.clientResultType, EventResult::kLoss);
    client.mode.ApplyResults(verdict, true);
    client.mode.FixedUpdate(step);
    ASSERT_TRUE(client.mode.IsRaceEnded());
    EXPECT_EQ(ResultType(client.mode, client.mode.GetLocalDriver()), EventResult::kLoss);
    EXPECT_EQ(ResultType(client.mode, client.mode.GetRacer()), EventResult::kWin);
    EXPECT_EQ(client.mode.GetCurrentState().get(), client.mode.GetCopLostRacerOutro().get());
}

TEST_F(ChaseExchange, QuorvaneHostFinishesAndSendsItsResult)
{
    Stack<QuorvaneComponent> host, client;
    Build<QuorvaneComponent, description::QuorvaneDescriptionComponent>(host, true, false);
    Build<QuorvaneComponent, description::QuorvaneDescriptionComponent>(client, false, false);
    const zo::Timestep step{100};
    auto drive = [&](float distance) {
        Place(*std::dynamic_pointer_cast<car::RaycastDriver>(host.mode.GetLocalDriver()), distance, 2.0f);
        host.mode.FixedUpdate(step);
        multiplayer::RaceUpdate update;
        host.mode.PrepareMultiplayerUpdate(update);
        // Arrives before the host moves on: no age.
        client.mode.ApplyMultiplayerUpdate(OverTheWire(update), zo::Timestep{0});
        EXPECT_FLOAT_EQ(client.mode.GetRaceTimer()->GetSeconds(), host.mode.GetRaceTimer()->GetSeconds());
        EXPECT_FALSE(client.mode.GetWinTimer()->m_Running);
        EXPECT_EQ(client.mode.GetWinTimer()->GetSeconds(), 0.0f) << "a stopped win timer reads 0 on the client";
        Place(*std::dynamic_pointer_cast<car::RaycastDriver>(client.mode.GetLocalDriver()), 100.0f, 2.0f);
        client.mode.FixedUpdate(step);
    };
    drive(790.0f);
    drive(810.0f);
    ASSERT_TRUE(host.mode.IsRaceEnded()) << "the host's racer crossed the armed finish line";
    EXPECT_EQ(host.mode.carEvents[WinEvent::kId], 1);
    client.mode.ApplyResults(OverTheWire(host.mode.GetAllResults()), true);
    client.mode.FixedUpdate(step);
    ASSERT_TRUE(client.mode.IsRaceEnded());
    // The client's player takes the host's opponent half: the host's cop lost.
    EXPECT_EQ(ResultType(client.mode, client.mode.GetLocalDriver()), EventResult::kLoss);
}

// Both chase modes on the client's side of a two-device race, racer and cop without a scene.
class ChaseRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTypes();
        racer->SetPowerUpManager(powerups::PowerUpManager::ForCar(false));
        cop->SetPowerUpManager(powerups::PowerUpManager::ForCar(true));
        task.SetMultiplayerHost(false);
        interceptor.InitializeMultiplayer(task);
        quorvane.InitializeMultiplayer(task);
        for (RaceComponent* race : {static_cast<RaceComponent*>(&interceptor), static_cast<RaceComponent*>(&quorvane)})
        {
            race->AddDriver(racer);
            race->AddDriver(cop);
            race->SetLocalDriver(racer);
        }
        interceptor.SetCars(racer, cop);
        quorvane.SetCars(racer, cop);
    }

    EventLoaderTask task;
    InterceptorComponent interceptor;
    QuorvaneComponent quorvane;
    std::shared_ptr<car::RaycastDriver> racer = std::make_shared<car::RaycastDriver>(u"Racer", false);
    std::shared_ptr<car::RaycastDriver> cop = std::make_shared<car::RaycastDriver>(u"Cop", true);
};

TEST_F(ChaseRecords, MalformedPeerRecordsAreDropped)
{

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Update
    {
        const char* name;
        float first, race;
        uint8_t running, outside, countdown;
    };
    const Update updates[] = {
        {"a flag of 2", 12.0f, 50.0f, 2, 0, 0},
        {"an outside flag of 255", 12.0f, 50.0f, 1, 255, 0},
        {"a countdown flag of 7", 12.0f, 50.0f, 1, 0, 7},
        {"a negative race clock", 12.0f, -1.0f, 1, 0, 0},
        {"an infinite timer", inf, 50.0f, 1, 0, 0},
        {"a NaN race clock", 12.0f, nan, 1, 0, 0},
    };
    for (const Update& u : updates)
    {
        interceptor.GetRaceTimer()->SetSeconds(70.0f);
        quorvane.GetRaceTimer()->SetSeconds(70.0f);
        multiplayer::RaceUpdate record;
        record.SetFloat(0, u.first);
        record.SetByte(4, u.running);
        record.SetFloat(8, u.race);
        record.SetByte(12, u.outside);
        record.SetByte(13, u.countdown);
        interceptor.ApplyMultiplayerUpdate(record, zo::Timestep{100});
        EXPECT_EQ(interceptor.GetRaceTimer()->GetSeconds(), 70.0f) << "interceptor: " << u.name;
        quorvane.ApplyMultiplayerUpdate(record, zo::Timestep{100});
        // The Quorvane record has no bytes 12 and 13: those two cases are whole records for it.
        const bool quorvaneReads = u.outside <= 1 && u.countdown <= 1;
        if (quorvaneReads)
        {
            EXPECT_EQ(quorvane.GetRaceTimer()->GetSeconds(), 70.0f) << "quorvane: " << u.name;
        }
    }
    multiplayer::RaceUpdate good;
    good.SetFloat(8, 42.0f);
    interceptor.ApplyMultiplayerUpdate(good, zo::Timestep{100});
    EXPECT_FLOAT_EQ(interceptor.GetRaceTimer()->GetSeconds(), 41.9f) << "a whole record is taken, less its age";

    struct Verdict
    {
        const char* name;
        multiplayer::HostResult result;
        bool fromHost;
    };
    const Verdict verdicts[] = {
        {"a result type of 2", {2, 0, 1, 3}, true},
        {"a rating of 4", {0, 0, 1, 4}, true},
        {"a negative rating", {0, -1, 1, 3}, true},
        {"the host's half out of range", {0, 9, 1, 3}, true},
        {"not from the session's host", {0, 0, 1, 3}, false},
    };
    for (const Verdict& v : verdicts)
    {
        for (InterceptorBaseComponent* race :
             {static_cast<InterceptorBaseComponent*>(&interceptor), static_cast<InterceptorBaseComponent*>(&quorvane)})
        {
            race->ApplyResults(v.result, v.fromHost);
            EXPECT_FALSE(race->GetEventResult(racer)) << v.name;
            EXPECT_FALSE(race->GetEventResult(cop)) << v.name;
        }
    }
    interceptor.ApplyResults({0, 1, 1, 3}, true);
    const auto mine = std::dynamic_pointer_cast<RatedEventResult>(interceptor.GetEventResult(racer));
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->m_ResultType, EventResult::kLoss);
    EXPECT_EQ(mine->m_Rating, Rating::None);
}

TEST_F(ChaseRecords, CountdownsTakeOffTheRecordsAge)
{
    struct Case
    {
        const char* name;
        float sent;
        int32_t ageMs;
        float now;
    };
    // The count-downs ran on on the host while the record travelled; a negative age is a host
    // clock ahead of this one; one that has run out stays at 0.
    const Case cases[] = {
        {"100 ms old", 12.0f, 100, 11.9f},
        {"fresh", 12.0f, 0, 12.0f},
        {"from a host clock 40 ms ahead", 12.0f, -40, 12.04f},
        {"older than what was left", 0.05f, 100, 0.0f},
    };
    for (const Case& c : cases)
    {
        multiplayer::RaceUpdate record;
        record.SetFloat(0, c.sent);
        record.SetByte(4, 1);
        record.SetFloat(8, c.sent);
        interceptor.ApplyMultiplayerUpdate(record, zo::Timestep{c.ageMs});
        quorvane.ApplyMultiplayerUpdate(record, zo::Timestep{c.ageMs});
        for (InterceptorBaseComponent* race :
             {static_cast<InterceptorBaseComponent*>(&interceptor), static_cast<InterceptorBaseComponent*>(&quorvane)})
            EXPECT_NEAR(race->GetRaceTimer()->GetSeconds(), c.now, 1e-5f) << c.name;
        EXPECT_NEAR(interceptor.GetEscapeTimer()->GetSeconds(), c.now, 1e-5f) << c.name;
        EXPECT_TRUE(interceptor.GetEscapeTimer()->m_Running) << c.name;
        EXPECT_NEAR(quorvane.GetWinTimer()->GetSeconds(), c.now, 1e-5f) << c.name;
    }
}

} // namespace
} // namespace velmor::event::test
