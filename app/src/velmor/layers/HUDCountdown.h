#pragma once
// The race HUD's countdown and race timer: the countdown layout ("HUD_COUNTER_RACER" or
// "HUD_COUNTER_COP") with its digits 3, 2, 1 and GO turning on the disc and its sounds, GO
// sliding up over its last half second, and the race clock's text ("TIMER_GETAWAY") with the
// beeps of its last ten seconds. A piece of HUDLayer, over the HUD's context. Main thread.

#include "general/ui/DiscBacking.h"
#include "zo/Forward.h"
#include "zo/String.h"

#include <memory>

namespace zo {
class SpriteGraphics;
namespace layout {
class Layout;
class MutableText;
} // namespace layout
} // namespace zo

namespace velmor {
namespace layers {

class HUDContext;
class TutorialHUD;

class HUDCountdown
{
public:
    // Radians: the dial rests 750 ms of each second and turns back a quarter turn, easing with
    // the cube, over the last 250 ms.
    static float DialAngle(int millisecondsLeft);

    // The countdown layout shows until GO has slid away; none hides it.
    void SetLayout(const std::shared_ptr<zo::layout::Layout>& layout);
    const std::shared_ptr<zo::layout::Layout>& GetLayout() const { return m_countdownLayout; }
    // The digits for that much of the intro left (or every digit and both discs hidden); the
    // HUD fades in over GO's quarter second, and the tutorial's description slides away just
    // before GO.
    void SetTimeLeftMillis(HUDContext& context, int millisecondsLeft, bool hidden, TutorialHUD* tutorial,
                           float& hudFade);
    // GO upright in the middle for two seconds, then the countdown goes.
    void End();
    void Update(const zo::Timestep& step);
    void Draw(HUDContext& context, zo::SpriteGraphics& graphics, float hudFade);

    // The race timer's text found afresh in the HUD's layout.
    void Reset(HUDContext& context, const std::shared_ptr<zo::layout::Layout>& layout);
    // The race clock: the race's timer component's seconds (or what the race answers itself);
    // false when the race has neither.
    bool GetRaceTimerSeconds(const HUDContext& context, float& seconds) const;
    // Milliseconds left of the running cinematic state (the intro), else what the race answers.
    int GetMillisecondsLeft(const HUDContext& context) const;
    void DrawTimer(const HUDContext& context);
    void UpdateRaceTimerSound(const HUDContext& context, float secondsLeft);
    // "TIMER_GETAWAY"; empty when the layout lacks it.
    const std::shared_ptr<zo::layout::MutableText>& GetTimerText() const { return m_getawayTimerText; }

private:
    void PlayThresholdSound(const HUDContext& context, float millisecondsLeft);
    void PlaceDigits(HUDContext& context, float radians);

    std::shared_ptr<zo::layout::Layout> m_countdownLayout; // set only while a countdown shows
    general::ui::DiscBacking m_discBacking;
    std::shared_ptr<zo::layout::Layout> m_vignetteLayout;
    float m_goShown = 0.0f; // 0 or 1
    float m_goSecondsLeft = 0.0f;
    bool m_Hidden = false;
    float m_countdownPreviousMs = 0.0f;

    std::shared_ptr<zo::layout::MutableText> m_getawayTimerText;
    float m_raceTimerPreviousSeconds = 0.0f;
    zo::String m_formatText; // scratch for the timer
};

} // namespace layers
} // namespace velmor
