#pragma once
// Screen 16, the hub of the front end: over the 3D backdrop a radial menu of six destinations
// (career, quick race, statistics, options, help, two-player) whose front item is the one the
// player came back from, and a one-line ticker that scrolls its text across the screen again
// and again. Nothing supplies ticker items, so it shows the localised offline text.
//
// Main thread.

#include "velmor/ui/LayoutLayer.h"

#include <memory>
#include <vector>

namespace zo {
namespace layout {
class AbstractText;
}
} // namespace zo

namespace velmor {
namespace ui {

class RadialMenu;

// One ticker item: an id and four texts, of which the third is the one shown.
struct Ticker
{
    int32_t id = 0;
    zo::String text1;
    zo::String text2;
    zo::String text3;
    zo::String text4;
};

class MainMenuLayoutLayer : public LayoutLayer
{
public:
    static constexpr int32_t kScreenId = 16;

    explicit MainMenuLayoutLayer(int32_t screenId);
    ~MainMenuLayoutLayer() override;

    // The radial menu's front item for the screen the player came from; current for any
    // screen without an item of its own.
    static int32_t GetFrontItem(int32_t previousScreen, int32_t current);

    void OnDraw(zo::SpriteGraphics& graphics) override;
    using LayoutLayer::OnDraw;
    void OnConstruction() override;
    bool OnLayoutEvent(const zo::Event& event) override;
    bool OnLayoutUpdate(const zo::Timestep& step) override;
    void OnTransitionIn() override;
    void OnTransitionOut() override;
    void InitializeInputCallbacksOnLayouts() override;
    void CreateAnimations() override;
    void InitializeAnimations() override;
    void UpdateCurrentScreen(const zo::Timestep& step) override;

    // The selection animation plays, or a change of screen is pending.
    bool IsAnimating() const;
    void OnGetTickers(const std::vector<Ticker>& tickers);
    bool OnTickerTapped() { return false; }
    void AnimateTicker(bool in, float delay, bool noItem);

    bool OnCareerPressed();
    bool OnQuickRacePressed();
    bool OnStatsPressed();
    bool OnOptionsPressed();
    bool OnHelpPressed();
    bool OnMultiplayerPressed();

    RadialMenu* GetRadialMenu() const override { return m_RadialMenu.get(); }
    int32_t GetTickerIndex() const { return m_TickerIndex; }

private:
    std::shared_ptr<RadialMenu> m_RadialMenu;
    Ticker m_CurrentTicker;
    int32_t m_TickerIndex = -1; // -1 until a first item is shown
    std::shared_ptr<zo::layout::AbstractText> m_TickerText;
    bool m_TickerRefreshPending = false;
};

} // namespace ui
} // namespace velmor
