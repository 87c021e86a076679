#pragma once
// The two-device race's front-end screen, one layer over three pages: 38 host or join (with
// the line naming the available connection), 39 the list of hosts found, 40 the lobby where
// both players choose side, race and car and ready up; once both are ready the host proceeds
// and the race loads. The layer moves between its pages without being rebuilt, so its helpers,
// widgets and choices live across page changes; a screen outside 38-40 replaces it.
//
// The screen only creates the session's helpers through the lobby network (LobbySession.h),
// reacts to their callbacks and passes the players' choices to them. Failures (errors, a peer
// gone) end in a notice whose confirmation quits the session and goes back to page 38.
//
// The OK button of pages 39 and 40 slides in and out by itself as a host row is selected or
// the lobby becomes ready (hidden, appearing, shown, disappearing); a request made while it
// moves waits until the page's animations end.
//
// Main thread.

#include "velmor/ui/LayoutLayer.h"
#include "velmor/ui/lobby/LobbySession.h"

#include <functional>
#include <memory>
#include <vector>

namespace velmor {
namespace ui {

class ArrowBox;
class Button;
class MultiplayerButton;
class OpponentInfoBox;

class MultiplayerLayoutLayer : public LayoutLayer
{
public:
    static constexpr int32_t kHostJoinScreen = 38;
    static constexpr int32_t kJoinListScreen = 39;
    static constexpr int32_t kLobbyScreen = 40;
    static constexpr int32_t kMainMenuScreen = 16;
    // The ready exchange's wait between both players ready and the host's start.
    static constexpr int32_t kProceedDelayMs = 500;
    // The colour of the host list's rows.
    static constexpr uint32_t kRowColour = 0xFFFFA800u;

    // m_okButtonState.
    static constexpr int32_t kOkHidden = 1;
    static constexpr int32_t kOkAppearing = 2;
    static constexpr int32_t kOkShown = 3;
    static constexpr int32_t kOkDisappearing = 4;

    // Registers the maker of screens 38, 39 and 40 with the screen factory; again changes
    // nothing.
    static void RegisterScreen();

    explicit MultiplayerLayoutLayer(int32_t screenId);
    ~MultiplayerLayoutLayer() override;

    using LayoutLayer::OnDraw;
    void OnConstruction() override;
    bool OnLayoutEvent(const zo::Event& event) override;
    void ReturnFromDialog() override;
    void OnTransitionIn() override;
    void OnFinishedTransitionIn() override;
    void InitializeInputCallbacksOnLayouts() override;
    void CreateAnimations() override;
    void InitializeAnimations() override;
    void UpdateCurrentScreen(const zo::Timestep& step) override;
    void OnPointerPress(const zo::PointerPressEvent*) override {}
    void OnPointerMove(const zo::PointerMoveEvent*) override {}
    void OnPointerRelease(const zo::PointerReleaseEvent*) override {}

    // Buttons.
    bool OnBackPressed();
    bool OnHomePressed();
    bool OnOKPressed();
    bool OnRandomPressed();
    bool OnReadyPressed();
    // Widgets.
    void OnHostPressed();
    void OnJoinPressed();
    void OnGameSelected(int row);
    void OnCopItemChanged(const zo::String& key, int index);
    void OnTrackItemChanged(const zo::String& key, int index);
    void OnCarItemChanged(const zo::String& key, int index);
    // Helpers.
    void OnHostReceivedRequest(const zo::String& playerName);
    void OnHostReceivedRequestCancelled(const zo::String& playerName);
    void OnClientAccepted();
    void OnClientRejected();
    void OnClientsListChanged(const std::vector<LobbyHostEntry>& hosts);
    void OnCareerDataChanged();
    void OnTrackDataChanged();
    void OnCarDataChanged();
    void OnOpponentDataChanged();
    void OnDisconnectedBeforeConnected();
    void OnDisconnected();
    void OnMultiplayerError();
    void OnPeerLost();
    void OnPeerStatusChanged();
    void OnReadyStateChanged(int32_t state);
    // Dialogs.
    void OnHostRequestAccept();
    void OnHostRequestReject();
    void OnClientCancelJoin();
    void OnReadyCancelled(bool force);
    void OnDismissDialog() {}
    bool OnUpdateDialog() const { return m_closeDialog; }

