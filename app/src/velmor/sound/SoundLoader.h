#pragma once
// Where the game's sound data lies and what its shared events are called: static operations
// that load and unload the projects and banks below "/published/sounds/" through the sound
// manager, build a car's engine sound from the car's sound base name, set the starting
// volumes of the in-game categories, and name the interface sounds and the music tracks, so
// that screens, widgets and race modes never spell them out.
//
// When each set is loaded: the interface and the composed music at sound set-up; the in-game
// projects (effects, voice-over) with an event, unloaded when the race scene goes; the
// licensed music when a race starts its music; a car's engine project and bank by the car's
// sound component.
//
// Threads: LoadGameEvents and LoadEngine run on the event loader's thread while the main
// thread updates the sound manager (the manager keeps the two apart); everything else on the
// main thread.

#include "zo/String.h"

#include <cstdint>
#include <memory>

namespace velmor {
namespace sound {

class Sound;

class SoundLoader
{
public:
    // Projects.
    static constexpr const char16_t* kEffectsProject = u"/published/sounds/effects/effects.fev";
    static constexpr const char16_t* kVoiceOverProject = u"/published/sounds/vo/vo.fev";
    static constexpr const char16_t* kUIProject = u"/published/sounds/ui/ui.fev";
    static constexpr const char16_t* kComposedMusicProject = u"/published/sounds/music/music.fev";
    static constexpr const char16_t* kLicensedMusicProject = u"/published/sounds/music_licensed/music_licensed.fev";
    // A car's engine: folder + base name + one of the extensions.
    static constexpr const char16_t* kEngineFolder = u"/published/sounds/engine/";
    static constexpr const char16_t* kProjectExtension = u".fev";
    static constexpr const char16_t* kBankExtension = u".fsb";

    // Music tracks.
    static constexpr const char16_t* kMainMenuMusic = u"music/music/main_menu";
    static constexpr const char16_t* kComposedMusic[3] = {u"music/music/t1", u"music/music/t2", u"music/music/t3"};
    static constexpr const char16_t* kLicensedMusic = u"music_licensed/music/licensed";

    // Loads the engine project and bank of the base name (blocking, stream instance 0) and
    // returns an owned sound of its engine event at the origin, not started.
    static std::shared_ptr<Sound> LoadEngine(const zo::String& soundBaseName);
    static void UnloadEngine(const zo::String& soundBaseName);
    // "<B>/car/<B>/<B>_engine" for base name B.
    static zo::String GetEngineEventPath(const zo::String& soundBaseName);
    static zo::String GetEngineProjectPath(const zo::String& soundBaseName);
    static zo::String GetEngineBankPath(const zo::String& soundBaseName);

    // The effects and voice-over projects, then the starting volumes of the in-game
    // categories: "sounds/in_game" at 0 (the race fades it in), collisions 0.85, power-ups
    // 0.5, tyres 0.6, voice-over 0.5, cinematic voice-over 0.5.
    static void LoadGameEvents();
    static void UnloadGameEvents();
    static void LoadEffectsEvents();
    static void LoadVOEvents();
    static void LoadUIEvents();
    static void LoadMusicEventsComposed();
    static void LoadMusicEventsLicensed();

    // Interface sounds; each returns a string that lives for the whole run.
    static const zo::String& GetUISoundSelect();
    static const zo::String& GetUISoundBack();
    static const zo::String& GetUISoundHome();
    static const zo::String& GetUISoundNavigate();
    static const zo::String& GetUISoundRadial();
    static const zo::String& GetUISoundToggle();
    static const zo::String& GetUISoundPopup();
    static const zo::String& GetUISoundPopupYes();
    static const zo::String& GetUISoundPopupNo();
    static const zo::String& GetUISoundCamera();
    static const zo::String& GetUISoundLocked();
    static const zo::String& GetUISoundTapToContinue();

    // One of the three composed tracks, at random. Its one string is rewritten by every call:
    // callers copy it before calling again. Main thread.
    static const zo::String& GetRandomComposedMusicID();
    static const zo::String& GetRandomLicensedMusicID();

    // The pick's seed. Unset (the default), every pick seeds a new generator from the clock
    // (which KORV_RANDOM_SEED fixes for a whole run); set, the picks follow one generator
    // seeded with it, so a replay or a two-device race hears the same tracks. The race's
    // shared seed sets it.
    static void SetMusicSeed(uint32_t seed);
    static void ClearMusicSeed();
};

} // namespace sound
} // namespace velmor
