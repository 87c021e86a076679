#pragma once
// Reading math values from object-database records.

#include <Vectormath/Vector.h>

namespace zo {
namespace serialization {
class Object;
}
} // namespace zo

namespace general {
namespace math {

class MathUtilities
{
public:
    // The record's numeric fields "X", "Y" and "Z"; a missing or non-numeric field (or an
    // invalid record) gives 0 for that component.
    static Vectormath::Aos::Vector3 DeserializeVector(const zo::serialization::Object& object);
};

} // namespace math
} // namespace general
