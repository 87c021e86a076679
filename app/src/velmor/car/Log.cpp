/*
 * Creates the warning and error buffers that the car code shares.
 */
#include "velmor/car/Log.h"

#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"

namespace velmor {
namespace car {

zo::log::LogBuffer warn(u"Car", &zo::log::warn, true, false);
zo::log::LogBuffer error(u"Car", &zo::log::error, true, false);

} // namespace car
} // namespace velmor
