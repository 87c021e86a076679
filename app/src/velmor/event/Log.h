#pragma once

#include "zo/Forward.h"
// The race-state module's log channels "EventState/trace" and "EventState/warn".

namespace velmor {
namespace event {

extern zo::log::LogBuffer logTrace;
extern zo::log::LogBuffer logWarn;

} // namespace event
} // namespace velmor
