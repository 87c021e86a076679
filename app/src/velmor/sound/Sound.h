#pragma once
// The game's handle on one instance of a sound event, named by its event path
// ("effects/powerups/nitro", "ui/generic/select"). A sound is used in one of two ways:
//  - owned: held by a shared pointer (engine, tyres, sirens, power-up loops); it is made
//    stopped, and its destruction stops its event at once;
//  - fire-and-forget: made by PlayFireAndForget, started at once and held by nobody; once its
//    event has finished, the sound manager deletes it in its next update and then calls its
//    end callback with the sound and its path, so holders of a plain pointer to it (the music
//    tracks, the car's current voice line) can let go of exactly that sound.
//
// Volumes are in the game's scale: 1.0 is the engine's 1/1.1, so 1.1 is the engine's full
// volume; every sound starts at 1.0.
//
// Threads: made and used on the main thread, except owned sounds that a loader thread makes
// while an event loads (the player's engine).

#include "audio/Result.h"
#include "zo/String.h"

#include <LinearMath/btVector3.h>

#include <functional>

namespace audio {
class Event;
enum class CallbackType : int;
} // namespace audio

namespace velmor {
namespace sound {

class Sound
{
public:
    // The end callback of a fire-and-forget sound: the sound that ended (for its identity
    // only: it is being deleted) and its event path.
    using EndCallback = std::function<void(const Sound* sound, const zo::String& eventPath)>;

    // Game volume 1.0 in the engine's scale.
    static constexpr float kVolumeScale = 1.1f;

    // An owned sound at the position, not started. Without its event (a path the loaded
    // projects lack, an empty path, no sound engine) it is silent: every call does nothing.
    explicit Sound(const zo::String& eventPath, const btVector3& position = btVector3(0, 0, 0));
    ~Sound();

    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // A fire-and-forget sound, started. Null, with nothing made, when the event is not there:
    // a sound that can never finish would never be deleted.
    static Sound* PlayFireAndForget(const zo::String& eventPath, const btVector3& position = btVector3(0, 0, 0),
                                    EndCallback endCallback = EndCallback());

    void Start();
    // Not immediately: the event fades out and then finishes.
    void Stop();
    void SetVolume(float volume);
    // 0 without an event.
    float GetVolume() const;
    void Set3DAttributes(const btVector3& position, const btVector3& velocity, const btVector3& orientation);
    void SetUserProperty(const char* name, float value);
    void KeyoffUserProperty(const char* name);
    bool IsPlaying() const;

    audio::Event* GetEvent() const { return m_Event; }
    const zo::String& GetEventPath() const { return m_EventPath; }
    bool IsFireAndForget() const { return m_FireAndForget; }
    // A holder that goes before its fire-and-forget sound: no callback reaches it.
    void DetachEndCallback() { m_EndCallback = nullptr; }

private:
    Sound(const zo::String& eventPath, const btVector3& position, bool fireAndForget, EndCallback endCallback,
          audio::Event* event);

    audio::Event* m_Event; // null when the lookup failed
    zo::String m_EventPath;
    bool m_FireAndForget;
    EndCallback m_EndCallback;
};

// The engine's event callback of fire-and-forget sounds: hands a finished sound to the sound
// manager, which deletes it in its next update.
audio::Result FireAndForgetCallback(audio::Event* event, audio::CallbackType type, void* parameter1, void* parameter2,
                                    void* userData);

} // namespace sound
} // namespace velmor
