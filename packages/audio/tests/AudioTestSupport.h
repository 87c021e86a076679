#pragma once
// Helpers of the sound engine's tests: a folder of WAVs and manifests written for one test,
// and an output that keeps what the engine mixed and the calls it recorded.

#include "audio/EventSystem.h"

#include <plat/WavWriter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace audiotest {

class CaptureOutput : public audio::Output
{
public:
    bool Open(int sampleRate, int channels) override
    {
        opened = sampleRate == 44100 && channels == 2;
        return opened;
    }
    void Write(const int16_t* frames, size_t count) override { samples.insert(samples.end(), frames, frames + count * 2); }
    bool WantsCalls() const override { return true; }
    void WriteCall(const std::string& line) override { calls.push_back(line); }

    size_t Frames() const { return samples.size() / 2; }
    // The left channel of frame i.
    int16_t Left(size_t i) const { return samples[i * 2]; }
    // The first frame at or after from whose left channel is louder than threshold; npos for none.
    size_t FirstLoud(size_t from = 0, int threshold = 200) const
    {
        for (size_t i = from; i < Frames(); ++i)
            if (std::abs(Left(i)) > threshold)
                return i;
        return std::string::npos;
    }
    // The loudest value of frames [from, to) on a side (0 left, 1 right).
    int Peak(size_t from, size_t to, int side = 0) const
    {
        int peak = 0;
        for (size_t i = from; i < std::min(to, Frames()); ++i)
            peak = std::max(peak, std::abs(int(samples[i * 2 + side])));
        return peak;
    }
    size_t CountCalls(const std::string& part) const
    {
        size_t n = 0;
        for (const std::string& line : calls)
            n += line.find(part) != std::string::npos;
        return n;
    }

    bool opened = false;
    std::vector<int16_t> samples;
    std::vector<std::string> calls;
};

// A temporary folder, removed with the object.
class Folder
{
public:
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "audio-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }

    void WriteText(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories(std::filesystem::path(*this / name).parent_path());
        std::ofstream(*this / name, std::ios::binary) << text;
    }
    // A mono 44.1 kHz sine of the frequency, at full scale times amplitude.
    void WriteTone(const std::string& name, double frequency, size_t frames, double amplitude = 0.5,
                   int rate = 44100) const
    {
        std::vector<int16_t> data(frames);
        for (size_t i = 0; i < frames; ++i)
            data[i] = int16_t(std::lround(std::sin(6.283185307179586 * frequency * double(i) / rate) * amplitude * 32767.0));
        // A tone that starts at once: its first frame is already loud.
        if (!data.empty())
            data[0] = int16_t(amplitude * 32767.0);
        std::filesystem::create_directories(std::filesystem::path(*this / name).parent_path());
        ASSERT_TRUE(plat::WavWriter::write(*this / name, rate, 1, data.data(), frames));
    }

    std::string path;
};

} // namespace audiotest
