#pragma once
// The sound engine's inner state, shared by the engine's sources: the engine's core (one per
// EventSystem, kept alive by the instances that outlive it), the data behind each handle, and
// the counters of live objects. Everything in a core is guarded by its mutex.

#include "audio/EventSystem.h"
#include "audio/Manifest.h"
#include "audio/Wav.h"

#include "CallLine.h"
#include "Mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace audio {

extern std::atomic<int> s_Systems;
extern std::atomic<int> s_Projects;
extern std::atomic<int> s_Events;
extern std::atomic<int> s_Banks;
extern std::atomic<int> s_Preloads;
extern std::atomic<int> s_Samples;

// The category pitch's limit, either way.
constexpr float kMaxCategoryOctaves = 4.0f;
// The 16-bit scale of the samples, folded into every gain.
constexpr float kSampleScale = 1.0f / 32768.0f;
// Within about a car's width of the listener a 3D event drifts to the centre, so that a sound
// at the listener (the player's own car) does not jump from side to side as the two places
// differ by a hair.
constexpr float kCentreRadius = 2.0f;

// A decoded WAV, counted while it lives.
struct CountedSample : PcmSample
{
    explicit CountedSample(PcmSample&& pcm) : PcmSample(std::move(pcm)) { ++s_Samples; }
    ~CountedSample() { --s_Samples; }
};

// A preloaded bank's hold on its sample, counted while it lives.
struct Preload
{
    explicit Preload(std::shared_ptr<const PcmSample> pcm) : sample(std::move(pcm)) { ++s_Preloads; }
    ~Preload() { --s_Preloads; }
    Preload(const Preload&) = delete;
    Preload& operator=(const Preload&) = delete;
    std::shared_ptr<const PcmSample> sample;
};

Result ReadLocalFile(const std::string& path, std::vector<uint8_t>& bytes);
// Reads and decodes a WAV through the reader, without any lock; what is wrong with it goes to
// problems, to be said under the lock.
Result ReadSample(const FileReader& reader, const std::string& path, std::shared_ptr<const PcmSample>& sample,
                  std::vector<std::string>& problems);
void LogToStandardError(const std::string& line);
// The folder part of a path, with its final "/"; empty for a bare name.
std::string FolderOf(const std::string& path);

struct Core;
struct EventData;

struct CategoryData final : Category
{
    Core* core = nullptr;
    std::string path;
    CategoryData* parent = nullptr;
    float volume = 1.0f;
    float octaves = 0.0f;
    bool mute = false;
    // What reaches the events, worked out at each mix from the parents down.
    float heardVolume = 1.0f;
    float heardOctaves = 0.0f;

    bool IsWithin(const CategoryData* ancestor) const
    {
        for (const CategoryData* c = this; c; c = c->parent)
            if (c == ancestor)
                return true;
        return false;
    }
};

struct ParameterData final : Parameter
{
    EventData* event = nullptr;
    const ParameterDescription* description = nullptr;
    float value = 0.0f;
};

struct ProjectData final : Project
{
    std::shared_ptr<Core> core;
    std::string path;
    std::vector<std::shared_ptr<EventDescription>> events;

    ProjectData() { ++s_Projects; }
    ~ProjectData() { --s_Projects; }
};

struct BankData final : Bank
{
    std::shared_ptr<const PcmSample> sample;

    BankData() { ++s_Banks; }
    ~BankData() { --s_Banks; }
};

struct EventData final : Event
{
    enum class State
    {
        Idle,
        Playing,
        Stopping, // fading out
    };

    std::shared_ptr<Core> core; // kept so that a handle outliving the engine stays safe
    uint64_t id = 0;
    std::shared_ptr<const EventDescription> description;
    const ProjectData* project = nullptr; // null once orphaned
    CategoryData* category = nullptr;
    std::vector<ParameterData> parameters; // sized once: handles point into it

    float volume = 1.0f;
    Vector position;
    Vector velocity;
    Vector orientation;

    State state = State::Idle;
    double cursor = 0.0;      // in the sample's frames
    bool looping = false;     // the loop is held (not keyed off)
    float lastGain = 0.0f;    // the gain the previous block ended with
    float lastPan = 0.0f;     // and its place between the sides
    bool fresh = false;       // started since the last mix: no glide into its first block
    uint32_t fadeLeft = 0;    // frames of the fade-out still to play
    uint32_t fadeFrames = 0;  // its whole length
    bool heard = false;       // had a voice in the last mix

