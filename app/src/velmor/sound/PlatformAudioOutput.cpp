/*
 * Passes the engine's calls on to the running host's audio output, which is looked up again for
 * each call, so no pointer to it is kept here.
 */
#include "velmor/sound/PlatformAudioOutput.h"

#include <plat/AppHost.h>
#include <plat/AudioOutput.h>

namespace velmor {
namespace sound {

namespace {

plat::AudioOutput* HostOutput()
{
    plat::AppHost* host = plat::AppHost::running();
    return host ? &host->audioOutput() : nullptr;
}

} // namespace

bool PlatformAudioOutput::Open(int sampleRate, int channels)
{
    plat::AudioOutput* output = HostOutput();
    // Nothing here resamples or remixes: a rate or channel count other than the platform's own
    // returns false, and the output is not opened.
    if (!output || sampleRate != plat::AudioOutput::kSampleRate || channels != plat::AudioOutput::kChannels)
        return false;
    return output->open();
}

void PlatformAudioOutput::Write(const int16_t* frames, size_t count)
{
    if (plat::AudioOutput* output = HostOutput())
        output->write(frames, count);
}

bool PlatformAudioOutput::WantsCalls() const
{
    plat::AudioOutput* output = HostOutput();
    // Call lines are wanted only while the output's sink is files; with no host the answer is
    // false.
    return output && output->sink() == plat::AudioOutput::Sink::Files;
}

void PlatformAudioOutput::WriteCall(const std::string& line)
{
    if (plat::AudioOutput* output = HostOutput())
        output->writeCall(line);
}

} // namespace sound
} // namespace velmor
