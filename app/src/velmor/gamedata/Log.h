#pragma once

#include "zo/Forward.h"
// The game data's log channels "gamedata/info", "gamedata/warn" and "gamedata/error", chained
// to the global channels of their level. Descriptions log while they load (the start-up
// thread); the progression and the options log only while they hold the save game's lock, so
// one thread at a time writes a channel.

namespace velmor {
namespace gamedata {

extern zo::log::LogBuffer logInfo;
extern zo::log::LogBuffer logWarning;
extern zo::log::LogBuffer logError;

} // namespace gamedata
} // namespace velmor
