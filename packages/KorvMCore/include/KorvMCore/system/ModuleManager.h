#pragma once
// Makes modules from the registry's entries, counts their users and destroys them when the
// last one lets go. At Init it makes every module registered for start-up and holds it
// until Shutdown.
//
// Threads: main thread only; the lists are not locked.

#include <KorvMCore/system/IModuleManager.h>
#include <KorvMCore/system/ListenerVector.h>
#include <KorvMCore/system/PointerList.h>

#include <cstddef>
#include <cstdint>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}
namespace Messaging {
class Server;
}

namespace Plarn {

class ISystem;
class Module;

class ModuleManager : public IModuleManager
{
public:
    // Loaded modules the manager has room for after Init before it needs to grow.
    static constexpr size_t kInitialModuleCapacity = 10;

    explicit ModuleManager(Allocator::ICoreAllocator* allocator);
    ~ModuleManager() override;

    bool AddModuleAvailabilityListener(IModuleAvailabilityListener* listener) override;
    bool RemoveModuleAvailabilityListener(IModuleAvailabilityListener* listener) override;
    bool IsModuleLoaded(int32_t typeId, uint32_t index) override;
    IModule* GetModule(int32_t typeId, uint32_t index) override;
    IModule* GetModule(const IModuleInfo* info) override;
    void ReleaseModule(IModule* module) override;
    void EnumerateRegisteredModules(std::vector<const IModuleInfo*>& infos) override;

    // Keeps allocator, system and its bus, then makes every start-up module (registry name
    // order). False when memory for the lists ran out.
    virtual bool Init(Allocator::ICoreAllocator* allocator, ISystem* system);
    // Releases the start-up modules in order, then forgets every list; modules that others
    // still hold are not released here.
    virtual void Shutdown();
    // Announces every loaded module as unavailable and releases it, last first.
    virtual void MakeModulesUnavailable();
    // The manager handles no message of the bus.
    virtual bool HandleMessage(uint32_t id, void* data);
    virtual void NotifyModuleAvailability(const IModuleInfo* info);
    virtual void NotifyModuleUnavailability(IModule* module);

    // Places of the loaded-module list, released places included until compacted.
    size_t GetLoadedModuleSlotCount() const { return mLoadedModules.GetSize(); }
    size_t GetStartupModuleCount() const { return mStartupModules.GetSize(); }

private:
    Allocator::ICoreAllocator* mAllocator;
    ISystem* mSystem = nullptr;
    Messaging::Server* mMessageDispatcher = nullptr;

    ListenerVector<IModuleAvailabilityListener> mAvailabilityListeners;

    // Modules made and not yet destroyed; a destroyed module's place is null until the
    // outermost release compacts the list.
    PointerList<Module> mLoadedModules;
    // ReleaseModule calls running (a module's Shutdown may release other modules).
    uint32_t mReleaseDepth = 0;

    // What Init made for start-up, held until Shutdown.
    PointerList<IModule> mStartupModules;
};

} // namespace Plarn
} // namespace Korv
