// The game module's sound on the headless host, heard through what the run writes beside its
// frames: "audio.wav" (every frame's mix) and "sound.jsonl" (every call on the sound engine).
//
// The engine's shutdown pass at the end of a hosted run ends the sound manager for the rest of
// the process, so each of these runs in a process of its own (as CTest runs them).

#include "velmor/sound/Sound.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/sound/SoundManager.h"

#include "TestApplication.h"

#include "audio/Wav.h"
#include "zo/Event.h"
#include "zo/LayerStack.h"
#include "zo/Platform.h"

#include <KorvMCore/host/AppDelegate.h>
#include <KorvMIO/StorageDirectory.h>
#include <plat/AppHost.h>
#include <plat/FrameClock.h>
#include <plat/HostConfig.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

using velmor::sound::Sound;
using velmor::sound::SoundLoader;
using velmor::sound::SoundManager;

// Plays the interface's select sound for every touch, as a button would.
class ClickLayer : public zo::Layer
{
public:
    ClickLayer() : zo::Layer("ClickLayer") {}
    bool OnEvent(const zo::Event& event) override
    {
        if (event.GetId() == zo::PointerPressEvent::kId)
            Sound::PlayFireAndForget(SoundLoader::GetUISoundSelect());
        return false;
    }
    void OnDraw(const boost::intrusive_ptr<m3g::Renderer>&) override {}
};

// The test application with the click layer and a script run after every update with the
// host's frame number.
class ScriptApplication : public zotest::TestApplication
{
public:
    explicit ScriptApplication(std::function<void(uint64_t)> script) : m_Script(std::move(script)) {}
    void OnCreate() override
    {
        zotest::TestApplication::OnCreate();
        GetLayerStack()->Push(std::make_shared<ClickLayer>());
    }
    void OnUpdate() override
    {
        zotest::TestApplication::OnUpdate();
        if (plat::AppHost* host = plat::AppHost::running())
            m_Script(host->frameClock().currentHeartbeat());
    }

private:
    std::function<void(uint64_t)> m_Script;
};

class SoundHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!SoundManager::GetSoundManager())
            GTEST_SKIP() << "a hosted run in this process has ended the sound manager; run this test alone";
        std::string pattern = (std::filesystem::temp_directory_path() / "velmor-sound-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        Korv::IO::StorageDirectory::SetResourceDirectory(VELMOR_DATA_DIR);
        setenv("KORV_DOCUMENTS_DIR", m_Folder.c_str(), 1);
        zo::Platform::GetPlatform()->SetViewOrientation(nullptr);
        m_Config.width = 320;
        m_Config.height = 240;
        m_Config.handleSignals = false;
        m_Config.outputDir = m_Folder;
    }
    void TearDown() override
    {
        Korv::IO::StorageDirectory::SetResourceDirectory(nullptr);
        std::error_code ignored;
        if (!m_Folder.empty())
            std::filesystem::remove_all(m_Folder, ignored);
    }

    // Runs the host with the script; reads back what it wrote.
    void Run(std::function<void(uint64_t)> script)
    {
        zo::IApplication::SetFactory([script] { return new ScriptApplication(script); });
        {
            Korv::Plarn::AppDelegate delegate;
            plat::AppHost host(delegate);
            ASSERT_EQ(host.run(m_Config), 0);
        }
        zo::IApplication::SetFactory(nullptr);
        std::ifstream wav(m_Folder + "/audio.wav", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(wav)), std::istreambuf_iterator<char>());
        std::string error;
        ASSERT_TRUE(audio::ReadWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), m_Wav, error)) << error;
        ASSERT_EQ(m_Wav.sampleRate, 44100);
        ASSERT_EQ(m_Wav.channels, 2);
        std::ifstream calls(m_Folder + "/sound.jsonl");
        for (std::string line; std::getline(calls, line);)
            m_Calls.push_back(line);
    }

    // The "sample" of every call line holding all the parts.
    std::vector<size_t> CallSamples(std::initializer_list<const char*> parts) const
    {
        std::vector<size_t> samples;
        for (const std::string& line : m_Calls)
        {
            bool all = true;
            for (const char* part : parts)
                all = all && line.find(part) != std::string::npos;
            if (all)
                samples.push_back(std::stoul(line.substr(line.find(':') + 1)));
        }
        return samples;
    }
    int16_t Left(size_t frame) const { return m_Wav.data[frame * 2]; }
    size_t FirstLoud(size_t from) const
    {
        for (size_t i = from; i < m_Wav.Frames(); ++i)
            if (std::abs(Left(i)) > 300)
                return i;
        return std::string::npos;
    }
    int Peak(size_t from, size_t to) const
    {
        int peak = 0;
        for (size_t i = from; i < std::min(to, m_Wav.Frames()); ++i)
            peak = std::max(peak, std::abs(int(Left(i))));
        return peak;
    }
    // The period (in frames) of the strongest repetition of [from, from + length), from the
    // shortest lag whose correlation comes near the best one.
    double Period(size_t from, size_t length, size_t minLag, size_t maxLag) const
    {
        std::vector<double> correlation(maxLag + 1, 0.0);
        double best = 0.0;
        for (size_t lag = minLag; lag <= maxLag; ++lag)
        {
            double sum = 0.0;
            for (size_t i = from; i < from + length; ++i)
                sum += double(Left(i)) * double(Left(i + lag));
            correlation[lag] = sum;
            best = std::max(best, sum);
        }
        for (size_t lag = minLag + 1; lag < maxLag; ++lag)
            if (correlation[lag] > 0.9 * best && correlation[lag] >= correlation[lag - 1] &&
                correlation[lag] >= correlation[lag + 1])
                return double(lag);
        return 0.0;
    }

    plat::HostConfig m_Config;
    std::string m_Folder;
    audio::PcmSample m_Wav;
    std::vector<std::string> m_Calls;
};

