/*
 * Stores keyframes as a time and a row of components each, and computes the value at a given time
 * by stepping or blending between two of them. Components lie in one flat array, either as floats
 * or as 16-bit numbers decoded with a scale and bias per component. Sizing comes first, because it
 * picks the storage and zeroes it; the setters then fill it. Sampling maps the time into the
 * sequence, finds the segment around it, remembers that segment in the object and writes the
 * result to the caller's buffer.
 */
#include "microedition/m3g/KeyframeSequence.h"

#include "microedition/m3g/Fixed.h"

#include <algorithm>
#include <cstdint>

namespace m3g {

KeyframeSequence::KeyframeSequence() = default;

// The valid range starts out covering every keyframe. With no keyframes it ends at -1, which
// Sample turns away through its count check.
KeyframeSequence::KeyframeSequence(int keyframes, int components, int interpolation)
    : m_Interpolation(interpolation), m_RepeatMode(repeat::CONSTANT)
{
    SetKeyframeSize(keyframes, components);
    m_ValidRangeFirst = 0;
    m_ValidRangeLast = keyframes - 1;
}

KeyframeSequence::~KeyframeSequence() = default;

Object3D* KeyframeSequence::NewInstance() const
{
    return new KeyframeSequence();
}

int KeyframeSequence::GetM3GUniqueClassID() const
{
    return classid::KEYFRAME_SEQUENCE;
}

void KeyframeSequence::UpdateAnimationProperty(int property, const float* values) {}

void KeyframeSequence::UpdateAnimationProperty(int property, const midp::array<int>& values) {}

// Earlier times, values, scales and biases are lost. The valid range is left alone, so after
// shrinking it may point outside the keyframes, and Sample then writes nothing until SetValidRange
// corrects it.
void KeyframeSequence::SetKeyframeSize(int keyframes, int components)
{
    m_KeyframeCount = std::max(keyframes, 0);
    m_ComponentCount = std::max(components, 0);
    m_Times.assign(static_cast<size_t>(m_KeyframeCount), 0);
    AllocateValues();
}

// Clears all three arrays first, so that only the chosen form can hold data; the setters test for
// an empty array to tell whether their form is in use. Scale and bias start at 0, so 16-bit values
// decode to 0 until SetScaleAndBias is called.
void KeyframeSequence::AllocateValues()
{
    size_t count = static_cast<size_t>(m_KeyframeCount) * static_cast<size_t>(m_ComponentCount);
    m_FloatValues.clear();
    m_ShortValues.clear();
    m_ScaleBias.clear();
    if (m_Use16BitValues)
    {
        m_ShortValues.assign(count, 0);
        m_ScaleBias.assign(2 * static_cast<size_t>(m_ComponentCount), 0.0f);
    }
    else
    {
        m_FloatValues.assign(count, 0.0f);
    }
}

void KeyframeSequence::SetValidRange(int first, int last)
{
    m_ValidRangeFirst = first;
    m_ValidRangeLast = last;
}

void KeyframeSequence::SetKeyframe(int index, int time, const midp::array<float>& values)
{
    if (index < 0 || index >= m_KeyframeCount)
        return;
    // The time is stored even when the values are not, as happens when the sequence holds 16-bit
    // values.
    m_Times[static_cast<size_t>(index)] = time;
    if (m_FloatValues.empty())
        return;
    // A shorter array replaces only the leading components; the rest of the row keeps its old
    // values.
    int n = std::min(m_ComponentCount, values.Length());
    std::copy_n(values.Data(), n, m_FloatValues.begin() + static_cast<ptrdiff_t>(index) * m_ComponentCount);
}

// Has no length to check, so a non-null pointer must give access to at least m_ComponentCount
// floats.
void KeyframeSequence::SetKeyframe(int index, int time, const float* values)
{
    if (index < 0 || index >= m_KeyframeCount)
        return;
    m_Times[static_cast<size_t>(index)] = time;
    if (m_FloatValues.empty() || !values)
        return;
    std::copy_n(values, m_ComponentCount, m_FloatValues.begin() + static_cast<ptrdiff_t>(index) * m_ComponentCount);
}

void KeyframeSequence::SetScaleBiasedKeyframe(int index, int time, const midp::array<unsigned short>& values)
{
    if (index < 0 || index >= m_KeyframeCount)
        return;
    m_Times[static_cast<size_t>(index)] = time;
    if (m_ShortValues.empty())
        return;
    int n = std::min(m_ComponentCount, values.Length());
    std::copy_n(values.Data(), n, m_ShortValues.begin() + static_cast<ptrdiff_t>(index) * m_ComponentCount);
}

// All scales come first in m_ScaleBias, then all biases. A null argument leaves its half
// unchanged. Call it after sizing, which resets both halves.
void KeyframeSequence::SetScaleAndBias(const float* scale, const float* bias)
{
    if (m_ScaleBias.empty())
        return;
    if (scale)
        std::copy_n(scale, m_ComponentCount, m_ScaleBias.begin());
    if (bias)
        std::copy_n(bias, m_ComponentCount, m_ScaleBias.begin() + m_ComponentCount);
}

// Does no bounds check: index and component must lie within the sized storage. With scale 0.5 and
// bias -1, a stored 4 decodes to 1.
float KeyframeSequence::GetKeyframeValue(int index, int component) const
{
    size_t at = static_cast<size_t>(index) * static_cast<size_t>(m_ComponentCount) + static_cast<size_t>(component);
    if (m_Use16BitValues)
    {
        float scale = m_ScaleBias[static_cast<size_t>(component)];
        float bias = m_ScaleBias[static_cast<size_t>(m_ComponentCount + component)];
        return bias + scale * static_cast<float>(m_ShortValues[at]);
    }
    return m_FloatValues[at];
}

void KeyframeSequence::CopyDecoded(int keyframe, float* out) const
{
    for (int j = 0; j < m_ComponentCount; ++j)
        out[j] = GetKeyframeValue(keyframe, j);
}

// On every early return that copies no keyframe, out keeps what the caller had in it, so callers
// should fill it beforehand.
void KeyframeSequence::Sample(float time, int channel, float* out)
{
    const int first = m_ValidRangeFirst;
    const int last = m_ValidRangeLast;
    const int count = m_KeyframeCount;
    // The storage must match the counts (a 16-bit flag set after SetKeyframeSize leaves it
    // unmatched) and the valid range must lie within the keyframes.
    size_t stored = m_Use16BitValues ? m_ShortValues.size() : m_FloatValues.size();
    if (count == 0 || first < 0 || first >= count || last < 0 || last >= count ||
        stored != static_cast<size_t>(count) * static_cast<size_t>(m_ComponentCount) ||
        (m_Use16BitValues && m_ScaleBias.size() != 2 * static_cast<size_t>(m_ComponentCount)))
        return;
    const bool loop = m_RepeatMode == repeat::LOOP;
    auto timeOf = [this](int keyframe) { return m_Times[static_cast<size_t>(keyframe)]; };

    float t = time;
    int ti = TruncateToInt(t);
    // Removes whole durations but keeps the fraction: with a duration of 1000, time 2500.5 becomes
    // 500.5. Negative times are not wrapped here.
    if (loop && m_Duration != 0 && ti >= m_Duration)
    {
        t -= static_cast<float>((ti / m_Duration) * m_Duration);
        ti = TruncateToInt(t);
    }

    // With first not after last, a time that gets past these two exits lies inside the range, so
    // CONSTANT never reaches the last-to-first segment below.
    if (m_RepeatMode == repeat::CONSTANT)
    {
        if (ti < timeOf(first))
        {
            CopyDecoded(first, out);
            return;
        }
        if (ti >= timeOf(last))
        {
            CopyDecoded(last, out);
            return;
        }
    }

    // The segment [current, next] that holds the time.
    if (last < first)
    {
        // A wrapped valid range: keep the segment of the previous sample.
    }
    else if (timeOf(first) <= ti && ti < timeOf(last))
    {
        // Relies on times ascending through the valid range. Halving keeps the time of lo at or
        // before ti and the time of hi after it, until at most 5 keyframes separate them.
        int lo = first;
        int hi = last;
        while (hi - lo > 5)
        {
            int mid = (lo + hi) / 2;
            if (timeOf(mid) > ti)
                hi = mid;
            else
                lo = mid;
        }
        // Scanning down from hi picks the last of several keyframes with equal times: for times 0,
        // 10, 10, 20 and ti 10 it stops at index 2, whose segment has a length above zero.
        int i = hi;
        while (i > lo && timeOf(i) > ti)
            --i;
        m_CurrentSegment = i;
        m_NextSegment = i != last ? i + 1 : (loop ? first : last);
    }
    else
    {
        // The time lies before the first or at or after the last valid keyframe, so the blend runs
        // from the last round to the first.
        m_CurrentSegment = last;
        m_NextSegment = first;
    }
    const int current = m_CurrentSegment;
    const int next = m_NextSegment;
    const int n = m_ComponentCount;

    if (m_Interpolation == interpolation::STEP)
    {
        CopyDecoded(current, out);
        return;
    }
    if (m_Interpolation != interpolation::LINEAR && m_Interpolation != interpolation::SLERP)
        return; // SPLINE, SQUAD and unknown codes write nothing

    // A time before current has gone round the loop. With keyframes at 100 and 900 and a duration
    // of 1000, time 50 gives 50 - 900 + 1000 = 150; the segment length below is 1000 - 900 + 100 =
    // 200, so s is 0.75.
    float d = t - static_cast<float>(timeOf(current));
    if (d < 0.0f)
        d = loop ? d + static_cast<float>(m_Duration) : 0.0f;

    // The length of the segment that starts at current: up to the following keyframe, or,
    // for the last keyframe of the sequence, round the loop to the first valid one.
    // Counted wide: a file's keyframe times may lie the whole int range apart.
    int64_t length;
    if (current == count - 1)
    {
        if (first == last)
            length = loop ? m_Duration : 0;
        else
            length = loop ? int64_t{m_Duration} - timeOf(current) + timeOf(first) : 0;
    }
    else
    {
        length = int64_t{timeOf(current + 1)} - timeOf(current);
    }
    // As d is not negative here, a length of zero or less fails the comparison and gives 1, the
    // value of next, without a division by zero.
    float s = d < static_cast<float>(length) ? d / static_cast<float>(length) : 1.0f;

    if (m_Interpolation == interpolation::LINEAR)
    {
        for (int j = 0; j < n; ++j)
            out[j] = (1.0f - s) * GetKeyframeValue(current, j) + s * GetKeyframeValue(next, j);
        return;
    }

    // SLERP: a blend of the two quaternions, taking the shorter way round when they point
    // into opposite half-spaces; not normalised.
    const int q = std::min(n, 4);
    float dot = 0.0f;
    for (int j = 0; j < q; ++j)
        dot += GetKeyframeValue(current, j) * GetKeyframeValue(next, j);
    // A quaternion and its negative stand for the same rotation. Halfway between w = 1 and w = -1
    // the flipped sign gives 0.5 + 0.5 = 1, where a plain blend would cancel to 0.
    float sb = dot < 0.0f ? -s : s;
    for (int j = 0; j < q; ++j)
        out[j] = (1.0f - s) * GetKeyframeValue(current, j) + sb * GetKeyframeValue(next, j);
}

void KeyframeSequence::Sample(float time, int channel, midp::array<float>& out)
{
    if (out.IsEmpty())
        return;
    if (out.Length() >= m_ComponentCount)
    {
        Sample(time, channel, out.Data());
        return;
    }
    // A short array gets the leading components only.
    std::vector<float> scratch(out.begin(), out.end());
    scratch.resize(static_cast<size_t>(m_ComponentCount), 0.0f);
    Sample(time, channel, scratch.data());
    std::copy_n(scratch.begin(), out.Length(), out.begin());
}

float KeyframeSequence::Sample(float time, int channel)
{
    // At least one element, so scratch[0] exists even without components; the result is 0 when
    // Sample writes nothing.
    std::vector<float> scratch(static_cast<size_t>(std::max(m_ComponentCount, 1)), 0.0f);
    Sample(time, channel, scratch.data());
    return scratch[0];
}

} // namespace m3g
