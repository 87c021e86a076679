#include "velmor/powerups/Log.h"

#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"

namespace velmor {
namespace powerups {

zo::log::LogBuffer error(u"PowerUps", &zo::log::error, true, false);

} // namespace powerups
} // namespace velmor
