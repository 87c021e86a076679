#pragma once
// OS globals: a process-wide registry of singletons under fixed 32-bit ids chosen by their
// users, so that libraries linked more than once into a process share one object per id.
//
// A registered object begins with an OSGlobalNode (derive from it). Its life is counted by
// references: every successful GetOSGlobal takes one and every ReleaseOSGlobal gives one back;
// the release that drops the last reference unlinks the node and tells the caller to destroy
// the object. The registry may be used from any thread and from static initialisers and
// destructors of other libraries.

#include <atomic>
#include <cstdint>

namespace Korv {
namespace StdC {

struct OSGlobalNode
{
    // Links of the registry's circular list; guarded by the registry's lock.
    OSGlobalNode* mpNext = nullptr;
    OSGlobalNode* mpPrev = nullptr;
    // Set by the registry when the node is linked.
    uint32_t mId = 0;
    // References held by the users of the object; 0 for a node that is not registered.
    std::atomic<int32_t> mRefCount{0};
};

// The object under id, taking a reference to it. When no object has the id, create (when
// given) is called under the registry's lock to make one, which is then registered; create may
// itself call GetOSGlobal for other ids. Returns null when the id is absent and create is null
// or returns null.
OSGlobalNode* GetOSGlobal(uint32_t id, OSGlobalNode* (*create)());

// Gives back one reference. Returns true exactly when this was the last one: the node has been
// unlinked and the caller destroys the object. A null node returns false.
bool ReleaseOSGlobal(OSGlobalNode* node);

} // namespace StdC
} // namespace Korv
