#include "Mixer.h"

#include <algorithm>
#include <cmath>

namespace audio {

namespace {

// The loop for one channel count: a mono sample goes to both sides.
template <int Channels>
size_t Mix(const int16_t* data, size_t length, bool loop, double& position, double rate, StereoGain gain,
           StereoGain step, float* out, size_t frames)
{
    const double end = double(length);
    double at = position;
    size_t produced = 0;
    for (; produced < frames; ++produced)
    {
        if (at >= end)
        {
            if (!loop)
                break;
            at -= end * double(size_t(at / end));
        }
        const size_t i = size_t(at);
        const float fraction = float(at - double(i));
        const size_t j = i + 1 < length ? i + 1 : (loop ? 0 : i);
        const int16_t* a = data + i * Channels;
        const int16_t* b = data + j * Channels;
        const float left = float(a[0]) + (float(b[0]) - float(a[0])) * fraction;
        const float right = Channels == 1
                                ? left
                                : float(a[Channels - 1]) + (float(b[Channels - 1]) - float(a[Channels - 1])) * fraction;
        out[produced * 2] += left * gain.left;
        out[produced * 2 + 1] += right * gain.right;
        at += rate;
        gain.left += step.left;
        gain.right += step.right;
    }
    position = at;
    return produced;
}

} // namespace

StereoGain PanGains(float pan)
{
    // A quarter turn from all left (0) to all right (pi / 2): cos and sin keep the sum of
    // squares at 1, and sqrt(2) brings the centre to 1 on each side.
    constexpr float kEighthTurn = 0.78539816f; // pi / 4
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * kEighthTurn;
    return {std::sqrt(2.0f) * std::cos(angle), std::sqrt(2.0f) * std::sin(angle)};
}

size_t MixVoice(const PcmSample& sample, bool loop, double& position, double rate, StereoGain from, StereoGain to,
                float* out, size_t frames)
{
    const size_t length = sample.Frames();
    if (length == 0 || frames == 0)
        return 0;
    const StereoGain step{(to.left - from.left) / float(frames), (to.right - from.right) / float(frames)};
    return sample.channels == 1 ? Mix<1>(sample.data.data(), length, loop, position, rate, from, step, out, frames)
                                : Mix<2>(sample.data.data(), length, loop, position, rate, from, step, out, frames);
}

MasterLimiter::MasterLimiter(int sampleRate) : m_Recovery(std::exp(-1.0f / (kReleaseSeconds * float(sampleRate)))) {}

float MasterLimiter::Curve(float level)
{
    if (level <= kThreshold)
        return level;
    // tanh leaves 0 with slope 1 and levels off at 1: scaled to the room between the threshold
    // and the ceiling it joins the straight line without a kink.
    constexpr float kRoom = kCeiling - kThreshold;
    return kThreshold + kRoom * std::tanh((level - kThreshold) / kRoom);
}

void MasterLimiter::Process(float* frames, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        float* frame = frames + i * 2;
        const float level = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
        // The frame is turned down at least as far as the curve asks, at once; otherwise what
        // is left of the last turn-down fades.
        const float asked = level > kThreshold ? 1.0f - Curve(level) / level : 0.0f;
        m_Reduction = std::max(asked, m_Reduction * m_Recovery);
        // Near 1 the gain would creep up by less than a float's step and never arrive.
        if (m_Reduction < kNegligible)
            m_Reduction = 0.0f;
        if (m_Reduction == 0.0f)
            continue;
        const float gain = 1.0f - m_Reduction;
        frame[0] *= gain;
        frame[1] *= gain;
    }
}

} // namespace audio
