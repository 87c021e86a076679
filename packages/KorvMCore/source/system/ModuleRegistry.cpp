#include <KorvMCore/system/ModuleRegistry.h>

#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/Module.h>

#include <cstring>

namespace Korv {
namespace Plarn {

// One registration: the entries form a list kept in byte-wise name order (strcmp compares
// bytes as unsigned), which is all the ordered map needs for the few modules of a process.
struct ModuleRegistry::Iterator::Node
{
    explicit Node(const ModuleRegistryEntry& entry)
        : mEntry(entry)
    {
    }

    Node* mNext = nullptr;
    char* mName = nullptr;  // own copy, from the registry's allocator
    ModuleRegistryEntry mEntry;
};

namespace {

using Node = ModuleRegistry::Iterator::Node;

const char kRegistryTag[] = "KorvMCore::ModuleRegistry::mRegistryMap";

struct RegistryMap
{
    Allocator::ICoreAllocator* mAllocator = nullptr;
    Node* mFirst = nullptr;
};

// Exists from Init to Shutdown.
RegistryMap* gRegistryMap = nullptr;

Node* FindNode(const char* name)
{
    if (!gRegistryMap || !name)
        return nullptr;
    for (Node* node = gRegistryMap->mFirst; node; node = node->mNext)
    {
        const int order = std::strcmp(node->mName, name);
        if (order == 0)
            return node;
        if (order > 0)
            break;
    }
    return nullptr;
}

} // namespace

ModuleRegistryEntry::ModuleRegistryEntry(AllocFunction allocFunction, int32_t typeId, const char* name,
                                         const char* description, InstantiationMode mode)
    : mAllocFunction(allocFunction)
    , mInstantiationMode(mode)
    , mInfo(typeId, 0, name, description, nullptr)
{
}

ModuleRegistryEntry::ModuleRegistryEntry(AllocFunctionWithUserData allocFunction, int32_t typeId,
                                         uint32_t index, const char* name, const char* description,
                                         InstantiationMode mode, void* userData)
    : mAllocFunctionWithUserData(allocFunction)
    , mInstantiationMode(mode)
    , mInfo(typeId, index, name, description, userData)
{
}

Module* ModuleRegistryEntry::Allocate(Allocator::ICoreAllocator* allocator, ISystem* system) const
{
    if (mAllocFunctionWithUserData)
        return mAllocFunctionWithUserData(allocator, system, mInfo.GetUserData());
    if (mAllocFunction)
        return mAllocFunction(allocator, system);
    return nullptr;
}

const char* ModuleRegistry::Iterator::GetName() const
{
    return mNode->mName;
}

const ModuleRegistryEntry& ModuleRegistry::Iterator::GetEntry() const
{
    return mNode->mEntry;
}

ModuleRegistry::Iterator& ModuleRegistry::Iterator::operator++()
{
    mNode = mNode->mNext;
    return *this;
}

bool ModuleRegistry::Init(Allocator::ICoreAllocator* allocator)
{
    if (gRegistryMap)
        return true;
    gRegistryMap = NewObject<RegistryMap>(allocator, kRegistryTag);
    if (!gRegistryMap)
        return false;
    gRegistryMap->mAllocator = allocator;
    return true;
}

void ModuleRegistry::Shutdown()
{
    if (!gRegistryMap)
        return;
    Allocator::ICoreAllocator* allocator = gRegistryMap->mAllocator;
    Node* node = gRegistryMap->mFirst;
    while (node)
    {
        Node* next = node->mNext;
        allocator->Free(node->mName);
        DeleteObject(allocator, node);
        node = next;
    }
    DeleteObject(allocator, gRegistryMap);
    gRegistryMap = nullptr;
}

bool ModuleRegistry::IsInitialized()
{
    return gRegistryMap != nullptr;
}

bool ModuleRegistry::AddEntry(const char* name, const ModuleRegistryEntry& entry)
{
    if (!gRegistryMap || !name)
        return false;

    // The place after every name that sorts before this one.
    Node** link = &gRegistryMap->mFirst;
    while (*link)
    {
        const int order = std::strcmp((*link)->mName, name);
        if (order == 0)
            return false;
        if (order > 0)
            break;
        link = &(*link)->mNext;
    }

    Allocator::ICoreAllocator* allocator = gRegistryMap->mAllocator;
    const size_t nameSize = std::strlen(name) + 1;
    char* nameCopy = static_cast<char*>(allocator->Alloc(nameSize, kRegistryTag, 0));
    if (!nameCopy)
        return false;
    std::memcpy(nameCopy, name, nameSize);
    Node* node = NewObject<Node>(allocator, kRegistryTag, entry);
    if (!node)
    {
        allocator->Free(nameCopy);
        return false;
    }
    node->mName = nameCopy;
    node->mNext = *link;
    *link = node;
    return true;
}

const ModuleRegistryEntry* ModuleRegistry::GetEntry(const char* name)
{
    Node* node = FindNode(name);
    return node ? &node->mEntry : nullptr;
}

ModuleRegistry::Iterator ModuleRegistry::GetRegistryMapBegin()
{
    return Iterator(gRegistryMap ? gRegistryMap->mFirst : nullptr);
}

ModuleRegistry::Iterator ModuleRegistry::GetRegistryMapEnd()
{
    return Iterator(nullptr);
}

} // namespace Plarn
} // namespace Korv
