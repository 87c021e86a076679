/*
 * Defines the layers' one warning buffer, built over the general zo::log::warn.
 */
#include "velmor/layers/Log.h"

#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"

namespace velmor {
namespace layers {

zo::log::LogBuffer warn(u"Layers", &zo::log::warn, true, false);

} // namespace layers
} // namespace velmor
