// Either device stands still for 1.0, 2.0 or 2.5 s, as a process stopped and continued, at
// every moment of a session: in the lobby, while the other player is ready and waits, while
// the race loads, while the start gate synchronises the clocks, in the count-down, mid-race,
// on the results and while the rematch is agreed. The session rides it out: nobody is told of
// a problem (no link reported bad, no race paused, no readiness withdrawn, no session over),
// the phase goes on as before the stall, and the session reaches its rematch's start. The
// backlog the stalled device reads when it runs again is taken as late; at the start gate an
// attempt whose samples all waited in the backlog fails and is retried, and the race starts.

#include "TwoDeviceFixture.h"

#include "velmor/multiplayer/HostResult.h"
#include "velmor/multiplayer/InGameHelpers.h"
#include "velmor/multiplayer/PostRaceHelper.h"

#include <string>

using namespace mptest;
using velmor::multiplayer::HostMonitor;
using velmor::multiplayer::HostResult;
using velmor::multiplayer::SessionHelper;

namespace {

enum class Phase
{
    Lobby,
    Ready, // the other player is ready and waits
    Loading,
    Sync,      // the start gate's clock synchronisation, while the samples go
    Countdown, // the race's first second
    Race,
    Results,
    Rematch, // both chose to race again; the ready exchange of the rematch
};

struct StallCase
{
    Phase phase;
    bool hostStalls;
    int ms;
};

std::string StallName(const ::testing::TestParamInfo<StallCase>& info)
{
    static const char* const kPhases[] = {"Lobby",     "Ready", "Loading", "Sync",
                                          "Countdown", "Race",  "Results", "Rematch"};
    return std::string(info.param.hostStalls ? "Host" : "Client") + "StallsFor" + std::to_string(info.param.ms) +
           "msIn" + kPhases[int(info.param.phase)];
}

// What one device's screens would have heard of trouble: a link reported bad, a failed clock
// synchronisation, the session's end, a race paused.
struct Trouble : zo::IEventListener
{
    std::vector<std::string> seen;
    bool OnEvent(const zo::Event& e) override
    {
        if (const auto* status = event::As<event::PeerStatusChangedEvent>(e);
            status && status->GetPeer() && status->GetPeer()->GetStatus().level != data::Status::Alive)
            seen.push_back("link " + std::to_string(status->GetPeer()->GetStatus().level));
        if (e.GetId() == event::SyncFailedEvent::kId)
            seen.push_back("sync failed");
        if (e.GetId() == event::PeerRemoveEvent::kId)
            seen.push_back("peer removed");
        return false;
    }
};

class StalledDevice : public TwoDevices, public ::testing::WithParamInterface<StallCase>
{
public:
    void SetUp() override
    {
        TwoDevices::SetUp();
        for (Device* device : {&host, &client})
        {
            Trouble& trouble = device == &host ? hostTrouble : clientTrouble;
            device->manager.AddListener(&trouble, u"test");
            // The race's binding of the session's problems opens the pause screen.
            device->facade->pauseOpener = [device, &trouble] {
                if (device->facade->GetState() == VLMState::Racing)
                    trouble.seen.push_back("race paused");
            };
        }
    }
    void TearDown() override
    {
        host.manager.RemoveListener(&hostTrouble);
        client.manager.RemoveListener(&clientTrouble);
        TwoDevices::TearDown();
    }
    Device& Staller() { return GetParam().hostStalls ? host : client; }
    Device& Other() { return GetParam().hostStalls ? client : host; }
    void RunFor(int ms)
    {
        for (int t = 0; t < ms; t += 16)
            Frame();
    }
    // The stall itself, at the case's phase, and the second after it.
    void StallHere(Phase phase)
    {
        if (phase != GetParam().phase)
            return;
        stalled = true;
        hostTrouble.seen.clear();
        clientTrouble.seen.clear();
        Stall(Staller(), GetParam().ms);
        RunFor(GetParam().ms + 1000);
    }
    // The lobby's answer to a link reported bad: the player's readiness is withdrawn.
    void BindTheLobby(Device& device, int& told)
    {
        velmor::ui::LobbyFacade::SessionCallbacks callbacks;
        callbacks.disconnected = [&told] { ++told; };
        callbacks.peerLost = [&told, &device] {
            ++told;
            device.facade->UnreadyUp();
        };
        device.facade->SetSessionCallbacks(callbacks);
    }

    Trouble hostTrouble;
    Trouble clientTrouble;
    bool stalled = false;
};

} // namespace

