// The event system and its mixer, through what they write: the frames mixed, the calls
// recorded and the callbacks made.

#include "audio/EventSystem.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using audio::Result;
using audiotest::CaptureOutput;

// A tone's period in frames, from the first two rising zero crossings after from.
double Period(const CaptureOutput& out, size_t from, size_t to)
{
    std::vector<double> crossings;
    for (size_t i = from + 1; i < to && i < out.Frames(); ++i)
        if (out.Left(i - 1) < 0 && out.Left(i) >= 0)
            crossings.push_back(double(i));
    if (crossings.size() < 3)
        return 0.0;
    return (crossings.back() - crossings.front()) / double(crossings.size() - 1);
}

class EventSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 441 Hz: a period of exactly 100 frames at 44.1 kHz.
        m_Folder.WriteTone("tone.wav", 441.0, 44100);
        m_Folder.WriteTone("click.wav", 441.0, 441);
        m_Folder.WriteText("bad.wav", "RIFF0000WAVEjunk");
        m_Folder.WriteText("fx.json", R"({
            "project": "fx",
            "categories": {"sounds": 1.0, "sounds/loops": 1.0, "music": 1.0},
            "events": {
                "fx/click": {"sample": "click.wav", "category": "sounds"},
                "fx/loop": {"sample": "tone.wav", "loop": true, "category": "sounds/loops", "fadeout": 0.01,
                            "parameters": {"rpm": {"range": [0, 8000], "pitch": [[2000, 1], [4000, 2]]},
                                           "load": {"volume": [[0, 0], [1, 1]]},
                                           "nitro": {"keyoff": true}}},
                "fx/far": {"sample": "tone.wav", "loop": true, "category": "sounds", "3d": {"min": 10, "max": 20}},
                "fx/music": {"sample": "tone.wav", "category": "music"},
                "fx/broken": {"sample": "bad.wav", "category": "sounds"},
                "fx/lost": {"sample": "click.wav", "category": "sounds/nowhere"}
            }})");
        ASSERT_EQ(audio::EventSystem::create(&m_System), Result::Ok);
        m_System->setLogger([this](const std::string& line) { m_Log.push_back(line); });
        m_System->setOutput(m_Output);
        ASSERT_EQ(m_System->init(32), Result::Ok);
        ASSERT_EQ(m_System->load(m_Folder / "fx.json", &m_Project), Result::Ok);
        ASSERT_NE(m_Project, nullptr);
    }
    void TearDown() override
    {
        if (m_System)
            m_System->release();
        for (audio::Event* event : m_Events)
            event->release();
        const audio::LiveCounts live = audio::GetLiveCounts();
        EXPECT_EQ(live.systems + live.projects + live.events + live.banks + live.preloads + live.samples, 0);
    }

    audio::Event* Get(const std::string& path)
    {
        audio::Event* event = nullptr;
        EXPECT_EQ(m_System->getEvent(path, &event), Result::Ok) << path;
        if (event)
            m_Events.push_back(event);
        return event;
    }
    audio::Parameter* Param(audio::Event* event, const char* name)
    {
        audio::Parameter* parameter = nullptr;
        EXPECT_EQ(event->getParameter(name, &parameter), Result::Ok);
        return parameter;
    }
    audio::Category* Category(const char* path)
    {
        audio::Category* category = nullptr;
        EXPECT_EQ(m_System->getCategory(path, &category), Result::Ok);
        return category;
    }
    void Run(int milliseconds, int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            m_System->update(milliseconds);
    }
    bool Playing(audio::Event* event)
    {
        unsigned state = 0;
        event->getState(&state);
        return (state & audio::kStatePlaying) != 0;
    }

    static Result CountFinished(audio::Event*, audio::CallbackType type, void*, void*, void* user)
    {
        if (type == audio::CallbackType::Finished)
            ++*static_cast<int*>(user);
        return Result::Ok;
    }

    audiotest::Folder m_Folder;
    std::shared_ptr<CaptureOutput> m_Output = std::make_shared<CaptureOutput>();
    std::vector<std::string> m_Log;
    audio::EventSystem* m_System = nullptr;
    audio::Project* m_Project = nullptr;
    std::vector<audio::Event*> m_Events;
};

