#pragma once

#include "zo/Forward.h"
// The game layers' log channel "Layers".

namespace velmor {
namespace layers {

extern zo::log::LogBuffer warn;

} // namespace layers
} // namespace velmor
