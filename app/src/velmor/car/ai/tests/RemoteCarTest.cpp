// The peer's car in a two-device race: records sent every 50 ms by a car on one stack arrive
// 40 ms later, with jitter, at the other, whose copy of the car follows within about a metre;
// records from the future wait for the local clock; late records while racing end the
// synchronisation; malformed records, other peers' and other packets are left alone; the held
// records are capped and lags are taken without 32-bit overflow.

#include "AIRaceSupport.h"

#include "KorvStdC/Random.h"
#include "multiplayer/Peer.h"
#include "multiplayer/data/Packet.h"
#include "multiplayer/event/Events.h"
#include "velmor/car/RaycastDriverMonitor.h"
#include "velmor/car/ai/MultiplayerCarController.h"
#include "velmor/event/RaceStateComponent.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/multiplayer/RaycastCarUpdate.h"
#include "velmor/multiplayer/Settings.h"

#include <climits>
#include <deque>

namespace velmor::car::test {
namespace {

using Record = velmor::multiplayer::RaycastCarUpdate;

// A race in its racing state, or in the countdown before it.
class TestRace : public event::RaceComponent
{
public:
    explicit TestRace(bool racing)
    {
        SetInRaceState(
            zo::componentsold::component_ptr<event::RaceStateComponent>(new event::state::InRaceStateComponent()));
        if (racing)
            m_States.SetCurrent(GetInRaceState());
    }
};

// Counts the synchronisation failures it reports instead of telling a connection manager, and
// reads the machine's clock the test sets.
class CountingRemote : public MultiplayerCarController
{
public:
    using MultiplayerCarController::MultiplayerCarController;
    int failures = 0;
    uint64_t now = 100000;

protected:
    void FailSynchronisation() override { ++failures; }
    uint64_t Now() const override { return now; }
};

std::shared_ptr<::multiplayer::data::Packet> Packet(const Record& record, uint32_t type = 1001, size_t size = Record::kSize)
{
    ::multiplayer::data::Header header;
    header.type = type;
    const auto bytes = record.Encode();
    return std::make_shared<::multiplayer::data::Packet>(header, unsigned(size), bytes.data());
}

// One device's view of the peer's car: its race (racing), race layer and clock, and the copy
// of the peer's car driven by the remote controller.
class Receiver
{
public:
    explicit Receiver(bool racing = true) : stateRace(new TestRace(racing))
    {
        if (!race.Ready())
            return;
        layer = std::make_unique<layers::RaceLayer>(race.scene);
        event::RaceComponent::SetRaceInProgress(stateRace.get());
        car = race.AddCar(200.0f, 0.0f);
        remote = std::make_shared<CountingRemote>(peer);
        car->SetController(remote);
    }
    ~Receiver() { event::RaceComponent::SetRaceInProgress(nullptr); }

    bool Ready() const { return static_cast<bool>(remote); }
    void SetClock(int32_t ms) { layer->SetRaceClock(ms); }
    int32_t Clock() const { return layer->GetRaceClock(); }
    // One substep: the clock moves on by it first, as the race layer's rules do.
    void Step()
    {
        SetClock(Clock() + AIRace::kStepMs);
        race.Step();
    }
    bool Deliver(const std::shared_ptr<::multiplayer::data::Packet>& packet,
                 const std::shared_ptr<::multiplayer::Peer>& from = nullptr)
    {
        return remote->OnEvent(::multiplayer::event::PeerDataEvent(from ? from : peer, packet));
    }
    // A record of the copy's own state at a race time, with a throttle to recognise it by.
    Record MakeRecord(int32_t time, float throttle) const
    {
        Record record = RaycastDriverMonitor(car).PrepareUpdate(time);
        record.input.throttle = throttle;
        return record;
    }
    float Throttle() const { return remote->GetInputs()->GetInput(VehicleInputStateComponent::Throttle); }

    AIRace race{0};
    zo::componentsold::component_ptr<TestRace> stateRace;
    std::unique_ptr<layers::RaceLayer> layer;
    std::shared_ptr<::multiplayer::Peer> peer = std::make_shared<::multiplayer::Peer>(u"peer-1", 0);
    std::shared_ptr<RaycastDriver> car;
    std::shared_ptr<CountingRemote> remote;
};

class RemoteCarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!receiver.Ready())
            GTEST_SKIP() << "the sample data was not built";
        receiver.SetClock(1000);
        receiver.race.Step(2);
    }
    void TearDown() override { velmor::multiplayer::Settings::GetInstance() = velmor::multiplayer::Settings(); }

    Receiver receiver;
};

