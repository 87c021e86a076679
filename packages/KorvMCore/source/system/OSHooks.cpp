#include <KorvMCore/system/OSHooks.h>

namespace Korv {
namespace Plarn {

void* gOSHooks[kOSHookCount] = {};

void* GetOSHook(OSHook hook)
{
    if (hook < 0 || hook >= kOSHookCount)
        return nullptr;
    return gOSHooks[hook];
}

} // namespace Plarn
} // namespace Korv
