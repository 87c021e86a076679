#pragma once

#include "zo/Forward.h"
// The rendering's log channel, named "Rendering" and chained to the global error channel.
// Content that cannot be shown (a cutscene model without its camera rig or a locator) is
// reported here and the caller gets a failed result.

namespace velmor {
namespace rendering {

extern zo::log::LogBuffer error;

} // namespace rendering
} // namespace velmor
