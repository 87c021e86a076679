/*
 * Wraps one engine event so that callers can drive it without checking whether it exists. Both
 * constructors end in the private one, which takes an event already looked up through the sound
 * manager, places it and sets its volume. For a fire-and-forget sound, the engine's finish notice
 * passes through FireAndForgetCallback to the manager, whose later delete runs the destructor and,
 * from there, the end callback.
 */
#include "velmor/sound/Sound.h"

#include "velmor/sound/SoundManager.h"

#include "audio/EventSystem.h"

namespace velmor {
namespace sound {

namespace {

audio::Event* LookUp(const zo::String& eventPath)
{
    const std::shared_ptr<SoundManager> manager = SoundManager::GetSoundManager();
    return manager ? manager->GetEvent(eventPath) : nullptr;
}

} // namespace

Sound::Sound(const zo::String& eventPath, const btVector3& position)
    : Sound(eventPath, position, false, EndCallback(), LookUp(eventPath))
{
}

Sound::Sound(const zo::String& eventPath, const btVector3& position, bool fireAndForget, EndCallback endCallback,
             audio::Event* event)
    : m_Event(event), m_EventPath(eventPath), m_FireAndForget(fireAndForget), m_EndCallback(std::move(endCallback))
{
    // A failed lookup ends here, and each later method tests m_Event again before using it.
    if (!m_Event)
        return;
    if (m_FireAndForget)
    {
        m_Event->start();
        // The sound itself is the user data, which FireAndForgetCallback casts back to Sound*.
        m_Event->setCallback(&FireAndForgetCallback, this);
    }
    const audio::Vector at = BulletToAudio(position);
    m_Event->set3DAttributes(&at, nullptr, nullptr);
    NoAudioError(m_Event->setVolume(1.0f / kVolumeScale));
}

// Looks the event up before allocating, so a failed lookup makes no sound and never calls
// endCallback.
Sound* Sound::PlayFireAndForget(const zo::String& eventPath, const btVector3& position, EndCallback endCallback)
{
    const std::shared_ptr<SoundManager> manager = SoundManager::GetSoundManager();
    audio::Event* event = manager ? manager->GetEvent(eventPath) : nullptr;
    if (!event)
        return nullptr;
    Sound* sound = new Sound(eventPath, position, true, std::move(endCallback), event);
    // The manager ignores a finish notice for a sound outside this set, so an unregistered sound
    // would not be deleted.
    manager->AddFireAndForget(sound);
    return sound;
}

Sound::~Sound()
{
    if (m_Event)
    {
        // Cleared before the stop, so that a finish it causes cannot reach the manager with a
        // sound that is being destroyed.
        m_Event->setCallback(nullptr, nullptr);
        m_Event->stop(true);
        m_Event->release();
    }
    // Runs after the event is released but while the members still exist, so the path passed on is
    // valid.
    if (m_FireAndForget && m_EndCallback)
        m_EndCallback(this, m_EventPath);
}

void Sound::Start()
{
    if (!m_Event)
        return;
    m_Event->start();
    if (m_FireAndForget)
        m_Event->setCallback(&FireAndForgetCallback, this);
}

void Sound::Stop()
{
    if (m_Event)
        m_Event->stop(false);
}

void Sound::SetVolume(float volume)
{
    // Game volume 0.55 reaches the engine as 0.55 / 1.1 = 0.5; GetVolume multiplies it back.
    if (m_Event)
        NoAudioError(m_Event->setVolume(volume / kVolumeScale));
}

float Sound::GetVolume() const
{
    float volume = 0.0f;
    if (m_Event)
        NoAudioError(m_Event->getVolume(&volume));
    return volume * kVolumeScale;
}

void Sound::Set3DAttributes(const btVector3& position, const btVector3& velocity, const btVector3& orientation)
{
    if (!m_Event)
        return;
    // BulletToAudio swaps y and z: (1, 2, 3) becomes (1, 3, 2).
    const audio::Vector at = BulletToAudio(position);
    const audio::Vector speed = BulletToAudio(velocity);
    const audio::Vector facing = BulletToAudio(orientation);
    m_Event->set3DAttributes(&at, &speed, &facing);
}

void Sound::SetUserProperty(const char* name, float value)
{
    audio::Parameter* parameter = nullptr;
    // The parameter is looked up by name on every call, and a name the event lacks is skipped
    // silently.
    if (m_Event && m_Event->getParameter(name, &parameter) == audio::Result::Ok)
        parameter->setValue(value);
}

void Sound::KeyoffUserProperty(const char* name)
{
    audio::Parameter* parameter = nullptr;
    if (m_Event && m_Event->getParameter(name, &parameter) == audio::Result::Ok)
        parameter->keyOff();
}

bool Sound::IsPlaying() const
{
    unsigned state = 0;
    if (!m_Event || m_Event->getState(&state) != audio::Result::Ok)
        return false;
    // The state is a set of flags, so the playing bit is masked out rather than compared.
    return (state & audio::kStatePlaying) != 0;
}

audio::Result FireAndForgetCallback(audio::Event*, audio::CallbackType type, void*, void*, void* userData)
{
    // Other notices are ignored. The manager only queues the sound here, because this runs inside
    // the engine's update.
    if (type == audio::CallbackType::Finished && userData)
        if (const std::shared_ptr<SoundManager> manager = SoundManager::GetSoundManager())
            manager->OnFireAndForgetFinished(static_cast<Sound*>(userData));
    return audio::Result::Ok;
}

} // namespace sound
} // namespace velmor
