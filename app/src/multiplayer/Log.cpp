/*
 * Defines the three channels; fatalerror shares the engine's error channel and differs from error
 * only in name and last flag.
 */
#include "multiplayer/Log.h"

#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"

namespace multiplayer {

zo::log::LogBuffer trace(u"multiplayer/trace", &zo::log::trace, false, false);
zo::log::LogBuffer error(u"multiplayer/error", &zo::log::error, true, false);
zo::log::LogBuffer fatalerror(u"multiplayer/fatalerror", &zo::log::error, true, true);

} // namespace multiplayer
