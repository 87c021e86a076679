#pragma once
// The HUD's overlay for written prompts and gesture hints: a text box that slides up from
// below the screen with one localised text, and four looping animations that show a control
// (tilting to steer, the brake button, a swipe up for nitro, a swipe down for the hand brake).
// The race shows the event's description with it in the intro; the tutorial walks the player
// through the controls with it. It also hides and restores parts of "HUD_MINIMAP" around the
// tutorial. Embedded in the HUD layer, which updates, draws and resets it. Main thread (built
// with the HUD on the event loader's thread).

#include "velmor/event/RaceViews.h"
#include "zo/Forward.h"
#include "zo/String.h"

#include <memory>

namespace zo {
class SpriteGraphics;
class TexturePack;
namespace layout {
class Layout;
class SubLayout;
} // namespace layout
} // namespace zo

namespace velmor {
namespace layers {

class TutorialHUD : public event::TutorialPrompts
{
public:
    // Seconds one slide of the text box takes.
    static constexpr float TEXT_TRANSITION_DURATION_SECS = 0.5f;

    enum TutorialMessageState
    {
        MessageSlidingIn = 0,
        MessageShown = 1,
        MessageSlidingOut = 2,
        MessageHidden = 3 // the overlay is not drawn at all
    };

    // Where one loop of the gestures is: t the cycle's fraction, o the ring's share at its
    // start, v the icon's travel after it (0..1). The hand-brake gesture runs faster and
    // shorter.
    struct GesturePhase
    {
        float t, o, v;
    };
    static GesturePhase GetGesturePhase(float animationPhase, bool handBrake);

    // The screen the overlay is laid out on (the box's hidden offset comes from it).
    TutorialHUD(int width, int height);
    // The HUD is built before it is on a screen: it passes the screen's size on once it has one,
    // and again whenever the size changes.
    void SetScreenSize(int width, int height);

    void ResetTutorial();
    void Update(const zo::Timestep& step);
    void Draw(zo::SpriteGraphics& graphics, std::shared_ptr<zo::TexturePack>& pack);

    void ShowTutorialText(const zo::String& textId) override;
    void HideTutorialText() override;
    bool IsTutorialTextAnimating() const override
    {
        return m_messageState == MessageSlidingIn || m_messageState == MessageSlidingOut;
    }
    TutorialMessageState GetMessageState() const { return m_messageState; }
    void TutorialMessageStateTransition(TutorialMessageState state);

    void InitialiseForTutorial() override;
    void EnableBountyTotalDuringTutorial() override;
    void ResetAfterTutorial() override;
    void HideAllTutorialAnimations() override;
    void ShowTutorialSteeringAnimation() override;
    void ShowTutorialBrakeAnimation() override;
    void ShowTutorialNitroAnimation() override;
    void ShowTutorialHandBrakeAnimation() override;
    void HideTutorialHandBrakeAnimation() override;

    float GetTextOffset() const { return m_textOffset; }
    float GetHiddenOffset() const { return m_hiddenOffset; }
    float GetAnimationPhase() const { return m_animationPhase; }

private:
    void SetAnimations(bool steering, bool nitro, bool handBrake, bool brake);
    float HiddenOffset() const;

    std::shared_ptr<zo::layout::Layout> m_popupLayout; // "HUD_TUTORIAL_POPUP"
    std::shared_ptr<zo::layout::SubLayout> m_textBox;  // its "HUD_TUTORIAL"
    zo::String m_pendingTextId;
    TutorialMessageState m_messageState = MessageHidden;
    float m_hiddenOffset = 0.0f; // fraction of the screen height that puts the box below it
    float m_textOffset = 0.0f;
    float m_messageTimer = 0.0f; // seconds since the last state change
    bool m_steeringOn = false;
    float m_steeringAlpha = 0.0f;
    bool m_nitroOn = false;
    float m_nitroAlpha = 0.0f;
    bool m_handBrakeOn = false;
    float m_handBrakeAlpha = 0.0f;
    bool m_brakeOn = false;
    float m_brakeAlpha = 0.0f;
    float m_animationPhase = 0.0f; // kept across resets
    int m_width;
    int m_height;
};

} // namespace layers
} // namespace velmor
