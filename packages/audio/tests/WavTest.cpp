// The WAV reader: what the writer makes reads back the same, and every damaged file is
// refused with its reason instead of being read past its end.

#include "audio/Wav.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <fstream>
#include <iterator>

namespace {

// A file that cannot be opened gives an empty vector, not an error. Binary mode keeps the bytes as
// they are on platforms that translate line ends.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Overwrites two bytes in place, low byte first as WAV stores them: 1000 (0x03E8) becomes E8 03.
// The vector must already reach past at + 1.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    Put16(b, at, uint16_t(v));
    Put16(b, at + 2, uint16_t(v >> 16));
}

// A stereo file of three frames as the writer makes it: header 44 bytes, then 12 of data.
std::vector<uint8_t> GoodFile(const audiotest::Folder& folder)
{
    // Left and right differ in every frame, so swapped channels would show, and the last frame
    // holds both ends of the 16-bit range.
    const int16_t frames[] = {1, -1, 2, -2, 32767, -32768};
    EXPECT_TRUE(plat::WavWriter::write(folder / "good.wav", 22050, 2, frames, 3));
    return ReadFile(folder / "good.wav");
}

TEST(Wav, WrittenFilesReadBackTheSame)
{
    audiotest::Folder folder;
    const std::vector<uint8_t> bytes = GoodFile(folder);
    ASSERT_EQ(bytes.size(), 56u);
    audio::PcmSample sample;
    std::string error;
    ASSERT_TRUE(audio::ReadWav(bytes.data(), bytes.size(), sample, error)) << error;
    EXPECT_EQ(sample.sampleRate, 22050);
    EXPECT_EQ(sample.channels, 2);
    EXPECT_EQ(sample.data, (std::vector<int16_t>{1, -1, 2, -2, 32767, -32768}));

    // Chunks the reader does not know are skipped, odd ones with their pad byte.
    std::vector<uint8_t> extra(bytes.begin(), bytes.begin() + 36);
    // The size field says 3 and leaves out the pad byte, so the chunk takes 8 + 3 + 1 = 12 bytes.
    // It goes in at 36, between the format chunk and the data chunk; a reader that forgot the pad
    // would look for the next chunk one byte early.
    const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    extra.insert(extra.end(), std::begin(list), std::end(list));
    extra.insert(extra.end(), bytes.begin() + 36, bytes.end());
    // The RIFF size counts all but the first 8 bytes: 56 + 12 - 8 = 60.
    Put32(extra, 4, uint32_t(extra.size() - 8));
    ASSERT_TRUE(audio::ReadWav(extra.data(), extra.size(), sample, error)) << error;
    EXPECT_EQ(sample.Frames(), 3u);
}

TEST(Wav, DamagedFilesAreRefusedWithTheirReason)
{
    audiotest::Folder folder;
    const std::vector<uint8_t> good = GoodFile(folder);
    // Offsets in the 44-byte header: RIFF size 4, format chunk 12, sample format 20, channels 22,
    // rate 24, frame size 32, bits 34, data chunk 36, data size 40. Cut to 50 bytes, the file
    // still claims 8 + 48 = 56, so the RIFF size is the reason given. For "no frames", 2 bytes of
    // data are less than one 4-byte frame, and RIFF size 38 ends the file right behind them.
    const struct
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* reason;
    } cases[] = {
        {"not RIFF", [](auto& b) { b[0] = 'X'; }, "not a RIFF WAVE file"},
        {"too short", [](auto& b) { b.resize(10); }, "not a RIFF WAVE file"},
        {"float samples", [](auto& b) { Put16(b, 20, 3); }, "not 16-bit PCM"},
        {"8-bit samples", [](auto& b) { Put16(b, 34, 8); }, "not 16-bit PCM"},
        {"three channels", [](auto& b) { Put16(b, 22, 3); }, "not one or two channels"},
        {"rate 0", [](auto& b) { Put32(b, 24, 0); }, "sample rate out of range"},
        {"frame size", [](auto& b) { Put16(b, 32, 2); }, "frame size does not match the channels"},
        {"RIFF size past the end", [](auto& b) { Put32(b, 4, 1000); }, "RIFF size past the end of the file"},
        {"data size past the end", [](auto& b) { Put32(b, 40, 1000); }, "chunk size past the end of the file"},
        {"cut inside the data", [](auto& b) { b.resize(50); }, "RIFF size past the end of the file"},
        {"no data chunk", [](auto& b) { std::memcpy(&b[36], "junk", 4); }, "no data chunk"},
        {"no format chunk", [](auto& b) { std::memcpy(&b[12], "junk", 4); }, "no format chunk"},
        {"no frames", [](auto& b) { Put32(b, 40, 2), Put32(b, 4, 38); }, "no frames"},
    };
    for (const auto& c : cases)
    {
        // Each case damages a fresh copy, so faults do not add up.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        audio::PcmSample sample;
        // A marker value: a refused file must leave the caller's sample as it was.
        sample.sampleRate = 7;
        std::string error;
        EXPECT_FALSE(audio::ReadWav(bytes.data(), bytes.size(), sample, error)) << c.what;
        EXPECT_EQ(error, c.reason) << c.what;
        EXPECT_EQ(sample.sampleRate, 7) << c.what << ": the sample was touched";
    }
}

} // namespace
