#pragma once
// The base of every application module: it owns the frame-update, memory-warning and
// back-key handlers and lends the life cycle's listener list.
//
// Threads: main thread only.

#include <KorvMCore/system/IApplication.h>
#include <KorvMCore/system/Module.h>

namespace Korv {
namespace Plarn {

class MemoryHandler;
class SystemKeyHandler;
class UpdateHandler;

class Application : public ParametrizedModule<IApplication>
{
public:
    Application() = default;
    ~Application() override;

    // The module base, then the three handlers (update, memory, back key), then the life
    // cycle. False when a handler could not be made.
    bool Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    // Shuts down and destroys the handlers in the same order, then forgets everything.
    void Shutdown() override;

    bool AddLifeCycleListener(ILifeCycleListener* listener) override;
    bool RemoveLifeCycleListener(ILifeCycleListener* listener) override;
    // Ignored (false) while there is no memory handler.
    bool AddMemoryListener(IMemoryListener* listener) override;
    bool RemoveMemoryListener(IMemoryListener* listener) override;
    bool AddUpdateListener(IUpdateListener* listener) override;
    bool RemoveUpdateListener(IUpdateListener* listener) override;

    uint64_t GetTimeNanoseconds() override;
    ILifeCycle* GetLifeCycle() override { return mLifeCycle; }

    const char* GetApplicationId() override;
    const char* GetVersion() override;
    int64_t GetVersionCode() override;

    bool OnBackPressed() override { return false; }

protected:
    UpdateHandler* mUpdateHandler = nullptr;
    MemoryHandler* mMemoryHandler = nullptr;
    SystemKeyHandler* mSystemKeyHandler = nullptr;
    ILifeCycle* mLifeCycle = nullptr;
};

} // namespace Plarn
} // namespace Korv
