/*
 * Carries out the calls on the handles the caller holds, by turning each handle into its data and
 * changing plain fields under the Core's mutex. Nothing is mixed here, and a stop only leaves a
 * flag that EventSystem::update later turns into a callback. Setters refuse bad numbers first,
 * then clamp, then record the value as stored. Events and banks are deleted by their own release,
 * while categories and parameters belong to the Core and to their event. An event can outlive what
 * it was made from, so its calls and those of its parameters test Orphaned.
 */
#include "Core.h"

namespace audio {

Result Category::setVolume(float volume)
{
    CategoryData& c = Data(*this);
    std::lock_guard<std::mutex> guard(c.core->mutex);
    // Looked at before the clamp, which would not help against a NaN: std::clamp hands it back
    // unchanged.
    if (Refused(*c.core, volume, "category volume"))
        return Result::InvalidArgument;
    // A volume of 1.7 is stored as 1, and that is also what getVolume and the record show.
    c.volume = std::clamp(volume, 0.0f, 1.0f);
    if (c.core->Recording())
    {
        CallLine line(c.core->mixedFrames, "categoryVolume");
        c.core->Record(line.Text("category", c.path).Number("value", c.volume));
    }
    return Result::Ok;
}

Result Category::getVolume(float* volume) const
{
    const CategoryData& c = Data(*this);
    std::lock_guard<std::mutex> guard(c.core->mutex);
    if (volume)
        *volume = c.volume;
    return Result::Ok;
}

Result Category::setMute(bool mute)
{
    CategoryData& c = Data(*this);
    std::lock_guard<std::mutex> guard(c.core->mutex);
    c.mute = mute;
    if (c.core->Recording())
    {
        CallLine line(c.core->mixedFrames, "categoryMute");
        c.core->Record(line.Text("category", c.path).Integer("value", mute));
    }
    return Result::Ok;
}

Result Category::getMute(bool* mute) const
{
    const CategoryData& c = Data(*this);
    std::lock_guard<std::mutex> guard(c.core->mutex);
    if (mute)
        *mute = c.mute;
    return Result::Ok;
}

Result Category::setPitch(float octaves)
{
    CategoryData& c = Data(*this);
    std::lock_guard<std::mutex> guard(c.core->mutex);
    if (Refused(*c.core, octaves, "category pitch"))
        return Result::InvalidArgument;
    c.octaves = std::clamp(octaves, -kMaxCategoryOctaves, kMaxCategoryOctaves);
    if (c.core->Recording())
    {
        CallLine line(c.core->mixedFrames, "categoryPitch");
        c.core->Record(line.Text("category", c.path).Number("value", c.octaves));
    }
    return Result::Ok;
}

Result Category::getPitch(float* octaves) const
{
    const CategoryData& c = Data(*this);
    std::lock_guard<std::mutex> guard(c.core->mutex);
    if (octaves)
        *octaves = c.octaves;
    return Result::Ok;
}

Result Category::stopAllEvents()
{
    CategoryData& c = Data(*this);
    std::lock_guard<std::mutex> guard(c.core->mutex);
    // Cuts the events off without their fadeout, including those that are already fading. Idle
    // ones are passed over, or they would report an end they did not have. The callbacks come from
    // the next update, not from here.
    for (auto& [id, event] : c.core->instances)
        if (event->state != EventData::State::Idle && event->category->IsWithin(&c))
        {
            event->state = EventData::State::Idle;
            event->finishedPending = true;
        }
    if (c.core->Recording())
    {
        CallLine line(c.core->mixedFrames, "stopAllEvents");
        c.core->Record(line.Text("category", c.path));
    }
    return Result::Ok;
}

Result Parameter::setValue(float value)
{
    ParameterData& p = Data(*this);
    Locked lock(p.event->core);
    Core& core = *lock.core;
    if (p.event->Orphaned())
        return Result::InvalidHandle;
    if (Refused(core, value, "parameter value"))
        return Result::InvalidArgument;
    const ParameterDescription& d = *p.description;
    // With a range of 0 to 10, a value of 12 is stored as 10 and no error is given.
    p.value = d.hasRange ? std::clamp(value, d.minimum, d.maximum) : value;
    if (core.Recording())
    {
        CallLine line(core.mixedFrames, "setParameter");
        core.Record(line.Text("event", p.event->description->path)
                        .Integer("id", p.event->id)
                        .Text("name", d.name)
                        .Number("value", p.value));
    }
    return Result::Ok;
}

Result Parameter::getValue(float* value) const
{
    const ParameterData& p = Data(*this);
    Locked lock(p.event->core);
    if (value)
        *value = p.value;
    // The last value is still written for an orphaned event, as it lives in the event itself; only
    // the result tells the difference.
    return p.event->Orphaned() ? Result::InvalidHandle : Result::Ok;
}

Result Parameter::keyOff()
{
    ParameterData& p = Data(*this);
    Locked lock(p.event->core);
    Core& core = *lock.core;
    if (p.event->Orphaned())
        return Result::InvalidHandle;
    // Ends the looping but not the playing, so the state stays as it is. On a parameter without
    // keyOff the call changes nothing and still answers Ok. A later start takes looping from the
    // description again.
    if (p.description->keyOff)
        p.event->looping = false;
    if (core.Recording())
    {
        CallLine line(core.mixedFrames, "keyOff");
        core.Record(
            line.Text("event", p.event->description->path).Integer("id", p.event->id).Text("name", p.description->name));
    }
    return Result::Ok;
}

// Also restarts an event that is playing or fading, from its beginning. Volume, position and
// parameter values are kept.
Result Event::start()
{
    EventData& e = Data(*this);
    Locked lock(e.core);
    Core& core = *lock.core;
    if (e.Orphaned())
        return Result::InvalidHandle;
    e.state = EventData::State::Playing;
    e.cursor = 0.0;
    e.looping = e.description->loop;
    // An end that update has not reported yet is forgotten: stop followed at once by start gives
    // no callback for the stop.
    e.finishedPending = false;
    e.fadeLeft = e.fadeFrames = 0;
    // Its first block starts at the full gain: a click is heard from its first frame.
    e.fresh = true;
    // Taken as heard from the start; otherwise setVolume could answer VoiceStolen or Virtual for
    // an event that has only just been started.
    e.heard = true;
    if (core.Recording())
    {
        CallLine line(core.mixedFrames, "start");
        core.Record(line.Text("event", e.description->path).Integer("id", e.id));
    }
    return Result::Ok;
}

Result Event::stop(bool immediate)
{
    EventData& e = Data(*this);
    Locked lock(e.core);
    Core& core = *lock.core;
    if (e.Orphaned())
        return Result::InvalidHandle;
    // Recorded before the test for Idle, so a stop that has no effect shows up as well.
    if (core.Recording())
    {
        CallLine line(core.mixedFrames, "stop");
        core.Record(line.Text("event", e.description->path).Integer("id", e.id).Integer("immediate", immediate));
    }
    if (e.state == EventData::State::Idle)
        return Result::Ok;
    // The fadeout is in seconds: 0.5 at a rate of 44100 gives 22050 frames. One shorter than half
    // a frame rounds to 0 and stops the event at once.
    const uint32_t fade = uint32_t(std::lround(double(e.description->fadeout) * EventSystem::kSampleRate));
    if (immediate || fade == 0)
    {
        e.state = EventData::State::Idle;
        e.finishedPending = true;
    }
    else if (e.state == EventData::State::Playing)
    {
        // Reached only from Playing, so a second stop does not start the fade over, while an
        // immediate one still cuts it short. No end is flagged yet, as the event goes on sounding.
        e.state = EventData::State::Stopping;
        e.fadeLeft = e.fadeFrames = fade;
    }
    return Result::Ok;
}

Result Event::getState(unsigned* state) const
{
    const EventData& e = Data(*this);
    Locked lock(e.core);
    // An event that is fading out still counts as playing. An orphaned one gives 0, without even
    // the ready bit.
    if (state)
        *state = e.Orphaned() ? 0u : (kStateReady | (e.state != EventData::State::Idle ? kStatePlaying : 0u));
    return e.Orphaned() ? Result::InvalidHandle : Result::Ok;
}

Result Event::setVolume(float volume)
{
    EventData& e = Data(*this);
    Locked lock(e.core);
    Core& core = *lock.core;
    if (e.Orphaned())
        return Result::InvalidHandle;
    if (Refused(core, volume, "event volume"))
        return Result::InvalidArgument;
    // A volume of -0.5 is not refused: it is logged and stored as 0.
    if (volume < 0.0f)
        core.WarnOnce("negative volume for " + e.description->path + " taken as 0");
    e.volume = std::clamp(volume, 0.0f, kMaxEventVolume);
    if (core.Recording())
    {
        CallLine line(core.mixedFrames, "setVolume");
        core.Record(line.Text("event", e.description->path).Integer("id", e.id).Number("value", e.volume));
    }
    // The new volume is already stored here, so these two results are news about the voice, not
    // failures. An unheard event answers Virtual when its volume is 0 and VoiceStolen when it is
    // above. Before the first mixed frame nothing can have been heard, so the answer is Ok.
    if (e.state != EventData::State::Idle && !e.heard && core.mixedFrames > 0)
        return e.volume > 0.0f ? Result::VoiceStolen : Result::Virtual;
    return Result::Ok;
}

Result Event::getVolume(float* volume) const
{
    const EventData& e = Data(*this);
    Locked lock(e.core);
    if (volume)
        *volume = e.volume;
    return e.Orphaned() ? Result::InvalidHandle : Result::Ok;
}

Result Event::set3DAttributes(const Vector* position, const Vector* velocity, const Vector* orientation)
{
    EventData& e = Data(*this);
    Locked lock(e.core);
    Core& core = *lock.core;
    if (e.Orphaned())
        return Result::InvalidHandle;
    // Everything is checked before anything is stored, so a refusal does not leave a new position
    // beside an old velocity.
    for (const Vector* v : {position, velocity, orientation})
        if (v && (std::isnan(v->x) || std::isnan(v->y) || std::isnan(v->z)))
        {
            core.WarnOnce("NaN 3D attributes for " + e.description->path + " refused");
            return Result::InvalidArgument;
        }
    if (position)
        e.position = *position;
    if (velocity)
        e.velocity = *velocity;
    if (orientation)
        e.orientation = *orientation;
    if (core.Recording())
    {
        CallLine line(core.mixedFrames, "set3D");
        core.Record(line.Text("event", e.description->path)
                        .Integer("id", e.id)
                        .Number("x", e.position.x)
                        .Number("y", e.position.y)
                        .Number("z", e.position.z));
    }
    return Result::Ok;
}

Result Event::getParameter(const std::string& name, Parameter** parameter)
{
    if (parameter == nullptr)
        return Result::InvalidArgument;
    *parameter = nullptr;
    EventData& e = Data(*this);
    Locked lock(e.core);
    if (e.Orphaned())
        return Result::InvalidHandle;
    // The pointer leads into the event's own list. It needs no release and is dead once the event
    // is released.
    for (ParameterData& p : e.parameters)
        if (p.description->name == name)
        {
            *parameter = &p;
            return Result::Ok;
        }
    lock.core->WarnOnce("event " + e.description->path + " has no parameter " + name);
    return Result::NotFound;
}

Result Event::setCallback(EventCallback callback, void* userData)
{
    EventData& e = Data(*this);
    Locked lock(e.core);
    // Also on an orphaned event: its holder removes the callback before releasing it.
    e.callback = callback;
    // Set under the same lock as the callback, so update does not pair a new callback with old
    // data.
    e.userData = userData;
    return e.Orphaned() ? Result::InvalidHandle : Result::Ok;
}

Result Event::release()
{
    EventData* e = &Data(*this);
    // The event may hold the last reference to the Core. This copy keeps the mutex alive until the
    // guard below has unlocked it.
    const std::shared_ptr<Core> keep = e->core;
    {
        std::lock_guard<std::mutex> guard(keep->mutex);
        // Taken out before the delete, so an update that is between callbacks no longer finds the
        // id and skips it. There is no test for Orphaned, as an orphaned event has to be freed as
        // well.
        keep->instances.erase(e->id);
        if (keep->Recording())
        {
            CallLine line(keep->mixedFrames, "release");
            keep->Record(line.Text("event", e->description->path).Integer("id", e->id));
        }
    }
    // The engine may end with its last instance: after the lock is given back.
    delete e;
    return Result::Ok;
}

Result Project::release()
{
    ProjectData* p = static_cast<ProjectData*>(this);
    // The project is owned by the Core's list and goes away inside ReleaseProject, along with its
    // own reference. This copy is declared before the guard, so it outlasts the unlocking.
    const std::shared_ptr<Core> keep = p->core;
    std::lock_guard<std::mutex> guard(keep->mutex);
    // Recorded first, as p and its path are not to be used after ReleaseProject.
    if (keep->Recording())
    {
        CallLine line(keep->mixedFrames, "releaseProject");
        keep->Record(line.Text("path", p->path));
    }
    keep->ReleaseProject(p);
    return Result::Ok;
}

// Takes no lock, as the bank is not listed in the Core. Only its share of the sample goes; the
// cache entry made by createBank stays.
Result Bank::release()
{
    delete static_cast<BankData*>(this);
    return Result::Ok;
}

} // namespace audio
