/*
 * Turns the bytes of a RIFF WAVE file into 16-bit mono or stereo samples. ReadWav checks the
 * header, walks the chunks once to note the format and where the samples lie, and decodes only
 * afterwards, so those two chunks may come in either order. Refusals go through Fail, which sets
 * the error text, and the caller's sample is replaced only on success.
 */
#include "audio/Wav.h"

namespace audio {

namespace {

uint32_t Read32(const uint8_t* p)
{
    // Each byte is widened before its shift: a top byte of 128 or more shifted by 24 would not fit
    // a signed int.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint16_t Read16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

bool Fail(std::string& error, const char* reason)
{
    error = reason;
    return false;
}

constexpr uint16_t kFormatPcm = 1;
constexpr int kMaxSampleRate = 384000;

} // namespace

bool ReadWav(const uint8_t* bytes, size_t size, PcmSample& sample, std::string& error)
{
    // The null and size tests come first because the tags are read from bytes 0 to 11.
    if (bytes == nullptr || size < 12 || Read32(bytes) != Read32(reinterpret_cast<const uint8_t*>("RIFF")) ||
        Read32(bytes + 8) != Read32(reinterpret_cast<const uint8_t*>("WAVE")))
        return Fail(error, "not a RIFF WAVE file");
    if (size > kMaxWavBytes)
        return Fail(error, "file too large");
    // The RIFF size may claim less than the file holds (trailing bytes are ignored), never more.
    const uint64_t riffEnd = uint64_t(Read32(bytes + 4)) + 8;
    // The sum is 64-bit: a claimed size of 0xFFFFFFFF gives 4294967303 and is refused, where 32
    // bits would wrap to 7.
    if (riffEnd > size)
        return Fail(error, "RIFF size past the end of the file");

    bool haveFormat = false;
    int channels = 0;
    int rate = 0;
    const uint8_t* data = nullptr;
    uint32_t dataBytes = 0;
    uint64_t at = 12;
    // Fewer than 8 bytes left cannot hold a chunk header and are ignored.
    while (at + 8 <= riffEnd)
    {
        const uint32_t id = Read32(bytes + at);
        const uint32_t length = Read32(bytes + at + 4);
        const uint64_t body = at + 8;
        if (body + length > riffEnd)
            return Fail(error, "chunk size past the end of the file");
        if (id == Read32(reinterpret_cast<const uint8_t*>("fmt ")))
        {
            if (length < 16)
                return Fail(error, "format chunk too short");
            const uint8_t* f = bytes + body;
            const uint16_t format = Read16(f);
            channels = Read16(f + 2);
            const uint32_t sampleRate = Read32(f + 4);
            const uint16_t blockAlign = Read16(f + 12);
            const uint16_t bits = Read16(f + 14);
            if (format != kFormatPcm || bits != 16)
                return Fail(error, "not 16-bit PCM");
            if (channels != 1 && channels != 2)
                return Fail(error, "not one or two channels");
            if (sampleRate == 0 || sampleRate > uint32_t(kMaxSampleRate))
                return Fail(error, "sample rate out of range");
            if (blockAlign != channels * 2)
                return Fail(error, "frame size does not match the channels");
            rate = int(sampleRate);
            // Set only after the checks above, so channels is 1 or 2 whenever this is true.
            haveFormat = true;
        }
        else if (id == Read32(reinterpret_cast<const uint8_t*>("data")) && data == nullptr)
        {
            data = bytes + body;
            dataBytes = length;
        }
        // Chunks are padded to an even length.
        at = body + length + (length & 1u);
    }
    if (!haveFormat)
        return Fail(error, "no format chunk");
    if (data == nullptr)
        return Fail(error, "no data chunk");
    // Rounds down: 10 bytes of stereo make 2 frames, and the last 2 bytes are dropped.
    const size_t frames = dataBytes / size_t(channels * 2);
    if (frames == 0)
        return Fail(error, "no frames");

    PcmSample read;
    read.sampleRate = rate;
    read.channels = channels;
    read.data.resize(frames * size_t(channels));
    for (size_t i = 0; i < read.data.size(); ++i)
        read.data[i] = int16_t(Read16(data + i * 2));
    sample = std::move(read);
    return true;
}

} // namespace audio
