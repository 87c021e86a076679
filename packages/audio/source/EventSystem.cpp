/*
 * Runs the engine through one shared Core: projects and banks are loaded into it, events and
 * categories are looked up in it, and update moves it forward in time. A load fills the project
 * list, the event index and the sample cache; getEvent builds instances from that index, and
 * update mixes and then reports the ones that finished. The state in the Core is guarded by
 * core.mutex, which is given back while files are read and while user callbacks run. A system is
 * made by create, opened by init and ended by release, which also deletes it.
 */
#include "Core.h"

namespace audio {

struct EventSystem::Impl
{
    // Shared, not owned outright: projects and events take copies of this pointer, so the Core can
    // outlast the EventSystem for as long as an event is still held.
    std::shared_ptr<Core> core = std::make_shared<Core>();
};

EventSystem::EventSystem() : m_Impl(std::make_unique<Impl>())
{
    ++s_Systems;
}

EventSystem::~EventSystem()
{
    --s_Systems;
}

// The new system is not initialised yet. The caller holds a bare pointer and gives it back through
// release, which deletes the object.
Result EventSystem::create(EventSystem** system)
{
    if (system == nullptr)
        return Result::InvalidArgument;
    *system = new EventSystem();
    return Result::Ok;
}

void EventSystem::setFileReader(FileReader reader)
{
    Core& core = *m_Impl->core;
    std::lock_guard<std::mutex> guard(core.mutex);
    // An empty reader brings back the local file reader, so core.reader is not left empty here.
    // Loads copy the reader under the lock, so one that is already running finishes with the
    // reader it began with.
    core.reader = reader ? std::move(reader) : FileReader(ReadLocalFile);
}

void EventSystem::setLogger(Logger logger)
{
    Core& core = *m_Impl->core;
    std::lock_guard<std::mutex> guard(core.mutex);
    core.logger = std::move(logger);
}

// Belongs before init: that call opens the output and asks whether it wants calls, and neither
// happens here.
void EventSystem::setOutput(std::shared_ptr<Output> output)
{
    Core& core = *m_Impl->core;
    std::lock_guard<std::mutex> guard(core.mutex);
    core.output = std::move(output);
}

Result EventSystem::init(int maxVoices)
{
    Core& core = *m_Impl->core;
    std::lock_guard<std::mutex> guard(core.mutex);
    // A second init answers Ok and changes nothing, even when it asks for another number of
    // voices.
    if (core.initialised)
        return Result::Ok;
    // At least one voice: init(0) and init(-5) both give 1.
    core.maxVoices = std::max(1, maxVoices);
    core.initialised = true;
    // An output that cannot be opened is dropped and init still succeeds. This has to come before
    // recordCalls is worked out, so that a dropped output is not asked for its wishes.
    if (core.output && !core.output->Open(kSampleRate, kChannels))
        core.output.reset();
    core.recordCalls = core.output && core.output->WantsCalls();
    if (core.Recording())
    {
        CallLine line(core.mixedFrames, "init");
        core.Record(line.Integer("voices", core.maxVoices));
    }
    return Result::Ok;
}

// Works in three steps: look for the project under the lock, read manifest and samples without it,
// then take the lock again to publish the result. A path that is already loaded gives the same
// Project back without touching a file.
Result EventSystem::load(const std::string& path, Project** project)
{
    if (project)
        *project = nullptr;
    // A copy, because release may delete this EventSystem while the files are being read. The Core
    // and its mutex have to last until the load returns, and being declared before the guards it
    // is let go after them.
    const std::shared_ptr<Core> keep = m_Impl->core;
    Core& core = *keep;
    FileReader reader;
    {
        std::lock_guard<std::mutex> guard(core.mutex);
        if (const Result usable = core.Usable(); usable != Result::Ok)
            return usable;
        if (ProjectData* loaded = core.FindProject(path))
        {
            if (project)
                *project = loaded;
            return Result::Ok;
        }
        reader = core.reader;
    }

    // The files are read without the lock: the mixer goes on while a loader thread reads.
    std::vector<std::string> problems;
    std::vector<uint8_t> bytes;
    ProjectDescription description;
    Result result = reader(path, bytes);
    if (result == Result::Ok && !ParseManifest(bytes.data(), bytes.size(), description, problems))
        result = Result::BadFile;
    if (result == Result::Ok)
    {
        const std::string folder = FolderOf(path);
        // Keyed by the full file name, so a file that several events use is read once in this
        // load. A null sample is remembered too, which keeps a broken file from being tried again
        // for the next event.
        std::map<std::string, std::shared_ptr<const PcmSample>> read;
        for (EventDescription& event : description.events)
        {
            const std::string file = folder + event.sample;
            auto known = read.find(file);
            if (known == read.end())
            {
                std::shared_ptr<const PcmSample> sample;
                {
                    // Held for the cache lookup alone; the read below may be slow and runs without
                    // it.
                    std::lock_guard<std::mutex> guard(core.mutex);
                    sample = core.CachedSample(file);
                }
                // The result is not looked at: a sample that cannot be read adds to the problems
                // but does not fail the load.
                if (!sample)
                    ReadSample(reader, file, sample, problems);
                known = read.emplace(file, std::move(sample)).first;
            }
            event.pcm = known->second;
        }
    }

    // From here to the end everything happens under one lock, so other threads see the project
    // either whole or not at all. Problems are logged before the result is checked, as a failed
    // load has to explain itself too.
    std::lock_guard<std::mutex> guard(core.mutex);
    for (const std::string& problem : problems)
        core.WarnOnce(path + ": " + problem);
    if (result == Result::FileNotFound)
        core.WarnOnce(path + ": no such project");
    if (core.Recording())
    {
        CallLine line(core.mixedFrames, "load");
        core.Record(line.Text("path", path).Integer("result", int(result)));
    }
    if (result != Result::Ok)
        return result;
    // Asked a second time, since the state of the Core may have changed while the lock was off.
    if (const Result usable = core.Usable(); usable != Result::Ok)
        return usable;
    if (ProjectData* loaded = core.FindProject(path)) // another thread loaded it meanwhile
    {
        if (project)
            *project = loaded;
        return Result::Ok;
    }

    auto made = std::make_unique<ProjectData>();
    made->core = keep;
    made->path = path;
    for (const auto& [category, volume] : description.categories)
        core.DefineCategory(category, volume);
    for (EventDescription& event : description.events)
    {
        // Has to come before the move below, which empties event. An event without a sample puts
        // nothing in the cache.
        if (event.pcm)
            core.samples[FolderOf(path) + event.sample] = event.pcm;
        // Shared, because instances made by getEvent keep the description as well as the project
        // does.
        auto shared = std::make_shared<EventDescription>(std::move(event));
        made->events.push_back(shared);
        // The project pointer in the entry is a plain one, and the project itself belongs to
        // core.projects. When an event path is already in the index, the later load takes the
        // entry over.
        core.eventIndex[shared->path] = {shared, made.get()};
    }
    // Read before the push below, which leaves made empty.
    if (project)
        *project = made.get();
    core.projects.push_back(std::move(made));
    return Result::Ok;
}

// Makes a new instance on each call: asking twice for one path gives two events with their own
// ids, volumes and parameter values. The caller owns the instance and ends it with Event::release.
Result EventSystem::getEvent(const std::string& path, Event** event)
{
    if (event == nullptr)
        return Result::InvalidArgument;
    *event = nullptr;
    const std::shared_ptr<Core>& keep = m_Impl->core;
    Core& core = *keep;
    std::lock_guard<std::mutex> guard(core.mutex);
    if (const Result usable = core.Usable(); usable != Result::Ok)
        return usable;
    auto found = core.eventIndex.find(path);
    if (found == core.eventIndex.end())
    {
        core.WarnOnce("no event " + path + " in the loaded projects");
        return Result::NotFound;
    }
    auto* made = new EventData();
    made->core = keep;
    made->id = core.nextEventId++;
    made->description = found->second.first;
    made->project = found->second.second;
    const EventDescription& d = *made->description;
    auto category = core.categories.find(d.category);
    // An event whose category is not in the map hangs under the master instead. stopAllEvents
    // follows this pointer without testing it.
    made->category = category != core.categories.end() ? category->second.get() : core.master;
    // Sized once and not grown afterwards: Event::getParameter hands out addresses of these
    // elements, and a later resize would leave them dangling.
    made->parameters.resize(d.parameters.size());
    for (size_t i = 0; i < d.parameters.size(); ++i)
    {
        made->parameters[i].event = made;
        made->parameters[i].description = &d.parameters[i];
        // With a range of 2 to 8 the value starts at 2; without a range it starts at 0.
        made->parameters[i].value = d.parameters[i].hasRange ? d.parameters[i].minimum : 0.0f;
    }
    // The map holds a plain pointer and does not own the instance, so Event::release takes the
    // entry out before it deletes the event.
    core.instances.emplace(made->id, made);
    if (core.Recording())
    {
        CallLine line(core.mixedFrames, "getEvent");
        core.Record(line.Text("event", path).Integer("id", made->id));
    }
    *event = made;
    return Result::Ok;
}

// The category stays the property of the Core: repeated calls give the same pointer, and there is
// nothing for the caller to release.
Result EventSystem::getCategory(const std::string& path, Category** category)
{
    if (category == nullptr)
        return Result::InvalidArgument;
    *category = nullptr;
    Core& core = *m_Impl->core;
    std::lock_guard<std::mutex> guard(core.mutex);
    if (const Result usable = core.Usable(); usable != Result::Ok)
        return usable;
    auto found = core.categories.find(path);
    if (found == core.categories.end())
    {
        core.WarnOnce("no category " + path + " in the loaded projects");
        return Result::NotFound;
    }
    *category = found->second.get();
    return Result::Ok;
}

// Each call makes a new Bank for the caller to release, but banks of the same path share one
// sample through the cache.
Result EventSystem::createBank(const std::string& path, Bank** bank)
{
    if (bank == nullptr)
        return Result::InvalidArgument;
    *bank = nullptr;
    Core& core = *m_Impl->core;
    std::shared_ptr<const PcmSample> sample;
    FileReader reader;
    {
        std::lock_guard<std::mutex> guard(core.mutex);
        if (const Result usable = core.Usable(); usable != Result::Ok)
            return usable;
        sample = core.CachedSample(path);
        reader = core.reader;
    }
    // Read without the lock, as projects are.
    std::vector<std::string> problems;
    Result result = Result::Ok;
    if (!sample)
        result = ReadSample(reader, path, sample, problems);

    std::lock_guard<std::mutex> guard(core.mutex);
    // A missing bank is an answer the caller acts on, not a fault of the data.
    if (result != Result::FileNotFound)
        for (const std::string& problem : problems)
            core.WarnOnce(problem);
    if (core.Recording())
    {
        CallLine line(core.mixedFrames, "createBank");
        core.Record(line.Text("path", path).Integer("result", int(result)));
    }
    if (result != Result::Ok)
        return result;
    // The cached copy wins, so that banks of one path do not each keep their own copy of the same
    // data.
    if (std::shared_ptr<const PcmSample> cached = core.CachedSample(path))
        sample = cached; // another thread read it meanwhile
    else
        core.samples[path] = sample;
    auto* made = new BankData();
    made->sample = std::move(sample);
    *bank = made;
    return Result::Ok;
}

Result EventSystem::preloadBank(const std::string& path, unsigned streamInstance, Bank* bank)
{
    if (bank == nullptr)
        return Result::InvalidArgument;
    Core& core = *m_Impl->core;
    std::lock_guard<std::mutex> guard(core.mutex);
    if (const Result usable = core.Usable(); usable != Result::Ok)
        return usable;
    // The key is the path together with the stream number, so one bank can be preloaded for
    // several streams. Doing it again for the same pair replaces the earlier Preload. The path is
    // only a name here and is not compared with the one the bank was made from.
    core.preloads[{path, streamInstance}] = std::make_unique<Preload>(static_cast<BankData*>(bank)->sample);
    if (core.Recording())
    {
        CallLine line(core.mixedFrames, "preloadBank");
        core.Record(line.Text("path", path).Integer("stream", streamInstance));
    }
    return Result::Ok;
}

Result EventSystem::unloadBank(const std::string& path, unsigned streamInstance)
{
    Core& core = *m_Impl->core;
    std::lock_guard<std::mutex> guard(core.mutex);
    if (const Result usable = core.Usable(); usable != Result::Ok)
        return usable;
    // erase gives the number of entries removed, 0 or 1, so a second unload of the same pair
    // answers FileNotFound.
    const Result result = core.preloads.erase({path, streamInstance}) ? Result::Ok : Result::FileNotFound;
    if (core.Recording())
    {
        CallLine line(core.mixedFrames, "unloadBank");
        core.Record(line.Text("path", path).Integer("stream", streamInstance).Integer("result", int(result)));
    }
    return result;
}

Result EventSystem::set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                            const Vector* forward, const Vector* up)
{
    Core& core = *m_Impl->core;
    std::lock_guard<std::mutex> guard(core.mutex);
    if (const Result usable = core.Usable(); usable != Result::Ok)
        return usable;
    if (listener != 0)
        return Result::InvalidArgument;
    // All four vectors are checked before the first one is stored, so a refused call leaves the
    // listener as it was. A null vector means that its value is kept.
    for (const Vector* v : {position, velocity, forward, up})
        if (v && (std::isnan(v->x) || std::isnan(v->y) || std::isnan(v->z)))
        {
            core.WarnOnce("NaN listener attributes refused");
            return Result::InvalidArgument;
        }
    if (position)
        core.listenerPosition = *position;
    if (velocity)
        core.listenerVelocity = *velocity;
    if (forward)
        core.listenerForward = *forward;
    if (up)
        core.listenerUp = *up;
    if (core.Recording())
    {
        const Vector& p = core.listenerPosition;
        CallLine line(core.mixedFrames, "listener");
        core.Record(line.Number("x", p.x).Number("y", p.y).Number("z", p.z));
    }
    return Result::Ok;
}

