#pragma once
// One float value animated through timed keyframes, each reached along its own easing curve:
// the front-end screens build tracks for their transitions, play them, update them each frame
// and read the value (GetValue). A track can be rewound and turned into one that runs it
// backwards. A value type, copied by its owners. A track without keyframes stays idle.

#include "velmor/ui/Interpolator.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"

#include <cstdint>

class KeyframeTrack
{
public:
    struct Keyframe
    {
        int32_t duration = 0; // milliseconds from the previous keyframe (from 0 for the first)
        float value = 0.0f;   // reached at this keyframe
        InterpolationType interpolation = InterpolationType::Linear; // of the segment ending here
    };

    KeyframeTrack() : KeyframeTrack(0.0f) {}
    explicit KeyframeTrack(const float& initialValue);

    // time: milliseconds from the start of the track, ascending (a smaller one than before
    // gives a negative duration).
    void AddKeyframe(int time, const float& value, InterpolationType interpolation);
    // Reset, then play.
    void Play();
    // Back to the first keyframe; playing or not as before.
    void Reset();
    // Advances by the step's milliseconds.
    void OnUpdate(const zo::Timestep& step);
    void Update(int milliseconds);
    // The last keyframe's duration has passed.
    bool IsFinished() const;
    // A track from this one's last value back through its keyframes, held first for whatever
    // total exceeds this track's length; ease-out segments become ease-in, others linear.
    KeyframeTrack Reverse(float total) const;

    float GetValue() const { return interpolator.GetValue(); }
    bool IsPlaying() const { return playing; }
    int GetCurrentKey() const { return currentKey; }
    const korvstl::vector<Keyframe>& GetKeyframes() const { return keyframes; }
    float GetInitialValue() const { return initialValue; }

    Interpolator<float> interpolator; // the current segment; the track's value

private:
    // A segment from the current value to the keyframe.
    void StartSegment(const Keyframe& keyframe);

    int32_t lastKeyTime = 0;
    int32_t segmentTime = 0; // milliseconds spent in the current segment
    float initialValue = 0.0f;
    bool playing = false;
    korvstl::vector<Keyframe> keyframes;
    int32_t currentKey = -1;
};
