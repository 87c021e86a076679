/*
 * Reads sound files into shared samples and mixes the playing events into blocks of 16-bit frames.
 * Mix works out the category volumes, gathers the events that are not idle, lets the loudest have
 * voices, then limits, converts and writes the block. Events without a voice still move through
 * their sample by Advance, so they can come back at the right place. Loading touches no core and
 * needs no lock, while Mix and Advance rely on the caller holding the core's mutex.
 */
#include "Core.h"

#include "Mixer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace audio {

// Atomic because samples are made in ReadSample without a core's lock.
std::atomic<int> s_Systems{0};
std::atomic<int> s_Projects{0};
std::atomic<int> s_Events{0};
std::atomic<int> s_Banks{0};
std::atomic<int> s_Preloads{0};
std::atomic<int> s_Samples{0};

Result ReadLocalFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    // Only a regular file is read: a FIFO would block the caller (O_NONBLOCK keeps the open
    // from waiting), a folder or a device is no sound. The size is checked before reading.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // Every failure to open counts as not found, a refused permission too.
    if (fd < 0)
        return Result::FileNotFound;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 || uint64_t(info.st_size) > kMaxWavBytes)
    {
        ::close(fd);
        return Result::BadFile;
    }
    bytes.resize(size_t(info.st_size));
    size_t filled = 0;
    // A read may return less than asked, so it goes on until the buffer is full. An early end, as
    // when the file shrinks meanwhile, leaves filled short and gives BadFile.
    while (filled < bytes.size())
    {
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += size_t(got);
    }
    ::close(fd);
    if (filled != bytes.size())
        return Result::BadFile;
    return Result::Ok;
}

void LogToStandardError(const std::string& line)
{
    std::fprintf(stderr, "audio: %s\n", line.c_str());
}

// On failure sample is left as it was and one line is added to problems.
Result ReadSample(const FileReader& reader, const std::string& path, std::shared_ptr<const PcmSample>& sample,
                  std::vector<std::string>& problems)
{
    std::vector<uint8_t> bytes;
    const Result read = reader(path, bytes);
    if (read != Result::Ok)
    {
        problems.push_back(path + (read == Result::FileNotFound ? ": missing" : ": cannot be read") +
                           ", its events are silent");
        return read;
    }
    PcmSample pcm;
    std::string error;
    if (!ReadWav(bytes.data(), bytes.size(), pcm, error))
    {
        problems.push_back(path + ": bad WAV (" + error + "), its events are silent");
        return Result::BadFile;
    }
    // The shared pointer remembers the CountedSample it was made with, so the counter falls
    // correctly although PcmSample has no virtual destructor.
    sample = std::make_shared<CountedSample>(std::move(pcm));
    return Result::Ok;
}

// "tyres/asphalt.wav" gives "tyres/", ready to have a file name appended.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Each counter is read on its own, so the set is no single snapshot while other threads work.
LiveCounts GetLiveCounts()
{
    LiveCounts counts;
    counts.systems = s_Systems.load();
    counts.projects = s_Projects.load();
    counts.events = s_Events.load();
    counts.banks = s_Banks.load();
    counts.preloads = s_Preloads.load();
    counts.samples = s_Samples.load();
    return counts;
}

// ---------------------------------------------------------------------------------------------
// The engine's state. Everything below is guarded by Core::mutex.

void Core::Advance(EventData& event, double rate, size_t frames)
{
    const PcmSample* sample = event.description->pcm.get();
    const double length = sample ? double(sample->Frames()) : 0.0;
    // With 100 frames, cursor 90 and rate 1.5, 20 output frames lead to 120: a loop goes on at 20,
    // a one-shot ends. Without a sample the length is 0 and even a loop ends at once.
    event.cursor += rate * double(frames);
    if (event.cursor >= length)
    {
        if (event.looping && length > 0.0)
            event.cursor = std::fmod(event.cursor, length);
        else
        {
            event.state = EventData::State::Idle;
            event.finishedPending = true;
        }
    }
}