TEST_F(RemoteCarTest, RecordFromTheFutureWaitsForTheClock)
{
    // 40 ms ahead in mode 2: held, then applied at the first step at which the clock reaches it.
    EXPECT_TRUE(receiver.Deliver(Packet(receiver.MakeRecord(1040, 0.37f))));
    EXPECT_EQ(receiver.remote->GetBufferedCount(), 1u);
    EXPECT_NE(receiver.Throttle(), 0.37f);
    receiver.Step(); // 1033
    EXPECT_EQ(receiver.remote->GetBufferedCount(), 1u);
    receiver.Step(); // 1066
    EXPECT_EQ(receiver.remote->GetBufferedCount(), 0u);
    EXPECT_EQ(receiver.remote->GetAppliedCount(), 1);

    // Two due at once: only the later is applied.
    receiver.Deliver(Packet(receiver.MakeRecord(1080, 0.2f)));
    receiver.Deliver(Packet(receiver.MakeRecord(1090, 0.6f)));
    receiver.Step(); // 1099
    EXPECT_EQ(receiver.remote->GetAppliedCount(), 2);
    EXPECT_FLOAT_EQ(receiver.Throttle(), 0.6f);

    // A current record empties the buffer and is applied at once.
    receiver.Deliver(Packet(receiver.MakeRecord(1200, 0.1f)));
    receiver.Deliver(Packet(receiver.MakeRecord(1089, 0.8f)));
    EXPECT_EQ(receiver.remote->GetBufferedCount(), 0u);
    EXPECT_FLOAT_EQ(receiver.Throttle(), 0.8f);
}

