// The whole session between two devices in one process: the lobby agrees on sides, cars and
// race, both ready up, the clocks are synchronised, the race records flow, the host's result
// is mirrored, and both choose the rematch; and a player leaving at any moment of it.

#include "TwoDeviceFixture.h"

#include "velmor/multiplayer/InGameHelpers.h"
#include "velmor/multiplayer/PostRaceHelper.h"

using namespace mptest;
using velmor::multiplayer::HostMonitor;
using velmor::multiplayer::HostResult;

TEST_F(TwoDevices, LobbyReadySyncRaceResultAndRematch)
{
    ASSERT_FALSE(races.empty());
    Connect();
    ASSERT_EQ(host.manager.GetConnectedPeers().size(), 1u);
    ASSERT_EQ(client.manager.GetConnectedPeers().size(), 1u);

    // Lobby: the host picks the race and a cop car, the client a racer car.
    LobbyDataHelper hostLobby(host.manager, catalogue, races);
    LobbyDataHelper clientLobby(client.manager, catalogue, races);
    ASSERT_TRUE(hostLobby.IsLocalCop());
    ASSERT_FALSE(clientLobby.IsLocalCop());
    ASSERT_TRUE(hostLobby.SetRaceDescription(races.front()));
    ASSERT_TRUE(hostLobby.SetCarDescription(hostLobby.GetCars().front()));
    ASSERT_TRUE(clientLobby.SetCarDescription(clientLobby.GetCars().front()));
    ASSERT_TRUE(RunUntil([&] { return hostLobby.GetSessionData().IsValid() && clientLobby.GetSessionData().IsValid(); }));
    EXPECT_EQ(clientLobby.GetChosenRace(), races.front());
    EXPECT_EQ(clientLobby.GetSessionData().opponents.front().car, hostLobby.GetLocalCar());
    EXPECT_EQ(hostLobby.GetSessionData().opponents.front().car, clientLobby.GetLocalCar());
    EXPECT_EQ(hostLobby.GetSessionData().opponents.front().carColour, clientLobby.GetSessionData().player.carColour);
    EXPECT_EQ(clientLobby.GetRemoteName(), u"Host");

    // Ready: both ready up, the host proceeds half a second after both are ready.
    std::vector<int32_t> hostStates, clientStates;
    for (Device* device : {&host, &client})
        ASSERT_TRUE(device->facade->SetState(VLMState::Lobby));
    ASSERT_TRUE(host.facade->ReadyUp(std::function<void(int32_t)>([&](int32_t s) { hostStates.push_back(s); }), 500));
    ASSERT_TRUE(client.facade->ReadyUp(std::function<void(int32_t)>([&](int32_t s) { clientStates.push_back(s); }), 500));
    ASSERT_TRUE(RunUntil([&] {
        return !hostStates.empty() && hostStates.back() == ReadyState::Proceed && !clientStates.empty() &&
               clientStates.back() == ReadyState::Proceed;
    }));
    EXPECT_EQ(hostStates, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(clientStates, (std::vector<int32_t>{1, 2, 3}));
    host.facade->ReadyFinished();
    client.facade->ReadyFinished();
    host.facade->TakeSessionData(hostLobby);
    client.facade->TakeSessionData(clientLobby);

    // The start gate: the clocks are synchronised.
    int synced = 0, failed = 0;
    for (Device* device : {&host, &client})
    {
        ASSERT_TRUE(device->facade->SetState(VLMState::Loading));
        device->facade->AttachRace({}, nullptr);
        ASSERT_TRUE(device->facade->SetState(VLMState::Starting));
    }
    velmor::multiplayer::RaceClock::Set(1234);
    ASSERT_TRUE(host.facade->Synchronise([&] { ++synced; }, [&] { ++failed; }));
    ASSERT_TRUE(client.facade->Synchronise([&] { ++synced; }, [&] { ++failed; }));
    ASSERT_TRUE(RunUntil([&] { return synced + failed == 2; }));
    EXPECT_EQ(synced, 2);

    // The race: the host's race records reach the client; the result is mirrored.
    for (Device* device : {&host, &client})
        ASSERT_TRUE(device->facade->SetState(VLMState::Racing));
    const int heard = RaceRecordsHeardIn(30); // 480 ms: a race record every 100 ms
    EXPECT_GE(heard, 4);
    EXPECT_LE(heard, 6);
    HostResult result;
    result.hostResultType = 0;
    result.hostRating = 1;
    result.clientResultType = 1;
    result.clientRating = 3;
    host.facade->SendResult(result);
    ASSERT_TRUE(RunUntil([&] { return client.facade->HasRaceResult(); }));
    for (Device* device : {&host, &client})
    {
        const auto& session = device->facade->Session();
        EXPECT_EQ(session.GetHostOpponentData().wins, 1);
        EXPECT_EQ(session.GetClientOpponentData().losses, 1);
        ASSERT_TRUE(device->facade->SetState(VLMState::Finished));
    }

    // Both choose the rematch.
    int rematches = 0;
    for (Device* device : {&host, &client})
    {
        auto* helper = device->facade->GetPostRaceHelper();
        helper->SetCallbacks([&] { ++rematches; }, [] {});
        // Only one helper is published at a time in a process: press through each one.
        helper->DialogRestartPressed();
    }
    ASSERT_TRUE(RunUntil([&] { return rematches == 2; }));
    for (Device* device : {&host, &client})
    {
        EXPECT_TRUE(device->facade->SetState(VLMState::Rematch));
        EXPECT_TRUE(device->facade->SetState(VLMState::Starting));
    }
}

// A player who quits (its device says so and ends its session) or vanishes (nothing more from
// it) at any moment of the session: the other device is told within 15 s, in the form its
// screen at that moment answers with the "has left the game" dialog (the lobby's and the
// pause screen's disconnected callback, kept for the pause screen where the race's own
// binding opens the pause; the results' session-over dialog).
namespace {

enum class Moment
{
    Lobby,
    Loading,
    Countdown, // the start gate, synchronising
    Race,
    Pause,
    Results,
};

struct LeaveCase
{
    Moment moment;
    bool vanish;
    bool hostLeaves;
};

std::string Name(const ::testing::TestParamInfo<LeaveCase>& info)
{
    static const char* const kMoments[] = {"Lobby", "Loading", "Countdown", "Race", "Pause", "Results"};
    return std::string(info.param.hostLeaves ? "Host" : "Client") + (info.param.vanish ? "Vanishes" : "Quits") + "In" +
           kMoments[int(info.param.moment)];
}

class LeavingPeer : public TwoDevices, public ::testing::WithParamInterface<LeaveCase>
{
};

} // namespace

TEST_P(LeavingPeer, TheOtherSideIsToldWithin15Seconds)
{
    const LeaveCase c = GetParam();
    ASSERT_FALSE(races.empty());
    Connect();
    AgreeInTheLobby();
    std::vector<int32_t> hostStates, clientStates;
    int synced = 0, failed = 0;
    if (c.moment >= Moment::Loading)
    {
        ASSERT_TRUE(ReadyBoth(hostStates, clientStates));
        Load();
    }
    if (c.moment >= Moment::Countdown)
        StartGate(synced, failed);
    if (c.moment >= Moment::Race)
    {
        ASSERT_TRUE(RunUntil([&] { return synced + failed == 2; }));
        ASSERT_EQ(synced, 2);
        for (Device* device : {&host, &client})
            ASSERT_TRUE(device->facade->SetState(VLMState::Racing));
        for (int i = 0; i < 30; ++i)
            Frame();
    }
    if (c.moment == Moment::Pause)
    {
        // One player pauses: the other's race pauses on the failed synchronisation. Both
        // pause screens are up (each clears the bindings and binds its own below).
        host.facade->PauseMultiplayer();
        for (int i = 0; i < 10; ++i)
            Frame();
    }
    if (c.moment == Moment::Results)
    {
        HostResult result;
        host.facade->SendResult(result);
        ASSERT_TRUE(RunUntil([&] { return client.facade->HasRaceResult(); }));
        for (Device* device : {&host, &client})
            ASSERT_TRUE(device->facade->SetState(VLMState::Finished));
    }

    Device& leaver = c.hostLeaves ? host : client;
    Device& stayer = c.hostLeaves ? client : host;
    velmor::multiplayer::SessionHelper& helper = stayer.facade->EnsureSessionHelper();
    int told = 0;
    // What the screen of the moment binds: the lobby's and the pause screen's callbacks; while
    // loading nothing is bound (the start gate's pause screen takes what is kept); the race
    // and the results keep their own bindings.
    if (c.moment == Moment::Lobby || c.moment == Moment::Pause)
    {
        helper.ClearCallbacks();
        helper.SetDisconnectedCallback([&] { ++told; });
    }
    const auto isTold = [&] {
        if (told > 0 || helper.IsRemembered(velmor::multiplayer::SessionHelper::Disconnected))
            return true;
        const auto* postRace = stayer.facade->GetPostRaceHelper();
        return c.moment == Moment::Results && postRace && postRace->IsSessionOver();
    };
    ASSERT_FALSE(isTold());

    const int64_t left = now;
    if (c.vanish)
        vanished = &leaver;
    else
        leaver.facade.reset(); // quitting drops the facade, which ends the session
    ASSERT_TRUE(RunUntil(isTold, 15000 / 16)) << "not told within 15 s";
    const int64_t after = now - left;
    if (c.vanish)
        // The liveness time-out counts from the last word, which may be a frame or so older.
        EXPECT_GE(after, 2000 - 100) << "a silence was taken for a departure too soon";
    else
        EXPECT_LE(after, 500) << "a quit took long to be heard";
}

INSTANTIATE_TEST_SUITE_P(
    EveryMoment, LeavingPeer,
    ::testing::ValuesIn([] {
        std::vector<LeaveCase> cases;
        for (Moment m : {Moment::Lobby, Moment::Loading, Moment::Countdown, Moment::Race, Moment::Pause, Moment::Results})
            for (bool vanish : {false, true})
                for (bool hostLeaves : {true, false})
                    cases.push_back({m, vanish, hostLeaves});
        return cases;
    }()),
    Name);
