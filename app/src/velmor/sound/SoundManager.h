#pragma once
// The one owner of the sound engine (audio::EventSystem). It creates and initialises the
// engine, loads event projects and preloads banks, hands out events by path, sets and fades
// the volume of categories, glides event parameters, plays the background music (the track
// it replaces fades out at 1.0 a second; a finished track starts again), steps aside while the
// player's own music plays, and places the 3D listener. A process-wide singleton, made on
// first use and shut down by the engine's shutdown pass.
//
// Paths: projects and banks are named by virtual paths below "/published/sounds/"; the engine
// reads them itself from the bundle's resource folder (the platform's file system, not the
// mounted one), so every name is prefixed with zo::Platform::GetResourcePath().
//
// Each frame the application calls OnUpdate with the frame's step: the engine mixes exactly
// that time (see audio::EventSystem::update), the faders and the fading music move by it,
// and fire-and-forget sounds whose events finished are deleted, their holders told.
//
// Threads: the main thread, except that an event's loader thread loads projects and banks and
// makes the player's engine sound while the main thread updates and plays music. m_Lock is
// held by every operation that touches the engine or the containers below, so the two never
// meet; the engine has a lock of its own, and the files of a project are read while neither
// is held. Faders, parameters and the music are touched on the main thread only.

#include "general/video/IViewVideo.h"
#include "zo/Fnv1.h"
#include "zo/Forward.h"
#include "zo/String.h"
#include "zo/SystemShutdownItem.h"
#include "zo/ThreadLock.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class btVector3;

namespace audio {
class Bank;
class Category;
class Event;
class EventSystem;
class Output;
class Parameter;
class Project;
struct Vector;
enum class Result : int;
} // namespace audio

namespace zo {
class Timer;
} // namespace zo

namespace velmor {
namespace sound {

class Sound;

// Category paths, as the sound projects define them.
constexpr const char* kCategoryMaster = "master";
constexpr const char* kCategoryMusic = "music";
constexpr const char* kCategorySounds = "sounds";
constexpr const char* kCategoryUI = "sounds/ui";
constexpr const char* kCategoryInGame = "sounds/in_game";
constexpr const char* kCategoryCollisions = "sounds/in_game/collisions";
constexpr const char* kCategoryPowerUps = "sounds/in_game/powerups";
constexpr const char* kCategoryTyres = "sounds/in_game/tyres";
constexpr const char* kCategoryVoiceOver = "sounds/in_game/vo";
constexpr const char* kCategoryEngine = "sounds/in_game/engine";
constexpr const char* kCategoryCinematicVoiceOver = "sounds/vo_cinematic";

// The engine's vector for a physics vector: (x, z, y), the second and third components swap.
audio::Vector BulletToAudio(const btVector3& vector);
// True for the engine's results that a volume call may pass over: 0, 11, 35, 36 and 92.
bool NoAudioError(audio::Result result);

class SoundManager : public zo::SystemShutdownItem, public zo::IVideoSound
{
public:
    // Indexes the fade rates, in volume units a second.
    enum FadeSpeed : uint32_t
    {
        kFadeSpeedVeryFast = 0, // 5.0
        kFadeSpeedFast = 1,     // 2.0
        kFadeSpeedNormal = 2,   // 1.0
        kFadeSpeedSlow = 3,     // 0.5
        kFadeSpeedVerySlow = 4, // 0.1
    };
    static float GetFadeRate(FadeSpeed speed);

    // Voices the engine mixes at once.
    static constexpr int kMaxVoices = 32;
    // A fading music track loses this much volume a second.
    static constexpr float kMusicFadeOutPerSecond = 1.0f;
    // An interpolated parameter reaches its target this long after it was asked for.
    static constexpr float kInterpolationSeconds = 0.2f;

    static constexpr const char16_t* kDebugDumpBanksPath = u"Core/Sound/Dump Banks";
    static constexpr const char16_t* kDebugMasterPitchPath = u"Core/Sound/Master Pitch";

    struct PreloadedSound
    {
        zo::String path;                // resource folder + the name given
        uint32_t streamInstance = 0;
        audio::Bank* sound = nullptr;
    };

    struct FadeUpdater
    {
        zo::String categoryPath;
        float rate = 0.0f;   // volume a second
        float target = 0.0f;
        audio::Category* category = nullptr;
    };

    struct InterpolatedParameter
    {
        std::weak_ptr<Sound> sound;  // an entry whose sound went is dropped
        const Sound* identity = nullptr;
        audio::Parameter* parameter = nullptr; // null: the event lacks it, nothing is set
        const char* name = nullptr;  // compared by address: callers pass the same literal
        float current = 0.0f;
        float target = 0.0f;
        float rate = 0.0f;           // units a second
    };

    // The current context's manager, made on the first call; null after the engine's end.
    static std::shared_ptr<SoundManager> GetSoundManager();
    // Its holder is a part of the process context, which the program makes after the shutdown
    // registry.
    static void MakeProcessPart(zo::ProcessContext& context);

