/*
 * Moves one float through a list of keyframes by feeding a single interpolator one segment at a
 * time. Keyframes hold durations, and segmentTime measures the current one while the interpolator
 * keeps its own elapsed time. Play rewinds through Reset, then Update moves currentKey forward,
 * calling StartSegment only for keyframes that change the target.
 */
#include "general/ui/KeyframeTrack.h"

#include "zo/Timer.h"

#include <algorithm>

KeyframeTrack::KeyframeTrack(const float& initial) : initialValue(initial)
{
    interpolator.mStart = initial;
    interpolator.mTarget = initial;
}

void KeyframeTrack::AddKeyframe(int time, const float& value, InterpolationType interpolation)
{
    // Times 200 and then 500 are stored as durations 200 and 300.
    keyframes.push_back(Keyframe{time - lastKeyTime, value, interpolation});
    lastKeyTime = std::max(lastKeyTime, time);
}

void KeyframeTrack::StartSegment(const Keyframe& keyframe)
{
    // The current value must be read before the fields below are overwritten, as it still comes
    // from the old segment; the new one then starts there without a jump.
    interpolator.mStart = interpolator.GetValue();
    interpolator.mTarget = keyframe.value;
    interpolator.mType = keyframe.interpolation;
    interpolator.mElapsed = 0;
    interpolator.mDuration = keyframe.duration;
}

void KeyframeTrack::Reset()
{
    if (keyframes.empty())
        return;
    segmentTime = 0;
    interpolator.mStart = initialValue;
    interpolator.mTarget = initialValue;
    interpolator.mElapsed = 0;
    interpolator.mDuration = 0;
    currentKey = 0;
    // A first keyframe at the initial value is a plain wait.
    if (keyframes.front().value != initialValue)
        StartSegment(keyframes.front());
}

void KeyframeTrack::Play()
{
    if (keyframes.empty())
        return;
    Reset();
    playing = true;
}

void KeyframeTrack::OnUpdate(const zo::Timestep& step)
{
    Update(step.m_Milliseconds);
}

void KeyframeTrack::Update(int milliseconds)
{
    // Only Play sets playing, after Reset has made currentKey 0, so the index below is valid.
    if (!playing)
        return;
    segmentTime += milliseconds;
    if (segmentTime > keyframes[static_cast<size_t>(currentKey)].duration)
    {
        if (static_cast<size_t>(currentKey) + 1 < keyframes.size())
        {
            // Time beyond the old segment's end is dropped.
            segmentTime = 0;
            ++currentKey;
            const Keyframe& next = keyframes[static_cast<size_t>(currentKey)];
            // A keyframe at the value already targeted is a wait.
            if (next.value != interpolator.mTarget)
                StartSegment(next);
        }
        else
        {
            playing = false;
        }
    }
    // A segment begun just above also gets this whole step, and so does the last segment on the
    // step that stops the track.
    interpolator.AddTime(milliseconds);
}

bool KeyframeTrack::IsFinished() const
{
    return currentKey >= 0 && static_cast<size_t>(currentKey) + 1 == keyframes.size() &&
           segmentTime > keyframes.back().duration;
}

KeyframeTrack KeyframeTrack::Reverse(float total) const
{
    if (keyframes.empty())
        return KeyframeTrack(initialValue);
    const float last = keyframes.back().value;
    KeyframeTrack reversed(last);
    float sum = 0.0f;
    for (const Keyframe& keyframe : keyframes)
        sum += static_cast<float>(keyframe.duration);
    // With a total of 1000 and durations summing to 800, the reversed track first holds for 200
    // ms.
    if (total > sum)
        reversed.keyframes.push_back(Keyframe{static_cast<int32_t>(total - sum), last, InterpolationType::Linear});
    for (auto it = keyframes.rbegin(); it != keyframes.rend(); ++it)
    {
        const InterpolationType type = it->interpolation == InterpolationType::EaseOutQuad
                                           ? InterpolationType::EaseInQuad
                                           : InterpolationType::Linear;
        reversed.keyframes.push_back(Keyframe{it->duration, it->value, type});
    }
    reversed.Reset();
    return reversed;
}
