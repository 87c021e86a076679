/*
 * Drives AudioOutput through its configure, open, write, close order and checks where the sound
 * ends up: files in a folder, nowhere, or an SDL device. File results are read back as raw bytes,
 * so the WAV header is compared field by field at fixed offsets. The queue arithmetic is tested
 * apart, through the static planQueue, which needs no device and no timing. The last test covers
 * the inputs WavWriter turns down and the messages it leaves.
 */
#include <plat/AudioOutput.h>
#include <plat/WavWriter.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace plat;

namespace {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "plat-audio-XXXXXX").string();
        // mkdtemp replaces the six X characters inside the buffer it is given, so the pattern has
        // to be a writable string and names the real folder only after the call.
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    // With the error_code overload a failed removal is stored in ignored instead of being thrown
    // out of the destructor.
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads a little-endian value; the caller checks first that i + 3 is inside the vector. Bytes 44
// AC 00 00 (hex) give 68 + 172 * 256 = 44100. Each byte is widened to uint32_t before its shift,
// because a byte of 128 or more shifted by 24 does not fit a signed int.
uint32_t at32(const std::vector<uint8_t>& b, size_t i) {
    return uint32_t(b[i]) | uint32_t(b[i + 1]) << 8 | uint32_t(b[i + 2]) << 16 | uint32_t(b[i + 3]) << 24;
}

} // namespace

// Headless: the frames become a WAV beside the frames (its sizes filled in when the host
// closes the output) and the call lines a JSON-lines file; the same open after a close starts
// both again.
TEST(AudioOutput, HeadlessWritesTheWavAndTheCallsIntoTheOutputFolder) {
    TempFolder folder;
    const std::string out = folder.path + "/run";
    AudioOutput output;
    output.configure(true, out);
    ASSERT_TRUE(output.open());
    EXPECT_EQ(output.sink(), AudioOutput::Sink::Files);
    // Samples are interleaved left, right, so six of them are three frames. The second write
    // starts at sample 4, the third frame, which shows that writes append.
    const int16_t frames[] = {1, -1, 2, -2, 3, -3};
    output.write(frames, 2);
    output.write(frames + 4, 1);
    output.writeCall(R"({"sample":0,"call":"init"})");
    output.writeCall(R"({"sample":3,"call":"release"})");
    EXPECT_EQ(output.framesWritten(), 3u);
    output.close();

    const std::vector<uint8_t> wav = readFile(out + "/audio.wav");
    // Three frames of two 16-bit samples are 12 bytes behind the 44-byte header. The RIFF size at
    // offset 4 leaves out its own first 8 bytes, hence 36 + 12.
    ASSERT_EQ(wav.size(), 44u + 12u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(at32(wav, 4), 36u + 12u);
    EXPECT_EQ(at32(wav, 24), 44100u);
    EXPECT_EQ(wav[22], 2);
    EXPECT_EQ(at32(wav, 40), 12u);
    // Two frames take 8 bytes, so this is the low byte of the third frame's left sample.
    EXPECT_EQ(wav[44 + 8], 3);
    const std::vector<uint8_t> calls = readFile(out + "/sound.jsonl");
    EXPECT_EQ(std::string(calls.begin(), calls.end()),
              "{\"sample\":0,\"call\":\"init\"}\n{\"sample\":3,\"call\":\"release\"}\n");

    // No second configure is needed: the settings outlive close. With nothing written, only the
    // header remains.
    ASSERT_TRUE(output.open());
    output.close();
    EXPECT_EQ(readFile(out + "/audio.wav").size(), 44u);
}

TEST(AudioOutput, HeadlessWithoutAFolderKeepsNothing) {
    AudioOutput output;
    output.configure(true, "");
    ASSERT_TRUE(output.open());
    EXPECT_EQ(output.sink(), AudioOutput::Sink::None);
    const int16_t frames[] = {1, 1};
    output.write(frames, 1);
    // Frames count even when no sink keeps them.
    EXPECT_EQ(output.framesWritten(), 1u);
    EXPECT_TRUE(output.wavPath().empty());
}

// The window's device through SDL's silent driver, as CI runs it.
TEST(AudioOutput, WindowQueuesToTheAudioDevice) {
    // Has to be set before open, since SDL picks its driver when its audio starts.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioOutput output;
    output.configure(false, "");
    if (!output.open() || output.sink() != AudioOutput::Sink::Device)
        GTEST_SKIP() << "no SDL audio device, not even the dummy one";
    // 735 frames are 1/60 second at 44100 Hz; ten blocks make the 7350 expected below.
    std::vector<int16_t> block(735 * 2, 100);
    for (int i = 0; i < 10; ++i)
        output.write(block.data(), 735);
    EXPECT_EQ(output.framesWritten(), 7350u);
    output.close();
    EXPECT_FALSE(output.isOpen());
}

// What is queued ahead of the device stays near 100 ms: silence tops up a device about to run
// dry, and frames that would push it past 250 ms are dropped.
TEST(AudioOutput, TheQueueIsKeptNearItsLead) {
    // At 44100 Hz, 100 ms are 4410 frames and 250 ms are 11025. Below 2205 queued frames the plan
    // fills up to 4410: 2204 needs 2206 more, 2205 needs none. 10290 + 735 is exactly 11025 and is
    // kept, one frame more is dropped. The last row shows that a dropped block brings no silence
    // with it, even on an empty queue.
    const struct {
        unsigned queued;
        size_t frames;
        unsigned silence;
        bool drop;
    } cases[] = {
        {0, 735, 4410, false},    {2204, 735, 2206, false}, {2205, 735, 0, false},
        {10290, 735, 0, false},   {10291, 735, 0, true},    {0, 20000, 0, true},
    };
    for (const auto& c : cases) {
        const AudioOutput::QueuePlan plan = AudioOutput::planQueue(c.queued, c.frames);
        EXPECT_EQ(plan.silenceFrames, c.silence) << c.queued;
        EXPECT_EQ(plan.drop, c.drop) << c.queued;
    }
}

TEST(WavWriter, RefusesWhatItCannotWrite) {
    TempFolder folder;
    const int16_t frame[] = {0, 0, 0};
    std::string error;
    // The folder "none" does not exist, and the writer reports that instead of creating it.
    EXPECT_FALSE(WavWriter::write(folder.path + "/none/a.wav", 44100, 1, frame, 1, &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_FALSE(WavWriter::write(folder.path + "/b.wav", 44100, 3, frame, 1, &error));
    EXPECT_EQ(error, "sample rate or channel count out of range");
    EXPECT_FALSE(WavWriter::write(folder.path + "/c.wav", 0, 1, frame, 1, &error));
}
