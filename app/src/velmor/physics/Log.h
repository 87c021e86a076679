#pragma once

#include "zo/Forward.h"
// The vehicle physics' log channels, named "Physics" and chained to the global channels of the
// same level. Nothing here stops the program: data that cannot be used is reported and left
// out.

namespace velmor {
namespace physics {

extern zo::log::LogBuffer warn;
extern zo::log::LogBuffer error;

} // namespace physics
} // namespace velmor
