/*
 * Cuts a new game identifier to its kept length and raises the change flag, even when the value
 * stays the same.
 */
#include "multiplayer/Settings.h"

namespace multiplayer {

void Settings::SetGameIdentifier(const zo::String& identifier)
{
    gameIdentifier = identifier.substr(0, 8);
    changed = true;
}

} // namespace multiplayer
