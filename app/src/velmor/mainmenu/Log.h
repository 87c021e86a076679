#pragma once

#include "zo/Forward.h"
// The main menu's log channel "MainMenu".

namespace velmor {
namespace mainmenu {

extern zo::log::LogBuffer warn;

} // namespace mainmenu
} // namespace velmor
