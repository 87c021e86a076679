#pragma once
// A full-screen layer of one flat colour whose alpha rises or falls over a set time. It covers
// the screen and swaps the stack's content behind the cover (a loading screen and the world it
// loaded), covers the screen while a race restarts, and uncovers it afterwards.
//
// States: fading in (alpha falling, the screen uncovering), fading out (alpha rising, the
// screen covering), holding (alpha set only by the owner). With a target, full cover swaps it
// in: in place of the layer to replace (then the fade uncovers it and removes itself), or, with
// none, in place of the whole stack under a black background. Without a target the owner
// watches FadeFinished and removes the layer.
//
// Main thread.

#include "zo/Color.h"
#include "zo/SpriteGraphicsLayer.h"

#include <memory>

namespace general {
namespace ui {

class FadeLayer : public zo::SpriteGraphicsLayer
{
public:
    enum State
    {
        FadingIn = 0,
        FadingOut = 1,
        Holding = 2,
    };

    static constexpr float kDefaultFadeSeconds = 1.5f;

    // Black, 1.5 s, fully covering and starting to uncover; passes updates.
    FadeLayer();
    // Colour channels and alpha 0 to 255; the alpha is also the full cover's.
    FadeLayer(float seconds, float red, float green, float blue, float alpha);

    // Covers from clear; at full cover the target replaces layerToReplace (or, with none, the
    // whole stack). The caller pushes the fade layer on top itself.
    void StartFade(zo::Layer* layerToReplace, std::shared_ptr<zo::Layer> target, bool passUpdates);
    void StartFade(std::shared_ptr<zo::Layer> target, bool passUpdates) { StartFade(nullptr, std::move(target), passUpdates); }
    // Plain fades that swap nothing: from clear to covered, from covered to clear, and clear at
    // once.
    void FadeOut();
    void FadeIn();
    void NoFade();
    // Fading in: alpha at or below 0; fading out: at or above the full cover; holding: never.
    bool FadeFinished() const;
    // The fade runs (not holding, not finished).
    bool IsFading() const { return m_State != Holding && !FadeFinished(); }

    // Handles the step (stopping the layers below) only when updates are not passed.
    bool OnUpdate(const zo::Timestep& step) override;
    // Every event while the fade runs, so taps do not reach the layers below.
    bool OnEvent(const zo::Event& event) override;
    void OnDraw(zo::SpriteGraphics& graphics) override;

    State m_State = FadingIn;
    float m_Alpha = 255.0f; // may run past 0 or the full cover between a step and the next draw
    float m_Seconds = kDefaultFadeSeconds;
    float m_Red = 0.0f, m_Green = 0.0f, m_Blue = 0.0f;
    float m_MaximumAlpha = 255.0f;
    bool m_PassUpdates = true;

protected:
    // The fade colour at alpha, each channel truncated to a whole number.
    zo::Color ColorAt(float alpha) const;
    // Alpha held to [0, full cover], stored.
    void ClampAlpha();

private:
    zo::Layer* m_LayerToReplace = nullptr;
    std::shared_ptr<zo::Layer> m_Target;
};

// A race's coloured flash (takedowns, speed traps, cutscene cuts) and the showroom's overlay:
// a fade drawn with its own blend mode and a squared alpha, so it falls off quickly at first
// and lingers faintly. A flash that has faded out leaves its stack by itself; a holding
// overlay stays.
class SFXQuadLayer : public FadeLayer
{
public:
    using FadeLayer::FadeLayer;

    bool OnUpdate(const zo::Timestep& step) override;
    void OnDraw(zo::SpriteGraphics& graphics) override;

    // The drawn alpha of a fade alpha: (alpha / 255)^2 x 255, truncated.
    static int DrawnAlpha(float alpha);

    int m_BlendMode = 64; // alpha blending; 65 adds
};

} // namespace ui
} // namespace general
