#pragma once
// After a two-player race: asks whether to race again or go back to the lobby and copes with
// the opponent answering differently or vanishing. It prepares one dialog at a time for the
// results screen (which asks for it); a dialog on show closes itself once a newer one is
// pending. Both choosing a rematch runs a ready exchange that ends in the rematch callback;
// choosing the lobby tells the peer (1008, reliable, no payload) and calls the lobby
// callback; the opponent leaving, the link dropping or an error leave a single confirm-only
// dialog that leads to the lobby.
//
// Main thread.

#include "velmor/ui/results/PostRaceDialogs.h"
#include "zo/IEventListener.h"
#include "zo/String.h"

#include <functional>
#include <memory>

namespace velmor {
namespace multiplayer {

class MultiplayerFacade;

class PostRaceHelper : public ui::PostRaceDialogs, public zo::IEventListener
{
public:
    static constexpr uint32_t kReturnToLobbyType = 1008;

    // Publishes itself as the results screen's post-race dialogs while it lives.
    explicit PostRaceHelper(MultiplayerFacade& facade);
    ~PostRaceHelper() override;

    // ui::PostRaceDialogs
    void SetCallbacks(std::function<void()> rematch, std::function<void()> lobby) override;
    std::shared_ptr<ui::DialogOptions> TakeDialogOptions() override;
    bool HasDialogOptions() const override { return bool(m_Pending); }
    bool SetFlowState(int state) override;

    // The ready exchange of the rematch reports here.
    void ReadyStateChanged(int32_t state);
    bool OnEvent(const zo::Event& event) override;

    // The dialogs' buttons.
    void DialogRestartPressed();
    void DialogLobbyPressed();
    void DialogCancelPressed();

    bool IsDone() const { return m_Done; }
    bool IsSessionOver() const override { return m_SessionOver; }

private:
    std::shared_ptr<ui::DialogOptions> NewDialog(const zo::String& text, bool blocks = true);
    void OnDisconnected();
    void OnPeerLost();
    void OnMultiplayerError();

    std::function<void()> m_Rematch;
    std::function<void()> m_Lobby;
    MultiplayerFacade& m_Facade;
    std::shared_ptr<ui::DialogOptions> m_Pending;
    bool m_Done = false;
    bool m_LobbyChosen = false;
    bool m_SessionOver = false;
    bool m_Listening = false;
};

} // namespace multiplayer
} // namespace velmor
