/*
 * Turns the milliseconds left into a dial of digits that rolls a quarter turn each second, then
 * shows GO; separately it formats the race timer and beeps out its last ten seconds. SetLayout
 * must come first. SetTimeLeftMillis then places the digits, End fixes GO upright and starts a
 * two-second hold, and Update runs that down and lets the layout go. From then on the countdown
 * calls do nothing until SetLayout brings a layout again. The race timer shares none of this
 * state; its text is found by Reset.
 */
#include "velmor/layers/HUDCountdown.h"

#include "velmor/event/RaceComponent.h"
#include "velmor/event/state/CinematicStateComponent.h"
#include "velmor/event/TimerComponent.h"
#include "velmor/layers/HUDContext.h"
#include "velmor/layers/TutorialHUD.h"
#include "zo/Format.h"
#include "zo/layout/Layout.h"
#include "zo/layout/MutableText.h"
#include "zo/layout/SubLayout.h"
#include "zo/Timer.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace layers {

namespace {

constexpr float kPi = HUDContext::kPi;
constexpr float kHalfPi = HUDContext::kHalfPi;

} // namespace

// ---- countdown -----------------------------------------------------------------------------

void HUDCountdown::SetLayout(const std::shared_ptr<zo::layout::Layout>& layout)
{
    m_countdownLayout = layout;
    m_discBacking.SetLayout(layout);
    if (layout)
        if (const auto vignette = layout->GetSubLayout(u"HUD_VIGNETTE"))
            m_vignetteLayout = vignette->GetReferencedLayout();
}

// Whole seconds give whole quarter turns, and the rest of the second adds up to one more, which is
// used up in the last 250 ms. From 999 down to 250 the dial rests; at 2125 the extra is 0.5 cubed,
// so the angle is 2.125 quarter turns. The seconds join without a jump: 1000 gives 1 + 0 and 999
// gives 0 + 1.
float HUDCountdown::DialAngle(int ms)
{
    const int q = ms / 1000;
    const int m = ms % 1000;
    const float turn = m > 249 ? kHalfPi : std::pow(float(m) / 250.0f, 3.0f) * kHalfPi;
    return float(q) * kHalfPi + turn;
}

void HUDCountdown::SetTimeLeftMillis(HUDContext& context, int ms, bool hidden, TutorialHUD* tutorial, float& hudFade)
{
    if (!m_countdownLayout)
        return;
    const auto& layout = m_countdownLayout;
    // Remembered so that End shows no GO for a hidden countdown. The hidden path leaves
    // m_countdownPreviousMs alone, so a threshold passed meanwhile can still sound at the next
    // visible call.
    m_Hidden = hidden;
    if (hidden)
    {
        for (const char16_t* name : {u"count_go", u"count_1", u"count_2", u"count_3", u"DISC_COP", u"DISC_RACER"})
            layout->SetEntityVisible(name, false);
        m_goShown = 0.0f;
        return;
    }
    PlayThresholdSound(context, float(ms));
    // Neighbouring windows overlap while the dial turns: at 1100 ms both 2 and 1 show, one leaving
    // as the other arrives. count_1 has no lower limit, so it is still there while GO rolls in
    // below 250.
    layout->SetEntityVisible(u"count_go", ms < 250);
    layout->SetEntityVisible(u"count_1", ms < 1250);
    layout->SetEntityVisible(u"count_2", ms >= 1001 && ms <= 2249);
    layout->SetEntityVisible(u"count_3", ms >= 2001 && ms <= 3249);
    layout->SetEntityVisible(u"DISC_COP", ms < 3250);
    layout->SetEntityVisible(u"DISC_RACER", ms < 3250);
    // The caller's fade is written only below 250 ms: it is 0.25 at zero and reaches 1 at -750.
    if (ms < 250)
        hudFade = std::clamp(float(250 - ms) / 1000.0f, 0.0f, 1.0f);
    PlaceDigits(context, DialAngle(ms));
    // The event's description slides away just before GO.
    if (tutorial && float(ms) < TutorialHUD::TEXT_TRANSITION_DURATION_SECS * 1000.0f &&
        !tutorial->IsTutorialTextAnimating() && tutorial->GetMessageState() != TutorialHUD::MessageHidden)
        tutorial->HideTutorialText();
    // Re-arms End, which acts only while this is zero.
    m_goShown = 0.0f;
}

