#pragma once
// The module side of a shell service: created by a registry entry's allocation function,
// counted by the module manager, initialised once after creation and shut down once before
// destruction. ParametrizedModule joins it with the module's own interface (which starts
// with IModule) and keeps the common state.

#include <KorvMCore/system/IModule.h>
#include <KorvMCore/system/ISystem.h>
#include <KorvMCore/system/ModuleInfo.h>

#include <atomic>
#include <cstdint>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}

namespace Plarn {

class Module
{
public:
    virtual ~Module() = default;

    // Called by the module manager once, right after creation; the result is not used.
    virtual bool Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator) = 0;
    // Called once, right before destruction.
    virtual void Shutdown() = 0;
    // The interface part handed to the module's users.
    virtual IModule* AsIModule() = 0;
    // Both return the new count, which starts at 0.
    virtual int32_t AddRef() = 0;
    virtual int32_t RemoveRef() = 0;

    virtual int32_t GetId() const = 0;
    virtual int32_t GetTypeId() const = 0;
    virtual const char* GetName() const = 0;
    virtual const char* GetDescription() const = 0;
    virtual const IModuleInfo* GetModuleInfo() const = 0;
    virtual bool IsAvailable() const = 0;
};

template <class Interface>
class ParametrizedModule : public Module, public Interface
{
public:
    ParametrizedModule() = default;
    ~ParametrizedModule() override = default;

    bool Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator) override
    {
        mSystem = system;
        mModuleInfo = info;
        mAllocator = allocator;
        mModuleManager = system ? system->GetModuleManager() : nullptr;
        mMessageDispatcher = system ? system->GetMessageDispatcher() : nullptr;
        return true;
    }

    void Shutdown() override
    {
        mMessageDispatcher = nullptr;
        mModuleManager = nullptr;
        mAllocator = nullptr;
        mModuleInfo = nullptr;
        mSystem = nullptr;
    }

    IModule* AsIModule() override { return static_cast<Interface*>(this); }

    int32_t AddRef() override { return mRefCount.fetch_add(1) + 1; }
    int32_t RemoveRef() override { return mRefCount.fetch_sub(1) - 1; }

    // The four read the description given to Init (0 or "" before it).
    int32_t GetId() const override { return mModuleInfo ? mModuleInfo->GetId() : 0; }
    int32_t GetTypeId() const override { return mModuleInfo ? mModuleInfo->GetTypeId() : 0; }
    const char* GetName() const override { return mModuleInfo ? mModuleInfo->GetName() : ""; }
    const char* GetDescription() const override
    {
        return mModuleInfo ? mModuleInfo->GetDescription() : "";
    }
    const IModuleInfo* GetModuleInfo() const override { return mModuleInfo; }
    bool IsAvailable() const override { return true; }

protected:
    ISystem* mSystem = nullptr;
    const ModuleInfo* mModuleInfo = nullptr;  // the registry's; lives until the registry ends
    Allocator::ICoreAllocator* mAllocator = nullptr;
    IModuleManager* mModuleManager = nullptr;
    Messaging::Server* mMessageDispatcher = nullptr;

private:
    // Holders of the module, counted by the module manager.
    std::atomic<int32_t> mRefCount{0};
};

} // namespace Plarn
} // namespace Korv
