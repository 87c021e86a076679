// The sound manager on the sample data: category fades, music, parameter glides, projects and
// banks, the life of fire-and-forget sounds, and what is left after a race and after the end.

#include "SoundTestSupport.h"

#include "velmor/sound/SoundLoader.h"
#include "velmor/sound/VoiceOverQueue.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <set>
#include <thread>

namespace {

using soundtest::SoundTest;
using velmor::sound::Sound;
using velmor::sound::SoundManager;
using velmor::sound::SoundLoader;
using velmor::sound::VoiceOverQueue;

// One name for each parameter: the manager tells glides apart by the name's address.
const char* const kRpm = "RPM";

float ParameterValue(const Sound& sound, const char* name)
{
    audio::Parameter* parameter = nullptr;
    float value = -1.0f;
    if (sound.GetEvent() && sound.GetEvent()->getParameter(name, &parameter) == audio::Result::Ok)
        parameter->getValue(&value);
    return value;
}

class SoundManagerTest : public SoundTest
{
};

TEST_F(SoundManagerTest, CategoryFadesMoveAtTheirSpeedAndLandOnTheirTarget)
{
    SoundLoader::LoadUIEvents();
    const struct
    {
        SoundManager::FadeSpeed speed;
        float rate;
    } speeds[] = {{SoundManager::kFadeSpeedVeryFast, 5.0f},
                  {SoundManager::kFadeSpeedFast, 2.0f},
                  {SoundManager::kFadeSpeedNormal, 1.0f},
                  {SoundManager::kFadeSpeedSlow, 0.5f},
                  {SoundManager::kFadeSpeedVerySlow, 0.1f}};
    for (const auto& s : speeds)
    {
        EXPECT_EQ(SoundManager::GetFadeRate(s.speed), s.rate);
        manager->SetCategoryVolume(velmor::sound::kCategoryUI, 1.0f);
        manager->StartCategoryFade(u"sounds/ui", s.speed, 0.0f);
        // From 1 to 0 in steps of 100 ms: 1 / rate seconds, and one more step when the last
        // one lands exactly on the target.
        const int steps = int(std::ceil(10.0f / s.rate - 0.001f));
        int taken = 0;
        while (manager->GetFaderCount() != 0 && taken < 1000)
        {
            Frame(100);
            ++taken;
            if (taken == steps / 2)
            {
                EXPECT_NEAR(CategoryVolume(velmor::sound::kCategoryUI), 1.0f - s.rate * 0.1f * float(taken), 0.001f);
            }
        }
        EXPECT_GE(taken, steps) << s.rate;
        EXPECT_LE(taken, steps + 1) << s.rate;
        EXPECT_EQ(CategoryVolume(velmor::sound::kCategoryUI), 0.0f) << s.rate;
    }

    // A second fade of the same category changes the first; it does not add one.
    manager->StartCategoryFade(u"sounds/ui", SoundManager::kFadeSpeedVerySlow, 1.0f);
    manager->StartCategoryFade(u"sounds/ui", SoundManager::kFadeSpeedVeryFast, 0.5f);
    EXPECT_EQ(manager->GetFaderCount(), 1u);
    Frame(100);
    Frame(100);
    EXPECT_EQ(CategoryVolume(velmor::sound::kCategoryUI), 0.5f);
    EXPECT_EQ(manager->GetFaderCount(), 0u);

    // A fade to the volume the category has: a step of 0 leaves it, the first real step ends it.
    manager->StartCategoryFade(u"sounds/ui", SoundManager::kFadeSpeedNormal, 0.5f);
    Frame(0);
    EXPECT_EQ(manager->GetFaderCount(), 1u);
    Frame(16);
    EXPECT_EQ(manager->GetFaderCount(), 0u);
    EXPECT_EQ(CategoryVolume(velmor::sound::kCategoryUI), 0.5f);

    // A category no project defines gets no fader.
    manager->StartCategoryFade(u"sounds/nowhere", SoundManager::kFadeSpeedNormal, 0.0f);
    EXPECT_EQ(manager->GetFaderCount(), 0u);
}

TEST_F(SoundManagerTest, AForcedRestartFadesTheOldTrackAndLosesNoneOfThem)
{
    SoundLoader::LoadMusicEventsComposed();
    const zo::String menu = SoundLoader::kMainMenuMusic;
    manager->StartMusic(menu, false);
    Run(500, 100);
    manager->StartMusic(menu, false); // the same track asked for again: nothing
    EXPECT_EQ(Calls({"\"call\":\"start\"", "music/music/main_menu"}), 1u);

    // Two forced restarts of the same path in quick succession: three tracks of one name.
    manager->StartMusic(menu, true);
    Run(300, 100);
    manager->StartMusic(menu, true);
    EXPECT_EQ(Calls({"\"call\":\"start\"", "music/music/main_menu"}), 3u);
    EXPECT_EQ(manager->GetFadingMusicCount(), 2u);
    const Sound* current = manager->GetCurrentMusic();

    // The two old ones fade out at 1.0 a second and end; the one asked for last plays on, and
    // no end of an old track takes it for its own.
    Run(1500, 100);
    EXPECT_EQ(manager->GetFadingMusicCount(), 0u);
    EXPECT_EQ(Calls({"\"call\":\"finished\"", "music/music/main_menu"}), 2u);
    Run(4000, 100);
    EXPECT_EQ(manager->GetCurrentMusic(), current);
    EXPECT_TRUE(manager->IsMusicPlaying());
    EXPECT_EQ(Calls({"\"call\":\"start\"", "music/music/main_menu"}), 3u);
    EXPECT_EQ(manager->GetFireAndForgetCount(), 1u);
}

TEST_F(SoundManagerTest, MusicThatPlaysOutStartsAgain)
{
    SoundLoader::LoadMusicEventsComposed();
    manager->StartMusic(SoundLoader::kMainMenuMusic, false);
    // The menu's track lasts 9.6 s.
    Run(9500, 100);
    EXPECT_EQ(Calls({"\"call\":\"start\"", "music/music/main_menu"}), 1u);
    Run(300, 100);
    EXPECT_EQ(Calls({"\"call\":\"start\"", "music/music/main_menu"}), 2u);
    EXPECT_TRUE(manager->IsMusicPlaying());
    EXPECT_EQ(manager->GetFireAndForgetCount(), 1u);
}

TEST_F(SoundManagerTest, MusicStepsAsideForThePlayersMusicAndWhenSwitchedOff)
{
    SoundLoader::LoadMusicEventsComposed();
    const zo::String menu = SoundLoader::kMainMenuMusic;
    const zo::String race = SoundLoader::kComposedMusic[0];
    const struct
    {
        const char* what;
        std::function<void(SoundManager&)> act;
        bool playing;
        const char16_t* name;
        float musicVolume;
    } steps[] = {
        {"menu music", [&](SoundManager& m) { m.StartMusic(menu, false); }, true, u"music/music/main_menu", 1.0f},
        {"the player's music starts", [](SoundManager& m) { m.OnUserMusicStarted(0.6f); }, false,
         u"music/music/main_menu", 0.0f},
        {"a track asked for meanwhile is only noted", [&](SoundManager& m) { m.StartMusic(race, false); }, false,
         u"music/music/t1", 0.0f},
        {"the player's music stops: that track, at the volume noted",
         [](SoundManager& m) { m.OnUserMusicStopped(0.0f); }, true, u"music/music/t1", 0.6f},
        {"started again without a volume", [](SoundManager& m) { m.OnUserMusicStarted(-1.0f); }, false,
         u"music/music/t1", 0.0f},
        {"stopped: no volume to go back to", [](SoundManager& m) { m.OnUserMusicStopped(0.0f); }, true,
         u"music/music/t1", 0.0f},
        {"music off", [](SoundManager& m) { m.StopMusic(); }, false, u"", 0.0f},
        // An empty track makes no sound at all: it could never end.
        {"the player's music stops after music off", [](SoundManager& m) { m.OnUserMusicStopped(0.5f); }, false, u"",
         0.5f},
        {"a new track", [&](SoundManager& m) { m.StartMusic(menu, false); }, true, u"music/music/main_menu", 0.5f},
        {"killed", [](SoundManager& m) { m.KillMusic(); }, false, u"music/music/main_menu", 0.5f},
        // A kill (a movie starting) silences the track, not the music: the next one plays.
        {"a track after the kill", [&](SoundManager& m) { m.StartMusic(race, false); }, true, u"music/music/t1", 0.5f},
    };
    for (const auto& step : steps)
    {
        step.act(*manager);
        Run(100);
        EXPECT_EQ(manager->IsMusicPlaying(), step.playing) << step.what;
        EXPECT_EQ(manager->GetCurrentMusicName(), zo::String(step.name)) << step.what;
        EXPECT_EQ(CategoryVolume(velmor::sound::kCategoryMusic), step.musicVolume) << step.what;
    }
    EXPECT_TRUE(manager->IsMusicOn());
    manager->KillMusic();
    Run(2000, 100);
    EXPECT_EQ(manager->GetFireAndForgetCount(), 0u);
}

TEST_F(SoundManagerTest, ParametersGlideToTheirTargetIn200Milliseconds)
{
    std::shared_ptr<Sound> engine = SoundLoader::LoadEngine(u"cop_car_01");
    ASSERT_NE(engine->GetEvent(), nullptr);
    manager->InterpolateUserProperty(engine, kRpm, 100.0f);
    EXPECT_EQ(ParameterValue(*engine, kRpm), 100.0f); // the first value is set at once
    manager->InterpolateUserProperty(engine, kRpm, 200.0f);
    const float expected[] = {150.0f, 200.0f, 200.0f};
    for (const float value : expected)
    {
        now += 100;
        manager->UpdateInterpolatedUserProperties(false);
        EXPECT_FLOAT_EQ(ParameterValue(*engine, kRpm), value);
    }
    // Every request starts from where the value is.
    manager->InterpolateUserProperty(engine, kRpm, 300.0f);
    now += 100;
    manager->UpdateInterpolatedUserProperties(false);
    EXPECT_FLOAT_EQ(ParameterValue(*engine, kRpm), 250.0f);

    // An owner that goes without stopping its glides leaves nothing behind to be set.
    manager->InterpolateUserProperty(engine, "LOAD", 1.0f);
    engine.reset();
    SoundLoader::UnloadEngine(u"cop_car_01");
    Frame(100);
    EXPECT_EQ(audio::GetLiveCounts().events, 0);
}

TEST_F(SoundManagerTest, ProjectsAndBanksAreKeptOnceAndLetGoOnce)
{
    SoundLoader::LoadMusicEventsLicensed();
    const int projects = audio::GetLiveCounts().projects;
    // Every race start loads the licensed music again: the project loaded is kept.
    SoundLoader::LoadMusicEventsLicensed();
    EXPECT_EQ(audio::GetLiveCounts().projects, projects);
    EXPECT_EQ(manager->GetProjectCount(), 1u);
    manager->UnloadEvents(u"/published/sounds/none.fev");
    EXPECT_EQ(manager->GetProjectCount(), 1u);

    // A missing bank is not kept; unloading one that never loaded changes nothing.
    manager->LoadFSB(u"/published/sounds/engine/none.fsb", true, 0);
    manager->UnloadFSB(u"/published/sounds/engine/cop_car_01.fsb");
    EXPECT_EQ(manager->GetPreloadedBankCount(), 0u);
    for (int race = 0; race < 2; ++race)
    {
        std::shared_ptr<Sound> engine = SoundLoader::LoadEngine(u"cop_car_01");
        EXPECT_EQ(manager->GetPreloadedBankCount(), 1u);
        EXPECT_EQ(audio::GetLiveCounts().preloads, 1);
        engine.reset();
        SoundLoader::UnloadEngine(u"cop_car_01");
        EXPECT_EQ(manager->GetPreloadedBankCount(), 0u);
        EXPECT_EQ(audio::GetLiveCounts().preloads, 0);
        EXPECT_EQ(manager->GetProjectCount(), 1u);
    }
}

TEST_F(SoundManagerTest, FireAndForgetSoundsGoOnceTheyEndAndOnlyWhenTheyCan)
{
    SoundLoader::LoadUIEvents();
    // Without its event a sound could never end: none is made.
    EXPECT_EQ(Sound::PlayFireAndForget(u"ui/generic/none"), nullptr);
    EXPECT_EQ(Sound::PlayFireAndForget(u""), nullptr);
    EXPECT_EQ(manager->GetFireAndForgetCount(), 0u);

    // A click is deleted in the update after its end, and then tells its holder.
    std::vector<std::string> heard;
    const Sound* click = Sound::PlayFireAndForget(SoundLoader::GetUISoundSelect(), btVector3(0, 0, 0),
                                                  [&](const Sound* sound, const zo::String& path) {
                                                      EXPECT_EQ(sound, click);
                                                      heard.push_back(zo::StringToStdString(path));
                                                  });
    ASSERT_NE(click, nullptr);
    EXPECT_FLOAT_EQ(click->GetVolume(), 1.0f);
    Run(16);
    EXPECT_TRUE(heard.empty());
    Run(200);
    EXPECT_EQ(heard, std::vector<std::string>{"ui/generic/select"});
    EXPECT_EQ(manager->GetFireAndForgetCount(), 0u);
    EXPECT_EQ(audio::GetLiveCounts().events, 0);
}

TEST_F(SoundManagerTest, ARaceAndARestartLeaveWhatWasThereAndTheEndLeavesNothing)
{
    SoundLoader::LoadUIEvents();
    SoundLoader::LoadMusicEventsComposed();
    manager->StartMusic(SoundLoader::kMainMenuMusic, false);
    Run(200);
    const audio::LiveCounts before = audio::GetLiveCounts();
    const size_t fireAndForget = manager->GetFireAndForgetCount();
    const size_t projects = manager->GetProjectCount();

    for (int race = 0; race < 2; ++race)
    {
        SoundLoader::LoadGameEvents();
        {
            std::shared_ptr<Sound> engine = SoundLoader::LoadEngine(u"racer_car_01");
            engine->SetVolume(0.3f);
            engine->Start();
            manager->InterpolateUserProperty(engine, kRpm, 3000.0f);
            auto tyres = std::make_shared<Sound>(u"effects/tyres/asphalt");
            tyres->Start();
            Sound::PlayFireAndForget(u"effects/collisions/car_heavy");
            VoiceOverQueue voiceOver(true, false);
            voiceOver.m_VOHold = false;
            voiceOver.PlayVOCareer(u"jammer/started", VoiceOverQueue::kVOPriorityUrgent);
            manager->StartMusic(SoundLoader::GetRandomComposedMusicID(), false);
            manager->StartCategoryFade(u"sounds/in_game", SoundManager::kFadeSpeedSlow, 1.0f);
            for (int frame = 0; frame < 10; ++frame)
            {
                zo::Timestep step;
                step.m_Milliseconds = 16;
                voiceOver.UpdateVOs(step);
                Frame(16);
            }
            EXPECT_NE(voiceOver.GetCurrentVO(), nullptr);
            // The race ends while its line plays: the line goes on alone and tells no one.
            manager->StopInterpolateUserProperty(engine);
            engine.reset();
            SoundLoader::UnloadEngine(u"racer_car_01");
        }
        SoundLoader::UnloadGameEvents();
        manager->StartMusic(SoundLoader::kMainMenuMusic, false);
        Run(2000, 100);

        const audio::LiveCounts after = audio::GetLiveCounts();
        EXPECT_EQ(after.events, before.events) << "race " << race;
        EXPECT_EQ(after.projects, before.projects) << "race " << race;
        EXPECT_EQ(after.banks, before.banks) << "race " << race;
        EXPECT_EQ(after.preloads, before.preloads) << "race " << race;
        EXPECT_EQ(after.samples, before.samples) << "race " << race;
        EXPECT_EQ(manager->GetFireAndForgetCount(), fireAndForget) << "race " << race;
        EXPECT_EQ(manager->GetProjectCount(), projects) << "race " << race;
    }

    manager->Shutdown();
    const audio::LiveCounts end = audio::GetLiveCounts();
    EXPECT_EQ(end.systems + end.events + end.projects + end.banks + end.preloads + end.samples, 0);
    EXPECT_EQ(manager->GetFireAndForgetCount(), 0u);
}

TEST_F(SoundManagerTest, TheLowestDevicesStaySilent)
{
    manager->Shutdown();
    velmor::debug::Tweaks::SetDeviceTier(0);
    Start();
    SoundLoader::LoadUIEvents();
    SoundLoader::LoadMusicEventsComposed();
    manager->StartMusic(SoundLoader::kMainMenuMusic, false);
    EXPECT_EQ(Sound::PlayFireAndForget(SoundLoader::GetUISoundSelect()), nullptr);
    const audio::Vector at{1, 2, 3};
    manager->Set3DListenerAttributes(&at, nullptr, nullptr, nullptr);
    Run(500);
    EXPECT_FALSE(output->opened);
    EXPECT_TRUE(output->samples.empty());
    EXPECT_TRUE(output->calls.empty());
    EXPECT_FALSE(manager->IsMusicPlaying());
    EXPECT_EQ(audio::GetLiveCounts().events, 0);
}

TEST_F(SoundManagerTest, ComposedMusicIsPickedAtRandomOrFromTheSeedGiven)
{
    // Seeded from the clock, unless a run fixes the clock's seed.
    if (!std::getenv("KORV_RANDOM_SEED"))
    {
        std::set<std::string> heard;
        for (int i = 0; i < 300; ++i)
            heard.insert(zo::StringToStdString(SoundLoader::GetRandomComposedMusicID()));
        EXPECT_EQ(heard, (std::set<std::string>{"music/music/t1", "music/music/t2", "music/music/t3"}));
    }

    const auto picks = [] {
        std::vector<zo::String> p;
        for (int i = 0; i < 12; ++i)
            p.push_back(SoundLoader::GetRandomComposedMusicID());
        return p;
    };
    SoundLoader::SetMusicSeed(1234);
    const std::vector<zo::String> first = picks();
    SoundLoader::SetMusicSeed(1234);
    EXPECT_EQ(picks(), first);
    EXPECT_EQ(std::set<zo::String>(first.begin(), first.end()).size(), 3u);
    SoundLoader::ClearMusicSeed();
}

TEST_F(SoundManagerTest, AnEngineLoadsOnALoaderThreadWhileMusicPlays)
{
    SoundLoader::LoadMusicEventsComposed();
    manager->StartMusic(SoundLoader::kMainMenuMusic, false);
    std::atomic<bool> loaded{false};
    std::thread loader([&loaded] {
        for (const char16_t* car : {u"cop_car_01", u"racer_car_02", u"cop_car_02"})
        {
            SoundLoader::LoadGameEvents();
            std::shared_ptr<Sound> engine = SoundLoader::LoadEngine(car);
            engine->SetVolume(0.3f);
            engine.reset();
            SoundLoader::UnloadEngine(car);
        }
        loaded = true;
    });
    int frames = 0;
    while (!loaded || frames < 10)
    {
        Frame(16);
        ++frames;
    }
    loader.join();
    SoundLoader::UnloadGameEvents();
    EXPECT_TRUE(manager->IsMusicPlaying());
    EXPECT_EQ(manager->GetPreloadedBankCount(), 0u);
    EXPECT_EQ(Calls({"\"call\":\"load\"", "engine/cop_car_02.fev", "\"result\":0"}), 1u);
}

} // namespace
