#include "Mixer.h"

namespace audio {

namespace {

// The loop for one channel count: a mono sample goes to both sides.
template <int Channels>
size_t Mix(const int16_t* data, size_t length, bool loop, double& position, double rate, float gain, float step,
           float* out, size_t frames)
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
        const float left = (float(a[0]) + (float(b[0]) - float(a[0])) * fraction) * gain;
        const float right =
            Channels == 1 ? left : (float(a[Channels - 1]) + (float(b[Channels - 1]) - float(a[Channels - 1])) * fraction) * gain;
        out[produced * 2] += left;
        out[produced * 2 + 1] += right;
        at += rate;
        gain += step;
    }
    position = at;
    return produced;
}

} // namespace

size_t MixVoice(const PcmSample& sample, bool loop, double& position, double rate, float gainFrom, float gainTo,
                float* out, size_t frames)
{
    const size_t length = sample.Frames();
    if (length == 0 || frames == 0)
        return 0;
    const float step = (gainTo - gainFrom) / float(frames);
    return sample.channels == 1
               ? Mix<1>(sample.data.data(), length, loop, position, rate, gainFrom, step, out, frames)
               : Mix<2>(sample.data.data(), length, loop, position, rate, gainFrom, step, out, frames);
}

} // namespace audio