TEST_F(EventSystemTest, EachUpdateMixesItsTimeAndStartsAtTheNextFrame)
{
    // 16 and 17 ms steps of a 60 Hz display: the fractions of a frame carry over.
    Run(16);
    Run(17);
    EXPECT_EQ(m_Output->Frames(), 1455u); // 33 ms
    audio::Event* click = Get("fx/click");
    ASSERT_EQ(click->start(), Result::Ok);
    Run(17);
    Run(16);
    EXPECT_EQ(m_Output->Frames(), 2910u);
    EXPECT_EQ(m_Output->FirstLoud(), 1455u);
    EXPECT_EQ(m_Output->calls.front(), R"({"sample":0,"call":"init","voices":32})");
    EXPECT_EQ(m_Output->CountCalls(R"({"sample":1455,"call":"start","event":"fx/click")"), 1u);
    // Over a second of uneven steps no frame is lost or added.
    for (int step : {16, 17, 17, 16, 17, 17, 1000 - 100})
        Run(step);
    EXPECT_EQ(m_Output->Frames(), 2910u + 44100u);
}

TEST_F(EventSystemTest, FinishedIsCalledOnceForAOneShotAndForAStop)
{
    int finished = 0;
    audio::Event* click = Get("fx/click");
    click->setCallback(&CountFinished, &finished);
    click->start();
    Run(5);
    EXPECT_TRUE(Playing(click));
    Run(10); // 441 frames is 10 ms
    EXPECT_FALSE(Playing(click));
    Run(10, 3);
    EXPECT_EQ(finished, 1);

    // A stop that is not immediate fades over the event's 10 ms and then finishes once.
    audio::Event* loop = Get("fx/loop");
    Param(loop, "load")->setValue(1.0f);
    int loopFinished = 0;
    loop->setCallback(&CountFinished, &loopFinished);
    loop->start();
    Run(20);
    const size_t stopAt = m_Output->Frames();
    loop->stop();
    EXPECT_TRUE(Playing(loop));
    Run(5);
    EXPECT_TRUE(Playing(loop));
    Run(10);
    EXPECT_FALSE(Playing(loop));
    Run(10, 2);
    EXPECT_EQ(loopFinished, 1);
    EXPECT_GT(m_Output->Peak(stopAt, stopAt + 100), 1000);
    EXPECT_EQ(m_Output->Peak(stopAt + 441, m_Output->Frames()), 0);

    // Immediately: nothing more is heard.
    loop->start();
    Run(20);
    loop->stop(true);
    const size_t cutAt = m_Output->Frames();
    Run(20);
    EXPECT_EQ(m_Output->Peak(cutAt, m_Output->Frames()), 0);
    EXPECT_EQ(loopFinished, 2);
}

TEST_F(EventSystemTest, KeyOffEndsAHeldLoopAtTheEndOfItsSample)
{
    audio::Event* loop = Get("fx/loop");
    Param(loop, "load")->setValue(1.0f);
    loop->start();
    Run(1000, 2); // the one-second sample has looped
    EXPECT_TRUE(Playing(loop));
    Param(loop, "load")->keyOff(); // not the key-off parameter: nothing
    Run(100);
    EXPECT_TRUE(Playing(loop));
    Param(loop, "nitro")->keyOff();
    Run(500);
    EXPECT_TRUE(Playing(loop)); // plays on to the end of the sample
    Run(500);
    EXPECT_FALSE(Playing(loop));
}

