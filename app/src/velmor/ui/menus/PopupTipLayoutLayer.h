#pragma once
// Screen 58: the tip manager's one-time tips, one at a time, above everything else. A black
// veil dims the screens below, which neither update nor receive input while a tip is up. A
// tip closes on a tap or when its time has run out (4.6 s unless the tip says otherwise);
// the next tip of the manager slides in over the same veil, or the screen leaves.
//
// Main thread.

#include "velmor/ui/Interpolator.h"
#include "velmor/ui/LayoutLayer.h"

namespace velmor {
namespace ui {

class PopupTipLayoutLayer : public LayoutLayer
{
public:
    explicit PopupTipLayoutLayer(int32_t screenId);
    ~PopupTipLayoutLayer() override;

    bool OnEvent(const zo::Event& event) override;
    void OnDraw(zo::SpriteGraphics& graphics) override;
    using LayoutLayer::OnDraw;
    bool OnLayoutUpdate(const zo::Timestep&) override { return true; }
    void OnTransitionIn() override;
    void CreateAnimations() override;
    void InitializeAnimations() override;
    void UpdateCurrentScreen(const zo::Timestep& step) override;
    bool IsTransitioning() const override;

    // Shows the manager's current tip; nothing without one.
    void BeginTip();

    float GetTimeRemaining() const { return m_TimeRemaining; }
    float GetDimAlpha() const { return m_DimAlpha.GetValue(); }

private:
    void Dismiss();

    float m_TimeRemaining = 0.0f; // seconds the shown tip has left; runs while active
    bool m_Dismissed = false;     // a tip of this screen was closed
    Interpolator<float> m_DimAlpha; // 0 to 255
};

} // namespace ui
} // namespace velmor
