#pragma once
// The trace library's small object model: objects handed between libraries are counted with
// AddRef and Release and answer AsInterface for the 32-bit ids of the interfaces they
// implement. An object is destroyed by the Release that drops its last reference, never by
// delete from outside.

#include <cstdint>

namespace Korv {
namespace Trace {

typedef uint32_t InterfaceId;

class IRefCount
{
public:
    // Both return the new count.
    virtual int AddRef() = 0;
    virtual int Release() = 0;

protected:
    virtual ~IRefCount() = default;
};

class IUnknown32 : public IRefCount
{
public:
    static constexpr InterfaceId kIID = 0xEE3F516E;

    // The object as the interface with that id (cast the answer to it), or null when the
    // object does not implement it. No reference is taken.
    virtual void* AsInterface(InterfaceId id) = 0;
};

} // namespace Trace
} // namespace Korv
