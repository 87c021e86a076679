/*
 * Plays a queue of keyframes that write eased values straight into their targets. Update gives the
 * step to the front keyframe; once its time reaches the duration, Finish applies the end values
 * and runs the callback, the keyframe leaves the front, and Begin makes the next one start from
 * its targets' current values. Update calls no Begin for a keyframe that is already in front, so
 * the first one tweens from the start values it was built with.
 */
#include "zo/scene2d/Animation.h"

#include "microedition/m3g/Fixed.h"

#include <cstdint>

namespace zo {
namespace scene2d {

namespace {

int Tween(int start, int end, float fraction)
{
    // The difference wraps like the 32-bit arithmetic it stands for instead of overflowing.
    const int32_t difference = static_cast<int32_t>(static_cast<uint32_t>(end) - static_cast<uint32_t>(start));
    return ::m3g::TruncateToInt(static_cast<float>(start) + static_cast<float>(difference) * fraction);
}

} // namespace

template <>
void KeyframeValue<BaseRectangle<int>>::Apply(float fraction)
{
    target->x = Tween(start.x, end.x, fraction);
    target->y = Tween(start.y, end.y, fraction);
    target->width = Tween(start.width, end.width, fraction);
    target->height = Tween(start.height, end.height, fraction);
}

void Keyframe::Begin()
{
    currentTime = 0.0f;
    for (const auto& value : values)
        value->Begin();
}

void Keyframe::SetCurrentTime(float t)
{
    currentTime = t;
    const float fraction = easing(t / duration);
    for (const auto& value : values)
        value->Apply(fraction);
}

void Keyframe::Finish()
{
    currentTime = duration;
    const float fraction = easing(1.0f);
    for (const auto& value : values)
        value->Apply(fraction);
    if (onFinish)
        onFinish();
}

void Animation::Update(float seconds)
{
    float remaining = seconds;
    size_t timelessInARow = 0; // keyframes finished one after another without using up time
    // The flag is read again each round, so an onFinish that pauses stops the carry-over once the
    // next keyframe has begun.
    while (!paused && remaining > 0.0f && !keyframes.empty())
    {
        // This copy keeps the keyframe alive when onFinish clears the list.
        const std::shared_ptr<Keyframe> keyframe = keyframes.front();
        const bool timeless = !(keyframe->duration > 0.0f);
        float left = remaining;
        if (timeless)
        {
            // With two timeless keyframes looping, the third round finds the count at 2 and ends
            // the step.
            if (timelessInARow >= keyframes.size())
                return;
            ++timelessInARow;
        }
        else
        {
            timelessInARow = 0;
            const float t = remaining + keyframe->currentTime;
            if (t < keyframe->duration)
            {
                keyframe->SetCurrentTime(t);
                return;
            }
            // Duration 0.5, time 0 and a step of 0.7 leave 0.2 for the next keyframe.
            left = t - keyframe->duration;
        }
        keyframe->Finish();
        // onFinish may have changed the list; only the finished keyframe leaves the front.
        if (!keyframes.empty() && keyframes.front() == keyframe)
            keyframes.pop_front();
        if (loop)
            keyframes.push_back(keyframe);
        if (keyframes.empty())
            return;
        keyframes.front()->Begin();
        remaining = left;
    }
}

} // namespace scene2d
} // namespace zo
