#pragma once

#include "zo/Forward.h"
// The power-ups' log channel, "PowerUps", chained to the global error channel. Peer records
// that cannot be used are reported here and dropped.

namespace velmor {
namespace powerups {

extern zo::log::LogBuffer error;

} // namespace powerups
} // namespace velmor
