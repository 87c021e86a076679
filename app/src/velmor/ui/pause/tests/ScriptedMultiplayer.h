/*
 * Answers queries from plain public fields and logs the session-changing commands it accepts as
 * strings in one list. Two exchanges run on stored callbacks: ReadyUp and Synchronise keep what
 * the screen passes in, and Signal and FinishSync deliver the outcome when the test calls them.
 * Nothing moves with time, so an exchange stays open until the test or the screen ends it. Events
 * of the session helper take another path, through callbacks that just count pause requests.
 */
#pragma once
// The least two-device session the pause screens run against: a facade whose answers a test
// sets and whose exchanges (ready-up, clock synchronisation) the test moves on by hand, with a
// real session helper that the test feeds the session's events. It records the calls the
// screen makes, in order.

#include "velmor/multiplayer/VLMMultiplayer.h"

#include <string>
#include <vector>

namespace pausetest {

using velmor::multiplayer::Opponent;
using velmor::multiplayer::SessionHelper;
using velmor::multiplayer::VLMMultiplayer;

class ScriptedSession : public velmor::multiplayer::VLMSessionData
{
public:
    const Opponent& GetHostOpponentData() const override { return host; }
    const Opponent& GetClientOpponentData() const override { return client; }
    // Chosen at each call, so a test can change sides by flipping the flag. The references point
    // into this object and last as long as it does.
    const Opponent& GetLocalOpponentData() const override { return localIsHost ? host : client; }

    Opponent host;
    Opponent client;
    bool localIsHost = true;
};

class ScriptedMultiplayer : public VLMMultiplayer
{
public:
    ScriptedMultiplayer()
    {
        session.host.isCop = true;
        session.host.isHost = true;
        session.host.copRankName = u"RANK_COP_01";
        session.client.racerRankName = u"RANK_RACER_01";
    }

    velmor::multiplayer::VLMSessionData* GetSessionData() override { return &session; }
    int32_t GetState() const override { return state; }
    // Takes effect at once and reports success for any number; the log entry carries it, as in
    // "SetState 3".
    bool SetState(int32_t next) override
    {
        calls.push_back("SetState " + std::to_string(next));
        state = next;
        return true;
    }
    bool IsConnected() const override { return connected; }
    bool HasRaceResult() const override { return raceResult; }
    bool IsStartReady() const override { return startReady; }
    void SetStartReady(bool ready) override { startReady = ready; }
    zo::String GetDisconnectMessageKey() const override { return disconnectKey; }
    zo::String GetOpponentName() const override { return opponentName; }
    bool AreRemoteLinksHealthy() const override { return linkStatus == 0; }
    // Both players share one readiness: at 1 or above both show as ready, at 0 or -1 neither does.
    // A link fault shows on the client alone, and the same field makes AreRemoteLinksHealthy
    // false.
    PlayerLink GetPlayerLink(bool host) const override
    {
        PlayerLink link;
        link.displayName = host ? u"Host" : opponentName;
        link.ready = readyState >= 1;
        link.linkStatus = host ? 0 : linkStatus;
        link.hasPeer = !host;
        return link;
    }
    SessionHelper* GetSessionHelper() override { return &helper; }
    void PauseMultiplayer() override { calls.push_back("PauseMultiplayer"); }
    // Clears the helper before installing its own callbacks. They capture this object, so it must
    // stay in place while they are set.
    void SetSessionHelperToPause() override
    {
        calls.push_back("ToPause");
        helper.ClearCallbacks();
        const auto pause = [this] { ++pauseRequests; };
        helper.SetDisconnectedCallback(pause);
        helper.SetSyncFailedCallback(pause);
        helper.SetPeerLostCallback(pause);
        helper.SetErrorCallback(pause);
    }
    void SetSessionHelperToRecord() override
    {
        calls.push_back("ToRecord");
        helper.ClearCallbacks();
    }
    // Refuses while an exchange is open (1 or 2), keeping the first callback and logging nothing.
    // Otherwise the callback hears 1 before this returns, so the caller must be prepared for that;
    // it is stored before the signal for the same reason.
    bool ReadyUp(std::function<void(int32_t)> callback, int32_t delay) override
    {
        if (readyState == 1 || readyState == 2)
            return false;
        calls.push_back("ReadyUp " + std::to_string(delay));
        readyCallback = std::move(callback);
        Signal(1);
        return true;
    }
    // Tells the callback 0 and leaves it stored, whereas ReadyFinished drops it without a call.
    void UnreadyUp() override
    {
        if (readyState != 1 && readyState != 2)
            return;
        calls.push_back("UnreadyUp");
        Signal(0);
    }
    void ReadyFinished() override
    {
        calls.push_back("ReadyFinished");
        readyCallback = nullptr;
        readyState = -1;
    }
    bool Synchronise(std::function<void()> success, std::function<void()> failure) override
    {
        if (synchronising)
            return false;
        calls.push_back("Synchronise");
        synchronising = true;
        syncSuccess = std::move(success);
        syncFailure = std::move(failure);
        return true;
    }
    // Ends an open exchange as a failure, so the failure callback runs inside this call.
    void SynchroniseStop() override
    {
        if (!synchronising)
            return;
        calls.push_back("SynchroniseStop");
        FinishSync(false);
    }

    // What the opponent's device and the host's proceed delay would bring.
    void Signal(int32_t ready)
    {
        readyState = ready;
        if (readyCallback)
        {
            // Called through a copy, because the callback may call ReadyFinished, which would
            // otherwise destroy the function while it runs. The state is already updated, so the
            // callback reads the new value.
            const auto callback = readyCallback;
            callback(ready);
        }
    }
    void FinishSync(bool succeeded)
    {
        // Cleared before the callback runs, so that the callback can start a new synchronisation
        // without being refused.
        synchronising = false;
        const auto done = succeeded ? syncSuccess : syncFailure;
        if (done)
            done();
    }
    // Matches the whole entry, argument included: "ReadyUp" alone does not find "ReadyUp 0".
    bool Called(const std::string& call) const
    {
        for (const std::string& c : calls)
            if (c == call)
                return true;
        return false;
    }

    ScriptedSession session;
    SessionHelper helper;
    int32_t state = kStateRacing;
    bool connected = true;
    bool raceResult = false;
    bool startReady = false;
    int32_t linkStatus = 0;
    zo::String opponentName = u"Ana";
    zo::String disconnectKey = u"MULTI_DISCONNECTED";
    int32_t readyState = -1; // no exchange
    std::function<void(int32_t)> readyCallback;
    bool synchronising = false;
    std::function<void()> syncSuccess;
    std::function<void()> syncFailure;
    // Disconnection, failed sync, lost peer and error all add to this one count.
    int pauseRequests = 0;
    std::vector<std::string> calls;
};

} // namespace pausetest
