#pragma once

#include "zo/Forward.h"
// The track's log channels, named "Track" and chained to the global channels of the same
// level: track data that cannot be used is reported here and left out.

namespace velmor {
namespace track {

extern zo::log::LogBuffer warn;
extern zo::log::LogBuffer error;

} // namespace track
} // namespace velmor