    SoundManager();
    ~SoundManager() override;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Life cycle. Init returns at once while the engine exists; on a device of tier 0 the
    // engine is made but never initialised, and everything stays silent.
    void Init();
    void Shutdown() override;
    void Unload();

    // Per frame, with the frame's step.
    void OnUpdate(const zo::Timestep& step);
    void UpdateInterpolatedUserProperties(bool force);
    void UpdateFaders(const zo::Timestep& step);
    // Null vectors are passed as null; nothing on tier 0.
    void Set3DListenerAttributes(const audio::Vector* position, const audio::Vector* velocity,
                                 const audio::Vector* forward, const audio::Vector* up);

    // Projects, banks and events; names are virtual paths ("/published/sounds/ui/ui.fev").
    // Loading a project that is loaded keeps it.
    void LoadEvents(const zo::String& name);
    void UnloadEvents(const zo::String& name);
    void LoadFSB(const zo::String& name, bool blocking, uint32_t streamInstance);
    void UnloadFSB(const zo::String& name);
    // A new instance of the event; null for an empty path, without an engine, or when no
    // loaded project has it.
    audio::Event* GetEvent(const zo::String& path);

    // Categories; a path the loaded projects do not define does nothing.
    void SetCategoryVolume(const char* path, float volume);
    void SetCategoryMute(const char* path, bool mute);
    void StartCategoryFade(const zo::String& path, FadeSpeed speed, float targetVolume);
    // The master category's pitch in octaves; 0 is normal.
    float GetMasterPitch();
    void SetMasterPitch(float octaves);

    // Music.
    void StartMusic(const zo::String& path, bool force);
    // The end callback of music tracks: sound is the track that ended.
    void MusicEnded(const Sound* sound, const zo::String& path);
    void StopMusic();
    void KillMusic() override;
    bool IsMusicPlaying() const;
    // Another program's music starts or stops; volume: the music volume option, or -1.
    void OnUserMusicStarted(float musicVolume);
    void OnUserMusicStopped(float musicVolume);
    void KillOrResumeMusicIfUserMusic(bool) {}
    void StartVideo() override;
    void StopVideo() override;

    // Event parameters that glide to their targets.
    void InterpolateUserProperty(const std::shared_ptr<Sound>& sound, const char* name, float value);
    void StopInterpolateUserProperty(const std::shared_ptr<Sound>& sound);

    // Lists the banks and projects on the "SoundManager/trace" channel.
    void DumpBanks();

    // Fire-and-forget sounds: made (Sound::PlayFireAndForget), finished (the engine's
    // callback). A finished sound is deleted in the next OnUpdate, its holders told then.
    void AddFireAndForget(Sound* sound);
    void OnFireAndForgetFinished(Sound* sound);

    // Before Init: where the mix goes (default: the running host's audio output) and the
    // clock of the parameter glides (default: the display link's, zo::FrameTimer).
    void SetOutput(std::shared_ptr<audio::Output> output);
    void SetTimer(std::unique_ptr<zo::Timer> timer);

    // Read-outs.
    audio::EventSystem* GetEventSystem() const { return m_EventSystem; }
    const zo::String& GetCurrentMusicName() const { return m_CurrentMusicName; }
    const Sound* GetCurrentMusic() const { return m_CurrentMusic; }
    size_t GetFadingMusicCount() const { return m_FadingMusic.size(); }
    bool IsMusicOn() const { return m_MusicOn; }
    size_t GetFaderCount() const { return m_Faders.size(); }
    size_t GetProjectCount();
    size_t GetPreloadedBankCount();
    size_t GetFireAndForgetCount();

private:
    // The resource folder + name, as UTF-8.
    static std::string FullPath(const zo::String& name);
    void DeleteFinishedSounds();
    void ForgetMusic();
    void StopAndForgetMusic();

    std::unique_ptr<zo::Timer> m_Timer; // steps the interpolated parameters
    audio::EventSystem* m_EventSystem = nullptr;
    float m_MusicVolume = -1.0f; // remembered when the player's music started
    audio::Category* m_Master = nullptr;
    std::vector<PreloadedSound> m_Preloaded;
    std::unordered_map<zo::String, audio::Project*, zo::Fnv1TextHash> m_Projects; // null: the load failed
    std::vector<FadeUpdater> m_Faders;
    bool m_MusicOn = true;
    bool m_Video = false;
    zo::String m_CurrentMusicName;
    Sound* m_CurrentMusic = nullptr;     // fire-and-forget; cleared by its end callback
    std::vector<Sound*> m_FadingMusic;   // replaced tracks fading out, the same
    std::vector<InterpolatedParameter> m_Parameters;

    std::shared_ptr<audio::Output> m_Output;
    int32_t m_UnmixedMilliseconds = 0;         // given to OnUpdate, not yet mixed
    std::unordered_set<Sound*> m_FireAndForget; // alive
    std::vector<Sound*> m_Finished;            // finished, to be deleted by OnUpdate

    zo::ThreadLock m_Lock; // guards the engine calls and the containers above
};

} // namespace sound
} // namespace velmor
