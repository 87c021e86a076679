/*
 * Lays out, animates and draws a wheel of round buttons turning about one axis, and turns touches
 * and keys into steps or a selection. The constructor measures the slots and touch radii once from
 * the layout's helper points. Input starts a step timer or the selection tracks; Update carries
 * them to their end, where the front index changes or the icon's tap callback runs, and Draw
 * places the items from the same timer. One set of fill, ring and glow entities serves the items
 * in turn, so their colour, scale and alpha are set anew for each draw. InitTransitionIn fills the
 * tracks that InitTransitionOut reverses, so it has to come first.
 */
#include "velmor/ui/RadialMenu.h"

#include "velmor/debug/Tweaks.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/ui/Button.h"
#include "velmor/ui/ScreenContext.h"

#include "zo/Event.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"
#include "zo/layout/AbstractColoredEntity.h"
#include "zo/layout/AbstractText.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"

#include <KorvMCore/input/PhysicalKeyboard.h>

#include <memory>

#include <algorithm>
#include <cmath>

namespace velmor {
namespace ui {

namespace {

// The smallest scale and the least opacity of an item's label beside the front item: the
// labels are 19 px text, so never under 12 px, small enough that the longest word of a
// caption ("Schnelles") stays inside the half-size button's ring, and they keep their
// contrast over the fill.
constexpr float kLabelScale = 0.64f;
constexpr float kLabelAlpha = 0.85f;

} // namespace

namespace {

using IT = InterpolationType;
using Keys = Korv::Plarn::PhysicalKeyboard;

constexpr float kTwoPi = 6.283185307179586f;
// A press this close to the button arms a flick; one beyond the far radius can never be a tap.
constexpr float kFlickRadiusSquared = 32400.0f; // 180 pixels
// Between the two radii a press can still end as a tap but does not arm a flick: at 200 pixels the
// square is 40000, past the first limit and short of the second.
constexpr float kTapRadiusSquared = 64800.0f;   // about 254.6 pixels
// A move within this cosine of the arc is a flick.
constexpr float kFlickCone = 0.7f;

// One keyframe of an in or out transition, written in speed units so that a single factor
// stretches the whole transition.
struct Key
{
    float time; // in units of the animation speed
    float value;
    IT interpolation;
};

// Replaces the track instead of adding to it, since the transition out leaves reversed keys
// behind. Key times are cut to whole numbers after scaling: time 5 with a unit of 2.5 lands at 12.
void Refill(KeyframeTrack& track, float unit, std::initializer_list<Key> keys)
{
    track = KeyframeTrack(0.0f);
    for (const Key& key : keys)
        track.AddKeyframe(int(key.time * unit), key.value, key.interpolation);
    track.Play();
}

// Sums the keyframes' durations; InitTransitionOut uses it to find the longest track.
int TrackLength(const KeyframeTrack& track)
{
    int total = 0;
    for (const KeyframeTrack::Keyframe& key : track.GetKeyframes())
        total += key.duration;
    return total;
}

// Compares squares, so no root is needed. The strict comparison makes a radius of 0 contain no
// point, not even its own centre.
bool Inside(float x, float y, float cx, float cy, float radius)
{
    const float dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy < radius * radius;
}

zo::Color Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    zo::Color colour;
    colour.r = r, colour.g = g, colour.b = b, colour.a = a;
    return colour;
}

void Colour(zo::layout::AbstractColoredEntity& entity, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    entity.SetColor(Rgba(r, g, b, a));
}

} // namespace

// Positions, touch radii and the lines' rotation centres are worked out here with the screen size
// of this moment and are not measured again, while Draw reads the size each time.
RadialMenu::RadialMenu(const zo::String& layoutName,
                       const korvstl::vector<std::shared_ptr<zo::TexturePack>>& texturePacks,
                       const korvstl::vector<RadialMenuItem>& items, const zo::Color& tint)
    : mItems(items), mTexturePacks(texturePacks), mTint(tint)
{
    const zo::layout::LayoutData* data = zo::layout::LayoutData::GetInstance();
    mLayout = data->GetLayout(layoutName);
    if (!mLayout)
        mLayout = std::make_shared<zo::layout::Layout>(); // draws and hits nothing
    int width = 0, height = 0;
    ScreenContext::GetScreenSize(width, height);
    const float W = float(width), H = float(height);

    if (const auto button = data->GetLayout(u"UI_RADIAL_BUTTON"))
    {
        mFill = button->GetColoredEntity(u"BTN_RADIAL_FILL");
        mRing = button->GetColoredEntity(u"BTN_RADIAL_RING");
        mGlow = button->GetColoredEntity(u"BTN_GLOW");
    }
    SetFillTinted(false);
    mArrowGlow1 = mLayout->GetColoredEntity(u"ARROW_GLOW1");
    mArrowGlow2 = mLayout->GetColoredEntity(u"ARROW_GLOW2");
    for (const auto& glow : {mArrowGlow1, mArrowGlow2})
        if (glow)
            glow->visible = true;

    // These three helper points define the wheel: its centre, the front slot and one neighbour.
    // The radius, the step angle and the other neighbour follow from them.
    const zo::layout::Point axis = mLayout->GetHelperPointPosition(u"POS_BTN_ROT_AXIS", 0, 0, W, H);
    const zo::layout::Point front = mLayout->GetHelperPointPosition(u"POS_BTN_CNTR", 0, 0, W, H);
    const zo::layout::Point next = mLayout->GetHelperPointPosition(u"POS_BTN_CNTR_NEXT", 0, 0, W, H);
    mAxis[0] = axis.x, mAxis[1] = axis.y;
    mFront[0] = front.x, mFront[1] = front.y;
    mNext[0] = next.x, mNext[1] = next.y;
    mRightSide = axis.x > W * 0.5f;

    const float dx = front.x - axis.x, dy = front.y - axis.y;
    mWheelRadius = std::sqrt(dx * dx + dy * dy);
    const float theta0 = std::atan2(dy, dx);
    // Stored negated; Draw negates it again to get the front slot's angle back.
    mStartAngle = -theta0;
    // Unit vector along the arc at the front slot, pointing towards growing screen angle. OnEvent
    // projects finger moves on it. With a zero radius it stays (0, 0), so no move counts as a
    // flick.
    if (mWheelRadius > 0.0f)
        mTangent[0] = -dy / mWheelRadius, mTangent[1] = dx / mWheelRadius;
    mAngularStep = std::atan2(next.y - axis.y, next.x - axis.x) - theta0;
    // Mirrors the next slot about the front one: the angle here is theta0 minus the step. Draw
    // uses the same formula, so the item with index front + 1 appears at mPrevious and the one
    // with front - 1 at mNext; the taps and keys rely on this pairing.
    mPrevious[0] = axis.x + mWheelRadius * std::cos(mAngularStep - theta0);
    mPrevious[1] = axis.y - mWheelRadius * std::sin(mAngularStep - theta0);

    const float fillWidth = mFill ? mFill->GetRect(0, 0, W, H).width : 0.0f;
    // The touch circle reaches 30% past the fill's edge, and the neighbours get half of it: a fill
    // 200 wide gives 130 and 65. Without a fill the radii are 0 and no slot can be hit.
    mFrontTouchRadius = fillWidth * 0.5f * 1.3f;
    mNextTouchRadius = mPreviousTouchRadius = mFrontTouchRadius * 0.5f;

    mLayout->SetColoredEntityColor(u"STRING_BTN_RADIAL", mTint);
    mLayout->SetEntityRotation(u"STRING_BTN_RADIAL", 0.27f);
    InitAnimations();

    // The lines swing about the axis.
    for (const char16_t* name : {u"RADIAL_LINE1", u"RADIAL_LINE2", u"RADIAL_LINE3"})
    {
        const auto line = mLayout->GetEntity(zo::String(name));
        if (!line)
            continue;
        const zo::BaseRectangle<float> r = line->GetRect(0, 0, W, H);
        // The rotation centre is a fraction of the line's own box and may lie outside 0 to 1: with
        // the axis at 900 and a box from 500, 200 wide, it is 2. An empty box is skipped, as it
        // would divide by zero.
        if (r.width > 0.0f && r.height > 0.0f)
        {
            line->rotationCenterX = (axis.x - r.x) / r.width;
            line->rotationCenterY = (axis.y - r.y) / r.height;
        }
    }

    // The menu layout is shared with the layout data and may outlive the menu: its taps reach
    // the menu only while the menu lives.
    std::weak_ptr<RadialMenu*> alive = mAliveToken;
    mLayout->RegisterOnTapCallback(u"ARROW_GLOW1", [alive] {
        if (const auto menu = alive.lock())
            (*menu)->OnSpinLeftTapped();
    });
    mLayout->RegisterOnTapCallback(u"ARROW_GLOW2", [alive] {
        if (const auto menu = alive.lock())
            (*menu)->OnSpinRightTapped();
    });
}

// Fills the selection tracks once; PlaySelectedAnimation replays them for every choice. The pulse
// and the colour blend share the key times 80, 400 and 480, so the button swells, holds and falls
// back in step with its colour.
void RadialMenu::InitAnimations()
{
    for (auto [time, value] : {std::pair{0, 1.0f}, {80, 1.1f}, {400, 1.1f}, {480, 1.0f}})
        mPulse.AddKeyframe(time, value, IT::Linear);
    // Two blinks, over by 200, well before the pulse ends.
    for (auto [time, value] : {std::pair{0, 1.0f}, {50, 0.0f}, {100, 1.0f}, {150, 0.0f}, {200, 1.0f}})
        mBlink.AddKeyframe(time, value, IT::Linear);
    for (auto [time, value] : {std::pair{0, 0.0f}, {80, 1.0f}, {400, 1.0f}, {480, 0.0f}})
        mColourBlend.AddKeyframe(time, value, IT::Linear);
    // The halo grows to twice its size while its alpha runs from a half to nothing, both ending at
    // 480 with the pulse.
    mRingScale.AddKeyframe(0, 1.0f, IT::Linear);
    mRingScale.AddKeyframe(480, 2.0f, IT::EaseOutQuad);
    mRingAlpha.AddKeyframe(0, 0.5f, IT::Linear);
    mRingAlpha.AddKeyframe(80, 0.5f, IT::Linear);
    mRingAlpha.AddKeyframe(480, 0.0f, IT::EaseInQuad);
}

// The one list of in and out tracks. InitTransitionOut and UpdateTransition walk it, so a track
// left out of it would be neither reversed nor stepped, and the state change would not wait for
// it.
korvstl::vector<KeyframeTrack*> RadialMenu::TransitionTracks()
{
    return {&mLine3Rotation, &mLine2Rotation, &mLine1Rotation, &mSlotMinus1Angle,
            &mSlot0Angle,    &mSlotPlus1Angle, &mFade};
}

// Swings lines and items in one after another and fades the menu in. The slots settle at 9, 11 and
// 13 units; the menu turns active when the last track, that of slot -1, has ended.
void RadialMenu::InitTransitionIn()
{
    // Length of one time unit: a scale of 150 gives 10, so the key at 13 falls at 130.
    const float u = float(int(debug::Tweaks::GetInstance()->MainMenuAnimationSpeedScale)) / 15.0f;
    const IT out = IT::EaseOutQuad, lin = IT::Linear;
    Refill(mLine3Rotation, u, {{0, 1.8f, out}, {5, 0.0f, out}});
    Refill(mLine2Rotation, u, {{0, 1.8f, out}, {2, 1.8f, out}, {7, 0.0f, out}});
    Refill(mLine1Rotation, u, {{0, 1.8f, out}, {4, 1.8f, out}, {9, 0.0f, out}});
    Refill(mSlotPlus1Angle, u, {{0, 1.0f, out}, {4, 1.0f, out}, {9, 0.0f, out}});
    Refill(mSlot0Angle, u, {{0, 1.0f, lin}, {6, 1.0f, out}, {11, 0.0f, out}});
    Refill(mSlotMinus1Angle, u, {{0, 1.0f, lin}, {8, 1.0f, out}, {13, 0.0f, out}});
    Refill(mFade, u, {{0, 0.0f, lin}, {5, 0.0f, lin}, {10, 1.0f, lin}});
    mMenuState = kAnimatingIn;
    // Writes the tracks' first values into the layout now, so that a draw before the next regular
    // update does not show the rotations and alphas of the previous state.
    Update(zo::Timestep());
}

// Plays the way in backwards. It works on whatever the tracks hold, so InitTransitionIn must have
// refilled them since the last call; a second call in a row would reverse the reversed tracks.
void RadialMenu::InitTransitionOut()
{
    // Measured in a loop of its own, before the next loop starts to overwrite the tracks, because
    // every Reverse is given the same overall length.
    int longest = 0;
    for (KeyframeTrack* track : TransitionTracks())
        longest = std::max(longest, TrackLength(*track));
    for (KeyframeTrack* track : TransitionTracks())
    {
        track->Reset();
        *track = track->Reverse(float(longest));
        track->Play();
    }
    mMenuState = kAnimatingOut;
}

// Runs through one cycle a second from the menu's own clock: 127 at 0 s, 255 at 0.25 s and 0 at
// 0.75 s.
int RadialMenu::GetGlowAlpha() const
{
    return int((std::sin(kTwoPi * mElapsedTime) * 0.5f + 0.5f) * 255.0f);
}

// Brings the item with the next higher index to the front. The check repeats the one in OnEvent
// because this is public and is also reached through the layout's tap callback.
void RadialMenu::OnSpinLeftTapped()
{
    if (!mSelectionAnimating && mMenuState == kActive)
        StartTransition(1);
}

void RadialMenu::OnSpinRightTapped()
{
    if (!mSelectionAnimating && mMenuState == kActive)
        StartTransition(0);
}

void RadialMenu::StartTransition(TransitionDirection direction)
{
    // A request during a turn is dropped, not queued, and makes no sound.
    if (mStepTimer < kStepTime)
        return;
    // Setting the timer to 0 is what starts the turn. The front index stays the old one until
    // Update sees the timer run out, so GetFrontIndex names the outgoing item meanwhile.
    mStepTimer = 0.0f;
    mStepDirection = direction;
    PlayUISound(sound::SoundLoader::GetUISoundRadial());
}

// Only starts the animation and the item's sound; the item's action comes from Update once the
// tracks have ended. A second choice during the animation is ignored.
void RadialMenu::PlaySelectedAnimation()
{
    if (mSelectionAnimating)
        return;
    mSelectionAnimating = true;
    for (KeyframeTrack* track : {&mPulse, &mBlink, &mColourBlend, &mRingAlpha, &mRingScale})
        track->Play();
    if (!mItems.empty())
        PlayUISound(mItems[size_t(mFrontIndex)].mSound);
}

void RadialMenu::Update(const zo::Timestep& step)
{
    mElapsedTime += float(step.m_Milliseconds) / 1000.0f;
    // Steps mFade, which the glow's alpha below reads, so it comes first.
    UpdateTransition(step);
    const uint8_t glowAlpha = uint8_t(mFade.GetValue() * float(GetGlowAlpha()));
    for (const auto& glow : {mArrowGlow1, mArrowGlow2})
        if (glow)
            glow->SetAlpha(glowAlpha);

    if (mSelectionAnimating)
    {
        for (KeyframeTrack* track : {&mBlink, &mPulse, &mColourBlend, &mRingScale, &mRingAlpha})
            track->OnUpdate(step);
        if (mBlink.IsFinished() && mPulse.IsFinished() && mColourBlend.IsFinished())
        {
            // Cleared before the callback, so code run by it finds the selection over and may
            // start another.
            mSelectionAnimating = false;
            // The action is dropped if the menu has begun to animate out in the meantime. Update
            // goes on to read members after the callback, so the callback must leave the menu
            // alive until Update returns.
            if (mMenuState == kActive && !mItems.empty())
                if (const auto& icon = mItems[size_t(mFrontIndex)].mIcon; icon && icon->onTap)
                    icon->onTap();
        }
    }

    if (mStepTimer < kStepTime)
    {
        const float seconds = float(step.m_Milliseconds) / 1000.0f;
        // A frame as long as the whole turn or longer adds nothing, so a hitch does not swallow
        // the animation; the turn goes on with the next shorter frame.
        if (seconds < kStepTime)
            mStepTimer += seconds;
        if (mStepTimer >= kStepTime)
        {
            mStepTimer = kStepTime;
            const int count = int(mItems.size());
            // The double modulo keeps the index in range in both directions: with 5 items,
            // stepping back from 0 gives (-1 + 5) % 5 = 4, and stepping on from 4 gives 0.
            if (count == 0)
                mFrontIndex = 0;
            else
                mFrontIndex = ((mFrontIndex + (mStepDirection == 1 ? 1 : -1)) % count + count) % count;
        }
    }
}

// Steps the in and out tracks and writes their values into the layout. It runs in every state, but
// the state changes only out of the two animating ones, so an active or closed menu stays as it
// is.
void RadialMenu::UpdateTransition(const zo::Timestep& step)
{
    bool finished = true;
    for (KeyframeTrack* track : TransitionTracks())
    {
        track->OnUpdate(step);
        finished = finished && track->IsFinished();
    }
    if (finished)
    {
        if (mMenuState == kAnimatingOut)
            mMenuState = kClosed;
        else if (mMenuState == kAnimatingIn)
            mMenuState = kActive;
    }
    mLayout->SetEntityRotation(u"RADIAL_LINE1", mLine1Rotation.GetValue());
    mLayout->SetEntityRotation(u"RADIAL_LINE2", mLine2Rotation.GetValue());
    mLayout->SetEntityRotation(u"RADIAL_LINE3", mLine3Rotation.GetValue());
    const uint8_t alpha = zo::layout::AbstractColoredEntity::ToAlpha(mFade.GetValue() * 255.0f);
    for (const char16_t* name : {u"RADIAL_BG", u"ARROW_DOWN", u"ARROW_UP", u"STRING_BTN_RADIAL"})
        mLayout->SetColoredEntityAlpha(zo::String(name), alpha);
    // The lines fade with the rest: swung away, they would otherwise stay across whatever the
    // menu's screen opens over it (a dialog over the pause screen).
    for (const char16_t* name : {u"RADIAL_LINE1", u"RADIAL_LINE2", u"RADIAL_LINE3"})
        if (auto* line = mLayout->GetEntity<zo::layout::AbstractColoredEntity>(zo::String(name)))
            line->alphaFactor = mFade.GetValue();
}

void RadialMenu::Draw(zo::SpriteGraphics& graphics)
{
    // Also guards what follows: the label lookup indexes the items and the slot loop takes a
    // remainder by their count.
    if (mItems.empty())
        return;
    int width = 0, height = 0;
    ScreenContext::GetScreenSize(width, height);
    mLayout->Draw(graphics, mTexturePacks, 0, 0, float(width), float(height), 255);

    float turn = 0.0f;
    if (mStepTimer < kStepTime)
    {
        const float t = mStepTimer / kStepTime;
        // Eases the turn in and out: a quarter of the time gives 0.156 of the step, half the time
        // gives half. At the end the offset is a full step, just where the items stand after
        // Update moves the front index, so nothing jumps.
        turn = (3.0f * t * t - 2.0f * t * t * t) * mAngularStep;
    }
    DrawActiveItemText(turn);

    const int count = int(mItems.size());
    const float theta0 = -mStartAngle;
    // The outer slots have scale 0 at rest and are there for the turn: halfway through a step in
    // direction 1, slot 2 is 1.5 steps from the front and drawn at 0.25. With fewer than five
    // items the indices wrap and an item fills more than one slot.
    for (int slot = -2; slot <= 2; ++slot)
    {
        const int k = ((mFrontIndex + slot) % count + count) % count;
        // The swing of the in and out transitions, in radians; the tracks end at 0 on the way in,
        // which leaves the items on their slots.
        const float extra = slot == -1 ? mSlotMinus1Angle.GetValue()
                          : slot == 0  ? mSlot0Angle.GetValue()
                          : slot == 1  ? mSlotPlus1Angle.GetValue()
                                       : 0.0f;
        const float theta = mAngularStep * float(slot) + (mStepDirection == 0 ? turn : -turn) + extra;
        // Distance from the front in steps, which sets the size: 1 at the front, a half one step
        // away, nothing from two steps on. If the step angle is 0, an angle of 0 counts as the
        // front and others as two steps away, which avoids the division.
        const float fraction = mAngularStep != 0.0f ? theta / mAngularStep : (theta == 0.0f ? 0.0f : 2.0f);
        const float scale = std::max(1.0f - 0.5f * std::fabs(fraction), 0.0f);
        // The items fade with the menu too: their swing leaves the side ones part-way visible,
        // which an animated-out menu must not be.
        DrawItem(graphics, k, mAxis[0] + mWheelRadius * std::cos(theta - theta0),
                 mAxis[1] - mWheelRadius * std::sin(theta - theta0), scale, scale * mFade.GetValue());
    }
}

// Expects at least one item, which Draw has made sure of. The caption is hidden during a turn
// because the front index still names the item that is leaving.
void RadialMenu::DrawActiveItemText(float turnOffset)
{
    // A front item whose icon is its label's text names itself: the layout's label, under the
    // button, would show through as a second, tilted caption wherever the fill is part-clear
    // (the press's blink, the menu's fade).
    const auto& icon = mItems[size_t(mFrontIndex)].mIcon;
    const bool namesItself = icon && dynamic_cast<const zo::layout::AbstractText*>(icon.get());
    if (turnOffset == 0.0f && !namesItself)
    {
        mLayout->SetEntityVisible(u"STRING_BTN_RADIAL", true);
        mLayout->SetMutableText(u"STRING_BTN_RADIAL",
                                zo::TextManager::GetInstance()->GetString(mItems[size_t(mFrontIndex)].mLabel));
    }
    else
        mLayout->SetEntityVisible(u"STRING_BTN_RADIAL", false);
}

// Draws one item from the shared parts. The alpha passed in already holds the menu's fade, while
// the glow and the label's lower limit apply the fade themselves. Without a fill nothing is drawn,
// the icon included.
void RadialMenu::DrawItem(zo::SpriteGraphics& graphics, int index, float x, float y, float scale, float alpha)
{
    if (!mFill)
        return;
    int width = 0, height = 0;
    ScreenContext::GetScreenSize(width, height);
    const float W = float(width), H = float(height);
    float a = std::clamp(alpha, 0.0f, 1.0f) * 255.0f;
    float s = scale;
    const RadialMenuItem& item = mItems[size_t(index)];
    const zo::Color& tint = mTint;
    zo::Color iconColour = Rgba(tint.r, tint.g, tint.b, 255);
    zo::Color fillColour = zo::Color::BLACK;

    // Each part at its authored size, centred on (x, y), scaled about its centre. A text
    // scales about its top-left corner instead: its corner goes where its scaled centre lands
    // on (x, y), or a shrunk label would sit up and left of its button.
    auto drawPart = [&](const std::shared_ptr<zo::layout::AbstractColoredEntity>& part, float partScale,
                        float partAlpha) {
        if (!part)
            return;
        const zo::BaseRectangle<float> r = part->GetRect(0, 0, W, H);
        part->scaleX = part->scaleY = partScale;
        part->transformed = true;
        part->SetAlpha(zo::layout::AbstractColoredEntity::ToAlpha(partAlpha));
        // A text 100 wide at scale 0.5 covers 50 pixels, so its centre lies 25 from its corner;
        // other parts keep their centre at half the unscaled width, here 50.
        const float half = dynamic_cast<const zo::layout::AbstractText*>(part.get()) ? 0.5f * partScale : 0.5f;
        part->DrawFromPackList(graphics, mTexturePacks, x - (r.x + r.width * half), y - (r.y + r.height * half), W, H,
                               255);
    };

    const bool front = index == mFrontIndex;
    if (front && mSelectionAnimating)
    {
        s = mPulse.GetValue() * scale;
        // The halo is an extra copy of the ring. It is drawn before the fill, so it lies beneath
        // the button, and before the blink is applied, so it does not flicker with it.
        drawPart(mRing, s * mRingScale.GetValue(), mRingAlpha.GetValue() * 255.0f);
        a *= mBlink.GetValue();
        const float f = mColourBlend.GetValue();
        // Moves the icon from the tint to white while the fill goes from black to the tint: a
        // channel of 55 at a blend of 0.5 becomes 155 in the icon and 27 in the fill.
        auto raise = [f](uint8_t c) { return uint8_t(float(c) + f * (255.0f - float(c))); };
        iconColour = Rgba(raise(tint.r), raise(tint.g), raise(tint.b), 255);
        fillColour = Rgba(uint8_t(tint.r * f), uint8_t(tint.g * f), uint8_t(tint.b * f), 255);
    }
    else if (front)
    {
        drawPart(mGlow, s, float(GetGlowAlpha()) * mFade.GetValue());
        if (mButtonLook == 1)
        {
            iconColour = zo::Color::WHITE;
            fillColour = Rgba(tint.r, tint.g, tint.b, 255);
        }
    }
    else
    {
        // A small label on the faded button beside the front one: the tint halfway to white,
        // which reads on the dark fill where the tint itself does not.
        auto halfway = [](uint8_t c) { return uint8_t((int(c) + 255) / 2); };
        iconColour = Rgba(halfway(tint.r), halfway(tint.g), halfway(tint.b), 255);
    }
    // Colours go in before the parts are drawn, since drawPart sets the real alpha over the 255
    // given here and draws at once.
    if (item.mIcon)
        Colour(*item.mIcon, iconColour.r, iconColour.g, iconColour.b, 255);
    Colour(*mFill, fillColour.r, fillColour.g, fillColour.b, 255);
    drawPart(mFill, s, a);
    drawPart(mRing, s, a);
    // The label of an item beside the front one stays readable: the button shrinks to half,
    // its text only to kLabelScale, and fades less than the button.
    const float labelScale = s >= kLabelScale * 0.5f ? std::max(s, kLabelScale) : s * 2.0f;
    // The lower limit covers the front item as well: when the blink takes the button's alpha to 0,
    // its label stays at about 217 while the menu is fully faded in.
    const float labelAlpha = s >= kLabelScale * 0.5f ? std::max(a, kLabelAlpha * 255.0f * mFade.GetValue()) : a;
    drawPart(item.mIcon, labelScale, labelAlpha);
}

// Colours the shared fill for the pressed look. DrawItem sets the fill's colour again from
// mButtonLook for each item, so a change of look has to update both.
void RadialMenu::SetFillTinted(bool tinted)
{
    if (mFill)
        mFill->SetColor(tinted ? Rgba(mTint.r, mTint.g, mTint.b, 255) : zo::Color::BLACK);
}

// Does not look at the menu's state; OnEvent does that before passing a key on. The handled keys
// count as consumed even when a running turn makes StartTransition ignore them.
bool RadialMenu::OnKey(int32_t key)
{
    // The wheel stands upright: the key of a side turns the item shown on that side to the
    // front, and Return chooses the front item as a tap on the button does.
    const bool nextIsAbove = mNext[1] < mPrevious[1];
    switch (key)
    {
    case Keys::kKeyUp: StartTransition(nextIsAbove ? 0 : 1); return true;
    case Keys::kKeyDown: StartTransition(nextIsAbove ? 1 : 0); return true;
    case Keys::kKeyReturn: PlaySelectedAnimation(); return true;
    default: return false;
    }
}

bool RadialMenu::OnEvent(const zo::Event& event)
{
    // Input is refused during a selection and both transitions, and left for others to handle.
    if (mSelectionAnimating || mMenuState != kActive)
        return false;
    if (event.GetId() == zo::KeyPressEvent::kId)
        return OnKey(static_cast<const zo::KeyPressEvent&>(event).GetKey());
    int width = 0, height = 0;
    ScreenContext::GetScreenSize(width, height);

    if (const auto* press = dynamic_cast<const zo::PointerPressEvent*>(&event))
    {
        mTapValid = true;
        // The latest press takes over the tracking, so a second finger replaces the first.
        mTrackedPointer = press->GetPointer();
        mFlickState = 0;
        mPress[0] = float(press->GetX()), mPress[1] = float(press->GetY());
        const bool layoutHit = mLayout->OnPointerPressed(0, 0, float(width), float(height), mPress[0], mPress[1],
                                                         press->GetPointer());
        // A press on an arrow belongs to the layout: it neither arms a flick nor loses its tap for
        // being far from the button.
        if (!layoutHit)
        {
            const float dx = mPress[0] - mFront[0], dy = mPress[1] - mFront[1];
            const float d2 = dx * dx + dy * dy;
            if (d2 < kFlickRadiusSquared)
                mFlickState = 1;
            else if (d2 > kTapRadiusSquared)
                mTapValid = false;
        }
        if (Inside(mPress[0], mPress[1], mFront[0], mFront[1], mFrontTouchRadius))
        {
            SetFillTinted(true);
            mButtonLook = 1;
        }
        return false;
    }
    if (const auto* move = dynamic_cast<const zo::PointerMoveEvent*>(&event))
    {
        if (move->GetPointer() != mTrackedPointer)
            return true; // another finger: swallowed
        const float ex = float(move->GetX()), ey = float(move->GetY());
        const bool bothInside = Inside(ex, ey, mFront[0], mFront[1], mFrontTouchRadius) &&
                                Inside(mPress[0], mPress[1], mFront[0], mFront[1], mFrontTouchRadius);
        // Looks 1 and 2 swap as the finger leaves the button and comes back. A flick sets look 3,
        // so sliding back afterwards does not press the button again.
        if (mButtonLook == 1 && !bothInside)
        {
            mButtonLook = 2;
            SetFillTinted(false);
        }
        else if (mButtonLook == 2 && bothInside)
        {
            mButtonLook = 1;
            SetFillTinted(true);
        }
        if (mFlickState == 0)
            return false;
        const float dx = ex - mPress[0], dy = ey - mPress[1];
        const float length = std::sqrt(dx * dx + dy * dy);
        const float along = dx * mTangent[0] + dy * mTangent[1];
        // The move must lie within about 45 degrees of the arc, either way: 30 along and 20 across
        // gives 30 against 25.2 and is a flick, 20 along and 30 across is not. There is no least
        // length, but a move of zero length fails the strict comparison.
        if (mFlickState == 1 && (along > kFlickCone * length || along < -kFlickCone * length))
        {
            const bool forwards = along > 0.0f;
            mFlickState = forwards ? 3 : 2;
            SetFillTinted(false);
            mButtonLook = 3;
            StartTransition(FlickDirection(forwards));
            mTapValid = true;
            return true;
        }
        // Carrying the finger back past the press point asks for one step the other way. State 4
        // then ends flicking for this touch, even if that step was dropped because the first turn
        // was still running.
        if ((mFlickState == 2 && along > 0.0f) || (mFlickState == 3 && along < 0.0f))
        {
            StartTransition(FlickDirection(mFlickState == 2));
            mFlickState = 4;
            return true;
        }
        return false;
    }
    if (const auto* release = dynamic_cast<const zo::PointerReleaseEvent*>(&event))
    {
        if (release->GetPointer() != mTrackedPointer)
            return true; // another finger: swallowed
        mTrackedPointer = -1;
        SetFillTinted(false);
        mButtonLook = 3;
        // A release on the tappable entity the press went down on (an arrow) is its tap.
        if (mLayout->OnPointerReleased(0, 0, float(width), float(height), float(release->GetX()),
                                       float(release->GetY()), release->GetPointer()))
            return true;
        if (!mTapValid)
            return false;
        // A touch that has flicked is used up, so its release cannot also choose an item or step
        // to a neighbour.
        if (mFlickState >= 2)
        {
            mFlickState = 0;
            return true;
        }
        const float ex = float(release->GetX()), ey = float(release->GetY());
        // A tap needs the press and the release in the same circle, so sliding from one button to
        // another chooses neither.
        auto bothIn = [&](const float* centre, float radius) {
            return Inside(ex, ey, centre[0], centre[1], radius) &&
                   Inside(mPress[0], mPress[1], centre[0], centre[1], radius);
        };
        // The button is tested first, so it wins where the circles overlap. A release elsewhere
        // within 1.2 wheel radii of the axis does nothing but is consumed; one farther out is
        // passed on.
        if (bothIn(mFront, mFrontTouchRadius))
            PlaySelectedAnimation();
        else if (bothIn(mNext, mNextTouchRadius))
            StartTransition(0);
        else if (bothIn(mPrevious, mPreviousTouchRadius))
            StartTransition(1);
        else if (!Inside(ex, ey, mAxis[0], mAxis[1], 1.2f * mWheelRadius))
            return false;
        return true;
    }
    if (dynamic_cast<const zo::PointerCancelEvent*>(&event))
    {
        SetFillTinted(false);
        mButtonLook = 4;
    }
    return false;
}

} // namespace ui
} // namespace velmor
