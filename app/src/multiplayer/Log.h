#pragma once

#include "zo/Forward.h"
// The multiplayer library's log channels: "multiplayer/trace" under the engine's trace
// channel, "multiplayer/error" under its error channel, and "multiplayer/fatalerror", which
// stops the program after its line. Refused datagrams and packets are reported on the error
// channel with the reason.

namespace multiplayer {

extern zo::log::LogBuffer trace;
extern zo::log::LogBuffer error;
extern zo::log::LogBuffer fatalerror;

} // namespace multiplayer
