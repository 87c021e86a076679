#pragma once
// What the result screen tests share: the menu tests' game data, layouts, strings and screen
// stack, the result screens registered, and the process's sound manager on a capturing output
// with a clock that the frames move (the calls it records are the run's "sound.jsonl", its mix
// the run's WAV).

#include "MenuTestSupport.h"

#include "AudioTestSupport.h"
#include "SoundTestSupport.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/sound/SoundManager.h"
#include "velmor/ui/PostRaceLayoutLayer.h"
#include "velmor/ui/results/ResultScreens.h"
#include "zo/debug/ActionList.h"

#include <KorvMIO/StorageDirectory.h>

#include <string>
#include <vector>

namespace resultstest {

using namespace velmor::ui;

using soundtest::ManualTimer;

class ResultsTest : public menutest::MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        zo::debug::ActionList::Init();
        Korv::IO::StorageDirectory::SetResourceDirectory(VELMOR_DATA_DIR);
        sound = velmor::sound::SoundManager::GetSoundManager();
        ASSERT_NE(sound, nullptr);
        output = std::make_shared<audiotest::CaptureOutput>();
        sound->SetOutput(output);
        sound->SetTimer(std::make_unique<ManualTimer>(now));
        sound->Init();
        velmor::sound::SoundLoader::LoadUIEvents();
        RegisterResultScreens();
    }
    void TearDown() override
    {
        stack.Clear();
        PostRaceLayoutLayer::SetRaceFactsSource(nullptr);
        sound->Shutdown();
        sound->SetOutput(nullptr);
        sound->SetTimer(nullptr);
        Korv::IO::StorageDirectory::SetResourceDirectory(nullptr);
        zo::debug::ActionList::Shutdown();
        MenuTest::TearDown();
    }
    // One frame of screens and sound; the time of each recorded sound call is kept.
    void Step(int milliseconds = 16)
    {
        now += milliseconds;
        Frame(milliseconds);
        zo::Timestep step;
        step.m_Milliseconds = milliseconds;
        sound->OnUpdate(step);
        for (size_t i = callTimes.size(); i < output->calls.size(); ++i)
            callTimes.push_back(now);
    }
    void StepFor(int milliseconds)
    {
        for (int done = 0; done < milliseconds; done += 16)
            Step();
    }
    // Milliseconds since the start of the calls that hold every part.
    std::vector<int64_t> CallTimes(std::initializer_list<const char*> parts)
    {
        callTimes.resize(output->calls.size(), now); // calls made since the last frame
        std::vector<int64_t> times;
        for (size_t i = 0; i < output->calls.size(); ++i)
        {
            bool all = true;
            for (const char* part : parts)
                all = all && output->calls[i].find(part) != std::string::npos;
            if (all)
                times.push_back(callTimes[i]);
        }
        return times;
    }

    std::shared_ptr<velmor::sound::SoundManager> sound;
    std::shared_ptr<audiotest::CaptureOutput> output;
    std::vector<int64_t> callTimes;
    int64_t now = 0;
};

} // namespace resultstest
