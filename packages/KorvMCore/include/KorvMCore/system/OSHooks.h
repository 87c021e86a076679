#pragma once
// Optional objects through which a platform extension could see the process entry's
// callbacks. The table starts empty and the shell itself fills none.

namespace Korv {
namespace Plarn {

enum OSHook
{
    // Receives the application delegate's callbacks.
    kOSHookUIApplicationDelegate = 0,
    kOSHookCount
};

extern void* gOSHooks[kOSHookCount];

// The hook, or null (also for a value outside the table).
void* GetOSHook(OSHook hook);

} // namespace Plarn
} // namespace Korv