TEST_F(EventSystemTest, ParametersCategoriesAndDistanceShapeWhatIsHeard)
{
    audio::Event* loop = Get("fx/loop");
    audio::Parameter* rpm = Param(loop, "rpm");
    Param(loop, "load")->setValue(1.0f);
    loop->start();

    const struct
    {
        float rpm;
        float octaves;
        double period;
    } pitches[] = {{2000, 0, 100.0}, {4000, 0, 50.0}, {1000, 0, 100.0}, {2000, 1, 50.0}, {2000, -1, 200.0}};
    for (const auto& p : pitches)
    {
        rpm->setValue(p.rpm);
        Category("sounds")->setPitch(p.octaves);
        Run(50);
        const size_t from = m_Output->Frames();
        Run(100);
        EXPECT_NEAR(Period(*m_Output, from, m_Output->Frames()), p.period, 0.5) << p.rpm << " rpm, " << p.octaves;
    }
    Category("sounds")->setPitch(0.0f);

    // Volumes multiply down the tree; a mute anywhere above silences.
    const struct
    {
        float sounds;
        float loops;
        bool muteSounds;
        float load;
        int peak;
    } volumes[] = {{1, 1, false, 1, 16383}, {0.5f, 1, false, 1, 8192}, {0.5f, 0.5f, false, 1, 4096},
                   {1, 1, true, 1, 0},      {1, 1, false, 0.25f, 4096}};
    for (const auto& v : volumes)
    {
        Category("sounds")->setVolume(v.sounds);
        Category("sounds/loops")->setVolume(v.loops);
        Category("sounds")->setMute(v.muteSounds);
        Param(loop, "load")->setValue(v.load);
        Run(20); // the gain glides over one block
        const size_t from = m_Output->Frames();
        Run(20);
        EXPECT_NEAR(m_Output->Peak(from, m_Output->Frames()), v.peak, v.peak / 50 + 1) << v.sounds << " " << v.loops;
    }
    loop->stop(true);

    // A 3D event is full within its minimum distance and silent beyond its maximum (ahead of
    // the listener, so centred).
    audio::Event* far = Get("fx/far");
    far->start();
    const struct
    {
        float z;
        int peak;
    } distances[] = {{5, 16383}, {15, 8192}, {25, 0}};
    for (const auto& d : distances)
    {
        const audio::Vector at{0, 0, d.z};
        far->set3DAttributes(&at, nullptr, nullptr);
        Run(20);
        const size_t from = m_Output->Frames();
        Run(20);
        EXPECT_NEAR(m_Output->Peak(from, m_Output->Frames()), d.peak, d.peak / 50.0 + 1.0) << d.z;
    }
}

TEST_F(EventSystemTest, StereoSamplesKeepTheirSidesAndMonoOnesGoToBoth)
{
    // Left a constant 8000, right silent, at 22.05 kHz: played at half rate.
    std::vector<int16_t> frames(2000);
    for (size_t i = 0; i < frames.size(); i += 2)
        frames[i] = 8000;
    ASSERT_TRUE(plat::WavWriter::write(m_Folder / "stereo.wav", 22050, 2, frames.data(), frames.size() / 2));
    m_Folder.WriteText("stereo.json", R"({"project": "st", "events": {"st/left": {"sample": "stereo.wav"}}})");
    ASSERT_EQ(m_System->load(m_Folder / "stereo.json", nullptr), Result::Ok);
    audio::Event* left = Get("st/left");
    left->start();
    audio::Event* click = Get("fx/click");
    click->setVolume(0.5f); // the sum stays under the limiter's threshold
    Run(10);
    EXPECT_EQ(m_Output->samples[200], 8000);
    EXPECT_EQ(m_Output->samples[201], 0);
    click->start();
    const size_t from = m_Output->Frames();
    Run(5);
    for (size_t i = from; i < m_Output->Frames(); ++i)
        ASSERT_NEAR(m_Output->samples[i * 2] - 8000, m_Output->samples[i * 2 + 1], 1) << i;
}