void Core::Mix(size_t frames)
{
    mix.assign(frames * EventSystem::kChannels, 0.0f);
    // Must come before any Gain or Rate, the sort's included, as both use the heard values set
    // here.
    HearCategories();

    voices.clear();
    for (auto& [id, event] : instances)
        if (event->state != EventData::State::Idle)
            voices.push_back(event);
    // Only the loudest are heard; the rest keep their place in the sample.
    if (voices.size() > size_t(maxVoices))
        std::stable_sort(voices.begin(), voices.end(),
                         [this](const EventData* a, const EventData* b) { return Gain(*a) > Gain(*b); });

    // Place in the list decides who has a voice. The sort is stable, so equally loud events stay
    // in id order and do not trade voices between blocks.
    for (size_t v = 0; v < voices.size(); ++v)
    {
        EventData& event = *voices[v];
        const double rate = Rate(event);
        const float gain = Gain(event);
        const float pan = Pan(event);
        if (event.fresh)
        {
            event.lastGain = gain;
            event.lastPan = pan;
            event.fresh = false;
        }
        size_t wanted = frames;
        float fadeFrom = 1.0f;
        float fadeTo = 1.0f;
        if (event.state == EventData::State::Stopping)
        {
            // With 600 of 2400 fade frames left and a block of 512, the factor runs from 0.25 to
            // 88/2400; the next block plays only the last 88 frames, down to 0.
            wanted = std::min<size_t>(frames, event.fadeLeft);
            fadeFrom = event.fadeFrames ? float(event.fadeLeft) / float(event.fadeFrames) : 0.0f;
            fadeTo = event.fadeFrames ? float(event.fadeLeft - wanted) / float(event.fadeFrames) : 0.0f;
        }
        const PcmSample* sample = event.description->pcm.get();
        event.heard = v < size_t(maxVoices) && gain > 0.0f && sample;
        size_t produced = wanted;
        if (event.heard)
        {
            // The gains move over the block from where the last one ended, so a change (a
            // fade, a parameter, a car going by) never clicks.
            const float from = event.lastGain * fadeFrom * kSampleScale;
            const float to = gain * fadeTo * kSampleScale;
            const StereoGain sidesFrom = PanGains(event.lastPan);
            const StereoGain sidesTo = PanGains(pan);
            produced =
                MixVoice(*sample, event.looping, event.cursor, rate, {from * sidesFrom.left, from * sidesFrom.right},
                         {to * sidesTo.left, to * sidesTo.right}, mix.data(), wanted);
            // Fewer frames than wanted means that the sample ended within the block.
            if (produced < wanted)
            {
                event.state = EventData::State::Idle;
                event.finishedPending = true;
            }
        }
        else
            Advance(event, rate, wanted);
        // Kept without the fade factor, which the next block applies again through fadeFrom;
        // storing the faded gain would count it twice.
        event.lastGain = gain;
        event.lastPan = pan;
        // An event whose sample ended above is already Idle and skips this. A fade of zero length
        // ends here without a frame played.
        if (event.state == EventData::State::Stopping)
        {
            event.fadeLeft -= uint32_t(std::min<size_t>(produced, event.fadeLeft));
            if (event.fadeLeft == 0)
            {
                event.state = EventData::State::Idle;
                event.finishedPending = true;
            }
        }
    }

    limiter.Process(mix.data(), frames);
    pcm.resize(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
    {
        // Limited before the cast, which would otherwise wrap: 1.0 gives 32767, and -1.01 gives
        // -32768.
        const float s = mix[i] * 32767.0f;
        pcm[i] = int16_t(s >= 32767.0f ? 32767 : (s <= -32768.0f ? -32768 : int(std::lrint(s))));
    }
    if (output)
        output->Write(pcm.data(), frames);
    // Counted without an output too, so the clock runs on when nothing is written.
    mixedFrames += frames;
}

} // namespace audio
