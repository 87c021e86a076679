#pragma once
// Screen 42, the pause menu of a race between two devices. It cannot resume on its own: the
// race goes on only when both players have pressed resume (the ready exchange) and both
// devices have synchronised their race clocks. While it is on the stack the race is paused,
// the in-game and cinematic sounds faded out, nothing below updates or gets input.
//
// It also serves as the start gate of a two-device race (flow state 3): the menu stays hidden
// and only the waiting and synchronising dialogs show. The opponent's pause reaches this
// device as a failed synchronisation, so pausing on one device pauses the other.
//
// Dialogs: waiting for the opponent (cancellable inside the race), synchronising, the
// opponent disconnected, a session error, and the quit prompt. Quitting ends the session and
// loads the menus at the two-player screens. A race decided while the screen stands (the
// host's result reached this device as it waited) leaves for the results at once: the
// session's further news (a rematch, the opponent leaving) is the post-race dialogs' to show.
//
// The session is the application's multiplayer facade; without one every session call is
// skipped and resume is refused. Main thread only.

#include "velmor/ui/LayoutLayer.h"

#include <functional>
#include <memory>

namespace velmor {
namespace multiplayer {
class VLMMultiplayer;
class SessionHelper;
} // namespace multiplayer
namespace ui {

class OpponentInfoBox;
class RadialMenu;

class MultiplayerPauseLayoutLayer : public LayoutLayer
{
public:
    static constexpr int32_t kScreenId = 42;
    static constexpr int32_t kOptionsScreen = 48;
    static constexpr int32_t kHelpScreen = 50;
    // The main menu entry that opens the two-player screens.
    static constexpr int32_t kEntryMultiplayer = 6;
    // How long the hosting device waits once both players are ready.
    static constexpr int32_t kProceedDelayMs = 500;
    static constexpr float kCinematicVolume = 0.5f;

    // The dialogs the screen opens; what a test or a log names.
    enum class Dialog
    {
        None,
        QuitPrompt,
        Waiting,
        Synchronising,
        Disconnected,
        Error,
    };

    // Registers the maker of screen 42 with the screen factory.
    static void RegisterScreen();
    // What ends the session for good when the player quits (the application drops its facade);
    // empty: nothing beyond the screen's own release.
    static void SetSessionEnder(std::function<void()> ender);

    explicit MultiplayerPauseLayoutLayer(int32_t screenId);
    ~MultiplayerPauseLayoutLayer() override;

    using LayoutLayer::OnDraw;
    void OnDraw(zo::SpriteGraphics& graphics) override;
    bool OnLayoutEvent(const zo::Event& event) override;
    bool OnLayoutUpdate(const zo::Timestep& step) override;
    void ReturnFromDialog() override;
    void OnTransitionIn() override;
    void OnFinishedTransitionIn() override;
    void OnTransitionOut() override;
    void InitializeInputCallbacksOnLayouts() override;
    void CreateAnimations() override;
    void InitializeAnimations() override;
    void UpdateCurrentScreen(const zo::Timestep& step) override;
    void OnPointerPress(const zo::PointerPressEvent*) override {}
    void OnPointerMove(const zo::PointerMoveEvent*) override {}
    void OnPointerRelease(const zo::PointerReleaseEvent*) override {}
    void OnRemovedTransition() override;

    static void PauseGame(bool paused);
    void PauseMultiplayer();
    // At the start gate: the fade that brought the race in shows it at once.
    void UncoverTheRace();
    void CreateRadialMenu(const zo::Color& tint);

    bool OnOptionsPressed();
    bool OnHelpPressed();
    bool OnQuitPressed();
    bool OnResumePressed();

    void SetupSessionHelper();
    void OnReadyStateChanged(int32_t readyState);
    void OnReadyCancelled(bool force);
    // Asked by the dialogs that close by themselves, every frame they stand.
    bool OnUpdateDialog();
    void StartSynchronising();
    void EndSynchronising();
    void SyncFailed();
    void OnPeerLost();
    void OnPeerStatusChanged();
    void OnDisconnected();
    void OnMultiplayerError();
    void OnQuitConfirmed();
    void OnDismissDialog() {}

    // The players' panel from the session.
    void RefreshInfoPanel();

    RadialMenu* GetRadialMenu() const override { return m_RadialMenu.get(); }
    bool IsWaitCancellable() const { return m_WaitCancellable; }
    bool IsClosingDialog() const { return m_CloseDialog; }
    // The last dialog asked for, until the next one.
    Dialog GetLastDialog() const { return m_LastDialog; }
    OpponentInfoBox* GetHostInfo() const;
    OpponentInfoBox* GetClientInfo() const;

private:
    class InfoPanel
    {
    public:
        explicit InfoPanel(const std::shared_ptr<zo::layout::SubLayout>& subLayout);
        virtual ~InfoPanel();

        std::shared_ptr<zo::layout::Layout> m_Layout;
        std::shared_ptr<OpponentInfoBox> m_HostInfo;
        std::shared_ptr<OpponentInfoBox> m_ClientInfo;
    };

    // The facade while the application still holds it; null once it has let go.
    multiplayer::VLMMultiplayer* Session() const;
    multiplayer::SessionHelper* Helper() const;
    bool DialogShows() const { return mLastTransition == ScreenTransition::Dialog; }
    void OpenDialog(Dialog kind, const zo::String& text, bool blocksBelow, std::function<void()> confirm,
                    std::function<void()> decline, bool closedByUpdate);
    // Withdraws the ready state and stops a running synchronisation.
    void WithdrawExchange();
    // Shows a dialog at once while the screen is still coming in.
    void ShowDialogNow();
    // The disconnected or error dialog, after the exchange was withdrawn.
    void OpenFailureDialog(Dialog kind, const zo::String& text);
    // The race was decided: the screen goes, the results come.
    void LeaveForTheResults();
    // The synchronising dialog asked for and not yet shown is not shown at all.
    void DropUnshownSynchronisingDialog();

    std::shared_ptr<RadialMenu> m_RadialMenu;
    multiplayer::VLMMultiplayer* m_Multiplayer = nullptr;
    bool m_CloseDialog = false;
    bool m_WaitCancellable = false;
    bool m_LeavingForResults = false;
    std::unique_ptr<InfoPanel> m_InfoPanel;
    Dialog m_LastDialog = Dialog::None;
};

} // namespace ui
} // namespace velmor
