#pragma once
// The least of the two-device session that the results screen needs after a two-player race:
// the session's post-race helper, which exchanges with the peer whether both want a rematch,
// prepares the dialogs that ask and tell the player ("MULTI_REMATCH", "MULTI_WAITING",
// "MULTI_RETURNED_LOBBY", "MULTI_PEER_LOST_RETURN_LOBBY", "MULTI_ERROR") and calls back when
// the rematch goes ahead or the player chooses the lobby; and the session's flow, which the
// results move to the rematch or back to the lobby. The local multiplayer code publishes its
// helper while a two-device session lives; tests publish a scripted one. Header only.
//
// Main thread.

#include "zo/ProcessContext.h"

#include <functional>
#include <memory>

namespace velmor {
namespace ui {

class DialogOptions;

class PostRaceDialogs;
inline constinit const zo::ProcessViewSlot<PostRaceDialogs> kPostRaceDialogsSlot{"two-device session's result dialogs",
                                                                                 "main thread"};

class PostRaceDialogs
{
public:
    // The session's flow states the results move to.
    static constexpr int kRematch = 6;
    static constexpr int kBackToLobby = 7;

    virtual ~PostRaceDialogs() = default;

    // Keeps the two callbacks (empty ones detach the caller) and refreshes the ready state at
    // once, which may prepare a dialog.
    virtual void SetCallbacks(std::function<void()> rematch, std::function<void()> lobby) = 0;
    // The dialog prepared, taken out of its slot; null when none waits.
    virtual std::shared_ptr<DialogOptions> TakeDialogOptions() = 0;
    virtual bool HasDialogOptions() const = 0;
    // Moves the session's flow; true when it changed.
    virtual bool SetFlowState(int state) = 0;
    // The session has ended (the opponent left, its link was lost, it went back to the lobby,
    // an error) and the notice that says so waits: the result pages go on to it by themselves,
    // as the player's taps would, so a player who waits on a count-up still hears of it.
    virtual bool IsSessionOver() const { return false; }

    // The helper of the running two-device session; null outside one.
    static PostRaceDialogs* GetInstance() { return zo::ProcessContext::View(kPostRaceDialogsSlot); }
    static void SetInstance(PostRaceDialogs* dialogs) { zo::ProcessContext::SetView(kPostRaceDialogsSlot, dialogs); }
};

// A view in the process context, attached by the session while it runs.

} // namespace ui
} // namespace velmor