TEST_F(EventSystemTest, ThreeDEventsArePannedByTheirPlaceAcrossTheListenersView)
{
    // The tone at half scale (16383) peaks at 16383 on both sides when centred and at
    // 16383 * sqrt(2) on one side when all there: equal power, whatever the place.
    const audio::Vector ahead{0, 0, 1};
    const audio::Vector up{0, 1, 0};
    const audio::Vector towardsX{1, 0, 0};
    const struct
    {
        const char* what;
        audio::Vector listener;
        audio::Vector forward;
        audio::Vector at;
        int left;
        int right;
    } places[] = {
        {"ahead", {}, ahead, {0, 0, 5}, 16383, 16383},
        {"behind", {}, ahead, {0, 0, -5}, 16383, 16383},
        {"right", {}, ahead, {5, 0, 0}, 0, 23169},
        {"left", {}, ahead, {-5, 0, 0}, 23169, 0},
        {"ahead on the right", {}, ahead, {5, 0, 5}, 5292, 22557},
        {"overhead", {}, ahead, {0, 5, 0}, 16383, 16383},
        // Within a car's width it drifts to the centre, and is centred at the listener.
        {"a metre to the right", {}, ahead, {1, 0, 0}, 8867, 21406},
        {"at the listener", {}, ahead, {0, 0, 0}, 16383, 16383},
        // The sides turn with the listener and go with its place.
        {"right of a listener facing +x", {}, towardsX, {0, 0, -5}, 0, 23169},
        {"ahead of a listener facing +x", {}, towardsX, {5, 0, 0}, 16383, 16383},
        {"left of a listener at x 10", {10, 0, 0}, ahead, {5, 0, 0}, 23169, 0},
    };
    audio::Event* far = Get("fx/far");
    far->start();
    for (const auto& p : places)
    {
        ASSERT_EQ(m_System->set3DListenerAttributes(0, &p.listener, nullptr, &p.forward, &up), Result::Ok);
        far->set3DAttributes(&p.at, nullptr, nullptr);
        Run(20); // the gains glide over one block
        const size_t from = m_Output->Frames();
        Run(20);
        const int left = m_Output->Peak(from, m_Output->Frames(), 0);
        const int right = m_Output->Peak(from, m_Output->Frames(), 1);
        EXPECT_NEAR(left, p.left, 200) << p.what;
        EXPECT_NEAR(right, p.right, 200) << p.what;
        EXPECT_NEAR(std::hypot(double(left), double(right)), 23169.0, 300.0) << p.what << ": as loud";
    }

    // A car going by from all left to all right between two frames glides across: no sample
    // jumps by more than the tone's own steepest step (16383 * sqrt(2) * 2 pi / 100 frames).
    const audio::Vector leftSide{-5, 0, 0};
    const audio::Vector rightSide{5, 0, 0};
    const audio::Vector origin{};
    m_System->set3DListenerAttributes(0, &origin, nullptr, &ahead, &up);
    far->set3DAttributes(&leftSide, nullptr, nullptr);
    Run(20, 2);
    const size_t from = m_Output->Frames();
    far->set3DAttributes(&rightSide, nullptr, nullptr);
    Run(20);
    for (size_t i = from + 1; i < m_Output->Frames(); ++i)
        for (int side = 0; side < 2; ++side)
            ASSERT_LE(std::abs(m_Output->samples[i * 2 + side] - m_Output->samples[(i - 1) * 2 + side]), 1500)
                << "frame " << i << " side " << side;

    // A listener facing straight up has no sides: the 3D event is centred, not silent, and a
    // NaN facing is refused (the sides stay as they were).
    const audio::Vector nan{std::nanf(""), 0, 0};
    EXPECT_EQ(m_System->set3DListenerAttributes(0, nullptr, nullptr, &nan, nullptr), Result::InvalidArgument);
    m_System->set3DListenerAttributes(0, &origin, nullptr, &up, &up);
    Run(20);
    size_t centred = m_Output->Frames();
    Run(20);
    EXPECT_NEAR(m_Output->Peak(centred, m_Output->Frames(), 0), 16383, 200);
    EXPECT_NEAR(m_Output->Peak(centred, m_Output->Frames(), 1), 16383, 200);

    // An event that is not 3D stays centred however the listener turns.
    far->stop(true);
    m_System->set3DListenerAttributes(0, &origin, nullptr, &towardsX, &up);
    Get("fx/music")->start();
    Run(20);
    centred = m_Output->Frames();
    Run(20);
    EXPECT_NEAR(m_Output->Peak(centred, m_Output->Frames(), 0), 16383, 200);
    EXPECT_NEAR(m_Output->Peak(centred, m_Output->Frames(), 1), 16383, 200);
}