    bool StartMultiplayer();
    void QuitMultiplayer();
    void OnSessionConnected();
    void SetConnectionTypeString();
    // The lobby may race: lobby data, a valid local player, a peer, every link good, and the
    // race and the peer's car known.
    bool IsLobbyReady() const;
    zo::String GetOpponentName() const;

    // OK button.
    void UpdateOKButton();
    void ShowOKButton();
    void HideOKButton();
    void TransitionOKButton(bool show);

    // Queries for tests and tools.
    int32_t GetOkButtonState() const { return m_okButtonState; }
    int32_t GetOkButtonRequest() const { return m_okButtonRequest; }
    int32_t GetSelectedGame() const { return m_selectedGame; }
    bool IsWaitingForOpponent() const { return m_waitingForOpponent; }
    bool IsClosingDialog() const { return m_closeDialog; }
    int32_t GetShownConnectionType() const { return m_shownConnectionType; }
    bool IsHosting() const { return m_hostingHelper != nullptr; }
    bool IsJoining() const { return m_joiningHelper != nullptr; }
    LobbyData* GetLobbyData() const { return m_lobbyDataHelper.get(); }
    const std::shared_ptr<LobbyFacade>& GetFacade() const { return m_multiplayer; }
    Button* GetHostButton() const { return m_hostButton.get(); }
    Button* GetJoinButton() const { return m_joinButton.get(); }
    ArrowBox* GetSideBox() const { return m_copArrowBox.get(); }
    ArrowBox* GetRaceBox() const { return m_trackArrowBox.get(); }
    ArrowBox* GetCarBox() const { return m_carArrowBox.get(); }
    const std::vector<std::shared_ptr<MultiplayerButton>>& GetGameButtons() const { return m_gameButtons; }
    // The host index each list row joins (-1 for an empty row).
    int32_t GetRowHost(int row) const;

private:
    void OnContructionHostJoin();
    void OnContructionJoinList();
    void OnContructionLobby();
    void ResetCarItems();
    void ResetRaceItems();
    void UpdatePeerInfo();
    // The side box, the car list and the page's tint follow the local player's side.
    void ShowLocalSide();
    void BindLobbyCallbacks();
    // A notice or question over the page; the texts are localised here.
    void OpenDialog(const zo::String& text, const std::function<void()>& confirm, const std::function<void()>& decline,
                    bool closesWithFlag);
    zo::String Localised(const zo::String& id) const;
    zo::String LocalisedWith(const zo::String& id, const zo::String& value) const;
    // OK button entities of the current page.
    std::shared_ptr<zo::layout::Entity> OkEntity() const;
    std::shared_ptr<zo::layout::Entity> OkLineEntity() const;
    void SetOkButtonActive(bool active);

    void CreateAnimationsHostJoin(const zo::BaseRectangle<float>& rect);
    void CreateAnimationsJoinList(const zo::BaseRectangle<float>& rect);
    void CreateAnimationsLobby(const zo::BaseRectangle<float>& rect);
    void InitAnimationsHostJoin();
    void InitAnimationsJoinList();
    void InitAnimationsLobby();

    std::shared_ptr<Button> m_hostButton;
    std::shared_ptr<Button> m_joinButton;
    std::vector<std::shared_ptr<MultiplayerButton>> m_gameButtons;
    // The host index behind each list row (busy hosts are not listed, so rows and hosts differ).
    std::vector<int32_t> m_rowHosts;
    std::shared_ptr<ArrowBox> m_copArrowBox;
    std::shared_ptr<ArrowBox> m_trackArrowBox;
    std::shared_ptr<ArrowBox> m_carArrowBox;
    std::shared_ptr<OpponentInfoBox> m_hostInfoBox;
    std::shared_ptr<OpponentInfoBox> m_clientInfoBox;
    bool m_closeDialog = false;
    int32_t m_shownConnectionType = -1;
    int32_t m_selectedGame = -1;
    std::unique_ptr<LobbyHosting> m_hostingHelper;
    std::unique_ptr<LobbyJoining> m_joiningHelper;
    std::unique_ptr<LobbyData> m_lobbyDataHelper;
    std::shared_ptr<LobbyFacade> m_multiplayer;
    bool m_waitingForOpponent = false;
    int32_t m_okButtonState = kOkShown;
    int32_t m_okButtonRequest = 0;
};

} // namespace ui
} // namespace velmor
