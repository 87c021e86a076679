#pragma once
// Debug-menu paths of the game's items: a menu path and an item name joined by one '/'.

#include "zo/String.h"

namespace general {

// path and name joined with '/', or directly when path is empty or already ends in '/'
// ("Tweaks" and "AI" give "Tweaks/AI", as do "Tweaks/" and "AI"; "" and "X" give "X"). name
// is taken as it is: one beginning with '/' after a path without one doubles the separator.
zo::String CombineDebugMenuItemNames(const zo::String& path, const zo::String& name);

} // namespace general
