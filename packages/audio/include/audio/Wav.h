#pragma once
// Reading 16-bit PCM WAV files (RIFF "WAVE" with a "fmt " and a "data" chunk), the one sample
// format of the sound engine. Files come from the game's data, so every size in them is
// checked against the bytes there are: anything else is refused with a reason.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace audio {

struct PcmSample
{
    int sampleRate = 0;         // frames a second
    int channels = 0;           // 1 or 2
    std::vector<int16_t> data;  // interleaved when stereo

    size_t Frames() const { return channels ? data.size() / size_t(channels) : 0; }
};

// Largest file read: a few minutes of stereo; the game's own are far smaller.
constexpr size_t kMaxWavBytes = 64u << 20;

// True with sample filled; false with the reason in error (sample unchanged) for a file that
// is not RIFF WAVE, not 16-bit PCM with one or two channels at 1 to 384000 Hz, whose chunk
// sizes run past the end, or that has no frames. Trailing bytes of a partial frame are
// ignored.
bool ReadWav(const uint8_t* bytes, size_t size, PcmSample& sample, std::string& error);

} // namespace audio
