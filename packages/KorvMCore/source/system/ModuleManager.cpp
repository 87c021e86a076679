#include <KorvMCore/system/ModuleManager.h>

#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/ISystem.h>
#include <KorvMCore/system/Module.h>
#include <KorvMCore/system/ModuleRegistry.h>

namespace Korv {
namespace Plarn {

namespace {

const char kLoadedModulesTag[] = "KorvMCore::ModuleManager::mLoadedModules";
const char kStartupModulesTag[] = "KorvMCore::ModuleManager::mStartupModules";

} // namespace

ModuleManager::ModuleManager(Allocator::ICoreAllocator* allocator)
    : mAllocator(allocator)
    , mAvailabilityListeners(allocator, "KorvMCore::ModuleManager::mAvailabilityListeners")
{
}

ModuleManager::~ModuleManager()
{
    mLoadedModules.Release(mAllocator);
    mStartupModules.Release(mAllocator);
}

bool ModuleManager::AddModuleAvailabilityListener(IModuleAvailabilityListener* listener)
{
    return mAvailabilityListeners.Add(listener);
}

bool ModuleManager::RemoveModuleAvailabilityListener(IModuleAvailabilityListener* listener)
{
    return mAvailabilityListeners.Remove(listener);
}

bool ModuleManager::Init(Allocator::ICoreAllocator* allocator, ISystem* system)
{
    mAllocator = allocator;
    mSystem = system;
    mMessageDispatcher = system ? system->GetMessageDispatcher() : nullptr;
    if (!mLoadedModules.Reserve(mAllocator, kInitialModuleCapacity, kLoadedModulesTag))
        return false;

    // A start-up module's Init may register more entries; those that sort after it are
    // reached by this same walk.
    bool complete = true;
    for (auto it = ModuleRegistry::GetRegistryMapBegin(); it != ModuleRegistry::GetRegistryMapEnd(); ++it)
    {
        const ModuleRegistryEntry& entry = it.GetEntry();
        if (entry.GetInstantiationMode() != ModuleRegistryEntry::kInstantiationModeOnInit)
            continue;
        IModule* module = GetModule(&entry.GetInfo());
        if (!module)
            continue;
        if (!mStartupModules.Append(mAllocator, module, kStartupModulesTag))
        {
            ReleaseModule(module);
            complete = false;
        }
    }
    return complete;
}

void ModuleManager::Shutdown()
{
    // A start-up module's Shutdown may release other start-up modules' users, never the
    // start-up list itself, so walking it by index is safe.
    for (size_t i = 0; i < mStartupModules.GetSize(); ++i)
        ReleaseModule(mStartupModules[i]);
    mStartupModules.Release(mAllocator);
    mLoadedModules.Release(mAllocator);
    mMessageDispatcher = nullptr;
    mSystem = nullptr;
}

bool ModuleManager::IsModuleLoaded(int32_t typeId, uint32_t index)
{
    for (size_t i = 0; i < mLoadedModules.GetSize(); ++i)
    {
        Module* module = mLoadedModules[i];
        if (!module)
            continue;
        const IModuleInfo* info = module->GetModuleInfo();
        if (module->GetTypeId() == typeId && info && info->GetIndex() == index)
            return true;
    }
    return false;
}

IModule* ModuleManager::GetModule(int32_t typeId, uint32_t index)
{
    for (auto it = ModuleRegistry::GetRegistryMapBegin(); it != ModuleRegistry::GetRegistryMapEnd(); ++it)
    {
        const ModuleInfo& info = it.GetEntry().GetInfo();
        if (info.GetTypeId() == typeId && info.GetIndex() == index)
            return GetModule(&info);
    }
    return nullptr;
}

IModule* ModuleManager::GetModule(const IModuleInfo* info)
{
    if (!info)
        return nullptr;
    // Only the registry's own descriptions identify a registration.
    const ModuleRegistryEntry* entry = nullptr;
    for (auto it = ModuleRegistry::GetRegistryMapBegin(); it != ModuleRegistry::GetRegistryMapEnd(); ++it)
    {
        if (&it.GetEntry().GetInfo() == info)
        {
            entry = &it.GetEntry();
            break;
        }
    }
    if (!entry)
        return nullptr;

    for (size_t i = 0; i < mLoadedModules.GetSize(); ++i)
    {
        Module* module = mLoadedModules[i];
        if (module && module->GetId() == info->GetId())
        {
            module->AddRef();
            return module->AsIModule();
        }
    }

    Module* module = entry->Allocate(mAllocator, mSystem);
    if (!module)
        return nullptr;
    module->AddRef();
    if (!mLoadedModules.Append(mAllocator, module, kLoadedModulesTag))
    {
        // Never initialised, so not shut down either.
        DeleteObject(mAllocator, module);
        return nullptr;
    }
    module->Init(mSystem, &entry->GetInfo(), mAllocator);
    return module->AsIModule();
}

void ModuleManager::ReleaseModule(IModule* module)
{
    if (!module)
        return;
    size_t place = 0;
    Module* loaded = nullptr;
    for (; place < mLoadedModules.GetSize(); ++place)
    {
        loaded = mLoadedModules[place];
        if (loaded && loaded->AsIModule() == module)
            break;
        loaded = nullptr;
    }
    if (!loaded)
        return;

    ++mReleaseDepth;
    if (loaded->RemoveRef() < 1)
    {
        // The place is emptied before Shutdown, so that nobody finds the module while it
        // goes; places do not move before the outermost release ends.
        mLoadedModules[place] = nullptr;
        loaded->Shutdown();
        DeleteObject(mAllocator, loaded);
    }
    if (--mReleaseDepth == 0)
        mLoadedModules.RemoveNulls();
}

void ModuleManager::EnumerateRegisteredModules(std::vector<const IModuleInfo*>& infos)
{
    infos.clear();
    for (auto it = ModuleRegistry::GetRegistryMapBegin(); it != ModuleRegistry::GetRegistryMapEnd(); ++it)
        infos.push_back(&it.GetEntry().GetInfo());
}

void ModuleManager::MakeModulesUnavailable()
{
    for (size_t i = mLoadedModules.GetSize(); i-- > 0;)
        if (Module* module = mLoadedModules[i])
            NotifyModuleUnavailability(module->AsIModule());

    ++mReleaseDepth;
    for (size_t i = mLoadedModules.GetSize(); i-- > 0;)
        if (Module* module = mLoadedModules[i])
            ReleaseModule(module->AsIModule());
    if (--mReleaseDepth == 0)
        mLoadedModules.RemoveNulls();
}

bool ModuleManager::HandleMessage(uint32_t id, void* data)
{
    return true;
}

void ModuleManager::NotifyModuleAvailability(const IModuleInfo* info)
{
    mAvailabilityListeners.Notify(&IModuleAvailabilityListener::OnModuleAvailable, info);
}

void ModuleManager::NotifyModuleUnavailability(IModule* module)
{
    mAvailabilityListeners.Notify(&IModuleAvailabilityListener::OnModuleUnavailable, module);
}

} // namespace Plarn
} // namespace Korv
