/*
 * Sends 16-bit frames to one sink picked by open(): a WAV file plus a text file of calls when
 * headless, an SDL device queue otherwise, or nothing. configure() closes what is open and sets
 * the mode and folder that the next open() reads; write() then routes each block by the sink.
 * Device output is pushed by the caller rather than pulled by a callback, so planQueue() checks
 * the queue's depth before each block. close() releases what was opened, and both configure() and
 * the destructor go through it.
 */
#include <plat/AudioOutput.h>
#include <plat/Paths.h>
#include <plat/WavWriter.h>

#include "Log.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

namespace plat {

struct AudioOutput::Impl {
    bool headless = true;
    std::string folder;

    // Can stay None while open is true: after a failed start, or in a headless run without a
    // folder, write() still counts frames.
    Sink sink = Sink::None;
    bool open = false;
    uint64_t frames = 0;

    // Files.
    WavWriter wav;
    std::string wavPath;
    std::FILE* calls = nullptr;

    // Device.
    SDL_AudioDeviceID device = 0;
    std::vector<int16_t> silence;

    bool openFiles();
    bool openDevice();
};

// Decides from the queue's depth and the block's size. A block that would push the queue past
// kHighFrames is dropped whole, which bounds the delay; a queue below kLowFrames is first topped
// up to kLeadFrames with silence, so an empty one gets all kLeadFrames. The unsigned subtraction
// relies on kLeadFrames not being smaller than kLowFrames.
AudioOutput::QueuePlan AudioOutput::planQueue(unsigned queuedFrames, size_t frames) {
    QueuePlan plan;
    if (queuedFrames + frames > kHighFrames) {
        plan.drop = true;
        return plan;
    }
    if (queuedFrames < kLowFrames)
        plan.silenceFrames = kLeadFrames - queuedFrames;
    return plan;
}

AudioOutput::AudioOutput() : mImpl(std::make_unique<Impl>()) {}

AudioOutput::~AudioOutput() { close(); }

void AudioOutput::configure(bool headless, std::string outputFolder) {
    close();
    mImpl->headless = headless;
    mImpl->folder = std::move(outputFolder);
}

bool AudioOutput::Impl::openFiles() {
    if (folder.empty())
        return true; // a headless run without an output folder keeps nothing
    if (!Paths::makeDirectories(folder, 0755)) {
        logLine("cannot create the output folder %s for the sound", folder.c_str());
        return false;
    }
    std::string prefix = folder;
    if (prefix.back() != '/')
        prefix += '/';
    std::string error;
    if (!wav.open(prefix + kWavName, kSampleRate, kChannels, &error)) {
        logLine("%s", error.c_str());
        return false;
    }
    calls = std::fopen((prefix + kCallsName).c_str(), "w");
    if (!calls) {
        logLine("cannot write %s%s", prefix.c_str(), kCallsName);
        wav.finish();
        return false;
    }
    // A race logs a few hundred calls a second: written in large pieces, not a system call
    // for every few lines. The file is whole once the output is closed.
    std::setvbuf(calls, nullptr, _IOFBF, 1 << 20);
    wavPath = prefix + kWavName;
    sink = Sink::Files;
    return true;
}

bool AudioOutput::Impl::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logLine("SDL audio start failed: %s", SDL_GetError());
        return false;
    }
    SDL_AudioSpec wanted = {};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kChannels;
    wanted.samples = 1024;
    wanted.callback = nullptr; // queued, not pulled
    SDL_AudioSpec obtained = {};
    // The final 0 allows no format changes: SDL converts if the hardware differs, so the frame
    // size write() computes stays right.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        logLine("no audio device: %s", SDL_GetError());
        // Undoes the init above here, since close() does so only for a nonzero device.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens devices paused; left so, the queue would never drain.
    SDL_PauseAudioDevice(device, 0);
    sink = Sink::Device;
    return true;
}

bool AudioOutput::open() {
    Impl& a = *mImpl;
    if (a.open)
        return true;
    a.open = true;
    a.frames = 0;
    a.sink = Sink::None;
    a.wavPath.clear();
    return a.headless ? a.openFiles() : a.openDevice();
}

bool AudioOutput::isOpen() const { return mImpl->open; }

AudioOutput::Sink AudioOutput::sink() const { return mImpl->sink; }

void AudioOutput::write(const int16_t* frames, size_t count) {
    Impl& a = *mImpl;
    if (!a.open || count == 0)
        return;
    a.frames += count;
    switch (a.sink) {
    case Sink::None: break;
    case Sink::Files: a.wav.append(frames, count); break;
    case Sink::Device: {
        const unsigned frameBytes = kChannels * sizeof(int16_t);
        // SDL reports the queue in bytes, while planQueue() counts frames.
        const QueuePlan plan = planQueue(SDL_GetQueuedAudioSize(a.device) / frameBytes, count);
        if (plan.drop)
            break;
        if (plan.silenceFrames) {
            a.silence.assign(size_t(plan.silenceFrames) * kChannels, 0);
            SDL_QueueAudio(a.device, a.silence.data(), plan.silenceFrames * frameBytes);
        }
        SDL_QueueAudio(a.device, frames, Uint32(count * frameBytes));
        break;
    }
    }
}

void AudioOutput::writeCall(const std::string& line) {
    Impl& a = *mImpl;
    if (!a.calls)
        return;
    std::fwrite(line.data(), 1, line.size(), a.calls);
    std::fputc('\n', a.calls);
}

// The frame count and wavPath survive, so both can still be read after closing; the next open()
// resets them.
void AudioOutput::close() {
    Impl& a = *mImpl;
    if (a.wav.isOpen() && !a.wav.finish())
        logLine("cannot finish %s", a.wavPath.c_str());
    if (a.calls) {
        std::fclose(a.calls);
        a.calls = nullptr;
    }
    if (a.device) {
        SDL_CloseAudioDevice(a.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        a.device = 0;
    }
    a.open = false;
    a.sink = Sink::None;
}

uint64_t AudioOutput::framesWritten() const { return mImpl->frames; }

const std::string& AudioOutput::wavPath() const { return mImpl->wavPath; }

} // namespace plat
