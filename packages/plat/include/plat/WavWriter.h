#pragma once
// Writes 16-bit PCM WAV files (RIFF, little-endian), mono or interleaved stereo. The file is
// written as it grows and its sizes are filled in by finish(), so a long recording needs no
// memory of its own; the same bytes for the same samples on every machine.

#include <cstdint>
#include <cstdio>
#include <string>

namespace plat {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter(); // finishes an open file
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates (or truncates) the file. False (with the reason in error when given) for a rate
    // or channel count out of range (1 to 384000 Hz, 1 or 2 channels) or a file that cannot be
    // written.
    bool open(const std::string& path, int sampleRate, int channels, std::string* error = nullptr);
    bool isOpen() const { return mFile != nullptr; }
    // Appends frames (one sample per channel each); false once a write failed. A file stops
    // growing before its data would pass the format's 4 GiB limit.
    bool append(const int16_t* samples, size_t frames);
    // Fills in the sizes and closes; false when a write failed at any point.
    bool finish();

    uint64_t framesWritten() const { return mFrames; }

    // A whole file at once.
    static bool write(const std::string& path, int sampleRate, int channels, const int16_t* samples, size_t frames,
                      std::string* error = nullptr);

private:
    std::FILE* mFile = nullptr;
    int mChannels = 0;
    uint64_t mFrames = 0;
    bool mFailed = false;
};

} // namespace plat
