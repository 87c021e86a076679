/*
 * Builds a vector from a record, reading each component separately so that one missing field
 * leaves the others intact.
 */
#include "general/math/MathUtilities.h"

#include "zo/serialization/Handles.h"

namespace general {
namespace math {

Vectormath::Aos::Vector3 MathUtilities::DeserializeVector(const zo::serialization::Object& object)
{
    return Vectormath::Aos::Vector3(object.Get<float>(u"X", 0.0f), object.Get<float>(u"Y", 0.0f),
                                    object.Get<float>(u"Z", 0.0f));
}

} // namespace math
} // namespace general
