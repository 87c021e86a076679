#pragma once
// The sound tests' fixture: the process's sound manager, started on the sample data (or a
// folder of the test's own) with an output that keeps what was mixed and recorded, and a clock
// the test moves; shut down again after each test.

#include "velmor/debug/Tweaks.h"
#include "velmor/sound/Sound.h"
#include "velmor/sound/SoundManager.h"

#include "AudioTestSupport.h"
#include "audio/EventSystem.h"
#include "zo/Timer.h"
#include "zo/debug/ActionList.h"

#include <KorvMIO/StorageDirectory.h>

#include <gtest/gtest.h>

namespace soundtest {

using velmor::sound::Sound;
using velmor::sound::SoundManager;

// A clock that moves only when the test says so.
class ManualTimer : public zo::Timer
{
public:
    explicit ManualTimer(int64_t& now) : m_Now(now) { m_LastTime = now; }
    int64_t GetTime() const override { return m_Now; }
    float GetUnitsPerSecond() const override { return 1000.0f; }

private:
    int64_t& m_Now;
};

class SoundTest : public ::testing::Test
{
protected:
    // The resource folder the manager reads; the sample data unless a test says otherwise.
    virtual std::string ResourceFolder() const { return VELMOR_DATA_DIR; }

    void SetUp() override
    {
        zo::debug::ActionList::Init();
        Korv::IO::StorageDirectory::SetResourceDirectory(ResourceFolder().c_str());
        manager = SoundManager::GetSoundManager();
        ASSERT_NE(manager, nullptr);
        Start();
    }
    void TearDown() override
    {
        manager->Shutdown();
        manager->SetOutput(nullptr);
        manager->SetTimer(nullptr);
        velmor::debug::Tweaks::SetDeviceTier(1);
        Korv::IO::StorageDirectory::SetResourceDirectory(nullptr);
        zo::debug::ActionList::Shutdown();
    }

    // A new engine on a new output.
    void Start()
    {
        output = std::make_shared<audiotest::CaptureOutput>();
        manager->SetOutput(output);
        manager->SetTimer(std::make_unique<ManualTimer>(now));
        manager->Init();
    }

    // One frame of the application: the clock moves, then the manager updates.
    void Frame(int milliseconds = 16)
    {
        now += milliseconds;
        zo::Timestep step;
        step.m_Milliseconds = milliseconds;
        manager->OnUpdate(step);
    }
    void Run(int milliseconds, int step = 16)
    {
        for (int done = 0; done < milliseconds; done += step)
            Frame(std::min(step, milliseconds - done));
    }

    float CategoryVolume(const char* path)
    {
        audio::Category* category = nullptr;
        float volume = -1.0f;
        if (manager->GetEventSystem()->getCategory(path, &category) == audio::Result::Ok)
            category->getVolume(&volume);
        return volume;
    }
    // Lines of the call record that hold every part.
    size_t Calls(std::initializer_list<const char*> parts) const
    {
        size_t n = 0;
        for (const std::string& line : output->calls)
        {
            bool all = true;
            for (const char* part : parts)
                all = all && line.find(part) != std::string::npos;
            n += all;
        }
        return n;
    }

    std::shared_ptr<SoundManager> manager;
    std::shared_ptr<audiotest::CaptureOutput> output;
    int64_t now = 0;
};

} // namespace soundtest
