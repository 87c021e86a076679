#pragma once
// The process-wide registry of module factories, by name. An entry says how to make the
// module, whether the module manager makes it at start-up, and describes it; the
// description inside the registry is the one the module receives in Init and lives until
// the registry is shut down.
//
// Threads: main thread only, no lock.

#include <KorvMCore/system/ModuleInfo.h>

#include <cstdint>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}

namespace Plarn {

class ISystem;
class Module;

class ModuleRegistryEntry
{
public:
    enum InstantiationMode
    {
        // Made when a user first asks the module manager for it.
        kInstantiationModeOnDemand = 0,
        // Made when the module manager initialises, and held until it shuts down.
        kInstantiationModeOnInit = 1,
    };

    using AllocFunction = Module* (*)(Allocator::ICoreAllocator* allocator, ISystem* system);
    using AllocFunctionWithUserData = Module* (*)(Allocator::ICoreAllocator* allocator, ISystem* system,
                                                  const void* userData);

    ModuleRegistryEntry() = default;
    // Index 0, no user data.
    ModuleRegistryEntry(AllocFunction allocFunction, int32_t typeId, const char* name,
                        const char* description, InstantiationMode mode);
    ModuleRegistryEntry(AllocFunctionWithUserData allocFunction, int32_t typeId, uint32_t index,
                        const char* name, const char* description, InstantiationMode mode,
                        void* userData);

    // Calls the allocation function of this entry (the user-data form with the description's
    // user data); null when it has none or it fails.
    Module* Allocate(Allocator::ICoreAllocator* allocator, ISystem* system) const;

    InstantiationMode GetInstantiationMode() const { return mInstantiationMode; }
    const ModuleInfo& GetInfo() const { return mInfo; }

private:
    AllocFunction mAllocFunction = nullptr;
    AllocFunctionWithUserData mAllocFunctionWithUserData = nullptr;
    InstantiationMode mInstantiationMode = kInstantiationModeOnDemand;
    ModuleInfo mInfo;
};

class ModuleRegistry
{
public:
    // Where the next entry in name order is; the end compares equal to GetRegistryMapEnd.
    class Iterator
    {
    public:
        const char* GetName() const;
        const ModuleRegistryEntry& GetEntry() const;
        Iterator& operator++();
        bool operator==(const Iterator& other) const { return mNode == other.mNode; }
        bool operator!=(const Iterator& other) const { return mNode != other.mNode; }

        struct Node;

    private:
        friend class ModuleRegistry;
        explicit Iterator(Node* node) : mNode(node) {}
        Node* mNode;
    };

    // Creates the map on the allocator (tagged "KorvMCore::ModuleRegistry::mRegistryMap");
    // does nothing when it exists. False when it cannot be created.
    static bool Init(Allocator::ICoreAllocator* allocator);
    // Destroys every entry and the map.
    static void Shutdown();
    static bool IsInitialized();

    // Copies the entry in under the name. The first registration of a name stays: a later
    // one with the same name is dropped (false), as is any entry before Init or with a null
    // name.
    static bool AddEntry(const char* name, const ModuleRegistryEntry& entry);
    // The entry registered under the name; null when there is none.
    static const ModuleRegistryEntry* GetEntry(const char* name);

    // Entries in byte-wise name order.
    static Iterator GetRegistryMapBegin();
    static Iterator GetRegistryMapEnd();

    ModuleRegistry() = delete;
};

} // namespace Plarn
} // namespace Korv