// The master bus's limiter, through what one loud voice gives: the half-scale tone played at
// a volume from quiet to sixteen times full scale, each in an engine of its own.
TEST_F(EventSystemTest, TheMasterBusNeverClipsAndLeavesQuietMixesAlone)
{
    constexpr int kCeiling = 32112; // 0.98 of full scale, approached, never reached
    // The tone's peak after 0.2 s at the volume, and the loudest value anywhere on either side.
    struct Heard
    {
        int settled = 0;
        int loudest = 0;
    };
    const auto play = [this](float volume) {
        audio::EventSystem* system = nullptr;
        audio::EventSystem::create(&system);
        auto output = std::make_shared<CaptureOutput>();
        system->setOutput(output);
        system->setLogger([](const std::string&) {}); // the fixture's project was heard out once
        system->init(4);
        system->load(m_Folder / "fx.json", nullptr);
        audio::Event* tone = nullptr;
        system->getEvent("fx/music", &tone);
        tone->setVolume(volume);
        tone->start();
        for (int i = 0; i < 15; ++i)
            system->update(20);
        Heard heard;
        heard.settled = output->Peak(8820, output->Frames());
        for (int side = 0; side < 2; ++side)
            heard.loudest = std::max(heard.loudest, output->Peak(0, output->Frames(), side));
        tone->release();
        system->release();
        return heard;
    };

    const struct
    {
        float volume;
        int low; // the settled peak's bounds
        int high;
    } levels[] = {
        {0.5f, 8191, 8193},       // quiet: exactly as mixed
        {1.0f, 16382, 16384},     // half scale: as mixed
        {1.39f, 22771, 22774},    // just under the threshold (0.7 of full scale): as mixed
        {1.6f, 22938, 26214},     // past it: above the threshold, below what came in
        {2.0f, 23000, kCeiling},  // full scale in: bounded
        {4.0f, 30000, kCeiling},  // twice full scale
        {16.0f, 31500, kCeiling}, // the loudest an event can be set to
    };
    for (const auto& l : levels)
    {
        const Heard heard = play(l.volume);
        EXPECT_GE(heard.settled, l.low) << l.volume;
        EXPECT_LE(heard.settled, l.high) << l.volume;
        EXPECT_LT(heard.loudest, kCeiling + 1) << l.volume << ": even the first loud frame";
    }

    // No step at the threshold: across it the output rises with the input, never faster.
    int previousIn = 0;
    int previousOut = 0;
    for (float volume = 1.30f; volume < 1.56f; volume += 0.02f)
    {
        const int in = int(16383.0f * volume);
        const int out = play(volume).settled;
        if (previousIn)
        {
            EXPECT_GT(out, previousOut) << volume;
            EXPECT_LE(out - previousOut, in - previousIn + 2) << volume;
        }
        previousIn = in;
        previousOut = out;
    }

    // After a loud passage the gain comes back: a quiet sound two seconds later is untouched.
    audio::Event* tone = Get("fx/far");
    tone->setVolume(4.0f);
    tone->start();
    Run(20, 10);
    tone->setVolume(0.5f);
    Run(20, 100);
    const size_t from = m_Output->Frames();
    Run(20);
    EXPECT_NEAR(m_Output->Peak(from, m_Output->Frames()), 8192, 1);
}

TEST_F(EventSystemTest, OnlyTheLoudestVoicesAreHeard)
{
    audio::EventSystem* small = nullptr;
    audio::EventSystem::create(&small);
    auto output = std::make_shared<CaptureOutput>();
    small->setOutput(output);
    small->init(1);
    small->load(m_Folder / "fx.json", nullptr);
    audio::Event* quiet = nullptr;
    audio::Event* loud = nullptr;
    small->getEvent("fx/far", &quiet);
    small->getEvent("fx/music", &loud);
    const audio::Vector halfway{15, 0, 0};
    quiet->set3DAttributes(&halfway, nullptr, nullptr);
    quiet->start();
    loud->start();
    small->update(100);
    // The music alone: a full-scale peak of the tone at half amplitude, not the sum of both.
    EXPECT_NEAR(output->Peak(2000, output->Frames()), 16383, 400);
    EXPECT_EQ(quiet->setVolume(1.0f), Result::VoiceStolen); // playing, without a voice
    loud->release();
    quiet->release();
    small->release();
}

TEST_F(EventSystemTest, UnloadingAProjectOrTheEngineLeavesSafeHandles)
{
    int finished = 0;
    audio::Event* loop = Get("fx/loop");
    loop->setCallback(&CountFinished, &finished);
    loop->start();
    Run(10);
    ASSERT_EQ(m_Project->release(), Result::Ok);
    EXPECT_EQ(loop->start(), Result::InvalidHandle);
    EXPECT_FALSE(Playing(loop));
    audio::Event* gone = nullptr;
    EXPECT_EQ(m_System->getEvent("fx/loop", &gone), Result::NotFound);
    Run(10);
    EXPECT_EQ(finished, 1); // the playing event reported its end once

    // The engine goes before the handle: the handle answers and is released safely.
    ASSERT_EQ(m_System->load(m_Folder / "fx.json", &m_Project), Result::Ok);
    audio::Event* held = Get("fx/loop");
    held->start();
    m_System->release();
    m_System = nullptr;
    EXPECT_EQ(held->setVolume(0.5f), Result::InvalidHandle);
    EXPECT_EQ(audio::GetLiveCounts().systems, 0);
}