Result EventSystem::update(int milliseconds)
{
    // A callback may call release, which deletes this EventSystem. The loop at the end therefore
    // works on this copy and on locals, and touches no member.
    const std::shared_ptr<Core> keep = m_Impl->core;
    Core& core = *keep;
    std::vector<uint64_t> finished;
    {
        std::lock_guard<std::mutex> guard(core.mutex);
        if (const Result usable = core.Usable(); usable != Result::Ok)
            return usable;
        // Negative time counts as 0, and time beyond the maximum is dropped, not caught up in
        // later calls.
        const int span = std::clamp(milliseconds, 0, kMaxMixMilliseconds);
        // Whole frames of the time so far, so the fractions of the frames carry over.
        const int64_t before = core.mixedMilliseconds * kSampleRate / 1000;
        // At a rate of 44100, for example, calls of 1 ms give 44 frames nine times and 45 the
        // tenth time, as the total goes from 396 to 441. Rounding each call by itself would lose
        // that frame.
        core.mixedMilliseconds += span;
        const int64_t after = core.mixedMilliseconds * kSampleRate / 1000;
        if (after > before)
            core.Mix(size_t(after - before));
        // Gathers ids, not pointers, as an event may be deleted before its turn comes. The flag
        // may come from a stop as well as from the mix above.
        for (auto& [id, event] : core.instances)
            if (event->finishedPending)
            {
                // Cleared whether or not there is a callback, so an end is reported once and is
                // not kept for a callback that is set later.
                event->finishedPending = false;
                if (event->callback)
                    finished.push_back(id);
                if (core.Recording())
                {
                    CallLine line(core.mixedFrames, "finished");
                    core.Record(line.Text("event", event->description->path).Integer("id", event->id));
                }
            }
    }
    // Outside the lock: a callback may call the engine. Each is looked up again, as an
    // earlier callback may have released it.
    for (const uint64_t id : finished)
    {
        Event* event = nullptr;
        EventCallback callback = nullptr;
        void* userData = nullptr;
        {
            // Callback and user data are read afresh, so a change made by an earlier callback in
            // this same update already counts.
            std::lock_guard<std::mutex> guard(core.mutex);
            auto found = core.instances.find(id);
            if (found == core.instances.end())
                continue;
            event = found->second;
            callback = found->second->callback;
            userData = found->second->userData;
        }
        if (callback)
            callback(event, CallbackType::Finished, nullptr, nullptr, userData);
    }
    return Result::Ok;
}