    EventCallback callback = nullptr;
    void* userData = nullptr;
    bool finishedPending = false;

    EventData() { ++s_Events; }
    ~EventData() { --s_Events; }

    bool Orphaned() const { return project == nullptr; }
};

struct Core
{
    std::mutex mutex;
    bool initialised = false;
    bool released = false;
    int maxVoices = 32;

    FileReader reader = ReadLocalFile;
    Logger logger = LogToStandardError;
    std::shared_ptr<Output> output;
    bool recordCalls = false;

    std::map<std::string, std::unique_ptr<CategoryData>> categories;
    std::vector<CategoryData*> categoryOrder; // every parent before its children
    CategoryData* master = nullptr;

    std::vector<std::unique_ptr<ProjectData>> projects;
    std::unordered_map<std::string, std::pair<std::shared_ptr<const EventDescription>, ProjectData*>> eventIndex;
    std::map<uint64_t, EventData*> instances; // by id: creation order, the order of the mix
    uint64_t nextEventId = 1;

    std::map<std::pair<std::string, unsigned>, std::unique_ptr<Preload>> preloads;
    std::unordered_map<std::string, std::weak_ptr<const PcmSample>> samples;

    Vector listenerPosition;
    Vector listenerVelocity;
    Vector listenerForward{0.0f, 0.0f, 1.0f};
    Vector listenerUp{0.0f, 1.0f, 0.0f};

    MasterLimiter limiter{EventSystem::kSampleRate};
    uint64_t mixedFrames = 0;
    int64_t mixedMilliseconds = 0;
    std::vector<float> mix;
    std::vector<int16_t> pcm;
    std::vector<EventData*> voices;

    std::set<std::string> warned;

    Core()
    {
        auto root = std::make_unique<CategoryData>();
        root->core = this;
        root->path = kMasterCategory;
        master = root.get();
        categoryOrder.push_back(master);
        categories.emplace(kMasterCategory, std::move(root));
    }

    // Each complaint once: a bad value set every frame says so once.
    void WarnOnce(const std::string& text)
    {
        if (warned.insert(text).second && logger)
            logger(text);
    }

    void Record(CallLine& line)
    {
        if (recordCalls && output)
            output->WriteCall(line.Done());
    }
    bool Recording() const { return recordCalls && output; }

    CategoryData* DefineCategory(const std::string& path, float volume)
    {
        auto found = categories.find(path);
        if (found != categories.end())
            return found->second.get();
        const size_t slash = path.rfind('/');
        CategoryData* parent = slash == std::string::npos ? master : DefineCategory(path.substr(0, slash), 1.0f);
        auto category = std::make_unique<CategoryData>();
        category->core = this;
        category->path = path;
        category->parent = parent;
        category->volume = volume;
        CategoryData* made = category.get();
        categoryOrder.push_back(made);
        categories.emplace(path, std::move(category));
        return made;
    }

    Result Usable() const
    {
        if (released)
            return Result::InvalidHandle;
        return initialised ? Result::Ok : Result::NotInitialised;
    }

    ProjectData* FindProject(const std::string& path) const
    {
        for (const auto& loaded : projects)
            if (loaded->path == path)
                return loaded.get();
        return nullptr;
    }

    // The sample of a file: shared with every project and bank that names it.
    std::shared_ptr<const PcmSample> CachedSample(const std::string& path)
    {
        auto found = samples.find(path);
        return found == samples.end() ? nullptr : found->second.lock();
    }

    // Silent, finished and detached from its project; a playing one reports Finished once.
    void Orphan(EventData& event)
    {
        if (event.state != EventData::State::Idle)
            event.finishedPending = true;
        event.state = EventData::State::Idle;
        event.project = nullptr;
    }

    void ReleaseProject(ProjectData* project)
    {
        for (auto& [id, event] : instances)
            if (event->project == project)
                Orphan(*event);
        for (const auto& description : project->events)
        {
            auto indexed = eventIndex.find(description->path);
            if (indexed != eventIndex.end() && indexed->second.second == project)
                eventIndex.erase(indexed);
        }
        auto owned = std::find_if(projects.begin(), projects.end(),
                                  [project](const std::unique_ptr<ProjectData>& p) { return p.get() == project; });
        if (owned != projects.end())
            projects.erase(owned);
    }