TEST_F(EventSystemTest, LoadingAProjectAgainGivesTheSameOne)
{
    audio::Project* again = nullptr;
    ASSERT_EQ(m_System->load(m_Folder / "fx.json", &again), Result::Ok);
    EXPECT_EQ(again, m_Project);
    EXPECT_EQ(audio::GetLiveCounts().projects, 1);
    audio::Project* missing = m_Project;
    EXPECT_EQ(m_System->load(m_Folder / "none.json", &missing), Result::FileNotFound);
    EXPECT_EQ(missing, nullptr);
}

TEST_F(EventSystemTest, BanksArePreloadedUntilUnloaded)
{
    audio::Bank* bank = nullptr;
    EXPECT_EQ(m_System->createBank(m_Folder / "none.fsb", &bank), Result::FileNotFound);
    EXPECT_EQ(bank, nullptr);
    EXPECT_EQ(m_System->createBank(m_Folder / "bad.wav", &bank), Result::BadFile);
    ASSERT_EQ(m_System->createBank(m_Folder / "tone.wav", &bank), Result::Ok);
    // The project's tone and the bank are one sample in memory.
    EXPECT_EQ(audio::GetLiveCounts().samples, 2);
    ASSERT_EQ(m_System->preloadBank(m_Folder / "tone.wav", 0, bank), Result::Ok);
    bank->release();
    EXPECT_EQ(audio::GetLiveCounts().preloads, 1);
    EXPECT_EQ(m_System->unloadBank(m_Folder / "tone.wav", 1), Result::FileNotFound);
    EXPECT_EQ(m_System->unloadBank(m_Folder / "tone.wav", 0), Result::Ok);
    EXPECT_EQ(audio::GetLiveCounts().preloads, 0);
}

TEST_F(EventSystemTest, BadValuesAndNamesAreRefusedAndSaidOnce)
{
    // Loading said what was wrong with the project: the bad WAV and the undeclared category.
    ASSERT_EQ(m_Log.size(), 2u);
    EXPECT_NE(m_Log[0].find("sounds/nowhere is not declared"), std::string::npos) << m_Log[0];
    EXPECT_NE(m_Log[1].find("bad.wav: bad WAV (RIFF size past the end of the file)"), std::string::npos) << m_Log[1];
    m_Log.clear();

    audio::Event* loop = Get("fx/loop");
    Param(loop, "load")->setValue(1.0f);
    loop->start();
    audio::Parameter* missing = nullptr;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(loop->setVolume(std::nanf("")), Result::InvalidArgument);
        EXPECT_EQ(Param(loop, "rpm")->setValue(std::nanf("")), Result::InvalidArgument);
        EXPECT_EQ(Category("sounds")->setPitch(std::nanf("")), Result::InvalidArgument);
        EXPECT_EQ(loop->getParameter("speed", &missing), Result::NotFound);
        audio::Category* none = nullptr;
        EXPECT_EQ(m_System->getCategory("sounds/none", &none), Result::NotFound);
        EXPECT_EQ(loop->setVolume(-1.0f), Result::Ok);
    }
    EXPECT_EQ(m_Log.size(), 6u);
    float volume = 1.0f;
    loop->getVolume(&volume);
    EXPECT_EQ(volume, 0.0f);

    // The broken sample and the undeclared category play silently and end like any other.
    int finished = 0;
    for (const char* path : {"fx/broken", "fx/lost"})
    {
        audio::Event* silent = Get(path);
        silent->setCallback(&CountFinished, &finished);
        silent->start();
    }
    const size_t from = m_Output->Frames();
    Run(20);
    EXPECT_EQ(m_Output->Peak(from, m_Output->Frames()), 0);
    EXPECT_EQ(finished, 2);
}

} // namespace