// 44.1 kHz at 60 frames a second.
constexpr double kFramesPerFrame = 735.0;

TEST_F(SoundHostTest, ScriptedClicksStartAtTheirFramesSamples)
{
    m_Config.frameLimit = 90;
    m_Config.timeline.touchDown(20, 1, 100, 50)
        .touchUp(21, 1, 100, 50)
        .touchDown(45, 1, 100, 50)
        .touchUp(46, 1, 100, 50)
        .touchDown(70, 1, 100, 50)
        .touchUp(71, 1, 100, 50);
    Run([](uint64_t) {});

    // Every frame of the run was mixed.
    EXPECT_NEAR(double(m_Wav.Frames()), 90 * kFramesPerFrame, 2 * kFramesPerFrame);
    const std::vector<size_t> starts = CallSamples({R"("call":"start","event":"ui/generic/select")"});
    ASSERT_EQ(starts.size(), 3u);
    size_t from = 0;
    for (size_t k = 0; k < starts.size(); ++k)
    {
        // Silent until each click, which sounds from its first frame on.
        const size_t onset = FirstLoud(from);
        EXPECT_EQ(onset, starts[k]) << "click " << k;
        if (k > 0)
        {
            EXPECT_NEAR(double(starts[k] - starts[k - 1]), 25 * kFramesPerFrame, 45.0) << "click " << k;
        }
        from = onset + 44100 / 10;
    }
}

TEST_F(SoundHostTest, TheEnginesPitchDoublesFrom2000To4000Rpm)
{
    static const char* const kRpm = "RPM";
    static const char* const kLoad = "LOAD";
    std::shared_ptr<Sound> engine;
    m_Config.frameLimit = 130;
    Run([&engine](uint64_t frame) {
        const std::shared_ptr<SoundManager> manager = SoundManager::GetSoundManager();
        if (frame == 1)
        {
            engine = SoundLoader::LoadEngine(u"cop_car_01");
            engine->Start();
            manager->InterpolateUserProperty(engine, kRpm, 2000.0f);
            manager->InterpolateUserProperty(engine, kLoad, 1.0f);
        }
        else if (frame == 61)
            manager->InterpolateUserProperty(engine, kRpm, 4000.0f); // reached 0.2 s later
        else if (frame == 128)
        {
            manager->StopInterpolateUserProperty(engine);
            engine.reset();
            SoundLoader::UnloadEngine(u"cop_car_01");
        }
    });

    const std::vector<size_t> start = CallSamples({R"("call":"start","event":"cop_car_01/)"});
    ASSERT_EQ(start.size(), 1u);
    const size_t second = 44100;
    // The sample's own pitch at 2,000 rpm: its 330-frame period at 22.05 kHz is 660 here.
    const double low = Period(start[0] + second / 4, second / 2, 200, 1000);
    const double high = Period(start[0] + second * 3 / 2, second / 2, 200, 1000);
    EXPECT_NEAR(low, 660.0, 3.0);
    EXPECT_NEAR(low / high, 2.0, 0.02);
}

TEST_F(SoundHostTest, ACategoryFadedAtSpeedOneIsSilentHalfASecondLater)
{
    std::shared_ptr<Sound> engine;
    m_Config.frameLimit = 100;
    Run([&engine](uint64_t frame) {
        const std::shared_ptr<SoundManager> manager = SoundManager::GetSoundManager();
        if (frame == 1)
        {
            engine = SoundLoader::LoadEngine(u"racer_car_02");
            engine->Start();
        }
        else if (frame == 30)
            manager->StartCategoryFade(u"sounds/in_game/engine", SoundManager::kFadeSpeedFast, 0.0f);
        else if (frame == 98)
        {
            engine.reset();
            SoundLoader::UnloadEngine(u"racer_car_02");
        }
    });

    const std::vector<size_t> fading = CallSamples({R"("call":"categoryVolume","category":"sounds/in_game/engine")"});
    const std::vector<size_t> silent =
        CallSamples({R"("call":"categoryVolume","category":"sounds/in_game/engine","value":0})"});
    ASSERT_FALSE(fading.empty());
    ASSERT_EQ(silent.size(), 1u);
    // Heard until the fade; silent within half a second (and the frame that reaches 0).
    EXPECT_GT(Peak(fading.front() - 20 * 735, fading.front()), 3000);
    EXPECT_LE(double(silent.front() - fading.front()), 0.5 * 44100 + kFramesPerFrame);
    EXPECT_EQ(Peak(silent.front() + 2 * 735, m_Wav.Frames()), 0);
}

} // namespace
