/*
 * Moves, fades, scales and rotates one layout entity by running a set of interpolators and writing
 * their values into it. The setters load the interpolators and, except for the delay, apply the
 * first value at once, so the entity already stands at its start before the next Update. Update
 * then advances delay, alpha, offsets and scale in that order and ends with the checks that mark
 * the animation done or restart a loop. mDone says that the animation has ended once, mCycleDone
 * that the current pass has, and mPositionActive holds the offsets still while a pulse fades.
 */
#include "velmor/ui/AnimatedEntity.h"

#include "velmor/debug/Tweaks.h"
#include "zo/Timer.h"
#include "zo/layout/AbstractColoredEntity.h"
#include "zo/layout/Layout.h"
#include "zo/layout/SubLayout.h"

namespace velmor {
namespace ui {

namespace {

// Owners advance with the step; CosineDipRepeat alone runs past the duration.
void Advance(Interpolator<float>& value, int milliseconds)
{
    value.AddTime(milliseconds);
}

bool Ended(const Interpolator<float>& value)
{
    return value.IsFinished();
}

} // namespace

// Alpha and scale begin as constant 1 with no duration, so an entity whose setters are never
// called stays opaque and at its own size.
AnimatedEntity::AnimatedEntity(const std::shared_ptr<zo::layout::Entity>& entity, zo::BaseRectangle<float> rect)
    : mEntity(entity), mRect(rect)
{
    Start(mAlpha, 1.0f, 1.0f, 0, InterpolationType::Linear);
    Start(mScaleX, 1.0f, 1.0f, 0, InterpolationType::Linear);
    Start(mScaleY, 1.0f, 1.0f, 0, InterpolationType::Linear);
}

// The rest state is written before the pointer is released, because PutToRest does nothing without
// an entity.
AnimatedEntity::~AnimatedEntity()
{
    Reset();
    mEntity.reset();
}

int AnimatedEntity::GetTransitionTime()
{
    return static_cast<int>(debug::Tweaks::GetInstance()->MainMenuAnimationSpeedScale);
}

// Rewinds the elapsed time as well, so a running interpolation is replaced rather than continued
// from its present value.
void AnimatedEntity::Start(Interpolator<float>& value, float start, float target, int duration, InterpolationType type)
{
    value.mStart = start;
    value.mTarget = target;
    value.mDuration = duration;
    value.mElapsed = 0;
    value.mType = type;
}

// Writes to the entity only and leaves the interpolators alone, so a later Update that applies
// them overrides the rest state.
void AnimatedEntity::PutToRest()
{
    if (!mEntity)
        return;
    mEntity->SetAnchorOffset(0.0f, 0.0f);
    // At rest the transform is the identity; whether it is drawn as one stays as it was.
    mEntity->scaleX = 1.0f;
    mEntity->scaleY = 1.0f;
    SetAlphaFactor(1.0f);
}

void AnimatedEntity::ApplyOffset()
{
    if (mEntity)
        mEntity->SetAnchorOffset(mOffsetX.GetValue(), mOffsetY.GetValue());
}

void AnimatedEntity::ApplyScale()
{
    if (!mEntity)
        return;
    mEntity->scaleX = mScaleX.GetValue();
    mEntity->scaleY = mScaleY.GetValue();
    // The flag is only ever raised here: an entity that scales back to 1 stays marked as
    // transformed.
    if (mEntity->scaleX != 1.0f || mEntity->scaleY != 1.0f)
        mEntity->transformed = true;
}

// Tries the bits 1, 2, 4, 8 and 16 in rising order; scale (32) and loop (64) lie past the end.
// With flags 84 (64 + 16 + 4) the result is 4, so the alpha follows the fade-in and not the pulse.
int32_t AnimatedEntity::AlphaBit() const
{
    for (int32_t bit = kTransitionHidden; bit <= kTransitionPulse; bit <<= 1)
    {
        if (mFlags & bit)
            return bit;
    }
    return 0;
}

void AnimatedEntity::Reset()
{
    // A looping entity keeps mDone, so Update goes on reporting it as done after a reset.
    if (!(mFlags & kTransitionLoop))
        mDone = 0.0f;
    PutToRest();
}

// The type is recorded even without an entity, but the offsets are then left as they were. A slide
// runs along one axis while the other is pinned to 0. With T = 400, InFromLeft takes x from -1 to
// 0 in 400 ms, and OutToBottom takes y from 0 to 1.
void AnimatedEntity::SetTransitionType(TransitionType type)
{
    mType = type;
    if (!mEntity)
        return;
    const int t = GetTransitionTime();
    const auto slide = [t](Interpolator<float>& axis, float start, float target) {
        Start(axis, start, target, t, InterpolationType::SmoothStep);
    };
    const auto still = [](Interpolator<float>& axis) { Start(axis, 0.0f, 0.0f, 0, InterpolationType::Linear); };
    switch (type)
    {
    case TransitionType::None: still(mOffsetX); still(mOffsetY); break;
    case TransitionType::InFromLeft: slide(mOffsetX, -1.0f, 0.0f); still(mOffsetY); break;
    case TransitionType::InFromRight: slide(mOffsetX, 1.0f, 0.0f); still(mOffsetY); break;
    case TransitionType::InFromBottom: still(mOffsetX); slide(mOffsetY, 1.0f, 0.0f); break;
    case TransitionType::InFromTop: still(mOffsetX); slide(mOffsetY, -1.0f, 0.0f); break;
    case TransitionType::OutToLeft: slide(mOffsetX, 0.0f, -1.0f); still(mOffsetY); break;
    case TransitionType::OutToRight: slide(mOffsetX, 0.0f, 1.0f); still(mOffsetY); break;
    case TransitionType::OutToBottom: still(mOffsetX); slide(mOffsetY, 0.0f, 1.0f); break;
    case TransitionType::OutToTop: still(mOffsetX); slide(mOffsetY, 0.0f, -1.0f); break;
    default: break; // Custom: as SetTargetPosition left them
    }
    ApplyOffset();
}

// Sets up the alpha interpolator alone; offsets, scale and the done marks are untouched. The
// constant cases fill in the fields by hand and keep the earlier interpolation type, which is why
// the elapsed time is cleared before the switch.
void AnimatedEntity::SetTransitionFlags(int32_t flags, InterpolationType type)
{
    mFlags = flags;
    const int t = GetTransitionTime();
    mAlpha.mElapsed = 0;
    switch (AlphaBit())
    {
    case kTransitionHidden:
        mAlpha.mStart = 0.0f;
        mAlpha.mTarget = 0.0f;
        mAlpha.mDuration = 0;
        break;
    case kTransitionFadeIn: Start(mAlpha, 0.0f, 1.0f, t, type); break;
    case kTransitionFadeOut: Start(mAlpha, 1.0f, 0.0f, t, type); break;
    case kTransitionPulse:
        // First half of the pulse. The offsets wait until Update sees this fade finished and sets
        // mPositionActive again.
        Start(mAlpha, 0.0f, 1.0f, t / 2, type);
        mPositionActive = false;
        break;
    default: // Shown, or no alpha bit
        mAlpha.mStart = 1.0f;
        mAlpha.mTarget = 1.0f;
        mAlpha.mDuration = 0;
        break;
    }
    SetAlphaFactor(mAlpha.GetValue());
}

// Only whether this interpolator has finished matters, not its value. A delay of 0.5 with T = 400
// holds the animation for 200 ms.
void AnimatedEntity::SetInitialDelay(float delay)
{
    Start(mDelay, 0.0f, 1.0f, static_cast<int>(static_cast<float>(GetTransitionTime()) * delay),
          InterpolationType::Linear);
}

// Needs kTransitionScale in the flags to move: without it Update never advances these two, yet the
// end check still waits for them.
void AnimatedEntity::SetTargetScale(float startX, float startY, float targetX, float targetY, InterpolationType type)
{
    const int t = GetTransitionTime();
    Start(mScaleX, startX, targetX, t, type);
    Start(mScaleY, startY, targetY, t, type);
    ApplyScale();
}

void AnimatedEntity::SetTargetPosition(float startX, float startY, float targetX, float targetY,
                                       InterpolationType type)
{
    const int t = GetTransitionTime();
    Start(mOffsetX, startX, targetX, t, type);
    Start(mOffsetY, startY, targetY, t, type);
    ApplyOffset();
}

void AnimatedEntity::SetAngle(float angle)
{
    if (!mEntity)
        return;
    mAngle = angle;
    mEntity->rotation = angle;
    if (angle != 0.0f)
        mEntity->transformed = true;
}

void AnimatedEntity::SetAlphaFactor(float alpha)
{
    if (!mEntity)
        return;
    // The sub-layout test decides first: one that references no layout is left alone and not tried
    // as a coloured entity.
    if (auto* sub = dynamic_cast<zo::layout::SubLayout*>(mEntity.get()))
    {
        if (sub->referencedLayout)
            sub->referencedLayout->SetAlphaFactor(alpha);
    }
    else if (auto* coloured = dynamic_cast<zo::layout::AbstractColoredEntity*>(mEntity.get()))
    {
        coloured->alphaFactor = alpha;
    }
}

// Returns early once a non-looping animation is done, so its last values stay on the entity until
// it is set up again and mDone is cleared.
bool AnimatedEntity::Update(const zo::Timestep& step, ScreenState state)
{
    if (mDone != 0.0f && !(mFlags & kTransitionLoop))
        return true;
    // With neither a slide nor flags there is nothing to run, so it is done at once, even if a
    // delay was set.
    if (mType == TransitionType::None && mFlags == kTransitionNoFlags)
    {
        mDone = 1.0f;
        return true;
    }
    int dt = step.m_Milliseconds;
    // The scaled step is cut to whole milliseconds: a 33 ms step at time scale 0.5 advances by 16.
    if (mTimeScale != 1.0f)
        dt = static_cast<int>(mTimeScale * static_cast<float>(dt));

    // Nothing else moves during the delay, and the step that ends it is not passed on.
    if (!Ended(mDelay))
    {
        Advance(mDelay, dt);
        return mDone != 0.0f;
    }

    const int t = GetTransitionTime();
    Advance(mAlpha, dt);
    const int32_t alphaBit = AlphaBit();
    if (alphaBit == kTransitionHidden)
    {
        Start(mAlpha, 0.0f, 0.0f, 0, mAlpha.mType);
    }
    else if (alphaBit == kTransitionPulse && Ended(mAlpha))
    {
        const float value = mAlpha.GetValue();
        if (value >= 1.0f)
        {
            mPositionActive = true;
            // Leaving: the pulse fades out at once instead of moving.
            if (state == ScreenState::TransitionOut)
                Start(mAlpha, 1.0f, 0.0f, t / 2, mAlpha.mType);
        }
        else if (value <= 0.0f)
        {
            // The entity is invisible by now, so it can jump back to its place unseen.
            if (mEntity)
                mEntity->SetAnchorOffset(0.0f, 0.0f);
            mPositionActive = false;
            mDone = 1.0f;
            mCycleDone = 1.0f;
        }
    }
    SetAlphaFactor(mAlpha.GetValue());

    if (mPositionActive)
    {
        Advance(mOffsetX, dt);
        Advance(mOffsetY, dt);
        ApplyOffset();
        // The pulse's movement has ended, so the fade-out starts and the offsets freeze where they
        // are. With T = 400 a pulse takes 200 ms in, the time of its slide, then 200 ms out.
        if (state != ScreenState::TransitionOut && (mFlags & kTransitionPulse) && Ended(mOffsetX) && Ended(mOffsetY))
        {
            Start(mAlpha, 1.0f, 0.0f, t / 2, mAlpha.mType);
            mPositionActive = false;
        }
    }
    if (mFlags & kTransitionScale)
    {
        Advance(mScaleX, dt);
        Advance(mScaleY, dt);
        ApplyScale();
    }

    // The pass ends only when the slowest interpolator has. If mDone is already set, this is a
    // later pass of a loop and only mCycleDone is raised. A first pulse pass must also have faded
    // to 0, because its alpha is finished at 1 too while it moves.
    if (Ended(mDelay) && Ended(mScaleX) && Ended(mScaleY) && Ended(mOffsetX) && Ended(mOffsetY))
    {
        if (mDone != 0.0f)
        {
            if (Ended(mAlpha))
                mCycleDone = 1.0f;
        }
        else if (mFlags & kTransitionPulse)
        {
            if (Ended(mAlpha) && mAlpha.GetValue() <= 0.0f)
                mDone = 1.0f;
        }
        else if (Ended(mAlpha))
        {
            mDone = 1.0f;
            mCycleDone = 1.0f;
        }
    }

    // Starts the next pass of a loop. mDone stays set, so Update returns true from the end of the
    // first pass onward, and no new pass begins while the screen transitions out.
    if (mDone != 0.0f && mCycleDone != 0.0f && state != ScreenState::TransitionOut && (mFlags & kTransitionLoop))
    {
        PutToRest();
        mCycleDone = 0.0f;
        SetTransitionFlags(mFlags, InterpolationType::Linear);
        Start(mDelay, 0.0f, 1.0f, 0, InterpolationType::Linear); // repeats start without delay
        if (mEntity)
        {
            mAngle = 0.0f;
            mEntity->rotation = 0.0f;
        }
        Start(mScaleX, mScaleX.mStart, mScaleX.mTarget, t, mScaleX.mType);
        Start(mScaleY, mScaleY.mStart, mScaleY.mTarget, t, mScaleX.mType);
        ApplyScale();
        // Only custom offsets are rewound; the named slides do not run again on a repeat.
        if (static_cast<int32_t>(mType) >= static_cast<int32_t>(TransitionType::Custom))
        {
            Start(mOffsetX, mOffsetX.mStart, mOffsetX.mTarget, t, mOffsetX.mType);
            Start(mOffsetY, mOffsetY.mStart, mOffsetY.mTarget, t, mOffsetX.mType);
            ApplyOffset();
        }
    }
    return mDone != 0.0f;
}

} // namespace ui
} // namespace velmor
