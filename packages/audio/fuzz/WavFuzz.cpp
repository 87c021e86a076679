// The WAV reader on arbitrary bytes: it answers, it never reads past them.
#include "audio/Wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    audio::PcmSample sample;
    std::string error;
    if (audio::ReadWav(data, size, sample, error) && sample.Frames() == 0)
        __builtin_trap(); // a read sample always has frames
    return 0;
}