    float DistanceGain(const EventData& event) const
    {
        const EventDescription& d = *event.description;
        if (!d.is3D)
            return 1.0f;
        const float dx = event.position.x - listenerPosition.x;
        const float dy = event.position.y - listenerPosition.y;
        const float dz = event.position.z - listenerPosition.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (distance <= d.minDistance)
            return 1.0f;
        if (distance >= d.maxDistance)
            return 0.0f;
        return (d.maxDistance - distance) / (d.maxDistance - d.minDistance);
    }

    // Where a 3D event is heard between the sides, -1 (left) to 1 (right), from its place
    // across the listener's view (up x forward is the listener's right); anything else is
    // centred.
    float Pan(const EventData& event) const
    {
        if (!event.description->is3D)
            return 0.0f;
        const Vector& u = listenerUp;
        const Vector& f = listenerForward;
        const Vector right{u.y * f.z - u.z * f.y, u.z * f.x - u.x * f.z, u.x * f.y - u.y * f.x};
        const float rightLength = std::sqrt(right.x * right.x + right.y * right.y + right.z * right.z);
        if (!(rightLength > 1e-6f)) // no way is ahead, or up is ahead: no side to hear from
            return 0.0f;
        const float dx = event.position.x - listenerPosition.x;
        const float dy = event.position.y - listenerPosition.y;
        const float dz = event.position.z - listenerPosition.z;
        const float across = (dx * right.x + dy * right.y + dz * right.z) / rightLength;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        return std::clamp(across / std::max(distance, kCentreRadius), -1.0f, 1.0f);
    }

    // The event's gain now (before any fade-out) and its playback rate.
    float Gain(const EventData& event) const
    {
        const EventDescription& d = *event.description;
        if (!d.categoryKnown || !d.pcm)
            return 0.0f;
        float gain = event.volume * d.volume * event.category->heardVolume * DistanceGain(event);
        for (const ParameterData& p : event.parameters)
            gain *= EvaluateCurve(p.description->volume, p.value);
        return gain;
    }
    double Rate(const EventData& event) const
    {
        const EventDescription& d = *event.description;
        double rate = double(d.pitch) * std::exp2(double(event.category->heardOctaves));
        for (const ParameterData& p : event.parameters)
            rate *= EvaluateCurve(p.description->pitch, p.value);
        if (d.pcm)
            rate *= double(d.pcm->sampleRate) / double(EventSystem::kSampleRate);
        return rate;
    }

    // What each category passes on, from the root down.
    void HearCategories()
    {
        for (CategoryData* category : categoryOrder)
        {
            const float own = category->mute ? 0.0f : category->volume;
            const CategoryData* parent = category->parent;
            category->heardVolume = parent ? parent->heardVolume * own : own;
            category->heardOctaves = parent ? parent->heardOctaves + category->octaves : category->octaves;
        }
    }

    void Mix(size_t frames);
    void Advance(EventData& event, double rate, size_t frames);
};

// The lock of a handle's engine, and a hold on the engine for as long as the call runs.
struct Locked
{
    explicit Locked(const std::shared_ptr<Core>& c) : core(c), guard(c->mutex) {}
    std::shared_ptr<Core> core;
    std::lock_guard<std::mutex> guard;
};

inline CategoryData& Data(Category& c) { return static_cast<CategoryData&>(c); }
inline const CategoryData& Data(const Category& c) { return static_cast<const CategoryData&>(c); }
inline ParameterData& Data(Parameter& p) { return static_cast<ParameterData&>(p); }
inline const ParameterData& Data(const Parameter& p) { return static_cast<const ParameterData&>(p); }
inline EventData& Data(Event& e) { return static_cast<EventData&>(e); }
inline const EventData& Data(const Event& e) { return static_cast<const EventData&>(e); }

// A value that cannot be used is said once and refused.
inline bool Refused(Core& core, float value, const char* what)
{
    if (!std::isnan(value))
        return false;
    core.WarnOnce(std::string("NaN ") + what + " refused");
    return true;
}

} // namespace audio
