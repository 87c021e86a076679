/*
 * Gives a layout entity its press look and runs a callback when it is tapped. Pointer events go to
 * OnEvent and change only the look, while a tap arrives through the entity's tap binding and ends
 * in Tapped. If the entity refers to one of three known button layouts, Tapped starts five
 * keyframe tracks, OnUpdate advances them, UpdateEntities copies their values to the parts, and
 * the callback runs when the animation ends. Any other entity runs its callback at the tap.
 * mPointerState settles whether the held look or the tracks control the fill.
 */
#include "velmor/ui/LayoutButton.h"

#include "velmor/ui/Button.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/ScreenContext.h"
#include "zo/Event.h"
#include "zo/Timer.h"
#include "zo/layout/AbstractColoredEntity.h"
#include "zo/layout/Layout.h"
#include "zo/layout/SubLayout.h"

namespace velmor {
namespace ui {

namespace {

constexpr zo::Color kDisabledIconColour = zo::Color(0xFF808080u);

// The press animation, shared with the radial menu's selection: times in milliseconds.
void AddPressKeys(LayoutButton& button)
{
    using IT = InterpolationType;
    // The scale and highlight keys end at 480 ms and the blink keys at 200 ms. OnUpdate waits for
    // all three, so the callback comes about 480 ms after the tap. The two ring tracks also end at
    // 480 ms, so they are not cut short although OnUpdate does not wait for them.
    for (auto [time, value] : {std::pair{0, 1.0f}, {80, 1.1f}, {400, 1.1f}, {480, 1.0f}})
        button.mScaleTrack.AddKeyframe(time, value, IT::Linear);
    for (auto [time, value] : {std::pair{0, 1.0f}, {50, 0.0f}, {100, 1.0f}, {150, 0.0f}, {200, 1.0f}})
        button.mBlinkTrack.AddKeyframe(time, value, IT::Linear);
    for (auto [time, value] : {std::pair{0, 0.0f}, {80, 1.0f}, {400, 1.0f}, {480, 0.0f}})
        button.mHighlightTrack.AddKeyframe(time, value, IT::Linear);
    // The first and last alpha are 0, so the outer ring can stay visible as an entity and still
    // show only during the animation, while it grows to twice its size.
    button.mRingAlphaTrack.AddKeyframe(0, 0.0f, IT::Linear);
    button.mRingAlphaTrack.AddKeyframe(10, 0.5f, IT::Linear);
    button.mRingAlphaTrack.AddKeyframe(80, 0.5f, IT::Linear);
    button.mRingAlphaTrack.AddKeyframe(480, 0.0f, IT::EaseInQuad);
    button.mRingScaleTrack.AddKeyframe(0, 1.0f, IT::Linear);
    button.mRingScaleTrack.AddKeyframe(480, 2.0f, IT::EaseOutQuad);
}

// Gives null for a null entity as well as for one without colour, so SetAlpha and SetRGB skip
// both. SetScale has no such test and needs a real entity.
zo::layout::AbstractColoredEntity* Coloured(const std::shared_ptr<zo::layout::Entity>& entity)
{
    return dynamic_cast<zo::layout::AbstractColoredEntity*>(entity.get());
}

void SetScale(const std::shared_ptr<zo::layout::Entity>& entity, float scale)
{
    entity->scaleX = scale;
    entity->scaleY = scale;
    entity->transformed = true;
}

// Takes alpha from 0 to 1: the ring's 0.5 becomes 127.5 before ToAlpha converts it.
void SetAlpha(const std::shared_ptr<zo::layout::Entity>& entity, float alpha)
{
    if (auto* coloured = Coloured(entity))
        coloured->SetAlpha(zo::layout::AbstractColoredEntity::ToAlpha(alpha * 255.0f));
}

void SetRGB(const std::shared_ptr<zo::layout::Entity>& entity, const zo::Color& colour)
{
    if (auto* coloured = Coloured(entity))
        coloured->SetRGB(colour.r, colour.g, colour.b);
}

bool StartsWith(const zo::String& text, const char16_t* prefix)
{
    const zo::String start(prefix);
    return text.size() >= start.size() && text.compare(0, start.size(), start) == 0;
}

} // namespace

LayoutButton::LayoutButton(const std::shared_ptr<zo::layout::Entity>& entity, const std::function<bool()>& callback,
                           const zo::String& soundName)
    : mEntity(entity), mCallback(callback), mSoundName(soundName), mAliveToken(std::make_shared<LayoutButton*>(this))
{
    if (mEntity)
        mEntity->onTap = TapBinding();
    InitAnimations();
}

LayoutButton::LayoutButton(const std::shared_ptr<zo::layout::Layout>& layout, const zo::String& name,
                           const std::function<bool()>& callback, const zo::String& soundName)
    : mName(name), mCallback(callback), mSoundName(soundName), mAliveToken(std::make_shared<LayoutButton*>(this))
{
    // If mEntity stays null, InitAnimations finds no parts, and OnEvent and OnUpdate return at
    // once.
    if (layout)
    {
        layout->RegisterOnTapCallback(name, TapBinding());
        mEntity = layout->GetEntity(name);
    }
    InitAnimations();
}

LayoutButton::~LayoutButton() = default;

// The entity or layout keeps this function and may outlive the button. The weak token expires with
// the button, so a late tap does nothing; capturing the shared token instead would keep it alive
// and defeat the test.
std::function<void()> LayoutButton::TapBinding()
{
    std::weak_ptr<LayoutButton*> token = mAliveToken;
    return [token]() {
        if (const auto alive = token.lock())
            (*alive)->Tapped();
    };
}

void LayoutButton::InitAnimations()
{
    // Every career other than the racer gets the cop colour.
    mColour = ScreenContext::GetSelectedCareer() == ScreenContext::kCareerRacer
                  ? LayoutLayerFactory::GetInstance()->GetRacerUIEntityColour()
                  : LayoutLayerFactory::GetInstance()->GetCopUIEntityColour();
    const auto* sub = dynamic_cast<zo::layout::SubLayout*>(mEntity.get());
    const zo::String id = mEntity ? mEntity->GetId() : zo::String();
    if (sub && sub->referencedLayout)
    {
        const std::shared_ptr<zo::layout::Layout>& parts = sub->referencedLayout;
        const zo::String& layoutId = parts->GetId();
        const bool white = layoutId == u"UI_BUTTON";
        const bool radial = layoutId == u"UI_RADIAL_BUTTON";
        const bool quick = layoutId == u"QV_BUTTON";
        if (white || radial || quick)
        {
            mPartsLayout = parts;
            mAnimated = true;
            AddPressKeys(*this);
            if (quick)
            {
                parts->SetEntityVisible(u"BTN_RING", true);
                mBaseEntity = parts->GetEntity(u"BTN_OFF");
                mFillEntity = parts->GetEntity(u"BTN_ON");
                mOuterRingEntity = parts->GetEntity(u"BTN_RING");
                if (id.size() >= 10 && StartsWith(id, u"BTN_CANCEL"))
                    mIconEntity = parts->GetEntity(u"ICON_CANCEL");
            }
            else
            {
                mBaseEntity = parts->GetEntity(white ? u"BTN_WHITE" : u"BTN_RADIAL");
                mFillEntity = parts->GetEntity(white ? u"BTN_WHITE_FILL" : u"BTN_RADIAL_FILL");
                // The numbering runs opposite ways in the two layouts: "RING2" is the outer ring
                // of the white button but the inner ring of the radial one.
                mRingEntity = parts->GetEntity(white ? u"BTN_WHITE_RING" : u"BTN_RADIAL_RING2");
                mOuterRingEntity = parts->GetEntity(white ? u"BTN_WHITE_RING2" : u"BTN_RADIAL_RING");
                if (mRingEntity)
                    mRingEntity->visible = true;
                // The icon is found by the button's own id: "BTN_OK" loses its first four
                // characters and looks up "ICON_OK".
                if (id.size() >= 4 && StartsWith(id, u"BTN_"))
                    mIconEntity = parts->GetEntity(u"ICON_" + id.substr(4));
            }
            if (mFillEntity)
                mFillEntity->visible = true;
            if (mOuterRingEntity)
                mOuterRingEntity->visible = true;
            // An icon outside every colour group keeps its own colour.
            if (const auto* icon = Coloured(mIconEntity); icon && icon->flags == 0)
                mColour = icon->GetColor();
        }
    }
    UpdateEntities();
}

// Only reads the tracks and never advances them, so it can be called at any time to reapply the
// look. Parts that were not found are skipped.
void LayoutButton::UpdateEntities()
{
    const float s = mScaleTrack.GetValue();
    const float b = mBlinkTrack.GetValue();
    const float h = mHighlightTrack.GetValue();
    const float rs = mRingScaleTrack.GetValue();
    const float ra = mRingAlphaTrack.GetValue();
    if (mBaseEntity)
    {
        SetScale(mBaseEntity, s);
        SetAlpha(mBaseEntity, b);
    }
    // While a finger is down on the button the highlight owns the fill.
    if (mFillEntity && mPointerState != kPointerPressed)
    {
        mFillEntity->visible = true;
        SetScale(mFillEntity, s);
        // Fill and icon change in opposite directions. At h = 0 the fill is black and the icon has
        // its own colour; at h = 1 the fill has mColour and the icon is white, the same pair that
        // ButtonFillVisible(true) sets.
        SetRGB(mFillEntity, zo::Color::Interpolate(zo::Color::BLACK, mColour, h));
        SetAlpha(mFillEntity, b);
    }
    if (mIconEntity)
    {
        SetScale(mIconEntity, s);
        SetAlpha(mIconEntity, b);
        SetRGB(mIconEntity, zo::Color::Interpolate(mDisabled ? kDisabledIconColour : mColour, zo::Color::WHITE, h));
    }
    if (mRingEntity)
    {
        SetScale(mRingEntity, s);
        SetAlpha(mRingEntity, b);
    }
    if (mOuterRingEntity)
    {
        SetScale(mOuterRingEntity, rs);
        SetAlpha(mOuterRingEntity, ra);
    }
}

// Stops a running animation without running its callback, which is then dropped for that tap.
void LayoutButton::Reset()
{
    if (!mAnimated)
        return;
    for (KeyframeTrack* track : {&mScaleTrack, &mBlinkTrack, &mHighlightTrack, &mRingScaleTrack, &mRingAlphaTrack})
        track->Reset();
    UpdateEntities();
    mPlaying = false;
}

void LayoutButton::SetIconColour(const zo::Color& colour)
{
    // Such an icon gave mColour its value in InitAnimations, so the fill keeps matching it.
    if (const auto* icon = Coloured(mIconEntity); icon && icon->flags == 0)
        return;
    mColour = colour;
    OnUpdate(zo::Timestep{});
}

void LayoutButton::SetIcon(const std::shared_ptr<zo::layout::Entity>& icon)
{
    if (!icon)
        return;
    // Hidden before the new icon is shown, so passing the current icon again leaves it visible.
    if (mIconEntity)
        mIconEntity->visible = false;
    mIconEntity = icon;
    mIconEntity->visible = true;
    UpdateEntities();
}

// Sets full alpha and scale 1 so that the held look does not inherit values from a blink in
// progress. Without a fill entity the icon is left alone too.
void LayoutButton::ButtonFillVisible(bool on)
{
    if (!mFillEntity)
        return;
    auto* fill = Coloured(mFillEntity);
    if (fill)
        fill->SetAlpha(255);
    mFillEntity->visible = true;
    mFillEntity->scaleX = 1.0f;
    mFillEntity->scaleY = 1.0f;
    SetRGB(mIconEntity, on ? zo::Color::WHITE : mColour);
    SetRGB(mFillEntity, on ? mColour : zo::Color::BLACK);
}

// The order matters. ButtonFillVisible paints the icon in mColour, so UpdateEntities must follow
// to turn it grey, and the pressed state must be gone by then or UpdateEntities would skip the
// fill.
void LayoutButton::SetDisabled(bool disabled)
{
    mDisabled = disabled;
    ButtonFillVisible(false);
    mPointerState = kPointerCancelled;
    UpdateEntities();
}

// Returns true only when a press or move changes the held look. Release and cancel restore the
// look wherever the finger is and return false; whether it was a tap is not decided here.
bool LayoutButton::OnEvent(const zo::Event& event)
{
    if (!mEntity || mDisabled)
        return false;
    const int id = event.GetId();
    if (id == zo::PointerReleaseEvent::kId)
    {
        ButtonFillVisible(false);
        mPointerState = kPointerReleased;
        return false;
    }
    if (id == zo::PointerCancelEvent::kId)
    {
        ButtonFillVisible(false);
        mPointerState = kPointerCancelled;
        return false;
    }
    int x = 0;
    int y = 0;
    if (const auto* press = dynamic_cast<const zo::PointerPressEvent*>(&event))
        x = press->GetX(), y = press->GetY();
    else if (const auto* move = dynamic_cast<const zo::PointerMoveEvent*>(&event))
        x = move->GetX(), y = move->GetY();
    else
        return false;
    const zo::BaseRectangle<float> screen = ScreenContext::GetScreenRect();
    const bool over = mEntity->ContainsPoint(screen.x, screen.y, screen.width, screen.height, float(x), float(y));
    if (id == zo::PointerPressEvent::kId)
    {
        if (!over)
            return false;
        ButtonFillVisible(true);
        mPointerState = kPointerPressed;
        return true;
    }
    // Only a press that began on this button can resume; a finger that slides in from elsewhere
    // finds another state and changes nothing.
    if (mPointerState == kPointerSlidOff && over)
    {
        ButtonFillVisible(true);
        mPointerState = kPointerPressed;
        return true;
    }
    if (mPointerState == kPointerPressed && !over)
    {
        ButtonFillVisible(false);
        mPointerState = kPointerSlidOff;
        return true;
    }
    return false;
}

void LayoutButton::PlaySound() const
{
    PlayUISound(mSoundName);
}

void LayoutButton::Tapped()
{
    if (!mEnabled || mDisabled)
        return;
    if (!mAnimated)
    {
        // Here the sound depends on the callback returning true. The animated path below plays it
        // at once, since its callback runs only later and the result is not used.
        if (mCallback && mCallback())
            PlaySound();
        return;
    }
    // Taps during the animation are dropped, so one run gives at most one callback.
    if (mPlaying)
        return;
    mPlaying = true;
    for (KeyframeTrack* track : {&mScaleTrack, &mBlinkTrack, &mHighlightTrack, &mRingAlphaTrack, &mRingScaleTrack})
        track->Play();
    if (mCallback)
        PlaySound();
}

void LayoutButton::OnUpdate(const zo::Timestep& step)
{
    if (!mPlaying || !mAnimated || !mEntity)
        return;
    for (KeyframeTrack* track : {&mBlinkTrack, &mScaleTrack, &mHighlightTrack, &mRingScaleTrack, &mRingAlphaTrack})
        track->OnUpdate(step);
    UpdateEntities();
    // While mEnabled is off the run does not complete: mPlaying stays set and the callback waits
    // until the button is enabled again.
    if (mEnabled && mBlinkTrack.IsFinished() && mScaleTrack.IsFinished() && mHighlightTrack.IsFinished())
    {
        // Cleared before the callback, so a tap made from within it can start a new run.
        mPlaying = false;
        if (mCallback)
            mCallback();
    }
}

} // namespace ui
} // namespace velmor
