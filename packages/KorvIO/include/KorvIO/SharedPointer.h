#pragma once
// A reference-counted data block shared by memory streams. The count is kept by the block's
// users through AddRef and Release; the last Release frees the data (when the block owns it)
// and then the SharedPointer itself. No locking: a block belongs to one thread at a time.

#include <KorvIO/KorvIOAllocator.h>

#include <cstdint>

namespace Korv {
namespace IO {

class SharedPointer : public Allocator::KorvIOZoneObject
{
public:
    static constexpr const char* kDefaultDataName = "KorvIO/KorvStreamMemory/data";
    static constexpr const char* kDefaultPointerName = "KorvIO/KorvStreamMemory/ptr";

    // Allocates a data block of size bytes (tagged name, else kDefaultDataName) through
    // allocator, else the library allocator. GetData() is null when that allocation failed.
    // Make it with the tagged operator new: new (name, 0, 0, __FILE__, __LINE__) SharedPointer(...).
    SharedPointer(uint64_t size, Allocator::ICoreAllocator* allocator = nullptr,
                  const char* name = nullptr);
    ~SharedPointer() override = default;

    SharedPointer(const SharedPointer&) = delete;
    SharedPointer& operator=(const SharedPointer&) = delete;

    int AddRef() { return ++mnRefCount; }
    // Below a count of 2: frees the data when owned, deletes this and returns 0.
    int Release();

    void* GetData() const { return mpData; }
    Allocator::ICoreAllocator* GetAllocator() const { return mpCoreAllocator; }
    int GetRefCount() const { return mnRefCount; }
    bool GetFreeData() const { return mbFreeData; }
    void SetFreeData(bool freeData) { mbFreeData = freeData; }

private:
    Allocator::ICoreAllocator* mpCoreAllocator;
    void* mpData;
    int mnRefCount = 0;
    bool mbFreeData = true;
};

} // namespace IO
} // namespace Korv
