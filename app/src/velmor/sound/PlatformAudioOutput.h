#pragma once
// The sound engine's output on the running host: the platform layer's audio output (an SDL2
// device in a window, "audio.wav" and "sound.jsonl" beside the frames in a headless run).
// Without a running host nothing is opened and the mix goes nowhere.
//
// The engine calls it under its own lock, from the main thread's update and from a loader
// thread's calls (their record lines), so two calls never meet.

#include "audio/Output.h"

namespace velmor {
namespace sound {

class PlatformAudioOutput : public audio::Output
{
public:
    bool Open(int sampleRate, int channels) override;
    void Write(const int16_t* frames, size_t count) override;
    bool WantsCalls() const override;
    void WriteCall(const std::string& line) override;
};

} // namespace sound
} // namespace velmor