uint64_t EventSystem::getMixedFrames() const
{
    Core& core = *m_Impl->core;
    std::lock_guard<std::mutex> guard(core.mutex);
    return core.mixedFrames;
}

Result EventSystem::unload()
{
    Core& core = *m_Impl->core;
    std::lock_guard<std::mutex> guard(core.mutex);
    if (const Result usable = core.Usable(); usable != Result::Ok)
        return usable;
    // ReleaseProject has to take the project out of the list, or this loop would not end.
    while (!core.projects.empty())
        core.ReleaseProject(core.projects.back().get());
    return Result::Ok;
}

// Does not ask Usable, so a system that was never initialised can be released as well. The
// EventSystem pointer is dead once this returns.
Result EventSystem::release()
{
    {
        Core& core = *m_Impl->core;
        std::lock_guard<std::mutex> guard(core.mutex);
        // The Core owns its projects and each project holds the Core, a circle that would keep all
        // of them alive. Emptying the list breaks it.
        while (!core.projects.empty())
            core.ReleaseProject(core.projects.back().get());
        // Events belong to their holders and are not deleted here. Each still needs its own
        // Event::release.
        for (auto& [id, event] : core.instances)
            core.Orphan(*event);
        core.preloads.clear();
        core.released = true;
        // Recorded while the output is still there; the reset below lets it go.
        if (core.Recording())
        {
            CallLine line(core.mixedFrames, "release");
            core.Record(line);
        }
        core.output.reset();
    }
    // Outside the block, because this may destroy the Core, and the guard has to unlock its mutex
    // first.
    delete this;
    return Result::Ok;
}

} // namespace audio
