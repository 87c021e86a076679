#include "velmor/sound/SoundManager.h"

#include "velmor/debug/Tweaks.h"
#include "velmor/sound/PlatformAudioOutput.h"
#include "velmor/sound/Sound.h"

#include "audio/EventSystem.h"
#include "audio/Wav.h"
#include "zo/debug/DebugMenu.h"
#include "zo/IFileSystem.h"
#include "zo/IInputStream.h"
#include "zo/log/Log.h"
#include "zo/Platform.h"
#include "zo/ProcessContext.h"
#include "zo/Timer.h"

#include <LinearMath/btVector3.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <mutex>
#include <utility>

namespace velmor {
namespace sound {

namespace {

zo::log::LogBuffer s_Trace(u"SoundManager/trace", &zo::log::trace, true, false);
zo::log::LogBuffer s_Warn(u"SoundManager/warn", &zo::log::warn, true, false);
// The engine's own complaints (bad files, unknown names), each said once; written only under
// the engine's lock, from whichever thread made the call.
zo::log::LogBuffer s_EngineWarn(u"audio/warn", &zo::log::warn, true, false);

constexpr float kFadeRates[] = {5.0f, 2.0f, 1.0f, 0.5f, 0.1f};

// The engine reads its files through the platform's file system, by full path.
audio::Result ReadFromPlatform(const std::string& path, std::vector<uint8_t>& bytes)
{
    const std::shared_ptr<zo::IFileSystem> files = zo::Platform::GetPlatform()->GetFileSystem();
    std::unique_ptr<zo::IInputStream> stream = files ? files->OpenInputStream(zo::StringFromCString(path.c_str())) : nullptr;
    if (!stream)
        return audio::Result::FileNotFound;
    const int size = stream->GetSize();
    if (size < 0 || size_t(size) > audio::kMaxWavBytes)
        return audio::Result::BadFile;
    zo::IInputStream::ByteVector read{zo::KorvSTLAllocator<uint8_t>("SoundManager::file", "sound")};
    stream->Read(read);
    if (read.size() != size_t(size))
        return audio::Result::BadFile;
    bytes.assign(read.begin(), read.end());
    return audio::Result::Ok;
}

void WarnOnEngineChannel(const std::string& line)
{
    if (s_EngineWarn.enabled)
        s_EngineWarn.stream << line << '\n';
}

bool IsTierZero()
{
    return debug::Tweaks::GetDeviceTier() == 0;
}

// The game's sound manager, made on the first call (on any thread, once): a part of the process
// context (SoundManager::MakeProcessPart). The program makes it right after the shutdown
// registry, so that the manager is shut down and let go just before the registry's pass, where
// the manager would otherwise be.
struct SoundManagerHolder
{
    std::once_flag made;
    std::shared_ptr<SoundManager> manager;

