/*
 * Turns fixed project paths and car base names into load and unload calls on the sound manager,
 * and hands out event paths for sounds and music. Without a manager the loads and unloads do
 * nothing. Loading has to come before the sounds that use it, because a Sound looks its event up
 * once, when it is made. The only state kept here is the optional music generator and the name
 * strings, none of which is locked.
 */
#include "velmor/sound/SoundLoader.h"

#include "velmor/sound/Sound.h"
#include "velmor/sound/SoundManager.h"

#include <KorvStdC/Random.h>

#include <optional>

namespace velmor {
namespace sound {

namespace {

// Starting volumes of the in-game categories, in the order they are set.
const struct
{
    const char* category;
    // In the engine's own scale: the manager passes it on unchanged, without the 1.1 division that
    // Sound applies.
    float volume;
} kGameCategoryVolumes[] = {
    {kCategoryInGame, 0.0f},        {kCategoryCollisions, 0.85f}, {kCategoryPowerUps, 0.5f},
    {kCategoryTyres, 0.6f},         {kCategoryVoiceOver, 0.5f},   {kCategoryCinematicVoiceOver, 0.5f},
};

std::optional<Korv::StdC::RandomLinearCongruential> s_MusicRandom; // set: the picks' generator

// The manager keys projects by this path and leaves a loaded one as it is, so repeated loads are
// harmless and one Unload undoes them all.
void Load(const char16_t* project)
{
    if (const std::shared_ptr<SoundManager> manager = SoundManager::GetSoundManager())
        manager->LoadEvents(project);
}

void Unload(const char16_t* project)
{
    if (const std::shared_ptr<SoundManager> manager = SoundManager::GetSoundManager())
        manager->UnloadEvents(project);
}

} // namespace

// Base name "abc" gives "abc/car/abc/abc_engine".
zo::String SoundLoader::GetEngineEventPath(const zo::String& soundBaseName)
{
    return soundBaseName + u"/car/" + soundBaseName + u"/" + soundBaseName + u"_engine";
}

// Base name "abc" gives "/published/sounds/engine/abc.fev". The manager puts the resource path in
// front when it reads the file.
zo::String SoundLoader::GetEngineProjectPath(const zo::String& soundBaseName)
{
    return kEngineFolder + soundBaseName + kProjectExtension;
}

zo::String SoundLoader::GetEngineBankPath(const zo::String& soundBaseName)
{
    return kEngineFolder + soundBaseName + kBankExtension;
}

// Never returns null: if the manager, project or event is not there, the result is a silent Sound.
std::shared_ptr<Sound> SoundLoader::LoadEngine(const zo::String& soundBaseName)
{
    if (const std::shared_ptr<SoundManager> manager = SoundManager::GetSoundManager())
    {
        manager->LoadEvents(GetEngineProjectPath(soundBaseName));
        // Stream instance 0 is also the one that UnloadFSB asks the engine to unload first, so the
        // two belong together.
        manager->LoadFSB(GetEngineBankPath(soundBaseName), true, 0);
    }
    // Made last, since the constructor looks the event up at once and would stay silent if the
    // project were not loaded yet.
    return std::make_shared<Sound>(GetEngineEventPath(soundBaseName));
}

// Needs the same base name as LoadEngine, because both paths are rebuilt from it. The Sound that
// LoadEngine returned is left to its holder.
void SoundLoader::UnloadEngine(const zo::String& soundBaseName)
{
    if (const std::shared_ptr<SoundManager> manager = SoundManager::GetSoundManager())
    {
        manager->UnloadEvents(GetEngineProjectPath(soundBaseName));
        manager->UnloadFSB(GetEngineBankPath(soundBaseName));
    }
}

void SoundLoader::LoadGameEvents()
{
    LoadEffectsEvents();
    LoadVOEvents();
    // Set after both projects are loaded: the manager silently skips a category that the engine
    // cannot find.
    if (const std::shared_ptr<SoundManager> manager = SoundManager::GetSoundManager())
        for (const auto& [category, volume] : kGameCategoryVolumes)
            manager->SetCategoryVolume(category, volume);
}

// Leaves the category volumes alone; the next LoadGameEvents sets them again.
void SoundLoader::UnloadGameEvents()
{
    Unload(kEffectsProject);
    Unload(kVoiceOverProject);
}

void SoundLoader::LoadEffectsEvents() { Load(kEffectsProject); }
void SoundLoader::LoadVOEvents() { Load(kVoiceOverProject); }
// The interface and music projects have no unload here; they stay until the manager releases all
// its projects.
void SoundLoader::LoadUIEvents() { Load(kUIProject); }
void SoundLoader::LoadMusicEventsComposed() { Load(kComposedMusicProject); }
void SoundLoader::LoadMusicEventsLicensed() { Load(kLicensedMusicProject); }

// Each name is made on its first call and lives for the whole run.
const zo::String& SoundLoader::GetUISoundSelect()
{
    static const zo::String name(u"ui/generic/select");
    return name;
}

const zo::String& SoundLoader::GetUISoundBack()
{
    static const zo::String name(u"ui/generic/back");
    return name;
}

const zo::String& SoundLoader::GetUISoundHome()
{
    static const zo::String name(u"ui/generic/home");
    return name;
}

const zo::String& SoundLoader::GetUISoundNavigate()
{
    static const zo::String name(u"ui/generic/navigate");
    return name;
}

const zo::String& SoundLoader::GetUISoundRadial()
{
    static const zo::String name(u"ui/generic/radial");
    return name;
}

const zo::String& SoundLoader::GetUISoundToggle()
{
    static const zo::String name(u"ui/generic/toggle");
    return name;
}

const zo::String& SoundLoader::GetUISoundPopup()
{
    static const zo::String name(u"ui/generic/popup");
    return name;
}

const zo::String& SoundLoader::GetUISoundPopupYes()
{
    static const zo::String name(u"ui/generic/popup_yes");
    return name;
}

const zo::String& SoundLoader::GetUISoundPopupNo()
{
    static const zo::String name(u"ui/generic/popup_no");
    return name;
}

const zo::String& SoundLoader::GetUISoundCamera()
{
    static const zo::String name(u"ui/generic/camera");
    return name;
}

const zo::String& SoundLoader::GetUISoundLocked()
{
    static const zo::String name(u"ui/generic/locked");
    return name;
}

const zo::String& SoundLoader::GetUISoundTapToContinue()
{
    // The event is called "tap", shorter than the method's name suggests.
    static const zo::String name(u"ui/generic/tap");
    return name;
}

const zo::String& SoundLoader::GetRandomComposedMusicID()
{
    static zo::String name;
    // An index from 0 to 2: a pick of 2 gives "music/music/t3". The previous pick is not
    // remembered, so a track can come up twice in a row.
    uint32_t pick;
    if (s_MusicRandom)
        pick = s_MusicRandom->RandomUint32Uniform(3);
    else
    {
        Korv::StdC::RandomLinearCongruential random(Korv::StdC::RandomLinearCongruential::kSeedFromClock);
        pick = random.RandomUint32Uniform(3);
    }
    name = kComposedMusic[pick];
    return name;
}

// There is one licensed track, so nothing is drawn and the seeded sequence of composed picks does
// not move on.
const zo::String& SoundLoader::GetRandomLicensedMusicID()
{
    static const zo::String name(kLicensedMusic);
    return name;
}

void SoundLoader::SetMusicSeed(uint32_t seed)
{
    // Replaces any generator already there, so setting the same seed again restarts the sequence.
    // Two devices stay in step only if they make the same number of composed picks after seeding.
    s_MusicRandom.emplace(seed);
}

void SoundLoader::ClearMusicSeed()
{
    s_MusicRandom.reset();
}

} // namespace sound
} // namespace velmor
