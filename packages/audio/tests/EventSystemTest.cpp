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

    // A 3D event is full within its minimum distance and silent beyond its maximum.
    audio::Event* far = Get("fx/far");
    far->start();
    const struct
    {
        float x;
        int peak;
    } distances[] = {{5, 16383}, {15, 8192}, {25, 0}};
    for (const auto& d : distances)
    {
        const audio::Vector at{d.x, 0, 0};
        far->set3DAttributes(&at, nullptr, nullptr);
        Run(20);
        const size_t from = m_Output->Frames();
        Run(20);
        EXPECT_NEAR(m_Output->Peak(from, m_Output->Frames()), d.peak, d.peak / 50 + 1) << d.x;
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
    Run(10);
    EXPECT_EQ(m_Output->samples[200], 8000);
    EXPECT_EQ(m_Output->samples[201], 0);
    click->start();
    const size_t from = m_Output->Frames();
    Run(5);
    for (size_t i = from; i < m_Output->Frames(); ++i)
        ASSERT_NEAR(m_Output->samples[i * 2] - 8000, m_Output->samples[i * 2 + 1], 1) << i;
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