TEST_P(StalledDevice, TheSessionRidesItOut)
{
    const StallCase c = GetParam();
    ASSERT_FALSE(races.empty());
    Connect();
    AgreeInTheLobby();
    int hostTold = 0, clientTold = 0;
    BindTheLobby(host, hostTold);
    BindTheLobby(client, clientTold);
    StallHere(Phase::Lobby);

    // Ready: in the ready case the other player readies first and waits through the stall.
    std::vector<int32_t> stallerStates, otherStates;
    auto readyUp = [](Device& device, std::vector<int32_t>& states) {
        return device.facade->ReadyUp(std::function<void(int32_t)>([&states](int32_t s) { states.push_back(s); }), 500);
    };
    ASSERT_TRUE(readyUp(Other(), otherStates));
    RunFor(200);
    StallHere(Phase::Ready);
    ASSERT_TRUE(readyUp(Staller(), stallerStates));
    ASSERT_TRUE(RunUntil([&] {
        return !otherStates.empty() && otherStates.back() == ReadyState::Proceed && !stallerStates.empty() &&
               stallerStates.back() == ReadyState::Proceed;
    })) << "both ready, the race did not start loading";
    EXPECT_EQ(otherStates, (std::vector<int32_t>{1, 2, 3})) << "the waiting player's readiness was withdrawn";
    EXPECT_EQ(hostTold + clientTold, 0) << "a lobby was told of a problem";

    Load();
    StallHere(Phase::Loading);

    // The start gate: both synchronise; an attempt the stall spoilt is retried.
    int synced = 0, failed = 0;
    StartGate(synced, failed);
    RunFor(80); // the leader's samples are going
    StallHere(Phase::Sync);
    ASSERT_TRUE(RunUntil([&] { return synced + failed == 2; }, 15000 / 16)) << "the start gate never ended";
    ASSERT_EQ(synced, 2) << "the synchronisation gave up";

    // The start gate's pause screen goes: what it was told meanwhile (a failed attempt among
    // them) goes with it, and the race begins.
    for (Device* device : {&host, &client})
    {
        device->facade->EnsureSessionHelper().ClearRemembered();
        ASSERT_TRUE(device->facade->SetState(VLMState::Racing));
    }
    RunFor(500);
    StallHere(Phase::Countdown);
    RunFor(4000);
    StallHere(Phase::Race);
    // The host's race records reach the client after the stall as before it.
    EXPECT_GE(RaceRecordsHeardIn(1000 / 16), 8) << "the race records stopped";

    HostResult result;
    result.clientResultType = 1;
    host.facade->SendResult(result);
    ASSERT_TRUE(RunUntil([&] { return client.facade->HasRaceResult(); }));
    for (Device* device : {&host, &client})
        ASSERT_TRUE(device->facade->SetState(VLMState::Finished));
    StallHere(Phase::Results);

    // Both choose the rematch (only one post-race helper is published at a time in a process:
    // each is pressed through its own facade).
    int rematches = 0;
    for (Device* device : {&host, &client})
    {
        auto* helper = device->facade->GetPostRaceHelper();
        ASSERT_NE(helper, nullptr);
        helper->SetCallbacks([&rematches] { ++rematches; }, [] {});
        helper->DialogRestartPressed();
    }
    StallHere(Phase::Rematch);
    ASSERT_TRUE(RunUntil([&] { return rematches == 2; })) << "the rematch was not agreed";
    for (Device* device : {&host, &client})
    {
        EXPECT_FALSE(device->facade->GetPostRaceHelper()->IsSessionOver());
        ASSERT_TRUE(device->facade->SetState(VLMState::Rematch));
        ASSERT_TRUE(device->facade->SetState(VLMState::Starting));
    }
    synced = failed = 0;
    ASSERT_TRUE(host.facade->Synchronise([&] { ++synced; }, [&] { ++failed; }));
    ASSERT_TRUE(client.facade->Synchronise([&] { ++synced; }, [&] { ++failed; }));
    ASSERT_TRUE(RunUntil([&] { return synced + failed == 2; }, 15000 / 16));
    EXPECT_EQ(synced, 2) << "the rematch's start gate gave up";

    ASSERT_TRUE(stalled);
    // A failed attempt at the start gate is the protocol's own retry, not a problem.
    for (Trouble* trouble : {&hostTrouble, &clientTrouble})
        if (c.phase == Phase::Sync)
            std::erase(trouble->seen, std::string("sync failed"));
    const auto list = [](const Trouble& t) {
        std::string text;
        for (const std::string& s : t.seen)
            text += (text.empty() ? "" : ", ") + s;
        return text.empty() ? std::string("nothing") : text;
    };
    EXPECT_TRUE(hostTrouble.seen.empty() && clientTrouble.seen.empty())
        << "after the stall the host met " << list(hostTrouble) << "; the client met " << list(clientTrouble);
}

INSTANTIATE_TEST_SUITE_P(EveryPhase, StalledDevice, ::testing::ValuesIn([] {
                             std::vector<StallCase> cases;
                             for (Phase phase : {Phase::Lobby, Phase::Ready, Phase::Loading, Phase::Sync,
                                                 Phase::Countdown, Phase::Race, Phase::Results, Phase::Rematch})
                                 for (bool hostStalls : {true, false})
                                     for (int ms : {1000, 2000, 2500})
                                         cases.push_back({phase, hostStalls, ms});
                             return cases;
                         }()),
                         StallName);
