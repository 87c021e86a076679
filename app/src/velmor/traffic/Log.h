#pragma once

#include "zo/Forward.h"
// The traffic's log channels, named "Traffic" and chained to the global channels of the same
// level: traffic data that cannot be used is reported here and left out.

namespace velmor {
namespace traffic {

extern zo::log::LogBuffer warn;
extern zo::log::LogBuffer error;

} // namespace traffic
} // namespace velmor
