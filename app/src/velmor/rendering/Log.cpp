/*
 * Defines the one rendering error channel that the header declares extern.
 */
#include "velmor/rendering/Log.h"

#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"

namespace velmor {
namespace rendering {

zo::log::LogBuffer error(u"Rendering", &zo::log::error, true, false);

} // namespace rendering
} // namespace velmor
