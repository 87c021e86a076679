#include "Mixer.h"

namespace audio {

size_t MixVoice(const PcmSample& sample, bool loop, double& position, double rate, float gainFrom, float gainTo,
                float* out, size_t frames)
{
    const size_t length = sample.Frames();
    if (length == 0 || frames == 0)
        return 0;
    const double end = double(length);
    const int16_t* data = sample.data.data();
    const float step = (gainTo - gainFrom) / float(frames);
    float gain = gainFrom;
    double at = position;
    size_t produced = 0;
    if (sample.channels == 1)
    {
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
            const float s = (float(data[i]) + (float(data[j]) - float(data[i])) * fraction) * gain;
            out[produced * 2] += s;
            out[produced * 2 + 1] += s;
            at += rate;
            gain += step;
        }
    }
    else
    {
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
            const int16_t* a = data + i * 2;
            const int16_t* b = data + j * 2;
            out[produced * 2] += (float(a[0]) + (float(b[0]) - float(a[0])) * fraction) * gain;
            out[produced * 2 + 1] += (float(a[1]) + (float(b[1]) - float(a[1])) * fraction) * gain;
            at += rate;
            gain += step;
        }
    }
    position = at;
    return produced;
}

} // namespace audio
