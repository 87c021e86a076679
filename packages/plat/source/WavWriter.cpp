#include <plat/WavWriter.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace plat {

namespace {

constexpr uint32_t kHeaderBytes = 44;
// The RIFF size field counts 32 bits; the data stops below it.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - kHeaderBytes;

void put16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void put32(uint8_t* p, uint32_t v) {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

// The canonical 44-byte header of a PCM file with dataBytes of samples.
void header(uint8_t* h, int sampleRate, int channels, uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);                            // fmt chunk size
    put16(h + 20, 1);                             // PCM
    put16(h + 22, uint32_t(channels));
    put32(h + 24, uint32_t(sampleRate));
    put32(h + 28, uint32_t(sampleRate * channels * 2)); // bytes a second
    put16(h + 32, uint32_t(channels * 2));         // bytes a frame
    put16(h + 34, 16);                            // bits a sample
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
}

bool wavFail(std::string* error, const std::string& reason) {
    if (error)
        *error = reason;
    return false;
}

} // namespace

WavWriter::~WavWriter() {
    if (mFile)
        finish();
}

bool WavWriter::open(const std::string& path, int sampleRate, int channels, std::string* error) {
    if (mFile)
        finish();
    if (sampleRate < 1 || sampleRate > 384000 || (channels != 1 && channels != 2))
        return wavFail(error, "sample rate or channel count out of range");
    mFile = std::fopen(path.c_str(), "wb");
    if (!mFile)
        return wavFail(error, "cannot write " + path + ": " + std::strerror(errno));
    // Each frame's few kilobytes of sound go out in large pieces, not a system call a frame.
    std::setvbuf(mFile, nullptr, _IOFBF, 1 << 20);
    mChannels = channels;
    mFrames = 0;
    mFailed = false;
    uint8_t h[kHeaderBytes];
    header(h, sampleRate, channels, 0);
    // The rate is kept in the header written now; finish() rewrites only the sizes.
    if (std::fwrite(h, 1, sizeof h, mFile) != sizeof h) {
        std::fclose(mFile);
        mFile = nullptr;
        return wavFail(error, "cannot write " + path);
    }
    return true;
}

bool WavWriter::append(const int16_t* samples, size_t frames) {
    if (!mFile || mFailed)
        return false;
    const uint64_t frameBytes = uint64_t(mChannels) * 2;
    if ((mFrames + frames) * frameBytes > kMaxDataBytes) {
        mFailed = true;
        return false;
    }
    // Little-endian on every host.
    std::vector<uint8_t> bytes(frames * frameBytes);
    for (size_t i = 0; i < frames * size_t(mChannels); ++i)
        put16(&bytes[i * 2], uint16_t(samples[i]));
    if (std::fwrite(bytes.data(), 1, bytes.size(), mFile) != bytes.size())
        mFailed = true;
    else
        mFrames += frames;
    return !mFailed;
}

bool WavWriter::finish() {
    if (!mFile)
        return false;
    const uint32_t dataBytes = uint32_t(mFrames * uint64_t(mChannels) * 2);
    uint8_t sizes[4];
    put32(sizes, 36 + dataBytes);
    bool ok = !mFailed && std::fseek(mFile, 4, SEEK_SET) == 0 && std::fwrite(sizes, 1, 4, mFile) == 4;
    put32(sizes, dataBytes);
    ok = ok && std::fseek(mFile, 40, SEEK_SET) == 0 && std::fwrite(sizes, 1, 4, mFile) == 4;
    ok = (std::fclose(mFile) == 0) && ok;
    mFile = nullptr;
    return ok;
}

bool WavWriter::write(const std::string& path, int sampleRate, int channels, const int16_t* samples, size_t frames,
                      std::string* error) {
    WavWriter writer;
    if (!writer.open(path, sampleRate, channels, error))
        return false;
    if (!writer.append(samples, frames) || !writer.finish())
        return wavFail(error, "cannot write " + path);
    return true;
}

} // namespace plat
