#pragma once
// A started shell for the input modules' tests: the system on a counting allocator, focused,
// with the platform's input stand-ins installed and display 0 answering from a table the
// test fills in. What the modules announce (standard messages and listener calls) goes into
// one log, so that tests compare one sequence.

#include "support/CountingAllocator.h"
#include "support/EventLog.h"
#include "support/ResourceFolder.h"

#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMCore/input/DisplayFacts.h>
#include <KorvMCore/input/InputServices.h>
#include <KorvMCore/system/IModuleManager.h>
#include <KorvMCore/system/SystemIos.h>
#include <KorvMessage/Server.h>
#include <plat/DeviceOrientation.h>
#include <plat/MainQueue.h>
#include <plat/MotionSource.h>
#include <plat/PointerSource.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace Korv {
namespace Plarn {
namespace InputTest {

using ShellTest::EventLog;

// "down 1 (10,20)": a pointer event with its id and position.
inline std::string PointerEvent(const char* kind, uint32_t pointerId, float x, float y)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%s %u (%g,%g)", kind, pointerId, x, y);
    return text;
}

// Display 0 as the tests set it; absent unless mLoaded.
struct TestDisplay
{
    bool mLoaded = false;
    DisplayFacts mFacts;
};

inline TestDisplay& GetTestDisplay()
{
    static TestDisplay display;
    return display;
}

inline bool ReadTestDisplay(ISystem*, uint32_t index, DisplayFacts& facts)
{
    if (index != 0 || !GetTestDisplay().mLoaded)
        return false;
    facts = GetTestDisplay().mFacts;
    return true;
}

// Logs the standard messages of the input modules with their records: pointers as
// "msg down 1 (10,20)", others by id ("0x10D 8").
class InputMessageRecorder : public Messaging::IHandler
{
public:
    explicit InputMessageRecorder(EventLog& log)
        : mLog(log)
    {
    }
    ~InputMessageRecorder() override { Detach(); }

    void Attach(Messaging::Server* bus)
    {
        mBus = bus;
        mBus->AddHandler(this, Messaging::Server::kMessageIdAll, false, 0);
    }
    void Detach()
    {
        if (mBus)
            mBus->RemoveHandler(this, Messaging::Server::kMessageIdAll, Messaging::Server::kPriorityAny);
        mBus = nullptr;
    }

    bool HandleMessage(uint32_t id, void* data) override
    {
        namespace Ids = MessageIds;
        if (id == Messaging::Server::kMessageIdAll || !Ids::IsStandard(id))
            return true;
        if (Ids::GetCategory(id) == Ids::kCategoryTouch && data)
        {
            const MessagePointer* p = MessageRC::FromData<MessagePointer>(data);
            const char* kind = id == Ids::kPointerDown ? "down" : id == Ids::kPointerMove ? "move" : id == Ids::kPointerUp ? "up" : "cancel";
            mLog.push_back(std::string("msg ") + PointerEvent(kind, static_cast<uint32_t>(p->mId), p->mX, p->mY) +
                           (p->GetSourceType() == 1000 ? "" : " from elsewhere"));
        }
        else if (id == Ids::kDeviceOrientationChanged && data)
        {
            mLog.push_back(ShellTest::MessageEvent(id) + " " +
                           std::to_string(MessageRC::FromData<MessageOrientation>(data)->mOrientation));
        }
        else if (Ids::GetCategory(id) == Ids::kCategoryTouch || id == Ids::kDeviceOrientationChanged)
        {
            mLog.push_back(ShellTest::MessageEvent(id) + " without record");
        }
        return true;
    }

private:
    EventLog& mLog;
    Messaging::Server* mBus = nullptr;
};

// The started shell. Modules are registered by the test and fetched with GetModule.
class InputShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetTestDisplay() = TestDisplay();
        SetDisplayFactsReader(&ReadTestDisplay);
        InputServices services;
        services.mPointerSource = &mPointers;
        services.mMotionSource = &mMotion;
        services.mDeviceOrientation = &mDeviceOrientation;
        services.mMainQueue = &mMainQueue;
        SetInputServices(&services);
        ASSERT_TRUE(mSystem.PreInit(nullptr));
        ASSERT_TRUE(mSystem.Init());
        mBus = mSystem.GetMessageDispatcher();
        mRecorder.Attach(mBus);
        mBus->ProcessQueue();
        mLog.clear();
    }

    void TearDown() override
    {
        mRecorder.Detach();
        mSystem.Shutdown();
        EXPECT_EQ(mAllocator.GetLiveBlockCount(), 0u) << "every record and module given back";
        SetInputServices(nullptr);
        SetDisplayFactsReader(nullptr);
    }

    template <class Interface>
    Interface* GetModule(int32_t typeId)
    {
        return static_cast<Interface*>(mSystem.GetModuleManager()->GetModule(typeId, 0));
    }
    void Release(IModule* module) { mSystem.GetModuleManager()->ReleaseModule(module); }

    // Posts raw messages without record, then drains as a frame does.
    void PostAndDrain(std::initializer_list<uint32_t> ids)
    {
        for (uint32_t id : ids)
            mBus->MessagePost(id, nullptr, 0);
        mBus->ProcessQueue();
    }
    // The frame: the tick posted after everything else, then the drain.
    void RunFrame() { PostAndDrain({MessageIds::kRawFrameTick}); }

    // The log since the last call.
    EventLog TakeLog()
    {
        EventLog log;
        log.swap(mLog);
        return log;
    }

    ShellTest::ResourceFolder mResources;
    ShellTest::CountingAllocator mAllocator;
    plat::PointerSource mPointers{480.0f, 320.0f};
    plat::MotionSource mMotion;
    plat::DeviceOrientation mDeviceOrientation;
    plat::MainQueue mMainQueue;
    SystemIos mSystem{&mAllocator};
    Messaging::Server* mBus = nullptr;
    EventLog mLog;
    InputMessageRecorder mRecorder{mLog};
};

} // namespace InputTest
} // namespace Plarn
} // namespace Korv
