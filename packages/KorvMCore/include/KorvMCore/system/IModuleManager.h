#pragma once
// Finding, counting and releasing the shell's modules.

#include <cstdint>
#include <vector>

namespace Korv {
namespace Plarn {

class IModule;
class IModuleInfo;

// Told when a module becomes available or goes away.
class IModuleAvailabilityListener
{
public:
    virtual ~IModuleAvailabilityListener() = default;
    virtual void OnModuleAvailable(const IModuleInfo* info) = 0;
    virtual void OnModuleUnavailable(IModule* module) = 0;
};

class IModuleManager
{
public:
    virtual bool AddModuleAvailabilityListener(IModuleAvailabilityListener* listener) = 0;
    virtual bool RemoveModuleAvailabilityListener(IModuleAvailabilityListener* listener) = 0;

    // True when a module of that type and index exists.
    virtual bool IsModuleLoaded(int32_t typeId, uint32_t index) = 0;
    // The module of the first registration in name order with that type and index, made on
    // first use; every successful call takes a reference that ReleaseModule gives back.
    // Null when none is registered or it cannot be made.
    virtual IModule* GetModule(int32_t typeId, uint32_t index) = 0;
    // The module of that registration (the description the registry holds); null for a
    // description that is not the registry's.
    virtual IModule* GetModule(const IModuleInfo* info) = 0;
    // Gives back one reference; the last one shuts the module down and destroys it. A
    // module that is not loaded is ignored.
    virtual void ReleaseModule(IModule* module) = 0;
    // Replaces the contents with the descriptions of every registration, in name order.
    virtual void EnumerateRegisteredModules(std::vector<const IModuleInfo*>& infos) = 0;

    virtual ~IModuleManager() = default;
};

} // namespace Plarn
} // namespace Korv
