/*
 * Defines the two log channels, each given the address of its global channel.
 */
#include "velmor/ui/Log.h"

#include "zo/log/Log.h"

namespace velmor {
namespace ui {

zo::log::LogBuffer logInfo(u"ui/info", &zo::log::info, true, false);
zo::log::LogBuffer logWarning(u"ui/warn", &zo::log::warn, true, false);

} // namespace ui
} // namespace velmor
