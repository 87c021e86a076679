#pragma once
// Where the engine's mix goes: a device or a file, given by its owner. The engine opens it in
// init, writes every mixed block to it and, when it wants them, one JSON line per call made
// on the engine (for recordings that tests and people can read).

#include <cstddef>
#include <cstdint>
#include <string>

namespace audio {

class Output
{
public:
    virtual ~Output() = default;
    // False: nothing is written anywhere (the engine mixes on, silently).
    virtual bool Open(int sampleRate, int channels) = 0;
    // count frames, interleaved.
    virtual void Write(const int16_t* frames, size_t count) = 0;
    // Whether WriteCall lines are kept; the engine builds none otherwise.
    virtual bool WantsCalls() const = 0;
    virtual void WriteCall(const std::string& line) = 0;
};

} // namespace audio