void HUDCountdown::PlayThresholdSound(const HUDContext& context, float now)
{
    // One sound a call, for the highest threshold crossed since the previous call.
    const float p = m_countdownPreviousMs;
    // The strict test on the previous value makes a threshold sound once: landing on 1250 plays
    // it, and the next call has 1250 as its previous value. A jump from 1300 to 200 plays the
    // countdown sound, not the go sound.
    if ((now <= 3250.0f && 3250.0f < p) || (now <= 2250.0f && 2250.0f < p) || (now <= 1250.0f && 1250.0f < p))
        context.PlaySound(u"ui/unique/countdown");
    else if (now <= 250.0f && 250.0f < p)
        context.PlaySound(u"ui/unique/go");
    m_countdownPreviousMs = now;
}

void HUDCountdown::PlaceDigits(HUDContext& context, float r)
{
    const auto& layout = m_countdownLayout;
    // The added quarter turns make each digit upright at its own rest angle: at 1000 ms r is one
    // quarter turn, and three more bring count_1 full circle.
    layout->SetImageRotation(u"count_go", r);
    layout->SetImageRotation(u"count_1", r + 3.0f * kHalfPi);
    layout->SetImageRotation(u"count_2", r + kPi);
    layout->SetImageRotation(u"count_3", r + kHalfPi);
    m_discBacking.SetCountdownRotation(r);

    // Each digit rides the disc's rim: its tick point turned about the disc's pivot.
    const float w = context.Width(), h = context.Height();
    const zo::layout::Point tick = layout->GetHelperPointPosition(u"tick_offset", 0, 0, w, h);
    const zo::layout::Point pivot = layout->GetHelperPointPosition(u"back_pivot", 0, 0, w, h);
    // Taken as fractions of the screen, the unit of the anchor offsets set below. A zero size
    // gives 0 and avoids the division.
    const float u = w > 0.0f ? (tick.x - pivot.x) / w : 0.0f;
    const float v = h > 0.0f ? (tick.y - pivot.y) / h : 0.0f;
    const float c = std::cos(r), s = std::sin(r);
    // This is the tick vector turned by r. The offsets below turn it on by 0 to 3 further quarters
    // and subtract the starting vector, so a digit sits at its layout place at its rest angle. For
    // count_1 at r = kHalfPi, x = v and y = -u, so -y - u and x - v are both 0.
    const float x = c * u + s * v, y = -s * u + c * v;
    const auto offset = [&](const char16_t* name, float ox, float oy) {
        if (const auto entity = layout->GetEntity(zo::String(name)))
            entity->SetAnchorOffset(ox, oy);
    };
    offset(u"count_go", x - u, y - v);
    offset(u"count_1", -y - u, x - v);
    offset(u"count_2", -x - u, -y - v);
    offset(u"count_3", y - u, -x - v);
    m_discBacking.SetLayoutOffset(0.0f, 0.0f);
}

void HUDCountdown::End()
{
    // A second call must not restart the two seconds. A later visible or hidden SetTimeLeftMillis
    // clears m_goShown and so ends the hold, because Update then returns early.
    if (!m_countdownLayout || m_goShown != 0.0f || m_Hidden)
        return;
    const auto& layout = m_countdownLayout;
    layout->SetEntityVisible(u"count_go", true);
    for (const char16_t* name : {u"count_1", u"count_2", u"count_3"})
        layout->SetEntityVisible(name, false);
    layout->SetEntityVisible(u"DISC_COP", true);
    layout->SetEntityVisible(u"DISC_RACER", true);
    layout->SetImageRotation(u"count_go", 0.0f);
    for (const char16_t* name : {u"count_go", u"DISC_COP", u"DISC_RACER"})
        if (const auto entity = layout->GetEntity(zo::String(name)))
            entity->SetAnchorOffset(0.0f, 0.0f);
    m_discBacking.SetCountdownRotation(0.0f);
    m_goShown = 1.0f;
    m_goSecondsLeft = 2.0f;
}

