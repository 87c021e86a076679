#pragma once
// The career hub, screens 17 (both careers side by side) and 18 (the cop career alone): per
// career the rank reached, the bounty still needed for the next rank and a bar of the way
// there. Tapping a career's disc chooses that career and opens its event page on the tier the
// player last selected. While the first-run flag is set (a new player who has not chosen a
// career yet) the hub has no way back and rebuilds the screen stack as main menu, then hub.
//
// The hub moves: its discs and texts slide and fade in and out by career side, the discs'
// decorations spin slowly, the bars ease to new fills, the OK button's glow pulses and, on a
// first run, the cop description slides in once the cop page is up.
//
// Main thread.

#include "velmor/ui/Interpolator.h"
#include "velmor/ui/LayoutLayer.h"

namespace velmor {
namespace ui {

class CareerLayoutLayer : public LayoutLayer
{
public:
    static constexpr int32_t kCareerSelectScreen = 17;
    static constexpr int32_t kCopCareerSelectScreen = 18;
    // Milliseconds of a bar's move to a new fill.
    static constexpr int32_t kBarMoveTime = 500;
    // Milliseconds of one turn of a disc's backing; the stars turn five times, the numbers three.
    static constexpr int32_t kDiscTurnTime = 30000;
    // Milliseconds of one glow pulse of the OK button (up in half, down in the other half).
    static constexpr int32_t kGlowCycle = 1000;

    // The glow's alpha at a time into its cycle: 0 at the start, 255 half way, 0 at the end.
    static int32_t GetGlowAlpha(int32_t cycleMilliseconds);

    explicit CareerLayoutLayer(int32_t screenId);
    ~CareerLayoutLayer() override;

    // The part of the way from the current rank's requirement to the next one's, 0 to 1: full
    // at the top rank (no next rank), empty where both requirements are the same.
    static float GetRankBarFill(float points, int32_t currentRequired, int32_t nextRequired, bool hasNext);

    bool OnLayoutEvent(const zo::Event&) override { return false; }
    void OnTransitionIn() override;
    void OnFinishedTransitionIn() override;
    void InitializeInputCallbacksOnLayouts() override;
    void UpdateCurrentScreen(const zo::Timestep& step) override;
    bool OnLayoutUpdate(const zo::Timestep& step) override;
    void CreateAnimations() override;
    void InitializeAnimations() override;

    void InitialiseCareerSelect();
    void InitialiseCopCareerSelect();

    bool OnBackPressed();
    bool OnCopCareerPressed();
    bool OnRacerCareerPressed();
    bool OnStatsPressed();
    bool OnCarSelectPressed() { return true; }
    bool OnEventSelectPressed();

    const Interpolator<float>& GetCopBar() const { return m_CopBar; }
    const Interpolator<float>& GetRacerBar() const { return m_RacerBar; }
    // The spin's angle now (0 to -2 pi over a turn).
    float GetDiscAngle() const { return m_DiscRotation.GetValue(); }
    bool IsCopDescriptionShown() const { return m_CopDescriptionShown; }

private:
    // Rank name, bounty-to-next text and bar of one career on the current layout.
    void ShowCareer(int32_t career, const char16_t* rankText, const char16_t* bountyText, const char16_t* bar,
                    Interpolator<float>& fill, bool withTotal);
    // The first-run stack: main menu, then this screen; the back button hidden.
    void ShowBackButton();
    bool ChooseCareer(int32_t career);

    Interpolator<float> m_CopBar;   // displayed fill, 0 to 1
    Interpolator<float> m_RacerBar; // displayed fill, 0 to 1
    Interpolator<float> m_DiscRotation;
    float m_DiscStarsSpin = 5.0f;
    float m_DiscNumbersSpin = 3.0f;
    int32_t m_GlowPulse = 0; // milliseconds into the glow's cycle
    bool m_CopDescriptionShown = false;
};

} // namespace ui
} // namespace velmor
