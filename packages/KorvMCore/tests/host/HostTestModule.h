#pragma once
// A small application module for the host tests, hosted as the game's module is: it asks
// display 0 for the OpenGL ES view, clears the screen to a colour on every frame it has
// focus, swaps, and lets each test act at chosen frames.

#include <KorvMCore/display/IDisplay.h>
#include <KorvMCore/lifecycle/ILifeCycle.h>
#include <KorvMCore/lifecycle/ILifeCycleListener.h>
#include <KorvMCore/lifecycle/IUpdateListener.h>
#include <KorvMCore/system/Application.h>
#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/IModuleManager.h>
#include <KorvMCore/system/ModuleRegistry.h>
#include <KorvMCore/system/ModuleTypeIds.h>

#include <GLES/gl.h>

#include <functional>
#include <string>
#include <vector>

namespace Korv {
namespace Plarn {
namespace HostTest {

class HostTestModule : public Application, public ILifeCycleListener, public IUpdateListener
{
public:
    static constexpr const char* kModuleName = "Korv::Test::HostTestModule";

    // What the test sees; reset by each test through Reset().
    struct Record
    {
        std::vector<std::string> events;  // life-cycle calls, in order
        int updates = 0;                  // update listener calls
        int drawn = 0;                    // frames cleared and swapped
        std::vector<int> drawnAt;         // update numbers of the drawn frames
        bool viewCreated = false;
        // Called at every update with the update's number (0 the first), before drawing.
        std::function<void(HostTestModule&, int)> onUpdate;
        // Called after the clear of a drawn frame, before the swap.
        std::function<void(HostTestModule&)> beforeSwap;
        // False leaves the view to the test.
        bool createView = true;
        float clear[4] = {0.0f, 0.5f, 1.0f, 1.0f};
    };
    static Record& Get()
    {
        static Record record;
        return record;
    }
    static void Reset() { Get() = Record(); }

    static void Register()
    {
        ModuleRegistry::AddEntry(kModuleName, ModuleRegistryEntry(&Alloc, kModuleTypeIdApplication, kModuleName,
                                                                  "HostTest::HostTestModule",
                                                                  ModuleRegistryEntry::kInstantiationModeOnInit));
    }

    bool Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator) override
    {
        const bool initialised = Application::Init(system, info, allocator);
        mDisplay = static_cast<IDisplay*>(mModuleManager->GetModule(kModuleTypeIdDisplay, 0));
        if (Get().createView && mDisplay && mDisplay->IsNativeViewTypeSupported(kNativeViewTypeGLES))
            Get().viewCreated = mDisplay->CreateView(kNativeViewTypeGLES);
        mFocused = GetLifeCycle()->GetState() == ILifeCycle::kStateFocused;
        AddLifeCycleListener(this);
        AddUpdateListener(this);
        return initialised;
    }

    void Shutdown() override
    {
        RemoveUpdateListener(this);
        RemoveLifeCycleListener(this);
        if (mDisplay)
            mModuleManager->ReleaseModule(mDisplay);
        mDisplay = nullptr;
        Application::Shutdown();
    }

    void OnLifeCycleStart() override { Get().events.push_back("Start"); }
    void OnLifeCycleResume() override { Get().events.push_back("Resume"); }
    void OnLifeCycleFocusGained() override
    {
        mFocused = true;
        Get().events.push_back("FocusGained");
    }
    void OnLifeCycleFocusLost() override
    {
        mFocused = false;
        Get().events.push_back("FocusLost");
    }
    void OnLifeCyclePause() override { Get().events.push_back("Pause"); }
    void OnLifeCycleExit() override { Get().events.push_back("Exit"); }
    void OnAudioInterruptionBegin() override { Get().events.push_back("AudioBegin"); }
    void OnAudioInterruptionEnd() override { Get().events.push_back("AudioEnd"); }

    // Draws only with focus, as the game does.
    void OnUpdate(void*) override
    {
        Record& record = Get();
        const int update = record.updates++;
        if (record.onUpdate)
            record.onUpdate(*this, update);
        if (!mFocused || !mDisplay)
            return;
        mDisplay->MakeCurrent();
        glClearColor(record.clear[0], record.clear[1], record.clear[2], record.clear[3]);
        glClear(GL_COLOR_BUFFER_BIT);
        if (record.beforeSwap)
            record.beforeSwap(*this);
        mDisplay->SwapBuffers();
        ++record.drawn;
        record.drawnAt.push_back(update);
    }

    IDisplay* GetDisplay() const { return mDisplay; }
    ISystem* GetSystem() const { return mSystem; }

private:
    static Module* Alloc(Allocator::ICoreAllocator* allocator, ISystem*)
    {
        return NewObject<HostTestModule>(allocator, "HostTest::HostTestModule");
    }

    IDisplay* mDisplay = nullptr;
    bool mFocused = false;
};

} // namespace HostTest
} // namespace Plarn
} // namespace Korv
