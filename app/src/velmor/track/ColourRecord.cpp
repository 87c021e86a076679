/*
 * Reads a record's three colour channels into an opaque colour.
 */
#include "velmor/track/ColourRecord.h"

#include "zo/serialization/Handles.h"

#include <cstdint>

namespace velmor {
namespace track {

zo::Color ReadColourRecord(const zo::serialization::Object& record)
{
    zo::Color colour;
    // The cast keeps the low eight bits without clamping, so 256 would become 0.
    colour.r = static_cast<uint8_t>(record.Get<int32_t>(u"Red"));
    colour.g = static_cast<uint8_t>(record.Get<int32_t>(u"Green"));
    colour.b = static_cast<uint8_t>(record.Get<int32_t>(u"Blue"));
    colour.a = 255;
    return colour;
}

} // namespace track
} // namespace velmor