void HUDCountdown::Update(const zo::Timestep& step)
{
    if (!m_countdownLayout || m_goShown == 0.0f)
        return;
    m_goSecondsLeft -= float(step.m_Milliseconds) * 0.001f;
    if (m_goSecondsLeft <= 0.0f)
    {
        m_goSecondsLeft = 0.0f;
        m_discBacking.SetLayoutOffset(0.0f, 0.0f);
        // Letting the layout go is what ends the drawing, since Draw returns without one.
        m_countdownLayout.reset();
        m_discBacking.SetLayout(nullptr);
    }
    else if (m_goSecondsLeft <= 0.5f)
    {
        // GO and the disc slide up by up to 0.4 of the screen in the last half second. The
        // disc's own offset is a share of its small box, so it is the disc's place in the
        // countdown layout that moves with GO.
        const float d = (1.0f - 2.0f * m_goSecondsLeft) * -0.4f;
        // The slide starts without a jump: d is 0 at 0.5 s left, -0.2 at 0.25 s and close to -0.4
        // at the end.
        for (const char16_t* name : {u"count_go", u"DISC_COP", u"DISC_RACER"})
            if (const auto entity = m_countdownLayout->GetEntity(zo::String(name)))
                entity->SetAnchorOffset(0.0f, d);
    }
}

void HUDCountdown::Draw(HUDContext& context, zo::SpriteGraphics& graphics, float hudFade)
{
    if (!m_countdownLayout)
        return;
    // The vignette clears as hudFade rises: 0.25 leaves 0.75 of it, and 1 or more leaves none. A
    // negative value gives it full strength.
    if (m_vignetteLayout)
        m_vignetteLayout->SetAlphaFactor(hudFade < 0.0f ? 1.0f : 1.0f - std::min(hudFade, 1.0f));
    m_countdownLayout->Draw(graphics, context.texturePack, 0, 0, context.Width(), context.Height(), 0xFF);
}

// ---- race timer ----------------------------------------------------------------------------

void HUDCountdown::Reset(HUDContext& context, const std::shared_ptr<zo::layout::Layout>& layout)
{
    m_getawayTimerText = context.Find<zo::layout::MutableText>(layout, u"TIMER_GETAWAY");
}

bool HUDCountdown::GetRaceTimerSeconds(const HUDContext& context, float& seconds) const
{
    const auto& race = context.Race();
    if (!race)
        return false;
    // The race's own timer wins over the timer component. When the result is false, seconds is
    // left untouched, so callers must test it.
    if (race->HasRaceTimer())
    {
        seconds = race->GetRaceTimerSeconds();
        return true;
    }
    if (const auto& timer = race->GetRaceTimer())
    {
        seconds = timer->GetSeconds();
        return true;
    }
    return false;
}

int HUDCountdown::GetMillisecondsLeft(const HUDContext& context) const
{
    const auto& race = context.Race();
    if (!race)
        return 0;
    // While a cinematic state runs, its remaining time is the answer: 5 s long with 3.5 s elapsed
    // gives 1500. In any other state the race's intro time is used.
    if (const auto* cinematic =
            dynamic_cast<const event::state::CinematicStateComponent*>(race->GetCurrentState().get()))
        return int((cinematic->GetDuration() - cinematic->GetElapsed()) * 1000.0f);
    return race->GetIntroMillisecondsLeft();
}

void HUDCountdown::DrawTimer(const HUDContext& context)
{
    float raw = 0.0f;
    if (!GetRaceTimerSeconds(context, raw) || !m_getawayTimerText)
        return;
    // Clamped so that a timer past its end shows zero, not a negative time.
    const float seconds = std::max(raw, 0.0f);
    m_formatText = zo::Format(zo::FormatOptions(), u"{0}", zo::Timespan(seconds));
    m_getawayTimerText->SetText(m_formatText);
}

void HUDCountdown::UpdateRaceTimerSound(const HUDContext& context, float secondsLeft)
{
    // Beeps for each whole second passed since the previous call, so a slow frame loses none: from
    // 8.3 to 6.9 both 8 and 7 sound. An unchanged value sounds nothing.
    if (secondsLeft <= 10.0f)
        for (int k = 10; k >= 0; --k)
            if (secondsLeft <= float(k) && float(k) < m_raceTimerPreviousSeconds)
                context.PlaySound(u"ui/unique/racetimer_beep");
    // Stored above ten seconds as well, because the beep for 10 needs a previous value greater
    // than 10.
    m_raceTimerPreviousSeconds = secondsLeft;
}

} // namespace layers
} // namespace velmor
