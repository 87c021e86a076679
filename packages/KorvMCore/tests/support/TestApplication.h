/*
 * Turns the calls a hosted module receives into lines of text in the log that sLog points to. The
 * shell gets the module through the factory given to Register(), which leaves its address in
 * sInstance until the destructor clears it. Init() signs the object up for three kinds of listener
 * call and Shutdown() signs it off again. The statics outlive any one instance, so a test that
 * changes them has to reset them.
 */
#pragma once
// A small application module hosted by the shell, as the game's module is: registered for
// start-up, it listens to the life cycle, the frame updates and memory warnings and logs
// everything it hears.

#include "support/EventLog.h"

#include <KorvMCore/lifecycle/ILifeCycle.h>
#include <KorvMCore/lifecycle/IMemoryListener.h>
#include <KorvMCore/lifecycle/IUpdateListener.h>
#include <KorvMCore/system/Application.h>
#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/ModuleRegistry.h>
#include <KorvMCore/system/ModuleTypeIds.h>

#include <string>

namespace Korv {
namespace Plarn {
namespace ShellTest {

class TestApplication : public Application, public ILifeCycleListener, public IUpdateListener, public IMemoryListener
{
public:
    static constexpr const char* kModuleName = "Korv::Test::TestApplication";

    static void Register(ModuleRegistryEntry::InstantiationMode mode)
    {
        ModuleRegistry::AddEntry(kModuleName, ModuleRegistryEntry(&Alloc, kModuleTypeIdApplication, kModuleName,
                                                                  "Test::TestApplication", mode));
    }

    // The module object while it exists.
    static TestApplication* sInstance;
    // Where every instance logs; set by the test.
    static EventLog* sLog;
    // What OnBackPressed answers.
    static bool sKeepBackKey;

    // The base class goes first because GetLifeCycle() is asked right after it. The state is
    // logged before this object becomes a listener, so the init line shows where the life cycle
    // stood when the module joined.
    bool Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator) override
    {
        const bool initialised = Application::Init(system, info, allocator);
        Log(std::string("init, life cycle state ") + std::to_string(GetLifeCycle()->GetState()));
        AddLifeCycleListener(this);
        AddUpdateListener(this);
        AddMemoryListener(this);
        return initialised;
    }

    // The listeners come off in the reverse order of Init() and before the base class shuts down,
    // so that none of them is called on a module that is already closed.
    void Shutdown() override
    {
        Log("shutdown");
        RemoveMemoryListener(this);
        RemoveUpdateListener(this);
        RemoveLifeCycleListener(this);
        Application::Shutdown();
    }

    ~TestApplication() override
    {
        Log("destroyed");
        sInstance = nullptr;
    }

    bool OnBackPressed() override
    {
        Log("BackPressed");
        return sKeepBackKey;
    }

    void OnLifeCycleStart() override { Log("Start"); }
    void OnLifeCycleResume() override { Log("Resume"); }
    void OnLifeCycleFocusGained() override { Log("FocusGained"); }
    void OnLifeCycleFocusLost() override { Log("FocusLost"); }
    void OnLifeCyclePause() override { Log("Pause"); }
    void OnLifeCycleExit() override { Log("Exit"); }
    void OnAudioInterruptionBegin() override { Log("AudioBegin"); }
    void OnAudioInterruptionEnd() override { Log("AudioEnd"); }

    // The sender arrives as a plain void pointer, and with several bases the IApplication part may
    // lie at another address than this. The cast picks that part; comparing with this directly
    // could fail for the right sender.
    void OnUpdate(void* application) override
    {
        Log(application == static_cast<IApplication*>(this) ? "Update" : "Update from elsewhere");
    }
    void OnMemoryWarning(void* application) override
    {
        Log(application == static_cast<IApplication*>(this) ? "MemoryWarning" : "MemoryWarning from elsewhere");
    }

private:
    static Module* Alloc(Allocator::ICoreAllocator* allocator, ISystem* system)
    {
        sInstance = NewObject<TestApplication>(allocator, "Test::TestApplication");
        return sInstance;
    }

    void Log(const std::string& text)
    {
        if (sLog)
            sLog->push_back(text);
    }
};

inline TestApplication* TestApplication::sInstance = nullptr;
inline EventLog* TestApplication::sLog = nullptr;
inline bool TestApplication::sKeepBackKey = false;

} // namespace ShellTest
} // namespace Plarn
} // namespace Korv
