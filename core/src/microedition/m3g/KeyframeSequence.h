#pragma once
// Timed vectors sampled at any time: step, linear or quaternion (slerp) interpolation,
// clamped (CONSTANT) or looping (LOOP), with floats or 16-bit scale-and-bias values.

#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Object3D.h"

#include <cstdint>
#include <vector>

namespace m3g {

class KeyframeSequence : public Object3D
{
public:
    static constexpr int LINEAR = interpolation::LINEAR;
    static constexpr int SLERP = interpolation::SLERP;
    static constexpr int SPLINE = interpolation::SPLINE;
    static constexpr int SQUAD = interpolation::SQUAD;
    static constexpr int STEP = interpolation::STEP;
    static constexpr int CONSTANT = repeat::CONSTANT;
    static constexpr int LOOP = repeat::LOOP;

    // No keyframes; interpolation and repeat mode 0.
    KeyframeSequence();
    // Repeat mode CONSTANT, valid range 0 to keyframes - 1, duration 0.
    KeyframeSequence(int keyframes, int components, int interpolation);
    ~KeyframeSequence() override;

    Object3D* NewInstance() const override;
    int GetM3GUniqueClassID() const override;
    // Sequences are not animated targets themselves.
    void UpdateAnimationProperty(int property, const float* values) override;
    void UpdateAnimationProperty(int property, const midp::array<int>& values) override;

    // New zeroed times and values (and scales and biases for 16-bit values) of the given
    // sizes; set m_Use16BitValues first. Negative sizes count as 0.
    void SetKeyframeSize(int keyframes, int components);
    void SetInterpolation(int interpolation) { m_Interpolation = interpolation; }
    void SetRepeatMode(int repeatMode) { m_RepeatMode = repeatMode; }
    void SetDuration(int duration) { m_Duration = duration; }
    // Indexes must lie within the keyframes; Sample writes nothing while they do not.
    void SetValidRange(int first, int last);

    // Time and component-count floats of keyframe index (the values only for float
    // sequences). An index outside the keyframes is ignored; a short array copies what it has.
    void SetKeyframe(int index, int time, const midp::array<float>& values);
    void SetKeyframe(int index, int time, const float* values);
    // Time and component-count 16-bit values of keyframe index, for 16-bit sequences.
    void SetScaleBiasedKeyframe(int index, int time, const midp::array<unsigned short>& values);
    // Component-count scales and biases of a 16-bit sequence: value = bias + scale * stored.
    void SetScaleAndBias(const float* scale, const float* bias);

    // Writes component-count values for time into out. LOOP first wraps times at or past
    // the duration; CONSTANT clamps to the first and last valid keyframes; otherwise the
    // segment holding the time is interpolated (STEP: its first keyframe). The channel is
    // not used. SPLINE and SQUAD write nothing; so does a sequence without keyframes, with
    // a valid range outside them or with storage that does not match its counts.
    void Sample(float time, int channel, float* out);
    // Into the array's storage; nothing for an empty array.
    void Sample(float time, int channel, midp::array<float>& out);
    // The first component (for one-component sequences).
    float Sample(float time, int channel);

    int GetKeyframeCount() const { return m_KeyframeCount; }
    int GetComponentCount() const { return m_ComponentCount; }
    int GetInterpolationType() const { return m_Interpolation; }
    int GetDuration() const { return m_Duration; }
    int GetRepeatMode() const { return m_RepeatMode; }
    int GetValidRangeFirst() const { return m_ValidRangeFirst; }
    int GetValidRangeLast() const { return m_ValidRangeLast; }
    int GetKeyframeTime(int index) const { return m_Times[static_cast<size_t>(index)]; }
    // Component j of keyframe index, decoded.
    float GetKeyframeValue(int index, int component) const;

    // Values are unsigned 16-bit numbers with a per-component scale and bias. Written by the
    // model-file reader before SetKeyframeSize; there is no setter.
    bool m_Use16BitValues = false;

private:
    void AllocateValues();
    void CopyDecoded(int keyframe, float* out) const;

    int m_KeyframeCount = 0;
    int m_ComponentCount = 0;
    int m_Interpolation = 0;
    int m_Duration = 0;
    int m_RepeatMode = 0;
    int m_ValidRangeFirst = 0;
    int m_ValidRangeLast = 0;
    std::vector<int32_t> m_Times;
    // The segment found by the previous sample; reused while the valid range wraps.
    int m_CurrentSegment = 0;
    int m_NextSegment = 0;
    // Scales (index j) then biases (index component count + j); 16-bit values only.
    std::vector<float> m_ScaleBias;
    // Keyframe-major: keyframe k, component j at k * component count + j.
    std::vector<float> m_FloatValues;
    std::vector<uint16_t> m_ShortValues;
};

} // namespace m3g