// Records over 300 ms late, one after another: arriving at the sender's pace (every 50 ms), the
// 21st fails the synchronisation; the backlog read at once after a two-second stall (40 of
// them within a third of a second) is dropped as late and fails nothing.
TEST_F(RemoteCarTest, LateRecordsFailTheSynchronisationOnlyWhenTheyLast)
{
    const struct
    {
        const char* name;
        int records;
        int apartMs;
        int failAt; // 0: never
    } rows[] = {{"at the sender's pace", 21, 50, 21}, {"a stall's backlog", 40, 8, 0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        receiver.remote->failures = 0;
        receiver.remote->Reset();
        const int applied = receiver.remote->GetAppliedCount();
        receiver.SetClock(5000);
        for (int i = 1; i <= row.records; ++i)
        {
            receiver.remote->now += uint64_t(row.apartMs);
            receiver.Deliver(Packet(receiver.MakeRecord(5000 - 2400 + 50 * i / 2 - 301, 0.5f)));
            EXPECT_EQ(receiver.remote->failures, i == row.failAt ? 1 : 0) << i;
        }
        // None of them was applied; an in-step record starts the count again.
        EXPECT_EQ(receiver.remote->GetAppliedCount(), applied);
        receiver.Deliver(Packet(receiver.MakeRecord(4990, 0.5f)));
        EXPECT_EQ(receiver.remote->GetDesyncCount(), 0);
        EXPECT_EQ(receiver.remote->GetAppliedCount(), applied + 1);
    }
}

TEST_F(RemoteCarTest, PeerAheadForASecondNudgesTheClock)
{
    int jumps = 0;
    for (int i = 0; i < 60; ++i)
    {
        receiver.Deliver(Packet(receiver.MakeRecord(receiver.Clock() + 200, 0.5f)));
        const int32_t before = receiver.Clock();
        const float lag = receiver.remote->GetAverageLag();
        receiver.Step();
        const int32_t moved = receiver.Clock() - before - AIRace::kStepMs;
        if (moved != 0)
        {
            ++jumps;
            EXPECT_EQ(moved, 142) << i; // 0.95 of the 150 ms threshold
            EXPECT_NEAR(receiver.remote->GetAverageLag() - lag, 142.5f, 1e-3f) << i;
        }
    }
    EXPECT_EQ(jumps, 1);
}

TEST(RemoteCar, LateRecordsDuringTheCountdownAreApplied)
{
    Receiver countdown(false);
    if (!countdown.Ready())
        GTEST_SKIP() << "the sample data was not built";
    countdown.SetClock(5000);
    countdown.Deliver(Packet(countdown.MakeRecord(4699, 0.5f)));
    EXPECT_EQ(countdown.remote->GetDesyncCount(), 0);
    EXPECT_EQ(countdown.remote->GetAppliedCount(), 1);
}

TEST_F(RemoteCarTest, MalformedAndForeignDataIsLeftAlone)
{
    const Record good = receiver.MakeRecord(1000, 0.5f);
    auto bad = good.Encode();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(bad.data() + 8, &nan, sizeof(nan)); // a pedal that is not a number
    ::multiplayer::data::Header header;
    header.type = 1001;
    const struct
    {
        const char* what;
        std::shared_ptr<::multiplayer::data::Packet> packet;
        std::shared_ptr<::multiplayer::Peer> from;
        bool consumed;
    } cases[] = {
        {"one byte short", Packet(good, 1001, Record::kSize - 1), nullptr, true},
        {"no payload", std::make_shared<::multiplayer::data::Packet>(header), nullptr, true},
        {"undecodable", std::make_shared<::multiplayer::data::Packet>(header, unsigned(Record::kSize), bad.data()),
         nullptr, true},
        {"another packet type", Packet(good, 1002), nullptr, false},
        {"another peer", Packet(good), std::make_shared<::multiplayer::Peer>(u"peer-2", 0), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(receiver.Deliver(c.packet, c.from), c.consumed) << c.what;
    EXPECT_EQ(receiver.remote->GetAppliedCount(), 0);
    EXPECT_TRUE(receiver.Deliver(Packet(good)));
    EXPECT_EQ(receiver.remote->GetAppliedCount(), 1);
}

TEST_F(RemoteCarTest, HeldRecordsAreCappedAndLagsDoNotWrap)
{
    const int cap = velmor::multiplayer::Settings::GetInstance().maximumBufferedRecords;
    // A millisecond apart, all within the threshold ahead of the clock at 1000.
    for (int i = 1; i <= cap + 36; ++i)
        receiver.Deliver(Packet(receiver.MakeRecord(1000 + i, 0.5f)));
    EXPECT_EQ(receiver.remote->GetBufferedCount(), size_t(cap));
    // The 36 oldest went: at 1036 nothing is due, at 1037 the oldest kept is.
    receiver.SetClock(1036 - AIRace::kStepMs);
    receiver.Step();
    EXPECT_EQ(receiver.remote->GetAppliedCount(), 0);
    receiver.SetClock(1037 - AIRace::kStepMs);
    receiver.Step();
    EXPECT_EQ(receiver.remote->GetAppliedCount(), 1);
    EXPECT_EQ(receiver.remote->GetBufferedCount(), size_t(cap - 1));

    // A record from the far past of a clock near the top of 32 bits is late, not early.
    receiver.remote->Reset();
    receiver.SetClock(INT_MAX - 10);
    receiver.Deliver(Packet(receiver.MakeRecord(INT_MIN + 10, 0.5f)));
    EXPECT_EQ(receiver.remote->GetBufferedCount(), 0u);
    EXPECT_EQ(receiver.remote->GetDesyncCount(), 1);
}

TEST(RemoteCar, FollowsTheSenderWithinAMetre)
{
    AIRace sender(0);
    Receiver receiver;
    if (!sender.Ready() || !receiver.Ready())
        GTEST_SKIP() << "the sample data was not built";
    event::RaceComponent::SetRaceInProgress(receiver.stateRace.get());
    sender.Place(*sender.player, 200.0f, 0.0f);
    sender.player->SetController(std::make_shared<LineFollower>(20.0f, 0.0f));
    receiver.race.Place(*receiver.car, 200.0f, 0.0f);
    const RaycastDriverMonitor monitor(sender.player);
    Korv::StdC::RandomLinearCongruential jitter(31);
    struct InFlight
    {
        int32_t arrives;
        std::shared_ptr<::multiplayer::data::Packet> packet;
    };
    std::deque<InFlight> inFlight;
    int32_t clock = 0;
    int32_t nextSend = 0;
    float worst = 0.0f;
    float fastest = 0.0f;
    for (int step = 0; step < 900; ++step)
    {
        // The receiver hears what has arrived before its substep; then both stacks step.
        while (!inFlight.empty() && inFlight.front().arrives <= clock)
        {
            receiver.Deliver(inFlight.front().packet);
            inFlight.pop_front();
        }
        clock += AIRace::kStepMs;
        receiver.SetClock(clock);
        sender.Step();
        receiver.race.Step();
        if (clock >= nextSend)
        {
            const int32_t delay = 40 + int32_t(jitter.RandomUint32Uniform(21)) - 10; // 30 to 50 ms
            inFlight.push_back({clock + delay, Packet(monitor.PrepareUpdate(clock))});
            nextSend += 50;
        }
        const float speed = sender.player->GetSpeed();
        fastest = std::max(fastest, speed);
        if (step > 150 && speed > 18.0f)
            worst = std::max(worst, Vectormath::Aos::length(sender.player->GetCarPosition() - receiver.car->GetCarPosition()));
    }
    EXPECT_GT(fastest, 19.5f);
    EXPECT_GT(receiver.remote->GetAppliedCount(), 500);
    EXPECT_LT(worst, 1.0f);
}

} // namespace
} // namespace velmor::car::test