    ~SoundManagerHolder()
    {
        if (manager)
            manager->Shutdown();
    }
};
constinit const zo::ProcessSlot<SoundManagerHolder> kSoundManagerSlot{"the sound manager", "any thread (made once)"};

} // namespace

audio::Vector BulletToAudio(const btVector3& vector)
{
    return audio::Vector{vector.x(), vector.z(), vector.y()};
}

bool NoAudioError(audio::Result result)
{
    switch (result)
    {
    case audio::Result::Ok:
    case audio::Result::VoiceStolen:
    case audio::Result::InvalidHandle:
    case audio::Result::InvalidArgument:
    case audio::Result::Virtual: return true;
    default: return false;
    }
}

float SoundManager::GetFadeRate(FadeSpeed speed)
{
    return kFadeRates[std::min<uint32_t>(speed, kFadeSpeedVerySlow)];
}

void SoundManager::MakeProcessPart(zo::ProcessContext& context)
{
    context.Make(kSoundManagerSlot);
}

std::shared_ptr<SoundManager> SoundManager::GetSoundManager()
{
    SoundManagerHolder* holder = zo::ProcessContext::GetCurrent().Get(kSoundManagerSlot);
    if (!holder)
        return nullptr;
    std::call_once(holder->made, [holder] { holder->manager = std::make_shared<SoundManager>(); });
    return holder->manager;
}

SoundManager::SoundManager() = default;

SoundManager::~SoundManager()
{
    if (m_EventSystem)
        Shutdown();
}

std::string SoundManager::FullPath(const zo::String& name)
{
    zo::String full = zo::Platform::GetPlatform()->GetResourcePath();
    if (!full.empty() && full.back() == u'/' && !name.empty() && name.front() == u'/')
        full.pop_back();
    return zo::StringToStdString(full + name);
}

void SoundManager::SetOutput(std::shared_ptr<audio::Output> output)
{
    zo::ThreadLockGuard guard(m_Lock);
    m_Output = std::move(output);
}

void SoundManager::SetTimer(std::unique_ptr<zo::Timer> timer)
{
    zo::ThreadLockGuard guard(m_Lock);
    m_Timer = std::move(timer);
}

void SoundManager::Init()
{
    zo::ThreadLockGuard guard(m_Lock);
    if (m_EventSystem)
        return;
    // A new engine is a new session: after a Shutdown (tests) the music starts as on the
    // first day.
    m_MusicOn = true;
    m_Video = false;
    m_CurrentMusicName.clear();
    m_MusicVolume = -1.0f;
    if (!m_Timer)
        m_Timer = std::make_unique<zo::FrameTimer>();
    m_Timer->Tick();

    audio::EventSystem::create(&m_EventSystem);
    m_EventSystem->setLogger(&WarnOnEngineChannel);
    m_EventSystem->setFileReader(&ReadFromPlatform);
    m_EventSystem->setOutput(m_Output ? m_Output : std::make_shared<PlatformAudioOutput>());
    // The lowest devices stay silent: the engine is made, never initialised, and every later
    // call fails quietly.
    if (!IsTierZero())
        m_EventSystem->init(kMaxVoices);
    m_EventSystem->getCategory(kCategoryMaster, &m_Master);

    zo::debug::DebugMenu::Add(kDebugDumpBanksPath, [this] { DumpBanks(); });
    zo::debug::DebugMenu::Add(
        kDebugMasterPitchPath, [this] { return GetMasterPitch(); }, [this](float octaves) { SetMasterPitch(octaves); },
        -1.0f, 1.0f);
    zo::IViewVideo::SetSound(this);
}

void SoundManager::Shutdown()
{
    zo::ThreadLockGuard guard(m_Lock);
    zo::IViewVideo::SetSound(nullptr);
    zo::debug::DebugMenu::Remove(kDebugDumpBanksPath);
    zo::debug::DebugMenu::Remove(kDebugMasterPitchPath);
    m_MusicOn = false;
    StopAndForgetMusic();
    Unload();
    if (m_Master)
    {
        m_Master->stopAllEvents();
        m_Master = nullptr;
    }
    // Fire-and-forget sounds would never hear from the engine again: they go now, telling
    // their holders (music is off, so nothing new starts).
    m_Finished.clear();
    while (!m_FireAndForget.empty())
    {
        Sound* sound = *m_FireAndForget.begin();
        m_FireAndForget.erase(m_FireAndForget.begin());
        delete sound;
    }
    // Faders and glides point into the engine.
    m_Faders.clear();
    m_Parameters.clear();
    m_UnmixedMilliseconds = 0;
    if (m_EventSystem)
    {
        m_EventSystem->release();
        m_EventSystem = nullptr;
    }
}

void SoundManager::Unload()
{
    zo::ThreadLockGuard guard(m_Lock);
    for (auto& [name, project] : m_Projects)
        if (project)
            project->release();
    m_Projects.clear();
    for (PreloadedSound& bank : m_Preloaded)
    {
        if (m_EventSystem)
            m_EventSystem->unloadBank(zo::StringToStdString(bank.path), bank.streamInstance);
        if (bank.sound)
            bank.sound->release();
    }
    m_Preloaded.clear();
}

// ---------------------------------------------------------------------------------------------

void SoundManager::OnUpdate(const zo::Timestep& step)
{
    zo::ThreadLockGuard guard(m_Lock);
    m_UnmixedMilliseconds += std::max(step.m_Milliseconds, 0);
    UpdateInterpolatedUserProperties(true);
    if (m_EventSystem)
        UpdateFaders(step);
    DeleteFinishedSounds();
}

void SoundManager::UpdateInterpolatedUserProperties(bool force)
{
    zo::ThreadLockGuard guard(m_Lock);
    if (!m_Timer)
        m_Timer = std::make_unique<zo::FrameTimer>();
    m_Timer->Tick();
    const float seconds = m_Timer->GetTimestepSeconds();
    bool changed = false;
    for (auto entry = m_Parameters.begin(); entry != m_Parameters.end();)
    {
        // An owner that forgot StopInterpolateUserProperty leaves no parameter of a sound
        // that is gone.
        if (entry->sound.expired())
        {
            entry = m_Parameters.erase(entry);
            continue;
        }
        if (entry->current != entry->target)
        {
            entry->current += seconds * entry->rate;
            if ((entry->rate > 0.0f && entry->current > entry->target) ||
                (entry->rate < 0.0f && entry->current < entry->target) || entry->rate == 0.0f)
                entry->current = entry->target;
            if (entry->parameter)
                entry->parameter->setValue(entry->current);
            changed = true;
        }
        ++entry;
    }
    if ((force || changed) && m_EventSystem)
        m_EventSystem->update(std::exchange(m_UnmixedMilliseconds, 0));
}

void SoundManager::UpdateFaders(const zo::Timestep& step)
{
    zo::ThreadLockGuard guard(m_Lock);
    const float seconds = float(step.m_Milliseconds) * 0.001f;
    for (size_t i = 0; i < m_Faders.size();)
    {
        FadeUpdater& fader = m_Faders[i];
        float volume = 0.0f;
        fader.category->getVolume(&volume);
        const bool down = fader.target < volume;
        const float moved = down ? volume - fader.rate * seconds : volume + fader.rate * seconds;
        if ((down && moved < fader.target) || (!down && moved > fader.target))
        {
            fader.category->setVolume(fader.target);
            m_Faders.erase(m_Faders.begin() + std::ptrdiff_t(i));
            continue;
        }
        fader.category->setVolume(moved);
        ++i;
    }

    for (auto track = m_FadingMusic.begin(); track != m_FadingMusic.end();)
    {
        const float volume = (*track)->GetVolume() - kMusicFadeOutPerSecond * seconds;
        if (volume < 0.0f)
        {
            // It finishes in its own time; its end callback then finds nothing to clear.
            (*track)->Stop();
            track = m_FadingMusic.erase(track);
            continue;
        }
        (*track)->SetVolume(volume);
        ++track;
    }
}

void SoundManager::Set3DListenerAttributes(const audio::Vector* position, const audio::Vector* velocity,
                                           const audio::Vector* forward, const audio::Vector* up)
{
    zo::ThreadLockGuard guard(m_Lock);
    if (IsTierZero() || !m_EventSystem)
        return;
    m_EventSystem->set3DListenerAttributes(0, position, velocity, forward, up);
}

// ---------------------------------------------------------------------------------------------

void SoundManager::LoadEvents(const zo::String& name)
{
    audio::EventSystem* system = nullptr;
    {
        zo::ThreadLockGuard guard(m_Lock);
        // A project that is loaded stays as it is: loading it again would only lose the one
        // held (it was loaded anew at every race start).
        auto loaded = m_Projects.find(name);
        if (loaded != m_Projects.end() && loaded->second)
            return;
        system = m_EventSystem;
    }
    if (!system)
        return;
    // Read without the manager's lock: the main thread goes on updating meanwhile. The
    // engine lives until the shutdown pass, which comes after the loader threads have ended.
    audio::Project* project = nullptr;
    system->load(FullPath(name), &project);
    zo::ThreadLockGuard guard(m_Lock);
    m_Projects[name] = project;
}

void SoundManager::UnloadEvents(const zo::String& name)
{
    zo::ThreadLockGuard guard(m_Lock);
    auto loaded = m_Projects.find(name);
    if (loaded == m_Projects.end())
        return;
    if (loaded->second)
        loaded->second->release();
    m_Projects.erase(loaded);
}

void SoundManager::LoadFSB(const zo::String& name, bool blocking, uint32_t streamInstance)
{
    // Banks are read whole, at once: blocking or not, a stream or not, the result is the same.
    (void)blocking;
    zo::ThreadLockGuard guard(m_Lock);
    if (!m_EventSystem)
        return;
    const std::string full = FullPath(name);
    audio::Bank* bank = nullptr;
    // A missing bank (23) is nothing to keep; a bad one was said by the engine.
    if (m_EventSystem->createBank(full, &bank) != audio::Result::Ok)
        return;
    m_EventSystem->preloadBank(full, streamInstance, bank);
    PreloadedSound record;
    record.path = zo::StringFromCString(full.c_str());
    record.streamInstance = streamInstance;
    record.sound = bank;
    m_Preloaded.push_back(std::move(record));
}

void SoundManager::UnloadFSB(const zo::String& name)
{
    zo::ThreadLockGuard guard(m_Lock);
    if (!m_EventSystem)
        return;
    const std::string full = FullPath(name);
    if (m_EventSystem->unloadBank(full, 0) == audio::Result::FileNotFound)
        return;
    const zo::String path = zo::StringFromCString(full.c_str());
    auto record = std::find_if(m_Preloaded.begin(), m_Preloaded.end(),
                               [&path](const PreloadedSound& bank) { return bank.path == path; });
    if (record == m_Preloaded.end())
        return;
    if (record->sound)
        record->sound->release();
    m_EventSystem->unloadBank(full, record->streamInstance);
    m_Preloaded.erase(record);
}

audio::Event* SoundManager::GetEvent(const zo::String& path)
{
    zo::ThreadLockGuard guard(m_Lock);
    if (!m_EventSystem || path.empty())
        return nullptr;
    audio::Event* event = nullptr;
    m_EventSystem->getEvent(zo::StringToStdString(path), &event);
    return event;
}

// ---------------------------------------------------------------------------------------------

void SoundManager::SetCategoryVolume(const char* path, float volume)
{
    zo::ThreadLockGuard guard(m_Lock);
    audio::Category* category = nullptr;
    if (m_EventSystem && m_EventSystem->getCategory(path, &category) == audio::Result::Ok)
        category->setVolume(volume);
}

void SoundManager::SetCategoryMute(const char* path, bool mute)
{
    zo::ThreadLockGuard guard(m_Lock);
    audio::Category* category = nullptr;
    if (m_EventSystem && m_EventSystem->getCategory(path, &category) == audio::Result::Ok)
        category->setMute(mute);
}

void SoundManager::StartCategoryFade(const zo::String& path, FadeSpeed speed, float targetVolume)
{
    zo::ThreadLockGuard guard(m_Lock);
    const float rate = GetFadeRate(speed);
    for (FadeUpdater& fader : m_Faders)
        if (fader.categoryPath == path)
        {
            fader.rate = rate;
            fader.target = targetVolume;
            return;
        }
    audio::Category* category = nullptr;
    // A fade of a category no loaded project defines has nothing to move: it is not kept.
    if (!m_EventSystem || m_EventSystem->getCategory(zo::StringToStdString(path), &category) != audio::Result::Ok)
        return;
    FadeUpdater fader;
    fader.categoryPath = path;
    fader.rate = rate;
    fader.target = targetVolume;
    fader.category = category;
    m_Faders.push_back(std::move(fader));
}

float SoundManager::GetMasterPitch()
{
    zo::ThreadLockGuard guard(m_Lock);
    float octaves = 0.0f;
    if (m_Master)
        m_Master->getPitch(&octaves);
    return octaves;
}

void SoundManager::SetMasterPitch(float octaves)
{
    zo::ThreadLockGuard guard(m_Lock);
    if (m_Master)
        m_Master->setPitch(octaves);
}

// ---------------------------------------------------------------------------------------------

void SoundManager::StartMusic(const zo::String& path, bool force)
{
    zo::ThreadLockGuard guard(m_Lock);
    if (!force && path == m_CurrentMusicName)
        return;
    if (m_MusicOn && !m_Video)
    {
        // The track playing fades out beside the new one, which starts at full volume.
        if (m_CurrentMusic)
            m_FadingMusic.push_back(std::exchange(m_CurrentMusic, nullptr));
        m_CurrentMusic = Sound::PlayFireAndForget(
            path, btVector3(0, 0, 0), [this](const Sound* sound, const zo::String& name) { MusicEnded(sound, name); });
    }
    m_CurrentMusicName = path;
}

void SoundManager::MusicEnded(const Sound* sound, const zo::String& path)
{
    zo::ThreadLockGuard guard(m_Lock);
    // The very sound that ended is let go, never another one of the same name: a forced
    // restart plays the same path as the track still fading out.
    auto fading = std::find(m_FadingMusic.begin(), m_FadingMusic.end(), sound);
    if (fading != m_FadingMusic.end())
    {
        m_FadingMusic.erase(fading);
        return;
    }
    if (sound != m_CurrentMusic)
        return;
    m_CurrentMusic = nullptr;
    // A track that played out starts again: music loops while nothing else is asked for.
    if (m_MusicOn)
        StartMusic(path, true);
}

void SoundManager::StopMusic()
{
    zo::ThreadLockGuard guard(m_Lock);
    if (m_CurrentMusic)
        m_FadingMusic.push_back(std::exchange(m_CurrentMusic, nullptr));
    m_MusicOn = false;
    m_CurrentMusicName.clear();
}

void SoundManager::KillMusic()
{
    zo::ThreadLockGuard guard(m_Lock);
    // Stops what plays; the music stays on, so the next track (the menu's after the intro
    // video) starts.
    StopAndForgetMusic();
}

void SoundManager::StopAndForgetMusic()
{
    if (m_CurrentMusic)
        m_CurrentMusic->Stop();
    for (Sound* track : m_FadingMusic)
        track->Stop();
    ForgetMusic();
}

void SoundManager::ForgetMusic()
{
    m_CurrentMusic = nullptr;
    m_FadingMusic.clear();
}

bool SoundManager::IsMusicPlaying() const
{
    return m_CurrentMusic && m_CurrentMusic->IsPlaying();
}

void SoundManager::OnUserMusicStarted(float musicVolume)
{
    zo::ThreadLockGuard guard(m_Lock);
    m_MusicVolume = musicVolume;
    m_MusicOn = false;
    StopAndForgetMusic();
    SetCategoryMute(kCategoryMusic, true);
    SetCategoryVolume(kCategoryMusic, 0.0f);
}

void SoundManager::OnUserMusicStopped(float musicVolume)
{
    zo::ThreadLockGuard guard(m_Lock);
    m_MusicOn = true;
    StartMusic(m_CurrentMusicName, true);
    SetCategoryMute(kCategoryMusic, false);
    if (musicVolume > 0.0f)
        SetCategoryVolume(kCategoryMusic, musicVolume);
    else if (m_MusicVolume > 0.0f)
        SetCategoryVolume(kCategoryMusic, m_MusicVolume);
}

void SoundManager::StartVideo()
{
    zo::ThreadLockGuard guard(m_Lock);
    m_Video = false;
}

void SoundManager::StopVideo()
{
    zo::ThreadLockGuard guard(m_Lock);
    if (!m_Video)
        return;
    m_MusicOn = false;
    StopAndForgetMusic();
    m_Video = false;
}

// ---------------------------------------------------------------------------------------------

void SoundManager::InterpolateUserProperty(const std::shared_ptr<Sound>& sound, const char* name, float value)
{
    zo::ThreadLockGuard guard(m_Lock);
    if (!sound)
        return;
    for (InterpolatedParameter& entry : m_Parameters)
        if (entry.identity == sound.get() && entry.name == name)
        {
            entry.target = value;
            entry.rate = (value - entry.current) / kInterpolationSeconds;
            return;
        }
    InterpolatedParameter entry;
    entry.sound = sound;
    entry.identity = sound.get();
    entry.name = name;
    entry.current = entry.target = value;
    if (audio::Event* event = sound->GetEvent())
        if (event->getParameter(name, &entry.parameter) == audio::Result::Ok)
            entry.parameter->setValue(value);
    m_Parameters.push_back(std::move(entry));
}

void SoundManager::StopInterpolateUserProperty(const std::shared_ptr<Sound>& sound)
{
    zo::ThreadLockGuard guard(m_Lock);
    std::erase_if(m_Parameters, [&sound](const InterpolatedParameter& entry) { return entry.identity == sound.get(); });
}

// ---------------------------------------------------------------------------------------------

void SoundManager::DumpBanks()
{
    zo::ThreadLockGuard guard(m_Lock);
    if (!s_Trace.enabled)
        return;
    for (const PreloadedSound& bank : m_Preloaded)
        s_Trace.stream << "bank " << zo::StringToStdString(bank.path) << " stream " << bank.streamInstance << '\n';
    for (const auto& [name, project] : m_Projects)
        s_Trace.stream << "project " << zo::StringToStdString(name) << (project ? "" : " (not loaded)") << '\n';
    const audio::LiveCounts live = audio::GetLiveCounts();
    s_Trace.stream << live.events << " events, " << live.samples << " samples, " << m_FireAndForget.size()
                   << " fire-and-forget sounds\n";
}

void SoundManager::AddFireAndForget(Sound* sound)
{
    zo::ThreadLockGuard guard(m_Lock);
    m_FireAndForget.insert(sound);
}

void SoundManager::OnFireAndForgetFinished(Sound* sound)
{
    zo::ThreadLockGuard guard(m_Lock);
    // Called from inside the engine's update: the sound is only noted here. Deleting it
    // there would run its holders' code (a new music track) in the middle of the engine's
    // own pass.
    if (m_FireAndForget.count(sound) && std::find(m_Finished.begin(), m_Finished.end(), sound) == m_Finished.end())
        m_Finished.push_back(sound);
}

void SoundManager::DeleteFinishedSounds()
{
    // Holders may make new sounds (a track that starts again) while these go.
    std::vector<Sound*> finished;
    finished.swap(m_Finished);
    for (Sound* sound : finished)
        if (m_FireAndForget.erase(sound))
            delete sound;
}

size_t SoundManager::GetProjectCount()
{
    zo::ThreadLockGuard guard(m_Lock);
    return m_Projects.size();
}

size_t SoundManager::GetPreloadedBankCount()
{
    zo::ThreadLockGuard guard(m_Lock);
    return m_Preloaded.size();
}

size_t SoundManager::GetFireAndForgetCount()
{
    zo::ThreadLockGuard guard(m_Lock);
    return m_FireAndForget.size();
}

} // namespace sound
} // namespace velmor
