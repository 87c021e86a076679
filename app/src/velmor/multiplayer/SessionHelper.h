#pragma once
// Watches a two-device session for the events the screens must answer: the opponent gone
// (disconnected), a failed clock synchronisation, the opponent's link turning bad (peer lost)
// or healthy again (peer status), and session errors. An event that arrives while its
// callback is empty is remembered (one flag for each of the first four kinds) and delivered
// when the callback is set, so a screen that is being built or replaced misses nothing.
//
// A link that is lost (status 2) starts a ten-second countdown; a healthy link or the
// synchronised start stops it. The connection manager reports into the On* members.
//
// Header only. Main thread: the connection manager delivers from its own frame update.

#include "zo/Timer.h"

#include <functional>

namespace velmor {
namespace multiplayer {

class SessionHelper
{
public:
    using Callback = std::function<void()>;
    static constexpr float kDisconnectionSeconds = 10.0f;

    void SetDisconnectedCallback(Callback callback) { Set(Disconnected, std::move(callback)); }
    void SetErrorCallback(Callback callback) { Set(Error, std::move(callback)); }
    void SetPeerLostCallback(Callback callback) { Set(PeerLost, std::move(callback)); }
    void SetSyncFailedCallback(Callback callback) { Set(SyncFailed, std::move(callback)); }
    // Empties all five callbacks; remembered events stay.
    void ClearCallbacks()
    {
        for (Callback& callback : mCallbacks)
            callback = nullptr;
        mPeerStatusCallback = nullptr;
    }
    void ClearRemembered()
    {
        for (bool& remembered : mRemembered)
            remembered = false;
    }
    bool IsRemembered(int kind) const { return mRemembered[kind]; }
    // Kept for the next owner of that kind's callback, whatever is set now.
    void Remember(int kind) { mRemembered[kind] = true; }
    bool HasCallback(int kind) const { return bool(mCallbacks[kind]); }

    // What the session reports.
    void SetDisconnected() { Deliver(Disconnected); }
    void OnError(int code)
    {
        if (code != 0)
            Deliver(Error);
    }
    void OnSyncFailed() { Deliver(SyncFailed); }
    // 0 healthy, 1 bad (no data for a while), 2 lost.
    void OnPeerStatus(int status)
    {
        if (status == 0)
        {
            StopCountdown();
            mRemembered[PeerLost] = false;
            if (mPeerStatusCallback)
                mPeerStatusCallback();
            return;
        }
        if (status == 2)
            mCountdownRunning = true;
        Deliver(PeerLost);
    }
    void OnSynchronisedStart() { StopCountdown(); }

    // Counts a lost link down; true once, when the countdown has run out (a synchronisation
    // failure is then remembered).
    bool UpdateDisconnectionStatus(const zo::Timestep& step)
    {
        if (!mCountdownRunning)
            return false;
        mCountdown -= float(step.m_Milliseconds) * 0.001f;
        if (mCountdown > 0.0f)
            return false;
        StopCountdown();
        mRemembered[SyncFailed] = true;
        return true;
    }
    bool IsCountingDown() const { return mCountdownRunning; }

    // Called when the opponent's link is healthy again; assigned directly, never replayed.
    Callback mPeerStatusCallback;

    enum Kind
    {
        Disconnected = 0,
        SyncFailed = 1,
        PeerLost = 2,
        Error = 3,
        KindCount = 4,
    };

private:
    void Set(Kind kind, Callback callback)
    {
        mCallbacks[kind] = std::move(callback);
        if (mCallbacks[kind] && mRemembered[kind])
        {
            mRemembered[kind] = false;
            // A copy: the callback may replace itself.
            Callback call = mCallbacks[kind];
            call();
        }
    }
    void Deliver(Kind kind)
    {
        if (!mCallbacks[kind])
        {
            mRemembered[kind] = true;
            return;
        }
        Callback call = mCallbacks[kind];
        call();
    }
    void StopCountdown()
    {
        mCountdownRunning = false;
        mCountdown = kDisconnectionSeconds;
    }

    Callback mCallbacks[KindCount];
    bool mRemembered[KindCount] = {};
    bool mCountdownRunning = false;
    float mCountdown = kDisconnectionSeconds;
};

} // namespace multiplayer
} // namespace velmor
