#pragma once
// Moves one value from a start to a target over a duration in milliseconds along one of
// eight curves: the time-interpolation primitive of the screens, the HUD, the keyframe tracks,
// the cameras and the minimap. It keeps no time by itself: its owner adds each frame's step
// (AddTime) and reads GetValue. Owners may also set the fields directly to start a run from a
// given value.

#include "zo/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

enum class InterpolationType : int32_t
{
    Linear = 0,
    SmoothStep = 1,
    EaseInQuad = 2,
    EaseInCubic = 3,
    EaseOutQuad = 4,
    EaseOutCubic = 5,
    // Starts at the target, dips to the start at half time and comes back.
    CosineDip = 6,
    // The same curve for owners that let the time run past the duration: the dip repeats.
    CosineDipRepeat = 7,
};

// The curve's value at t (t = elapsed / duration, not clamped); any other type is linear.
inline float InterpolationCurve(InterpolationType type, float t)
{
    switch (type)
    {
    case InterpolationType::SmoothStep: return t * t * (3.0f - 2.0f * t);
    case InterpolationType::EaseInQuad: return t * t;
    case InterpolationType::EaseInCubic: return t * t * t;
    case InterpolationType::EaseOutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case InterpolationType::EaseOutCubic: return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    case InterpolationType::CosineDip:
    case InterpolationType::CosineDipRepeat:
    {
        // 2t in single precision, times pi in double, back to single for the cosine.
        const float angle = static_cast<float>(static_cast<double>(2.0f * t) * 3.141592653589793);
        return 0.5f * std::cos(angle) + 0.5f;
    }
    default: return t;
    }
}

template <class T>
class InterpolatorBase
{
public:
    virtual ~InterpolatorBase() = default;

    // The value at curve position f.
    virtual T Interp(float f) const = 0;
    // A new run from the current value to value; nothing at all when value is the target.
    virtual void SetTargetValue(const T& value, int duration, InterpolationType type) = 0;

    // The target at the end (or with no duration); else the curve at elapsed / duration, its
    // result held to [0, 1].
    T GetValue() const
    {
        if (mElapsed == mDuration || mDuration == 0)
            return mTarget;
        const float t = static_cast<float>(mElapsed) / static_cast<float>(mDuration);
        const float f = InterpolationCurve(mType, t);
        if (f < 0.0f)
            return Interp(0.0f);
        return Interp(std::min(f, 1.0f));
    }

    // Adds a step; the time stops at the duration except for CosineDipRepeat.
    void AddTime(int milliseconds)
    {
        mElapsed += milliseconds;
        if (mElapsed > mDuration && mType != InterpolationType::CosineDipRepeat)
            mElapsed = mDuration;
    }

    // Finished from the duration on (a CosineDipRepeat run keeps changing after).
    bool IsFinished() const { return mElapsed >= mDuration; }

    InterpolationType mType = InterpolationType::Linear;
    int32_t mElapsed = 0;  // milliseconds
    int32_t mDuration = 0; // milliseconds; 0: the value is the target
    T mStart{};
    T mTarget{};
};

template <class T>
class Interpolator : public InterpolatorBase<T>
{
public:
    T Interp(float f) const override;

    void SetTargetValue(const T& value, int duration, InterpolationType type) override
    {
        if (value == this->mTarget)
            return;
        this->mStart = this->GetValue();
        this->mTarget = value;
        this->mType = type;
        this->mElapsed = 0;
        this->mDuration = duration;
    }
};

template <>
inline float Interpolator<float>::Interp(float f) const
{
    return mStart + (mTarget - mStart) * f;
}

template <>
inline zo::Color Interpolator<zo::Color>::Interp(float f) const
{
    return zo::Color::Interpolate(mStart, mTarget, f);
}
