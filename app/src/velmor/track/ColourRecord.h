#pragma once
// Colours in track and environment data: the unsigned byte fields "Red", "Green" and "Blue" of
// a record; a missing channel reads 0 and alpha is always 255.

#include "zo/Color.h"

namespace zo {
namespace serialization {
class Object;
}
} // namespace zo

namespace velmor {
namespace track {

zo::Color ReadColourRecord(const zo::serialization::Object& record);

} // namespace track
} // namespace velmor
