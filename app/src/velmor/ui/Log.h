#pragma once

#include "zo/Forward.h"
// The screen framework's log channels "ui/info" and "ui/warn", chained to the global channels
// of their level. Main thread (and the loader tasks that build screens, one at a time).

namespace velmor {
namespace ui {

extern zo::log::LogBuffer logInfo;
extern zo::log::LogBuffer logWarning;

} // namespace ui
} // namespace velmor
