/*
 * Defines the game data's three log channels, each handed the global channel of its own level.
 */
#include "velmor/gamedata/Log.h"

#include "zo/log/Log.h"

namespace velmor {
namespace gamedata {

zo::log::LogBuffer logInfo(u"gamedata/info", &zo::log::info, true, false);
zo::log::LogBuffer logWarning(u"gamedata/warn", &zo::log::warn, true, false);
zo::log::LogBuffer logError(u"gamedata/error", &zo::log::error, true, false);

} // namespace gamedata
} // namespace velmor
