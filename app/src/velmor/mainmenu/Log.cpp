/*
 * Defines the one warn buffer shared by the main menu's code.
 */
#include "velmor/mainmenu/Log.h"

#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"

namespace velmor {
namespace mainmenu {

zo::log::LogBuffer warn(u"MainMenu", &zo::log::warn, true, false);

} // namespace mainmenu
} // namespace velmor
