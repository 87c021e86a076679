#pragma once

#include "zo/Forward.h"
// The cars' log channels, named "Car" and chained to the global channels of the same level.
// Car data that cannot be used is reported here and the car drives on with a safe value.

namespace velmor {
namespace car {

extern zo::log::LogBuffer warn;
extern zo::log::LogBuffer error;

} // namespace car
} // namespace velmor
