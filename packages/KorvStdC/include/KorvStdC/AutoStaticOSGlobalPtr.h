#pragma once
// A holder of one OS global for a library's process-wide slot: the object under kId is
// acquired during static initialisation (or on the first Get before it) and its reference is
// given back at exit; the last image to give it back destroys the object.
//
// Only for objects of static storage duration. The holder is constant-initialised, so a Get
// from another library's static initialiser that runs first still finds a valid holder; the
// owning library makes one dynamic Get during its own static initialisation so that later
// lookups from several threads never race. After the exit-time release Get answers null:
// callers treat a missing slot as a library that is no longer there.
//
// T derives from OSGlobalNode; its default constructor gives the slot's initial value and its
// destructor releases what the slot still holds.

#include <KorvStdC/OSGlobal.h>

#include <cstdint>
#include <new>

namespace Korv {
namespace StdC {

template <typename T, uint32_t kId>
class AutoStaticOSGlobalPtr
{
public:
    constexpr AutoStaticOSGlobalPtr() = default;

    ~AutoStaticOSGlobalPtr()
    {
        T* object = mpObject;
        mpObject = nullptr;
        mbReleased = true;
        if (object && ReleaseOSGlobal(object))
            delete object;
    }

    AutoStaticOSGlobalPtr(const AutoStaticOSGlobalPtr&) = delete;
    AutoStaticOSGlobalPtr& operator=(const AutoStaticOSGlobalPtr&) = delete;

    // The slot's object; null only when it could not be created or after the exit-time release.
    T* Get()
    {
        if (!mpObject && !mbReleased)
            mpObject = static_cast<T*>(GetOSGlobal(kId, &Create));
        return mpObject;
    }

    static constexpr uint32_t kSlotId = kId;

private:
    static OSGlobalNode* Create() { return new (std::nothrow) T; }

    T* mpObject = nullptr;
    bool mbReleased = false;
};

} // namespace StdC
} // namespace Korv
