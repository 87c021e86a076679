#pragma once
// Keyframe animation of a node's values (in this system: a widget's bounds). An animation
// plays its keyframes front first; each keyframe tweens its values together over its
// duration through its easing function, and a finished keyframe leaves the front (and comes
// back at the end when the animation loops). Main thread only.

#include "zo/BaseRectangle.h"
#include "zo/KorvSTL.h"

#include <functional>
#include <memory>

namespace zo {
namespace scene2d {

class AbstractKeyframeValue
{
public:
    virtual ~AbstractKeyframeValue() = default;
    // Sets the target to the value at the eased fraction (0 start, 1 end; beyond extrapolates).
    virtual void Apply(float fraction) = 0;
    // Takes the start from the target's current value.
    virtual void Begin() = 0;
};

// A value of type T tweened from start to end; the target is not owned.
template <class T>
class KeyframeValue : public AbstractKeyframeValue
{
public:
    KeyframeValue(T* valueTarget, const T& startValue, const T& endValue)
        : target(valueTarget), start(startValue), end(endValue)
    {
    }

    void Apply(float fraction) override;
    void Begin() override { start = *target; }

    T* target;
    T start;
    T end;
};

// Each field start + (end - start) * fraction, the difference taken in whole numbers and the
// result truncated toward zero.
template <>
void KeyframeValue<BaseRectangle<int>>::Apply(float fraction);

class Keyframe
{
public:
    // currentTime 0, then every value takes its start.
    void Begin();
    // Applies easing(t / duration) to every value.
    void SetCurrentTime(float t);
    // Applies easing(1), then calls onFinish when set.
    void Finish();

    std::function<float(float)> easing;   // required: maps the linear fraction to the applied one
    float duration = 0.0f;                // seconds
    float currentTime = 0.0f;             // seconds since the keyframe began
    std::function<void()> onFinish;
    korvstl::vector<std::unique_ptr<AbstractKeyframeValue>> values; // owned, tweened together
};

class Animation
{
public:
    // Advances the front keyframe; a step that outlasts it finishes it, begins the next and
    // carries the rest of the step over. Nothing for a paused animation or a step that is not
    // positive. A keyframe without length finishes without using up time, and a round of
    // nothing but such keyframes ends the step, so a looping list of them cannot hold the
    // update forever.
    void Update(float seconds);

    korvstl::deque<std::shared_ptr<Keyframe>> keyframes; // the front one plays
    bool loop = false;
    bool paused = false;
};

} // namespace scene2d
} // namespace zo
