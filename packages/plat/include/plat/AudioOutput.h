#pragma once
// The audio device stand-in: where the game's mixed sound goes. The window back end queues it
// to an SDL2 audio device about 100 ms ahead of what plays (SDL_AUDIODRIVER=dummy gives a
// silent device, as CI uses); the headless back end writes it into the output folder beside
// the frames, as "audio.wav", with "sound.jsonl": one line for every call the game made on its
// sound engine, in the order made. The sound engine opens the output when it starts; the host
// closes it when the run ends. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

class AudioOutput {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2; // frames are interleaved left, right
    static constexpr const char* kWavName = "audio.wav";
    static constexpr const char* kCallsName = "sound.jsonl";

    // Window: the frames queued ahead of the device are kept near the lead, between the low
    // and the high mark, so a late frame does not starve the device and a long pause (a lost
    // focus) does not pile up delay.
    static constexpr unsigned kLeadFrames = kSampleRate / 10; // 100 ms
    static constexpr unsigned kLowFrames = kSampleRate / 20;  // 50 ms
    static constexpr unsigned kHighFrames = kSampleRate / 4;  // 250 ms

    enum class Sink {
        None,   // not open, or nowhere to go: frames are counted and dropped
        Files,  // headless: audio.wav and sound.jsonl
        Device, // window: the SDL audio device
    };

    // What the window back end does with frames arriving while the device has queuedFrames
    // waiting: silence first (to get back to the lead), or nothing at all (over the high mark).
    struct QueuePlan {
        unsigned silenceFrames = 0;
        bool drop = false;
    };
    static QueuePlan planQueue(unsigned queuedFrames, size_t frames);

    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // The host, before the run: the back end and the output folder (headless; empty: the
    // frames go nowhere).
    void configure(bool headless, std::string outputFolder);

    // Opens the back end's sink; false (with a line on standard error) when the device or the
    // files cannot be opened, and the frames then go nowhere. Open again: true, nothing new.
    bool open();
    bool isOpen() const;
    Sink sink() const;

    // count frames of interleaved 16-bit stereo.
    void write(const int16_t* frames, size_t count);
    // One line of sound.jsonl, without its newline; ignored by the other sinks.
    void writeCall(const std::string& line);
    // Finishes the files or closes the device; the host's end of the run. Open may follow.
    void close();

    // Frames written since the last open.
    uint64_t framesWritten() const;
    // The WAV file of the headless sink; empty for the others.
    const std::string& wavPath() const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace plat
