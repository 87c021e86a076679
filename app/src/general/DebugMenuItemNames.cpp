/*
 * Builds the full menu path by copying the path and appending to that copy.
 */
#include "general/DebugMenuItemNames.h"

namespace general {

zo::String CombineDebugMenuItemNames(const zo::String& path, const zo::String& name)
{
    zo::String combined(path);
    // Empty is tested first because back() needs at least one character.
    if (!path.empty() && path.back() != u'/')
        combined += u'/';
    combined += name;
    return combined;
}

} // namespace general
