#pragma once
// Screen 43, the pause menu of a race on one device. While it is on the stack the race stands
// still: it pauses the race layer and fades the in-game and cinematic sounds out, reports every
// frame as handled (nothing below updates) and consumes every event (nothing below gets input).
// A radial menu offers options, help, restart and quit (skip tutorial inside the unfinished
// tutorial); restart, skip and quit ask first. Resuming (the "HLP_PAUSE" entity, or a release
// the menu does not take) unpauses the race and brings the sound back.
//
// Main thread.

#include "velmor/ui/LayoutLayer.h"

#include <memory>
#include <vector>

namespace velmor {
namespace ui {

class RadialMenu;

class PauseLayoutLayer : public LayoutLayer
{
public:
    static constexpr int32_t kScreenId = 43;
    static constexpr int32_t kOptionsScreen = 48;
    static constexpr int32_t kHelpScreen = 50;
    static constexpr int32_t kTrackingTutorialSkipped = 30033;
    // Main-menu entries: the career hub, the event page of the selected tier.
    static constexpr int32_t kEntryCareerHub = 2;
    static constexpr int32_t kEntryEventSelect = 3;
    // The cinematic category's normal level.
    static constexpr float kCinematicVolume = 0.5f;

    enum class Item
    {
        Options,
        Help,
        Restart,
        SkipTutorial,
        Quit,
    };
    struct RadialRow
    {
        Item item;
        const char16_t* icon;  // region of "UI_RADIAL_BUTTON"
        const char16_t* label; // text id of the caption
        const char16_t* sound; // empty: silent
    };
    // The menu's items, in order, for the running event.
    static std::vector<RadialRow> GetRadialRows(bool tutorial, bool tutorialComplete);

    // Registers the maker of screen 43 with the screen factory; again changes nothing.
    static void RegisterScreen();

    explicit PauseLayoutLayer(int32_t screenId);
    ~PauseLayoutLayer() override;

    using LayoutLayer::OnDraw;
    void OnDraw(zo::SpriteGraphics& graphics) override;
    bool OnLayoutEvent(const zo::Event& event) override;
    bool OnLayoutUpdate(const zo::Timestep& step) override;
    void OnTransitionIn() override;
    void OnTransitionOut() override;
    void InitializeInputCallbacksOnLayouts() override;
    void CreateAnimations() override;
    void InitializeAnimations() override;
    void UpdateCurrentScreen(const zo::Timestep& step) override;
    void OnPointerPress(const zo::PointerPressEvent*) override {}
    void OnPointerMove(const zo::PointerMoveEvent*) override {}
    void OnPointerRelease(const zo::PointerReleaseEvent*) override {}
    void OnRemovedTransition() override;

    void PauseGame(bool pause);
    bool OnResumePressed();
    bool OnOptionsPressed();
    bool OnHelpPressed();
    bool OnRestartPressed();
    bool OnSkipTutorialPressed();
    bool OnQuitPressed();
    void CreateRadialMenu(const zo::Color& tint);
    void OnRestartConfirm();
    void OnDialogDecline() {}
    void OnQuitConfirm();
    void OnSkipTutorialConfirmed();
    void ReturnToShowroom();
    void DoQuit(int32_t entry);

    RadialMenu* GetRadialMenu() const override { return m_RadialMenu.get(); }
    const std::vector<RadialRow>& GetRows() const { return m_Rows; }
    bool IsRestarting() const { return m_Restarting; }

private:
    bool OpenPrompt(const char16_t* textId, void (PauseLayoutLayer::*confirm)());
    // What quit and skip share before leaving: nothing of the abandoned event stays.
    void AbandonEvent();
    // The screen is closed under the fade that the loader puts up.
    void CloseUnderFade();

    std::shared_ptr<RadialMenu> m_RadialMenu;
    bool m_Restarting = false;
    std::vector<RadialRow> m_Rows;
};

} // namespace ui
} // namespace velmor
